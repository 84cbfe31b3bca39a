#include "farmview/farmview.h"

#include "common/ioerror.h"
#include "eartag/lomcoder.h"
#include "entry/entrycheck.h"
#include "entry/groups.h"
#include "platform/paths.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"

namespace bovalo
{

ListContent nodeContent(TreeNode node)
{
    if (nodeMessageKind(node))
        return ListContent::Messages;
    switch (node) {
    case TreeNode::Gruppen:
        return ListContent::Groups;
    case TreeNode::Tierdaten:
        return ListContent::Animals;
    default:
        return ListContent::None;
    }
}

std::optional<TreeNode> nodeOfFile(FarmFile file)
{
    if (file == FarmFile::Bestand14)
        return TreeNode::Tierdaten;
    for (int k = 0; k < messageKindCount; ++k) {
        const auto kind = static_cast<MessageKind>(k);
        for (bool archive : {false, true}) {
            if (messageFile(kind, archive) == file)
                return messageNode(kind, archive);
        }
    }
    return std::nullopt;
}

QString countryListPath(const AppState &state)
{
    return platform::findPathIgnoringCase(state.appFolder, QStringLiteral("laender.dat"));
}

namespace
{

template <class R> Card readCard(const QString &path, qsizetype recordNumber, const CardSources &sources)
{
    return cardOf(RecordFile<R>(path).read(recordNumber), sources);
}

} // namespace

Card cardFor(const AppState &state, FarmFile file, qsizetype recordNumber)
{
    const QString path = state.files.path(file);
    const CardSources sources{state.breeds, countryListPath(state)};
    switch (file) {
    case FarmFile::Geburt14:
    case FarmFile::Geburt15:
        return readCard<GeburtRecord>(path, recordNumber, sources);
    case FarmFile::Zugang14:
    case FarmFile::Zugang15:
        return readCard<ZugangRecord>(path, recordNumber, sources);
    case FarmFile::Abgang14:
    case FarmFile::Abgang15:
        return readCard<AbgangRecord>(path, recordNumber, sources);
    case FarmFile::Tod14:
    case FarmFile::Tod15:
        return readCard<TodRecord>(path, recordNumber, sources);
    case FarmFile::Schlachtung14:
    case FarmFile::Schlachtung15:
        return readCard<SchlachtungRecord>(path, recordNumber, sources);
    case FarmFile::Bestand14:
        return readCard<BestandRecord>(path, recordNumber, sources);
    default:
        throw IoError(QStringLiteral("Die Datei %1 hat keine Karte.").arg(path));
    }
}

void switchFarm(AppState &state, qsizetype farmRecordNumber)
{
    const BetriebRecord farm = RecordFile<BetriebRecord>(state.farmListPath()).read(farmRecordNumber);
    if (farm.folderId < 1)
        throw IoError(
            QStringLiteral("Der Betrieb \"%1\" hat keinen gültigen Betriebsordner.").arg(farm.NAME));
    AppState switched = state;
    switched.takeFarm(farm);
    switched.openFarmFiles();
    state = switched;
}

void FarmView::reload(QList<ReadFailure> *failures)
{
    clearShown();
    reloadFarmLists(m_state, m_lists, failures);
}

void FarmView::setNode(TreeNode node)
{
    m_node = node;
    clearShown();
}

void FarmView::clearShown()
{
    m_shown = ShownRecord();
    m_shown.node = m_node;
    m_shown.content = content();
    m_shown.kind = nodeMessageKind(m_node);
    m_shown.archive = nodeIsArchive(m_node);
}

qsizetype FarmView::recordNumberAt(int row) const
{
    const QStringList &list = entries();
    if (row < 0 || row >= list.size())
        return -1;
    switch (content()) {
    case ListContent::Messages:
        return messageEntryRecord(list.at(row));
    case ListContent::Animals:
        return animalEntryRecord(list.at(row));
    default:
        return -1;
    }
}

const ShownRecord &FarmView::show(int row)
{
    clearShown();
    ShownRecord shown = m_shown;
    switch (content()) {
    case ListContent::Messages: {
        const MessageKind kind = *shown.kind;
        shown.file = messageFile(kind, shown.archive);
        break;
    }
    case ListContent::Animals:
        shown.file = FarmFile::Bestand14;
        break;
    case ListContent::Groups:
        shown.group = groupAt(row);
        m_shown = shown;
        return m_shown;
    case ListContent::None:
        return m_shown;
    }
    const qsizetype number = recordNumberAt(row);
    if (number < 0)
        return m_shown;
    shown.card = cardFor(m_state, *shown.file, number);
    shown.registerForm = shown.card->registerForm;
    shown.recordNumber = number;
    m_shown = shown;
    return m_shown;
}

QString FarmView::deleteQuestion() const
{
    if (!m_shown.isOpenMessage())
        return {};
    return deleteMessageQuestion(m_state.files, *m_shown.kind, m_shown.recordNumber);
}

void FarmView::deleteShown()
{
    if (!m_shown.isOpenMessage())
        return;
    deleteOpenMessage(m_state.files, *m_shown.kind, m_shown.recordNumber);
    clearShown();
}

int FarmView::rowOf(TreeNode node, qsizetype recordNumber) const
{
    const QStringList &list = m_lists.entries(node);
    const bool animals = nodeContent(node) == ListContent::Animals;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const qsizetype number = animals ? animalEntryRecord(list.at(i)) : messageEntryRecord(list.at(i));
        if (number == recordNumber)
            return static_cast<int>(i);
    }
    return -1;
}

int FarmView::animalRow(const QString &earTag) const
{
    const QString wanted = lomdisplay(earTag, "DE", true);
    for (qsizetype i = 0; i < m_lists.animals.size(); ++i) {
        if (animalEntryLom(m_lists.animals.at(i)) == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

QStringList FarmView::animalsAt(const QList<int> &rows) const
{
    QStringList loms;
    if (content() != ListContent::Animals)
        return loms;
    const QList<BestandRecord> stock =
        RecordFile<BestandRecord>(m_state.files.path(FarmFile::Bestand14)).readAll();
    for (int row : rows) {
        const qsizetype number = recordNumberAt(row);
        if (number >= 0 && number < stock.size())
            loms.append(stock.at(number).LOM);
    }
    return loms;
}

QString FarmView::groupAt(int row) const
{
    const QStringList &list = entries();
    if (content() != ListContent::Groups || row < 0 || row >= list.size())
        return {};
    return list.at(row);
}

QStringList FarmView::groupMemberLines(const QString &group, QStringList *members) const
{
    const QList<GruppeRecord> records =
        RecordFile<GruppeRecord>(m_state.files.path(FarmFile::Gruppen14)).readAll();
    // The stock register is read and indexed once for every member line.
    EntryData stock;
    stock.stock = RecordFile<BestandRecord>(m_state.files.path(FarmFile::Bestand14)).readAll();
    stock.index();
    const QStringList found = groupMembers(records, group);
    QStringList lines;
    for (const QString &member : found)
        lines.append(groupMemberLine(member, stock, m_state.breeds));
    if (members)
        *members = found;
    return lines;
}

std::optional<BetriebRecord> FarmView::currentFarmRecord() const
{
    const QList<BetriebRecord> farms = RecordFile<BetriebRecord>(m_state.farmListPath()).readAll();
    for (const BetriebRecord &farm : farms) {
        if (farm.folderId == m_state.folderId)
            return farm;
    }
    return std::nullopt;
}

QString FarmView::kindCaption() const
{
    switch (content()) {
    case ListContent::Messages:
        return bovalo::kindCaption(*nodeMessageKind(m_node));
    case ListContent::Groups:
        return QStringLiteral("Gruppen");
    case ListContent::Animals:
        return QStringLiteral("Bestand");
    case ListContent::None:
        break;
    }
    return {};
}

QString FarmView::listSource() const
{
    if (content() != ListContent::Messages)
        return {};
    return treeNodeCaption(*treeNodeParent(m_node));
}

} // namespace bovalo
