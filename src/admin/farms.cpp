/*
 * Keeps the list of farms in one file of fixed-size records and gives each new farm a numbered
 * folder beside it. A farm's position in the file is its record number, which ties list lines,
 * dialog input and file access together, while its folder id is stored in the record and leads to
 * its files. Edits load the raw records, patch the changed ones and replace the whole file;
 * deletion goes through a temporary file instead. Writers call prepareFarmList before they touch
 * the list. Functions taking AppState also switch the current farm: takeFarm first, then
 * openFarmFiles.
 */
#include "admin/farms.h"

#include "common/cp1252.h"
#include "common/durable.h"
#include "common/ioerror.h"
#include "common/scramble.h"
#include "common/text.h"
#include "store/appstate.h"
#include "store/recordfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace bovalo
{
namespace
{

// Also the lower bound for a usable folder: chooseFarm refuses a record with a smaller id, and
// deleteFarm neither removes a folder for it nor makes such a farm current.
constexpr int firstFolderId = 1;
constexpr int lastFolderId = 127; // the folder id is a signed 8-bit number

QString farmListPath(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/BETRIEBE.DAT");
}

QString farmListTempPath(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/BETRIEBE.TMP");
}

QString farmFolder(const QString &dataFolder, int folderId)
{
    return dataFolder + QLatin1Char('/') + QString::number(folderId);
}

// Raw access hands out undecoded bytes, which patch needs in order to keep what BetriebRecord does
// not describe.
RawRecordFile rawFarmList(const QString &dataFolder)
{
    return RawRecordFile(farmListPath(dataFolder), BetriebRecord::recordSize);
}

// The farm list written whole: it holds PINs, so it is the owner's only, whatever it was before.
void saveFarmList(const QString &dataFolder, const QList<QByteArray> &records)
{
    // Joining keeps the list order, so the entry at index n becomes record n, starting at byte n *
    // recordSize. Each entry must therefore be exactly recordSize bytes long.
    durable::replaceFile(farmListPath(dataFolder), records.join(), durable::Access::privateFile());
}

// Writes the record's fields over the stored bytes, so that the reserved bytes and anything the
// dialog does not edit stay as they were.
void patch(QByteArray &bytes, const BetriebRecord &record)
{
    // encodeFields gets a bare pointer, so the array must already have its full record length.
    // data() detaches a shared QByteArray, so another copy of the same bytes is not changed by
    // this write.
    encodeFields<BetriebRecord>(record, BetriebRecord::fields(), bytes.data());
}

// Deletes the plain files of a removed farm's folder and then the folder. Hidden and system files
// and subfolders are left, and so is a folder that is not empty afterwards.
void removeFarmFolder(const QString &dataFolder, int folderId)
{
    QDir folder(farmFolder(dataFolder, folderId));
    if (!folder.exists())
        return;
    const QStringList files = folder.entryList(QDir::Files);
    for (const QString &name : files)
        folder.remove(name);
    QDir(dataFolder).rmdir(QString::number(folderId));
}

} // namespace

QStringList nameModeTexts()
{
    return {
        QStringLiteral("Keine Namenseingabe und Speicherung erlaubt"),
        QStringLiteral("freie Namenseingabe"),
        QStringLiteral("Namenseingabe über die Liste Schleswig-Hostein"),
        QStringLiteral("Namenseingabe über die Liste Niedersachsen"),
    };
}

// Blanks are dropped before counting: "12 123 456 7890" becomes 12 characters and passes, while 11
// or fewer are refused. The first two must then read as a number from 1 to 16, so 12 is accepted,
// and 00 or 17 is not.
QString farmNumberError(const QString &farmNumber)
{
    const QString digits = delspaces(farmNumber);
    if (digits.size() <= 11)
        return QStringLiteral("Die Betriebsnummer muß der Form \"12 123 456 7890\" entsprechen !");
    bool ok = false;
    const int federalState = digits.left(2).toInt(&ok);
    if (!ok || federalState < 1 || federalState > 16)
        return QStringLiteral("Die Betriebsnummer ist ungültig !");
    return {};
}

QList<FarmCheckFailure> checkFarm(const FarmInput &input, const QList<BetriebRecord> &farms)
{
    const QString numberError = farmNumberError(input.farmNumber);
    if (!numberError.isEmpty())
        return {{numberError, FarmControl::FarmNumber}};
    if (input.farmKind < 0 || input.farmKind > 2)
        return {{QStringLiteral("Keine Betriebsart gewählt"), FarmControl::FarmKind}};
    // An empty PIN is allowed. Otherwise it needs at least six characters without blanks, all
    // digits: "12345" is refused, "123456" passes.
    const QString pin = delspaces(input.pin);
    if (!pin.isEmpty() && (pin.size() <= 5 || !isDigits(input.pin)))
        return {{QStringLiteral("Die Pin ist ungültig"), FarmControl::Pin}};

    QList<FarmCheckFailure> failures;
    // An edited farm skips this block, since it would collide with its own stored record. For a
    // new farm both tests run on each stored one, so a farm with the same number and the same name
    // adds two failures. The number is compared as text with its blanks, the form in which
    // saveFarm stores it.
    if (input.recordNumber < 0) {
        for (const BetriebRecord &farm : farms) {
            if (farm.BNR15 == input.farmNumber)
                failures.append(
                    {QStringLiteral("Betriebsnummer bereits vorhanden"), FarmControl::FarmNumber});
            if (farm.NAME == input.name)
                failures.append({QStringLiteral("Name bereits vorhanden"), FarmControl::Name});
        }
    }
    return failures;
}

FarmInput farmInputFromRecord(const BetriebRecord &record, int recordNumber, const QByteArray &pinKey)
{
    FarmInput input;
    input.recordNumber = recordNumber;
    input.farmNumber = record.BNR15;
    // A stored kind outside 0 to 2 turns into -1, which checkFarm refuses, so the user has to
    // choose a kind before the farm can be saved again.
    input.farmKind = record.farmKind >= 0 && record.farmKind <= 2 ? record.farmKind : -1;
    input.name = record.NAME;
    input.address1 = record.address1;
    input.address2 = record.address2;
    input.postcode = record.PLZ;
    input.town = record.ORT;
    input.phone = record.phone;
    input.fax = record.fax;
    input.email = record.email;
    // This undoes the scrambleAdd of saveFarm and needs the same key. If the result is blank, the
    // legacy field is tried with that key as well.
    input.pin = cp1252::decode(scrambleSub(record.storedPin, pinKey));
    if (delspaces(input.pin).isEmpty())
        input.pin = cp1252::decode(scrambleSub(record.legacyPin, pinKey));
    input.isDefault = record.isDefault != 0;
    // The upper bound follows the number of texts offered, so the value can serve as a list
    // position.
    input.nameMode = record.nameMode >= 0 && record.nameMode < nameModeTexts().size() ? record.nameMode : -1;
    return input;
}

// The search goes upwards and fills gaps: with 1 and 2 in taken and an entry named 3 on disk, the
// result is 4. Both sources are needed, as a listed farm may have lost its folder and a folder may
// exist without a listed farm.
std::optional<int> nextFolderId(const QString &dataFolder, const QSet<int> &taken)
{
    for (int id = firstFolderId; id <= lastFolderId; ++id) {
        // Any entry of that name blocks the id: a file there would keep the folder from being made.
        if (!taken.contains(id) && !QFileInfo::exists(farmFolder(dataFolder, id)))
            return id;
    }
    return std::nullopt;
}

void prepareFarmList(const QString &dataFolder)
{
    const QString path = farmListPath(dataFolder);
    if (!QFileInfo::exists(path)) {
        // NewOnly makes open fail if the file has appeared since the test above, so an existing
        // list is not emptied here.
        QFile file(path);
        // Created with the owner's rights only, so the PINs are never readable by others, not even
        // for a moment.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw IoError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
        file.close();
        // Syncing the folder makes the new directory entry itself durable, not just the file.
        durable::syncFolder(dataFolder);
    }
    durable::restrictToOwner(path);
}

QList<BetriebRecord> readFarms(const QString &dataFolder)
{
    const QString path = farmListPath(dataFolder);
    if (!QFileInfo::exists(path))
        return {};
    // The order of the file is kept, so an index in this list is the farm's record number.
    return RecordFile<BetriebRecord>(path).readAll();
}

// Failures come back in result.error instead of as an IoError, and both numbers then stay -1. The
// steps are ordered so that a missing record or a lack of free ids ends the call before the list
// is rewritten.
FarmSaveResult saveFarm(const FarmInput &input, const QString &dataFolder, const QByteArray &pinKey)
{
    FarmSaveResult result;
    try {
        QDir().mkpath(dataFolder);
        prepareFarmList(dataFolder);
        const RawRecordFile file = rawFarmList(dataFolder);
        QList<QByteArray> stored = QFileInfo::exists(file.path()) ? file.readAll() : QList<QByteArray>();
        const bool isNew = input.recordNumber < 0;

        int recordNumber = input.recordNumber;
        int folderId = -1;
        if (isNew) {
            // Every farm keeps its own folder: ids of listed farms are taken even when their
            // folder has gone missing.
            QSet<int> taken;
            for (const QByteArray &bytes : stored)
                taken.insert(decodeRecord<BetriebRecord>(bytes).folderId);
            const std::optional<int> id = nextFolderId(dataFolder, taken);
            if (!id) {
                result.error = QStringLiteral("Es kann kein weiterer Betrieb angelegt werden, da alle "
                                              "Betriebsordner (1 bis 127) belegt sind !");
                return result;
            }
            folderId = *id;
            // A new farm goes to the end, so its number is the present count: with three farms
            // stored as 0 to 2, it becomes 3.
            recordNumber = static_cast<int>(stored.size());
        } else if (recordNumber >= stored.size()) {
            file.read(recordNumber); // reports the record as missing
        }

        // The old marks are cleared in memory first, the edited farm's own included; it gets its
        // mark back below. Records without a mark are skipped and keep their bytes unpatched.
        if (input.isDefault) {
            for (qsizetype n = 0; n < stored.size(); ++n) {
                BetriebRecord farm = decodeRecord<BetriebRecord>(stored.at(n));
                if (farm.isDefault == 0)
                    continue;
                farm.isDefault = 0;
                patch(stored[n], farm);
            }
        }

        // Taken after the loop above, so that the bytes already contain its change. A new farm
        // starts from zero bytes, which leaves whatever patch does not write at zero.
        QByteArray bytes = isNew ? QByteArray(BetriebRecord::recordSize, '\0') : stored.at(recordNumber);
        BetriebRecord farm = decodeRecord<BetriebRecord>(bytes);
        if (isNew)
            farm.folderId = folderId;
        // For an edited farm the id comes from the stored record, as FarmInput has none. Saving
        // thus never moves a farm to another folder.
        folderId = farm.folderId;
        farm.BNR15 = input.farmNumber;
        farm.farmKind = input.farmKind;
        farm.storedPin = scrambleAdd(cp1252::encode(input.pin), pinKey);
        // Without this, a PIN the user has emptied would come back: farmInputFromRecord turns to
        // the legacy field when the stored PIN is blank.
        farm.legacyPin.clear();
        // A set mark is written as -1, while readers accept any value other than 0.
        farm.isDefault = input.isDefault ? -1 : 0;
        farm.NAME = input.name;
        farm.address1 = input.address1;
        farm.address2 = input.address2;
        farm.PLZ = input.postcode;
        farm.ORT = input.town;
        farm.phone = input.phone;
        farm.fax = input.fax;
        farm.email = input.email;
        farm.nameMode = input.nameMode;
        patch(bytes, farm);
        if (isNew)
            stored.append(bytes);
        else
            stored[recordNumber] = bytes;
        // The whole list at once: the default mark never ends up on no farm or on two.
        saveFarmList(dataFolder, stored);

        // The folder follows the saved list. An edited farm whose folder has gone missing gets it
        // back here too.
        const QString folder = farmFolder(dataFolder, folderId);
        if (!QFileInfo(folder).isDir())
            QDir().mkpath(folder);

        result.recordNumber = recordNumber;
        result.folderId = folderId;
    } catch (const IoError &e) {
        result.error = e.message();
    }
    return result;
}

QString farmListLine(const BetriebRecord &farm, int recordNumber)
{
    // The name and farm number columns take 34 + 20 = 54 characters, so the record number starts
    // at index 54. A change to either width must also be made in recordNumberOfLine and
    // farmListNumberColumn.
    return padRight(farm.NAME, 34) + padRight(farm.BNR15, 20) + padRight(QString::number(recordNumber), 10);
}

QStringList farmListLines(const QList<BetriebRecord> &farms)
{
    QStringList lines;
    for (qsizetype n = 0; n < farms.size(); ++n)
        lines.append(farmListLine(farms.at(n), static_cast<int>(n)));
    return lines;
}

int recordNumberOfLine(const QString &line)
{
    bool ok = false;
    // The padding after the number is removed before conversion. A line of 54 characters or fewer
    // leaves an empty text, which does not convert and gives -1.
    const int number = delspaces(line.mid(54)).toInt(&ok);
    return ok ? number : -1;
}

QString defaultFarmLabel(const QList<BetriebRecord> &farms)
{
    QString label = QStringLiteral("(nicht gewählt)");
    for (const BetriebRecord &farm : farms) {
        // There is no break, so a later marked farm replaces an earlier one.
        if (farm.isDefault != 0)
            label = farm.NAME;
    }
    return label;
}

QString currentFarmLabel(const QList<BetriebRecord> &farms, int folderId)
{
    for (const BetriebRecord &farm : farms) {
        if (farm.folderId == folderId)
            return farm.NAME;
    }
    return {};
}

void markDefaultFarm(const QString &dataFolder, int recordNumber)
{
    prepareFarmList(dataFolder);
    const RawRecordFile file = rawFarmList(dataFolder);
    QList<QByteArray> stored = file.readAll();
    if (recordNumber < 0 || recordNumber >= stored.size())
        file.read(recordNumber); // reports the record as missing
    for (qsizetype n = 0; n < stored.size(); ++n) {
        BetriebRecord farm = decodeRecord<BetriebRecord>(stored.at(n));
        // The comparison is with the exact value, so a mark stored as 1 on the chosen farm is
        // rewritten as -1. Records that already match are left alone.
        const int mark = n == recordNumber ? -1 : 0;
        if (farm.isDefault == mark)
            continue;
        farm.isDefault = mark;
        patch(stored[n], farm);
    }
    saveFarmList(dataFolder, stored);
}

void chooseFarm(AppState &state, int recordNumber)
{
    // The record is read and its folder id tested before state is touched, so a failure in either
    // step leaves the current farm as it was.
    const BetriebRecord farm = RecordFile<BetriebRecord>(state.farmListPath()).read(recordNumber);
    if (farm.folderId < firstFolderId)
        throw IoError(QStringLiteral("Der Betrieb %1 hat keinen gültigen Betriebsordner (%2).")
                          .arg(farm.BNR15, QString::number(farm.folderId)));
    state.takeFarm(farm);
    state.openFarmFiles();
}

void refreshCurrentFarm(AppState &state)
{
    const QList<BetriebRecord> farms = readFarms(state.dataFolder());
    // The current farm is found by folder id, because its record number can change when another
    // farm is deleted. If no record matches, state keeps its values and its files are still bound.
    for (const BetriebRecord &farm : farms) {
        if (farm.folderId == state.folderId) {
            state.takeFarm(farm);
            break;
        }
    }
    state.openFarmFiles();
}

void deleteFarm(AppState &state, int recordNumber)
{
    const QString dataFolder = state.dataFolder();
    prepareFarmList(dataFolder);
    const RecordFile<BetriebRecord> file(farmListPath(dataFolder));
    // The copy is taken before deletion because the folder id is needed once the record is gone.
    const BetriebRecord removed = file.read(recordNumber);
    file.deleteRecord(farmListTempPath(dataFolder), recordNumber);
    // Read again after the deletion, so the removed record cannot count as a sharer of its own
    // folder. If two records name folder 5, deleting one leaves the folder; deleting the second
    // removes it.
    const QList<BetriebRecord> remaining = file.readAll();

    // A folder still named by another farm's record holds that farm's files and stays.
    const bool folderShared =
        std::any_of(remaining.cbegin(), remaining.cend(),
                    [&](const BetriebRecord &farm) { return farm.folderId == removed.folderId; });
    if (removed.folderId >= firstFolderId && !folderShared)
        removeFarmFolder(dataFolder, removed.folderId);

    if (remaining.isEmpty()) {
        // Not reachable from the farm list, which keeps the last farm; never bind a removed folder.
        state.takeFarm(BetriebRecord{});
        state.folderId = -1;
        state.farmNumber.clear();
        state.files = FarmFiles();
        return;
    }
    // The first farm left that has a folder becomes current.
    const auto next = std::find_if(remaining.cbegin(), remaining.cend(),
                                   [](const BetriebRecord &farm) { return farm.folderId >= firstFolderId; });
    // Farms are left, but none has a folder id of 1 or more. State is emptied and no files are
    // bound, as openFarmFiles is not called.
    if (next == remaining.cend()) {
        state.takeFarm(BetriebRecord{});
        state.folderId = -1;
        state.files = FarmFiles();
        return;
    }
    state.takeFarm(*next);
    state.openFarmFiles();
}

} // namespace bovalo
