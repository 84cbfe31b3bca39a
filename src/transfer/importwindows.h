#pragma once

#include "transfer/import.h"

class QWidget;

namespace bovalo
{

// The import as the main window runs it: one question per source, the checks with their message
// boxes, and the entry dialog of the row's kind for a row that fails them (OK stores the row,
// Cancel drops it).
class DialogImport : public ImportHandler
{
public:
    DialogImport(const AppState &state, QWidget *parent) : m_state(state), m_parent(parent), m_entry(state) {}

    bool confirmSource(const QString &sourceName) override;
    Outcome importRow(const ImportRow &row, FarmCommit &commit) override;
    void committed() override;

    int stored() const { return m_stored; }

private:
    bool runDialog(const ImportRow &row, FarmCommit &commit);

    const AppState &m_state;
    QWidget *m_parent;
    EntryImport m_entry;
    int m_stored = 0;
    int m_uncommitted = 0; // rows of the file being imported
};

// Looks for import files of the current farm and imports them; nothing is shown when there are
// none. An I/O error is shown and ends the import, and so is every import file refused. Returns the number of
// messages stored.
int importSilently(const AppState &state, QWidget *parent);
// The messages imported since the program started.
int importedMessageCount();

} // namespace bovalo
