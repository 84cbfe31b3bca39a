#pragma once

#include "farmview/farmlists.h"
#include "printing/cards.h"
#include "store/appstate.h"
#include "store/recordidentity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bovalo
{

// What the list of a node holds.
enum class ListContent {
    Messages, // the messages of one kind, open ("Ausgang") or registered ("Gesendet")
    Groups,   // the farm's group names
    Animals,  // the stock register's animals
    None,     // no list: the top nodes, the farm's data and the stock register's print page
};
ListContent nodeContent(TreeNode node);
// The list node that shows the records of a file; nullopt for a file no list shows.
std::optional<TreeNode> nodeOfFile(FarmFile file);

// The record the detail pane shows, as a value: where it lives and its card.
struct ShownRecord {
    TreeNode node = TreeNode::Ausgang;
    ListContent content = ListContent::None;
    std::optional<MessageKind> kind; // messages only
    bool archive = false;            // a registered message of the "Gesendet" lists
    std::optional<FarmFile> file;    // the file holding the record
    qsizetype recordNumber = -1;     // its number there; -1 when no record is shown
    RecordIdentity identity;         // messages and animals: the record as it was read
    QString group;                   // the group of a row of the groups list
    std::optional<Card> card;        // messages and animals
    QString registerForm;            // animals: the ear tag as the register writes it

    // An open message, which the user may change or delete.
    bool isOpenMessage() const { return content == ListContent::Messages && !archive && recordNumber >= 0; }
    // The links of a registered arrival (where the animal came from) and departure (where it went).
    bool offersOrigin() const { return archive && kind == MessageKind::Arrival; }
    bool offersWhereabouts() const { return archive && kind == MessageKind::Departure; }
};

// The card of a record: read from its file and turned into the texts the pane and the printout show.
// Throws IoError when the record cannot be read. With identity, the record as it was read is kept
// there.
Card cardFor(const AppState &state, FarmFile file, qsizetype recordNumber,
             RecordIdentity *identity = nullptr);
// The country list the animal card names the country of origin from.
QString countryListPath(const AppState &state);

// What the current farm's files look like from outside: the name, size and change time of every
// file of the farm folder and of the farm list, and whether a commit is under way. Another
// program's change to the farm shows as another signature. Reads no file's content.
QByteArray farmSignature(const AppState &state);

// Makes the farm of this record of the farm list the current one and binds its files. Throws
// IoError, the current farm unchanged, when the record cannot be read or names no farm folder.
void switchFarm(AppState &state, qsizetype farmRecordNumber);

// The current farm as the main window shows it: its lists, the chosen node and the shown record.
// It reads the farm's files; the window draws what it holds and asks it what a command may do.
class FarmView
{
public:
    explicit FarmView(const AppState &state) : m_state(state) {}

    const FarmLists &lists() const { return m_lists; }
    FarmLists &lists() { return m_lists; }
    // Reads the lists anew from the current farm's files (see reloadFarmLists). The shown record is
    // forgotten: its row may have moved. A read that another program's commit overlapped is read
    // again, so the lists never show half a commit.
    void reload(QList<ReadFailure> *failures = nullptr);
    // The farm's signature when the lists were read last.
    const QByteArray &signature() const { return m_signature; }
    // The window wrote a file of the farm itself; its signature takes that in.
    void noteOwnWrite() { m_signature = farmSignature(m_state); }
    // The row the record has in the node's list now, found by what it is; -1 when it is gone.
    int rowOfRecord(TreeNode node, FarmFile file, const RecordIdentity &identity) const;

    TreeNode node() const { return m_node; }
    ListContent content() const { return nodeContent(m_node); }
    // Chooses the node whose list is shown; nothing is shown of it yet.
    void setNode(TreeNode node);
    const QStringList &entries() const { return m_lists.entries(m_node); }
    // The record number of a row of the node's list; -1 for a row outside it or a list of groups.
    qsizetype recordNumberAt(int row) const;

    // Shows the record behind a row: reads it and builds its card. Throws IoError; nothing is shown
    // then.
    const ShownRecord &show(int row);
    const ShownRecord &shown() const { return m_shown; }
    void clearShown();

    // The register form of the animal shown, for the entry windows' first choice; empty when none.
    QString shownAnimal() const
    {
        return m_shown.content == ListContent::Animals ? m_shown.registerForm : QString();
    }

    // The question before deleting the open message shown, named as it was read.
    QString deleteQuestion() const;
    // Deletes the open message shown, found again by what it is; the caller holds the writer lock.
    // Throws RecordChanged when it was sent, deleted or changed since it was shown (nothing is
    // deleted then), IoError when the file cannot be written.
    void deleteShown() { deleteRecord(m_shown); }
    // The same for an open message shown earlier.
    void deleteRecord(const ShownRecord &record);

    // The row of the record with this number in a node's list; -1 when that list does not show it.
    int rowOf(TreeNode node, qsizetype recordNumber) const;
    // The row of the animal with this ear tag (any form) in the animal list; -1 when not listed.
    int animalRow(const QString &earTag) const;
    // The ear tags (as stored) of the animals at these rows of the animal list; throws IoError.
    QStringList animalsAt(const QList<int> &rows) const;
    // The group at a row of the groups list; empty for another list.
    QString groupAt(int row) const;
    // The member lines and the stored ear tags of a group's members; throws IoError.
    QStringList groupMemberLines(const QString &group, QStringList *members) const;
    // The current farm's record of the farm list; throws IoError, nullopt when it is not listed.
    std::optional<BetriebRecord> currentFarmRecord() const;

    // The old names of the shown list, as the window states them: "Geburten", ..., "Gruppen",
    // "Bestand"; and the list's parent node, "Ausgang" or "Gesendet", for messages.
    QString kindCaption() const;
    QString listSource() const;

private:
    const AppState &m_state;
    FarmLists m_lists;
    TreeNode m_node = TreeNode::Ausgang;
    ShownRecord m_shown;
    QByteArray m_signature;
};

} // namespace bovalo
