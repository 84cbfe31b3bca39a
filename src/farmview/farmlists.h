#pragma once

#include "store/appstate.h"
#include "store/farmrecords.h"
#include "store/messagekind.h"
#include "store/stockrecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace bovalo
{

// The sixteen nodes of the navigation tree, by position.
enum class TreeNode {
    Ausgang = 0,
    AusgangGeburt,
    AusgangZugang,
    AusgangAbgang,
    AusgangVerendung,
    AusgangSchlachtung,
    Gesendet,
    GesendetGeburt,
    GesendetZugang,
    GesendetAbgang,
    GesendetVerendung,
    GesendetSchlachtung,
    Betriebsdaten,
    Gruppen,
    Tierdaten,
    Bestandsverzeichnis,
};
inline constexpr int treeNodeCount = 16;

QString treeNodeCaption(TreeNode node);
// The parent node; nullopt for the top-level nodes.
std::optional<TreeNode> treeNodeParent(TreeNode node);
// "Ausgang/Geburt", "Tierdaten", ...: the captions from the top, joined by "/".
QString treeNodePath(TreeNode node);
std::optional<TreeNode> treeNodeFromPath(const QString &path);
// The message kind a node lists and whether it lists the archive ("Gesendet").
std::optional<MessageKind> nodeMessageKind(TreeNode node);
bool nodeIsArchive(TreeNode node);
TreeNode messageNode(MessageKind kind, bool archive);
// The kind's file of open messages (*14.DAT) or of registered ones (*15.DAT).
FarmFile messageFile(MessageKind kind, bool archive);

// The kind's plural as the commands know it ("Geburten", "Abgänge", ...).
QString kindCaption(MessageKind kind);
// The first column's caption of the kind's list ("Geburt", "Abgang", "Zugang", "Datum").
QString kindColumnCaption(MessageKind kind);

// One message in a sorted list: "yyyy.mm.dd|S|<record number, 15 wide>|<register form>".
QString listEntry(const QString &date, int status, qsizetype recordNumber, const QString &lom);
// One animal: date of birth in sort order (14 wide), display form (20 wide), record number.
QString animalEntry(const BestandRecord &animal, qsizetype recordNumber);
// The record number stored in an entry; -1 when there is none.
qsizetype messageEntryRecord(const QString &entry);
qsizetype animalEntryRecord(const QString &entry);
// The ear tag of a message entry in display form (positions 30 to 44).
QString messageEntryLom(const QString &entry);
// The ear tag of an animal entry in display form (positions 15 to 29).
QString animalEntryLom(const QString &entry);
// Positions 1 to 10 of an entry turned back into "dd.mm.yyyy".
QString entryDateText(const QString &entry);

// The text of a farm in the farm selector: number and name, a name longer than the selector's room
// shortened. The farm's record number goes with the item as its data, the whole name as its tip.
inline constexpr int farmSelectorNameLength = 24;
QString farmSelectorEntry(const BetriebRecord &farm);

// Everything the window shows of the current farm, rebuilt from the files by reloadFarm.
struct FarmLists {
    std::array<QStringList, messageKindCount> open;    // status 0 or 3 of the *14.DAT files
    std::array<QStringList, messageKindCount> archive; // status 1 of the *15.DAT files
    QStringList animals;                               // animalEntry lines
    QStringList groupNames;
    QList<BetriebRecord> farms; // the farm list in file order
    int currentFarm = -1;       // index in farms of the current farm's record
    QString header;             // "NAME (BNR15)"
    bool presentOnly = false;

    const QStringList &messages(MessageKind kind, bool archive) const;
    // The entries a node lists (empty for nodes without a list).
    const QStringList &entries(TreeNode node) const;
};

// The question before deleting an open message (status 0 or 3) as it was read: "Meldung Geburt von
// DE 05 766 00901 am 15.12.2026 löschen?", the message named as the send report names it.
QString deleteMessageQuestion(MessageKind kind, const QByteArray &record);

// A file the reload could not read, and the message saying why.
struct ReadFailure {
    QString path;
    QString message;
};

// Rebuilds the lists from the current farm's files, one file after the other. Without failures, a
// failing file throws IoError; the lists read before it keep their new content, the rest their
// old. With failures, a failing file is noted there, its list is left empty, and the other files
// are read all the same, so a damaged farm shows what can be read of it.
void reloadFarmLists(const AppState &state, FarmLists &lists, QList<ReadFailure> *failures = nullptr);

// What a node's list shows: its columns and, per entry, the texts of those columns.
struct NodeColumns {
    QStringList captions;
    QList<int> widths;
};
NodeColumns nodeColumns(TreeNode node);
// The row texts of entry i of a node's list, as the window shows them.
QStringList nodeRow(TreeNode node, const QString &entry);

} // namespace bovalo
