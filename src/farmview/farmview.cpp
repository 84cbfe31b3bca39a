/*
 * Turns a chosen tree node and list row into the record behind it, and keeps what the window shows
 * in step with the farm's files. A row's entry text yields a record number, the number and the
 * node's file yield the record, and the record yields a card and an identity. Reloading rebuilds
 * the lists and notes the folder's signature, after which row numbers taken earlier may point
 * elsewhere, so a record is found again by its identity. Switching farms changes only the
 * application state, which the view refers to, so the lists stay those of the former farm until
 * the next reload.
 */
#include "farmview/farmview.h"

#include "common/ioerror.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/entrycheck.h"
#include "entry/groups.h"
#include "entry/lockedwrite.h"
#include "exchange/takeover.h"
#include "platform/paths.h"
#include "store/farmcommit.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <type_traits>

namespace bovalo
{

ListContent nodeContent(TreeNode node)
{
    // Message nodes are settled first, so the switch only has to tell the remaining nodes apart.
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
    // Inverts messageFile by trying each kind with both archive values, so the pairing of files
    // and kinds is kept in one place.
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

template <class R>
Card cardOfRecord(const AppState &state, FarmFile file, const R &record, const CardSources &sources)
{
    Card card = cardOf(record, sources);
    // The stock record takes no part in the comparison: the branch is dropped at compile time for
    // it, since its file has no message kind to dereference.
    if constexpr (!std::is_same_v<R, BestandRecord>) {
        // An open message of an animal and day the register already holds with other data: the
        // farmer sees what the register holds beside the message.
        const MessageKind kind = *messageKindOfFile(file);
        if (file == messageFile(kind, false)) {
            const QString archivePath = state.files.path(messageFile(kind, true));
            // An archive that cannot be read adds nothing: the reload has said what is wrong with it.
            QList<R> archive;
            // A missing archive file is no error: the list stays empty and the card is returned as
            // built.
            if (QFileInfo(archivePath).isFile()) {
                try {
                    archive = RecordFile<R>(archivePath).readAll();
                } catch (const IoError &) {
                }
            }
            {
                for (const R &registered : std::as_const(archive)) {
                    // Ear tags are compared in numeric form and dates without spaces, so a
                    // different spelling of the same animal or day still matches.
                    if (lomnumeric(registered.LOM, "DE", true) != lomnumeric(record.LOM, "DE", true) ||
                        delspaces(eventDate(registered)) != delspaces(eventDate(record)))
                        continue;
                    const QString difference = registerDifference(record, registered, state.nameMode);
                    // An error text already on the card is kept and the difference goes on a new
                    // line below it; a blank one is replaced.
                    if (!difference.isEmpty())
                        card.errorText = card.errorText.trimmed().isEmpty()
                                             ? difference
                                             : card.errorText.trimmed() + QStringLiteral("\n") + difference;
                    // Only the first registered message for the animal and day is compared, even
                    // if it shows no difference.
                    break;
                }
            }
        }
    }
    return card;
}

template <class R>
Card readCard(const AppState &state, FarmFile file, qsizetype recordNumber, const CardSources &sources,
              RecordIdentity *identity)
{
    const R record = RecordFile<R>(state.files.path(file)).read(recordNumber);
    // The identity comes from the same read as the card, so a later search looks for exactly the
    // record that was displayed.
    if (identity)
        *identity = identityOf(record, recordNumber);
    return cardOfRecord(state, file, record, sources);
}

} // namespace

Card cardFor(const AppState &state, FarmFile file, qsizetype recordNumber, RecordIdentity *identity)
{
    const CardSources sources{state.breeds, countryListPath(state)};
    // The open and the registered file of a kind share one record type, so each pair leads to the
    // same template instance.
    switch (file) {
    case FarmFile::Geburt14:
    case FarmFile::Geburt15:
        return readCard<GeburtRecord>(state, file, recordNumber, sources, identity);
    case FarmFile::Zugang14:
    case FarmFile::Zugang15:
        return readCard<ZugangRecord>(state, file, recordNumber, sources, identity);
    case FarmFile::Abgang14:
    case FarmFile::Abgang15:
        return readCard<AbgangRecord>(state, file, recordNumber, sources, identity);
    case FarmFile::Tod14:
    case FarmFile::Tod15:
        return readCard<TodRecord>(state, file, recordNumber, sources, identity);
    case FarmFile::Schlachtung14:
    case FarmFile::Schlachtung15:
        return readCard<SchlachtungRecord>(state, file, recordNumber, sources, identity);
    case FarmFile::Bestand14:
        return readCard<BestandRecord>(state, file, recordNumber, sources, identity);
    default:
        throw IoError(QStringLiteral("Die Datei %1 hat keine Karte.").arg(state.files.path(file)));
    }
}

void switchFarm(AppState &state, qsizetype farmRecordNumber)
{
    const BetriebRecord farm = RecordFile<BetriebRecord>(state.farmListPath()).read(farmRecordNumber);
    if (farm.folderId < 1)
        throw IoError(
            QStringLiteral("Der Betrieb \"%1\" hat keinen gültigen Betriebsordner.").arg(farm.NAME));
    // The switch is made on a copy and assigned last, so an exception while the files are opened
    // leaves the caller's state on the old farm.
    AppState switched = state;
    switched.takeFarm(farm);
    switched.openFarmFiles();
    state = switched;
}

QByteArray farmSignature(const AppState &state)
{
    QByteArray signature;
    auto add = [&signature](const QFileInfo &info) {
        // One line per file: a file X of 1200 bytes changed at millisecond 5000 gives
        // "X|1200|5000".
        signature += info.fileName().toUtf8() + '|' + QByteArray::number(info.size()) + '|' +
                     QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\n';
    };
    add(QFileInfo(state.farmListPath()));
    if (QFileInfo::exists(commitJournalPath(state.appFolder)))
        signature += "journal\n";
    if (state.folderId >= 1) {
        const QDir folder(state.files.farmFolder());
        // Sorting by name keeps the order stable; otherwise an unchanged folder could give a
        // different signature.
        for (const QFileInfo &info : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
            add(info);
    }
    return signature;
}

void FarmView::reload(QList<ReadFailure> *failures)
{
    clearShown();
    // A commit of another program that lands while the files are read is read again; after a few
    // rounds of a farm that never rests, the last read stands.
    for (int round = 0; round < 5; ++round) {
        const QByteArray before = farmSignature(m_state);
        // Each round starts with an empty list, so failures from a round that is read again are
        // not reported.
        QList<ReadFailure> found;
        reloadFarmLists(m_state, m_lists, failures ? &found : nullptr);
        // The signature from before the read is stored, so a change that landed during or after it
        // still shows as a difference later. If the read throws, the previous signature stays.
        m_signature = before;
        // Equal signatures are not enough: a commit under way during the whole round leaves the
        // journal line in both, so its presence also forces another round.
        const bool quiet = farmSignature(m_state) == before && !before.contains("journal\n");
        if (quiet || round == 4) {
            if (failures)
                failures->append(found);
            return;
        }
    }
}

int FarmView::rowOfRecord(TreeNode node, FarmFile file, const RecordIdentity &identity) const
{
    if (identity.isNull())
        return -1;
    // The identity holds the record's bytes, so their count serves as the record length for the
    // raw search. A record that is found can still give -1 when the node's list leaves it out.
    const qsizetype number = findRecord(
        RawRecordFile(m_state.files.path(file), static_cast<int>(identity.bytes.size())), identity);
    return number < 0 ? -1 : rowOf(node, number);
}

void FarmView::setNode(TreeNode node)
{
    m_node = node;
    clearShown();
}

void FarmView::clearShown()
{
    // Only the node's own facts are filled in again; the record number returns to -1, so
    // isOpenMessage is false and nothing can be deleted until a row is shown.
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
    // The row is a position in the list, not in the file: row 0 may well hold record 17, so the
    // number is taken from the entry's text.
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
    // The new record is assembled in a local copy. If reading it throws, m_shown stays in the
    // cleared state and never holds a file or identity without its card.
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
        // A group has no record number or card; a row outside the list leaves the name empty.
        shown.group = groupAt(row);
        m_shown = shown;
        return m_shown;
    case ListContent::None:
        return m_shown;
    }
    const qsizetype number = recordNumberAt(row);
    if (number < 0)
        return m_shown;
    shown.card = cardFor(m_state, *shown.file, number, &shown.identity);
    shown.registerForm = shown.card->registerForm;
    shown.recordNumber = number;
    m_shown = shown;
    return m_shown;
}

QString FarmView::deleteQuestion() const
{
    if (!m_shown.isOpenMessage())
        return {};
    // The question is built from the bytes kept when the record was shown, without reading the
    // file again, so it names what the user saw.
    return deleteMessageQuestion(*m_shown.kind, m_shown.identity.bytes);
}

void FarmView::deleteRecord(const ShownRecord &record)
{
    if (!record.isOpenMessage())
        return;
    deleteOpenMessage(m_state.files, *record.kind, record.identity);
    // This has to come last: deleteShown passes m_shown itself, so clearing earlier would wipe the
    // record being deleted. When the deletion throws, the shown record stays.
    clearShown();
}

int FarmView::rowOf(TreeNode node, qsizetype recordNumber) const
{
    const QStringList &list = m_lists.entries(node);
    const bool animals = nodeContent(node) == ListContent::Animals;
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The two kinds of entry keep the record number in different places, so the node's content
        // decides which reader is used.
        const qsizetype number = animals ? animalEntryRecord(list.at(i)) : messageEntryRecord(list.at(i));
        if (number == recordNumber)
            return static_cast<int>(i);
    }
    return -1;
}

int FarmView::animalRow(const QString &earTag) const
{
    // The tag is brought to the display form that the entries contain, so the comparison works on
    // plain text.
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
    // The file is read once for all rows, and record numbers then serve as zero-based indexes into
    // the result.
    const QList<BestandRecord> stock =
        RecordFile<BestandRecord>(m_state.files.path(FarmFile::Bestand14)).readAll();
    for (int row : rows) {
        const qsizetype number = recordNumberAt(row);
        // The file may have become shorter since the lists were read. Such rows and rows outside
        // the list are skipped, so the result can have fewer tags than rows were given.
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
    // The index is built from the stock just assigned, so it has to follow the read and precede
    // the first member line.
    stock.index();
    const QStringList found = groupMembers(records, group);
    QStringList lines;
    for (const QString &member : found)
        lines.append(groupMemberLine(member, stock, m_state.breeds));
    // Filled only after both files were read, so an exception leaves the caller's list untouched.
    // Its order matches the lines: members[i] belongs to lines[i].
    if (members)
        *members = found;
    return lines;
}

std::optional<BetriebRecord> FarmView::currentFarmRecord() const
{
    // Read from the file and not taken from the loaded lists, so a change made since the last
    // reload is seen. The folder number identifies the farm.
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
        // The namespace is spelled out because the member function of the same name hides the free
        // one.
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
    // The dereference relies on the check above: message nodes sit below a top node and so have a
    // parent.
    return treeNodeCaption(*treeNodeParent(m_node));
}

} // namespace bovalo
