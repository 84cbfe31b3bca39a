#include "farmview/farmlists.h"

#include "common/dates.h"
#include "common/ioerror.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "exchange/sendreport.h"
#include "store/listfields.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/recordvisit.h"

#include <QSet>

#include <algorithm>
#include <charconv>
#include <functional>

namespace bovalo
{
namespace
{

struct NodeInfo {
    const char16_t *caption;
    int parent;
};

// The message nodes under "Ausgang" and "Gesendet", in tree order.
constexpr MessageKind nodeKinds[] = {MessageKind::Birth, MessageKind::Arrival, MessageKind::Departure,
                                     MessageKind::Death, MessageKind::Slaughter};

constexpr NodeInfo nodeInfos[treeNodeCount] = {
    {u"Ausgang", -1},       {nullptr, 0},     {nullptr, 0},       {nullptr, 0},
    {nullptr, 0},           {nullptr, 0},     {u"Gesendet", -1},  {nullptr, 6},
    {nullptr, 6},           {nullptr, 6},     {nullptr, 6},       {nullptr, 6},
    {u"Betriebsdaten", -1}, {u"Gruppen", -1}, {u"Tierdaten", -1}, {u"Bestandsverzeichnis", 14},
};

const NodeInfo &info(TreeNode node)
{
    return nodeInfos[static_cast<int>(node)];
}

// The fields each kind's list shows, in MessageKind order.
const ListFieldReader &messageFieldReader(MessageKind kind)
{
    static const ListFieldReader readers[messageKindCount] = {
        ListFieldReader::forMessages<GeburtRecord>("GEB_DATR"),
        ListFieldReader::forMessages<AbgangRecord>("ABGA_DAT"),
        ListFieldReader::forMessages<ZugangRecord>("ZUGA_DAT"),
        ListFieldReader::forMessages<TodRecord>("TOD_DAT"),
        ListFieldReader::forMessages<SchlachtungRecord>("SCHL_DAT"),
    };
    return readers[static_cast<int>(kind)];
}

// The entries of one message file: records with one of the wanted states, by their date field.
// Only the fields an entry shows are decoded.
QStringList readMessages(MessageKind kind, const QString &path, bool archive)
{
    const ListFieldReader &reader = messageFieldReader(kind);
    QStringList entries;
    ListFields fields;
    visitRecordFile(path, reader.recordSize(), [&](qsizetype number, const char *bytes) {
        const int status = reader.status(bytes);
        const bool wanted =
            archive ? status == StatusKnown : (status == StatusPending || status == StatusRejected);
        if (!wanted)
            return;
        reader.read(bytes, fields);
        entries.append(listEntry(fields.date.borrowed(), status, number, fields.lom.borrowed()));
    });
    return entries;
}

// Whether an animal left the farm by today, by its date of departure.
bool departedBy(const FieldText &departure, QDate today)
{
    const QStringView text = departure.view();
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' '); }))
        return false;
    const QDate out = parseDateText(departure.borrowed().trimmed());
    return out.isValid() && out <= today;
}

// The entries are built in one string each (padRight and QString::number, without the copies):
// a reload builds one per message and animal of the farm.
void appendBlanks(QString &text, qsizetype count)
{
    if (count > 0)
        text.resize(text.size() + count, QLatin1Char(' '));
}

void appendPadded(QString &text, QStringView part, qsizetype width)
{
    text += part;
    appendBlanks(text, width - part.size());
}

void appendNumber(QString &text, qlonglong number, qsizetype width = 0)
{
    char digits[24];
    const qsizetype size = std::to_chars(std::begin(digits), std::end(digits), number).ptr - digits;
    text += QLatin1StringView(digits, size);
    appendBlanks(text, width - size);
}

// animalEntry of the three fields it shows.
QString animalEntryText(const QString &birth, const QString &lom, qsizetype recordNumber)
{
    QString entry;
    entry.reserve(48);
    appendPadded(entry, swapDateOrder(birth), 14);
    appendPadded(entry, lomdisplay(lom, "DE", true), 20);
    appendNumber(entry, recordNumber);
    return entry;
}

void sortEntries(QStringList &list)
{
    list.sort(Qt::CaseInsensitive);
}

} // namespace

QString treeNodeCaption(TreeNode node)
{
    if (const auto kind = nodeMessageKind(node))
        return QString::fromUtf8(messageKindInfo(*kind).nodeCaption);
    return QString::fromUtf16(info(node).caption);
}

std::optional<TreeNode> treeNodeParent(TreeNode node)
{
    const int parent = info(node).parent;
    if (parent < 0)
        return std::nullopt;
    return static_cast<TreeNode>(parent);
}

QString treeNodePath(TreeNode node)
{
    if (const auto parent = treeNodeParent(node))
        return treeNodeCaption(*parent) + QLatin1Char('/') + treeNodeCaption(node);
    return treeNodeCaption(node);
}

std::optional<TreeNode> treeNodeFromPath(const QString &path)
{
    for (int i = 0; i < treeNodeCount; ++i) {
        if (treeNodePath(static_cast<TreeNode>(i)).compare(path, Qt::CaseInsensitive) == 0)
            return static_cast<TreeNode>(i);
    }
    return std::nullopt;
}

std::optional<MessageKind> nodeMessageKind(TreeNode node)
{
    const int parent = info(node).parent;
    if (parent != static_cast<int>(TreeNode::Ausgang) && parent != static_cast<int>(TreeNode::Gesendet))
        return std::nullopt;
    return nodeKinds[static_cast<int>(node) - parent - 1];
}

bool nodeIsArchive(TreeNode node)
{
    return treeNodeParent(node) == TreeNode::Gesendet;
}

TreeNode messageNode(MessageKind kind, bool archive)
{
    const int base = archive ? static_cast<int>(TreeNode::Gesendet) : static_cast<int>(TreeNode::Ausgang);
    const auto at = std::find(std::begin(nodeKinds), std::end(nodeKinds), kind);
    return static_cast<TreeNode>(base + 1 + (at - std::begin(nodeKinds)));
}

FarmFile messageFile(MessageKind kind, bool archive)
{
    const MessageKindInfo &row = messageKindInfo(kind);
    return archive ? row.archiveFile : row.openFile;
}

QString kindCaption(MessageKind kind)
{
    return QString::fromUtf8(messageKindInfo(kind).plural);
}

QString kindColumnCaption(MessageKind kind)
{
    return QString::fromUtf8(messageKindInfo(kind).columnCaption);
}

QString listEntry(const QString &date, int status, qsizetype recordNumber, const QString &lom)
{
    const QString register_ = lomnumeric(lom, "DE", true);
    QString entry;
    entry.reserve(30 + register_.size());
    appendPadded(entry, swapDateOrder(date), 10);
    entry += QLatin1Char('|');
    appendNumber(entry, status % 10);
    entry += QLatin1Char('|');
    appendNumber(entry, recordNumber, 15);
    entry += QLatin1Char('|');
    entry += register_;
    return entry;
}

QString animalEntry(const BestandRecord &animal, qsizetype recordNumber)
{
    return animalEntryText(animal.GEB_DATR, animal.LOM, recordNumber);
}

qsizetype messageEntryRecord(const QString &entry)
{
    bool ok = false;
    const qsizetype number = delspaces(entry.mid(13, 10)).toLongLong(&ok);
    return ok ? number : -1;
}

qsizetype animalEntryRecord(const QString &entry)
{
    bool ok = false;
    const qsizetype number = delspaces(entry.mid(34)).toLongLong(&ok);
    return ok ? number : -1;
}

QString messageEntryLom(const QString &entry)
{
    return lomdisplay(entry.mid(29, 15), "DE", true);
}

QString animalEntryLom(const QString &entry)
{
    return lomdisplay(entry.mid(14, 15), "DE", true);
}

QString entryDateText(const QString &entry)
{
    return swapDateOrder(entry.left(10));
}

QString farmSelectorEntry(const BetriebRecord &farm)
{
    return padRight(farm.BNR15, 16) + QLatin1Char('(') + shortenText(farm.NAME, farmSelectorNameLength) +
           QLatin1Char(')');
}

const QStringList &FarmLists::messages(MessageKind kind, bool archived) const
{
    const int index = static_cast<int>(kind);
    return archived ? archive.at(index) : open.at(index);
}

const QStringList &FarmLists::entries(TreeNode node) const
{
    static const QStringList none;
    if (const auto kind = nodeMessageKind(node))
        return messages(*kind, nodeIsArchive(node));
    if (node == TreeNode::Gruppen)
        return groupNames;
    if (node == TreeNode::Tierdaten)
        return animals;
    return none;
}

QString deleteMessageQuestion(MessageKind kind, const QByteArray &record)
{
    const QString message = visitMessageKind(kind, [&](auto type) {
        using R = typename decltype(type)::type;
        return sendReportLine(decodeRecord<R>(record));
    });
    return QStringLiteral("Meldung ") + message + QStringLiteral(" löschen?");
}

void reloadFarmLists(const AppState &state, FarmLists &lists, QList<ReadFailure> *failures)
{
    const FarmFiles &files = state.files;
    // One file after the other; without a failure list the first failure ends the reload, with
    // one the failing file's list is left empty and the others are read.
    auto reading = [failures](const QString &path, const std::function<void()> &read,
                              const std::function<void()> &empty) {
        try {
            read();
        } catch (const IoError &error) {
            if (!failures)
                throw;
            empty();
            failures->append({path, error.message()});
        }
    };

    reading(
        files.farmListPath(),
        [&] { lists.farms = RecordFile<BetriebRecord>(files.farmListPath()).readAll(); },
        [&] { lists.farms.clear(); });
    lists.currentFarm = -1;
    lists.header.clear();
    for (qsizetype i = 0; i < lists.farms.size(); ++i) {
        if (lists.farms.at(i).folderId == state.folderId) {
            lists.currentFarm = static_cast<int>(i);
            lists.header =
                lists.farms.at(i).NAME + QStringLiteral(" (") + lists.farms.at(i).BNR15 + QLatin1Char(')');
            break;
        }
    }

    for (int k = 0; k < messageKindCount; ++k) {
        const auto kind = static_cast<MessageKind>(k);
        for (const bool archive : {false, true}) {
            QStringList &list = archive ? lists.archive[k] : lists.open[k];
            const QString path = files.path(messageFile(kind, archive));
            reading(
                path,
                [&] {
                    QStringList entries = readMessages(kind, path, archive);
                    sortEntries(entries);
                    list = std::move(entries);
                },
                [&] { list.clear(); });
        }
    }

    reading(
        files.setupPath(),
        [&] {
            const QList<SetupRecord> setup = RecordFile<SetupRecord>(files.setupPath()).readAll();
            lists.presentOnly = !setup.isEmpty() && setup.first().hideDeparted == 1;
        },
        [&] { lists.presentOnly = false; });

    const QDate today = todayDate();
    const QString stockPath = files.path(FarmFile::Bestand14);
    reading(
        stockPath,
        [&] {
            const ListFieldReader reader = ListFieldReader::forStock();
            QStringList animals;
            ListFields fields;
            visitRecordFile(stockPath, reader.recordSize(), [&](qsizetype number, const char *bytes) {
                reader.read(bytes, fields);
                if (lists.presentOnly && departedBy(fields.departure, today))
                    return;
                animals.append(animalEntryText(fields.date.borrowed(), fields.lom.borrowed(), number));
            });
            sortEntries(animals);
            lists.animals = std::move(animals);
        },
        [&] { lists.animals.clear(); });

    const QString groupPath = files.path(FarmFile::Gruppen14);
    reading(
        groupPath,
        [&] {
            QStringList groups;
            QSet<QString> seen;
            for (const GruppeRecord &member : RecordFile<GruppeRecord>(groupPath).readAll()) {
                if (!seen.contains(member.groupName)) {
                    seen.insert(member.groupName);
                    groups.append(member.groupName);
                }
            }
            sortEntries(groups);
            lists.groupNames = std::move(groups);
        },
        [&] { lists.groupNames.clear(); });
}

NodeColumns nodeColumns(TreeNode node)
{
    if (const auto kind = nodeMessageKind(node))
        return {{kindColumnCaption(*kind), QStringLiteral("Ohrmarke")}, {100, 120}};
    if (node == TreeNode::Gruppen)
        return {{QStringLiteral("Bezeichnung")}, {200}};
    if (node == TreeNode::Tierdaten)
        return {{QStringLiteral("Geburt"), QStringLiteral("Ohrmarke")}, {100, 120}};
    return {};
}

QStringList nodeRow(TreeNode node, const QString &entry)
{
    if (nodeMessageKind(node))
        return {entryDateText(entry), messageEntryLom(entry)};
    if (node == TreeNode::Gruppen)
        return {entry};
    if (node == TreeNode::Tierdaten)
        return {entryDateText(entry), animalEntryLom(entry)};
    return {};
}

} // namespace bovalo
