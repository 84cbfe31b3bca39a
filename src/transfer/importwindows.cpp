/*
 * Runs an import with its windows. A row whose check() gives true goes through the entry dialog,
 * the others are stored straight into the commit. Stored rows stay uncommitted until committed()
 * adds them to the total, which importSilently() returns and also adds to a count kept for the
 * whole program run.
 */
#include "transfer/importwindows.h"

#include "common/ioerror.h"
#include "common/progresswindow.h"
#include "common/prompter.h"
#include "entry/entrycommands.h"
#include "store/appstate.h"

namespace bovalo
{
namespace
{

int &importCount()
{
    static int count = 0;
    return count;
}

} // namespace

bool DialogImport::confirmSource(const QString &sourceName)
{
    return askYesNo(importQuestion(sourceName));
}

DialogImport::Outcome DialogImport::importRow(const ImportRow &row, FarmCommit &commit)
{
    if (m_entry.check(row, prompterAsk())) {
        if (!runDialog(row, commit))
            return Outcome::Dropped;
    } else {
        m_entry.store(row, commit);
    }
    ++m_uncommitted;
    return Outcome::Stored;
}

void DialogImport::committed()
{
    // With 5 stored and 3 uncommitted this leaves 8 and 0; resetting keeps the next commit from
    // counting the same rows twice.
    m_stored += m_uncommitted;
    m_uncommitted = 0;
}

bool DialogImport::runDialog(const ImportRow &row, FarmCommit &commit)
{
    // The dialog's OK hands the checked entries to the import's commit instead of writing them.
    return std::visit(
        [&](const auto &record) {
            return runMessageDialog(m_state, record, -1, m_parent,
                                    [&](const auto &input) { m_entry.storeInput(input, commit); });
        },
        row.record);
}

int importSilently(const AppState &state, QWidget *parent)
{
    DialogImport handler(state, parent);
    try {
        ImportSummary summary;
        {
            // Each file is committed as a whole, one after the other: no cancel halfway.
            ProgressWindow progress(parent, QStringLiteral("Importieren"),
                                    ProgressWindow::Cancel::NotOffered);
            // The block closes the progress window before the refusals are shown.
            summary = importMessageFiles(state, handler, &progress);
        }
        for (const QString &refusal : summary.refused)
            showError(refusal);
    } catch (const IoError &error) {
        showError(error.message());
    }
    // Reached after an I/O error too, so rows committed before it still count.
    importCount() += handler.stored();
    return handler.stored();
}

int importedMessageCount()
{
    return importCount();
}

} // namespace bovalo
