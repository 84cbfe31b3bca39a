#include "store/farmbackup.h"

#include "common/clock.h"
#include "common/durable.h"
#include "common/ioerror.h"
#include "common/text.h"
#include "store/farmcheck.h"
#include "store/farmcommit.h"
#include "store/farmfiles.h"
#include "store/farmrecords.h"
#include "store/recordfile.h"
#include "store/recordtypes.h"
#include "store/spacecheck.h"
#include "store/writerlock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <zip.h>

#include <algorithm>
#include <memory>

namespace bovalo
{
namespace
{

const QByteArray commentHead("Bovalo-Sicherung 1");
// Every archive describes itself in this entry as well; it also keeps the archive of an empty farm
// folder from being empty (an archive without entries is no archive to libzip).
const QString noteName = QStringLiteral("SICHERUNG.TXT");
const QString nameFormat = QStringLiteral("yyyy-MM-dd_HHmmss");
// The note of a takeover still pending in the farm folder.
const QString pendingNoteName = QStringLiteral("SENDUNG.PEN");
// A farm's file is read whole; nothing of a farm comes near this.
constexpr qint64 largestFile = qint64(1) << 30;

struct CauseName {
    BackupCause cause;
    const char *code;
    const char *text;
};
const CauseName causes[] = {
    {BackupCause::Manual, "manual", "Manuelle Sicherung"},
    {BackupCause::Takeover, "takeover", "Stand vor der Übernahme der Registerdaten"},
    {BackupCause::Import, "import", "Import"},
    {BackupCause::Rebooking, "rebooking", "Umbuchung"},
    {BackupCause::BeforeRestore, "restore", "Vor Wiederherstellung"},
};

const char *causeCode(BackupCause cause)
{
    for (const CauseName &c : causes) {
        if (c.cause == cause)
            return c.code;
    }
    return "manual";
}

std::optional<BackupCause> causeOfCode(const QByteArray &code)
{
    for (const CauseName &c : causes) {
        if (code == c.code)
            return c.cause;
    }
    return std::nullopt;
}

QString farmFolderOf(const QString &appFolder, int folderId)
{
    return appFolder + QStringLiteral("/DATEN/") + QString::number(folderId);
}

// The files of a farm folder a backup holds: plain names, no new file of an unfinished step, no
// temporary copy and not the note of a pending takeover (its answers are the register's, not the
// farm's: a restored note would take them over a second time).
bool belongsInBackup(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    if (!plain.match(name).hasMatch())
        return false;
    const QString upper = name.toUpper();
    return !upper.endsWith(QLatin1String(durable::newSuffix)) && !upper.endsWith(QLatin1String(".TMP")) &&
           upper != pendingNoteName && upper != noteName;
}

QStringList backupFileNames(const QString &farmFolder)
{
    QStringList names;
    for (const QFileInfo &file : QDir(farmFolder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        if (belongsInBackup(file.fileName()))
            names.append(file.fileName());
    }
    return names;
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    if (file.size() > largestFile)
        throw IoError(
            QStringLiteral("%1: Die Datei ist zu groß für eine Sicherung.").arg(QFileInfo(path).fileName()));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IoError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    return content;
}

QString zipErrorText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

[[noreturn]] void failArchive(const QString &path, const QString &why)
{
    throw IoError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), why));
}

// An archive built in memory: the files under their names, the comment, the bytes.
QByteArray buildArchive(const QList<std::pair<QString, QByteArray>> &files, const QByteArray &comment,
                        const QString &pathForMessages)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        failArchive(pathForMessages, zipErrorText(&error));
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        failArchive(pathForMessages, zipErrorText(&error));
    }
    // The buffer outlives the archive, so its bytes can be read once the archive is closed.
    zip_source_keep(buffer);
    const auto fail = [&](const QString &why) {
        zip_discard(archive);
        zip_source_free(buffer);
        failArchive(pathForMessages, why);
    };
    for (const auto &[name, content] : files) {
        zip_source_t *data = zip_source_buffer(archive, content.constData(), content.size(), 0);
        if (!data)
            fail(QString::fromLocal8Bit(zip_strerror(archive)));
        const QByteArray entry = name.toUtf8();
        const zip_int64_t index = zip_file_add(archive, entry.constData(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            fail(QString::fromLocal8Bit(zip_strerror(archive)));
        }
        // The fastest deflate: record files of fixed fields shrink nearly as well as with the
        // strongest, in a fraction of the time every takeover, import and rebooking waits for.
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) < 0)
            fail(QString::fromLocal8Bit(zip_strerror(archive)));
    }
    if (zip_set_archive_comment(archive, comment.constData(), static_cast<zip_uint16_t>(comment.size())) < 0)
        fail(QString::fromLocal8Bit(zip_strerror(archive)));
    if (zip_close(archive) < 0) {
        const QString why = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(buffer);
        failArchive(pathForMessages, why);
    }

    // An archive without files is no archive to libzip: it leaves nothing behind.
    const QString broken = QStringLiteral("Die Sicherung konnte nicht gebildet werden.");
    if (zip_source_is_deleted(buffer) || zip_source_open(buffer) < 0) {
        zip_source_free(buffer);
        failArchive(pathForMessages, broken);
    }
    QByteArray bytes;
    zip_int64_t size = -1;
    if (zip_source_seek(buffer, 0, SEEK_END) == 0)
        size = zip_source_tell(buffer);
    if (size >= 0 && zip_source_seek(buffer, 0, SEEK_SET) == 0) {
        bytes.resize(static_cast<qsizetype>(size));
        if (zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size)) != size)
            size = -1;
    }
    zip_source_close(buffer);
    zip_source_free(buffer);
    if (size < 0)
        failArchive(pathForMessages, broken);
    return bytes;
}

struct OpenArchive {
    zip_t *archive = nullptr;
    ~OpenArchive()
    {
        if (archive)
            zip_discard(archive);
    }
};

// The archive's comment fields; empty when it is no backup of this program.
QHash<QByteArray, QByteArray> commentFields(zip_t *archive)
{
    int length = 0;
    const char *text = zip_get_archive_comment(archive, &length, ZIP_FL_ENC_RAW);
    QHash<QByteArray, QByteArray> fields;
    if (!text || length <= 0)
        return fields;
    const QList<QByteArray> lines = QByteArray(text, length).split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != commentHead)
        return fields;
    for (const QByteArray &line : lines) {
        const qsizetype at = line.indexOf('=');
        if (at > 0)
            fields.insert(line.left(at).trimmed(), line.mid(at + 1).trimmed());
    }
    fields.insert("head", commentHead);
    return fields;
}

std::optional<BackupInfo> infoOf(zip_t *archive, const QString &path)
{
    const QHash<QByteArray, QByteArray> fields = commentFields(archive);
    if (!fields.contains("head"))
        return std::nullopt;
    BackupInfo info;
    info.path = path;
    bool ok = false;
    info.folderId = fields.value("Betriebsordner").toInt(&ok);
    const std::optional<BackupCause> cause = causeOfCode(fields.value("Anlass"));
    info.made = QDateTime::fromString(QString::fromLatin1(fields.value("Zeit")), Qt::ISODate);
    if (!ok || info.folderId < 1 || !cause || !info.made.isValid())
        return std::nullopt;
    info.cause = *cause;
    info.size = QFileInfo(path).size();
    info.digest = fields.value("Inhalt");
    info.run = fields.value("Lauf");
    info.farmNumber = QString::fromLatin1(fields.value("Betrieb"));
    info.whole = fields.value("Heil", "1") != "0";
    return info;
}

// The name a new archive gets: the moment, and a number when that name is taken.
QString newArchivePath(const QString &folder, const QDateTime &moment)
{
    const QString base = folder + QLatin1Char('/') + moment.toString(nameFormat);
    QString path = base + QStringLiteral(".zip");
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("_%1.zip").arg(n, 2, 10, QLatin1Char('0'));
    return path;
}

// What a backup holds, as one digest: the names and contents of the farm's files. BLAKE2b, marked
// as such: it reads a big farm in a third of SHA-256's time (Qt's own implementations), and every
// backup pays for it. Backups made before carry a bare SHA-256, which is still read.
const QByteArray digestMark("blake2b-256:");

QByteArray contentDigest(const QList<std::pair<QString, QByteArray>> &files,
                         QCryptographicHash::Algorithm algorithm = QCryptographicHash::Blake2b_256)
{
    QCryptographicHash hash(algorithm);
    for (const auto &[name, content] : files) {
        hash.addData(name.toUtf8());
        hash.addData(QByteArray(1, '\0'));
        hash.addData(QByteArray::number(content.size()));
        hash.addData(QByteArray(1, '\0'));
        hash.addData(content);
    }
    return (algorithm == QCryptographicHash::Blake2b_256 ? digestMark : QByteArray()) + hash.result().toHex();
}

// The digest of files in the kind an archive's comment names.
QByteArray contentDigestLike(const QList<std::pair<QString, QByteArray>> &files, const QByteArray &named)
{
    return contentDigest(files, named.startsWith(digestMark) ? QCryptographicHash::Blake2b_256
                                                             : QCryptographicHash::Sha256);
}

// Archives of a folder by name, oldest first: the names sort as the moments they were made.
QStringList archivesOldestFirst(const QString &folder)
{
    QStringList paths;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name))
        paths.append(QFileInfo(folder + QLatin1Char('/') + name).absoluteFilePath());
    return paths;
}

// Every record file of the farm's files holds whole records only.
bool wholeRecords(const QList<std::pair<QString, QByteArray>> &files)
{
    for (const auto &[name, content] : files) {
        if (const RecordType *type = recordTypeForFile(name); type && content.size() % type->recordSize != 0)
            return false;
    }
    return true;
}

// The farm number the farm list keeps for a folder id (digits only); empty when the list cannot be
// read or holds no farm there.
QString farmNumberOf(const QString &appFolder, int folderId)
{
    try {
        for (const BetriebRecord &farm :
             RecordFile<BetriebRecord>(appFolder + QStringLiteral("/DATEN/BETRIEBE.DAT")).readAll()) {
            if (farm.folderId == folderId)
                return delspaces(farm.BNR15);
        }
    } catch (const IoError &) {
    }
    return {};
}

// The sixteen record files of a farm folder that an archive lacks; names are matched without
// regard to case, as the farm's files are found.
QStringList missingRecordFiles(const QList<std::pair<QString, QByteArray>> &files)
{
    QStringList missing;
    for (int i = 0; i < farmFileCount; ++i) {
        const QString name = FarmFiles::fileName(static_cast<FarmFile>(i));
        const bool held = std::any_of(files.begin(), files.end(), [&name](const auto &file) {
            return file.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!held)
            missing.append(name);
    }
    return missing;
}

// Checks an archive's files before they replace the farm's: the record files all there (unless
// the archive proves itself a faithful copy of a folder that lacked them), each read as the farm
// check reads the farm, and the content as its digest says. Throws IoError naming what is wrong.
void checkArchiveFiles(const QString &archivePath, const BackupInfo &info,
                       const QList<std::pair<QString, QByteArray>> &files)
{
    const bool proven = !info.digest.isEmpty() && contentDigestLike(files, info.digest) == info.digest;
    const QStringList missing = missingRecordFiles(files);
    const QString unchanged = QStringLiteral("\nEs wurde nichts wiederhergestellt.");
    if (!missing.isEmpty() && !proven)
        failArchive(archivePath, QStringLiteral("Der Sicherung fehlen Dateien des Betriebes: %1.%2")
                                     .arg(missing.join(QStringLiteral(", ")), unchanged));
    FarmCheckResult damage;
    for (const auto &[name, content] : files) {
        if (const RecordType *type = recordTypeForFile(name))
            damage.append(checkRecordBytes(content, *type, name));
    }
    if (!damage.isEmpty()) {
        QString report = QStringLiteral("Die Sicherung enthält beschädigte Dateien:");
        constexpr int shown = 6;
        for (qsizetype i = 0; i < qMin<qsizetype>(shown, damage.findings.size()); ++i)
            report += QStringLiteral("\n• ") + damage.findings.at(i).text();
        if (damage.total() > shown)
            report += QStringLiteral("\nund %1 weitere").arg(damage.total() - shown);
        failArchive(archivePath, report + unchanged);
    }
    if (!info.digest.isEmpty() && !proven)
        failArchive(archivePath,
                    QStringLiteral("Die Dateien der Sicherung sind nicht die, die gesichert wurden: "
                                   "die Sicherung wurde verändert oder ist beschädigt.%1")
                        .arg(unchanged));
}

// Removes the backups the rule no longer keeps, the one just made and keep aside.
void pruneBackups(const QString &appFolder, int folderId, const QString &keep)
{
    const QString folder = backupFolder(appFolder, folderId);
    const QList<BackupInfo> backups = listBackups(appFolder, folderId);
    const QList<KeptBecause> kept =
        keptBackups(backups, Clock::instance().today(), pendingRunOf(appFolder, folderId), keep);
    bool removed = false;
    for (qsizetype i = 0; i < backups.size(); ++i) {
        if (kept.at(i) == KeptBecause::None) {
            durable::removeFile(backups.at(i).path);
            removed = true;
        }
    }
    if (removed)
        durable::syncFolder(folder);
}

} // namespace

QString backupCauseText(BackupCause cause)
{
    for (const CauseName &c : causes) {
        if (c.cause == cause)
            return QString::fromUtf8(c.text);
    }
    return {};
}

QString backupFolder(const QString &appFolder, int folderId)
{
    return appFolder + QStringLiteral("/DATEN/Sicherung/") + QString::number(folderId);
}

QString backupFarm(const QString &appFolder, int folderId, BackupCause cause, const QString &keep)
{
    const QString farmFolder = farmFolderOf(appFolder, folderId);
    if (!QFileInfo(farmFolder).isDir())
        throw IoError(QStringLiteral("Der Betriebsordner %1 fehlt; es wurde nichts gesichert.")
                          .arg(QDir::toNativeSeparators(farmFolder)));
    const QString folder = backupFolder(appFolder, folderId);
    ensureFreeSpace(folder, spaceNeededFor(farmFolder), QStringLiteral("die Sicherung"));
    if (!QDir().mkpath(folder))
        throw IoError(QStringLiteral("Ordner %1: Der Sicherungsordner konnte nicht angelegt werden.")
                          .arg(QDir::toNativeSeparators(folder)));
    // A backup that broke off left its new file behind.
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral("*") + QLatin1String(durable::newSuffix)}, QDir::Files))
        durable::removeFile(folder + QLatin1Char('/') + name);

    const QDateTime moment = Clock::instance().now();
    const QStringList names = backupFileNames(farmFolder);
    QList<std::pair<QString, QByteArray>> farmFiles;
    for (const QString &name : names)
        farmFiles.append({name, readWhole(farmFolder + QLatin1Char('/') + name)});
    const QByteArray digest = contentDigest(farmFiles);
    const QByteArray run = cause == BackupCause::Takeover ? pendingRunOf(appFolder, folderId) : QByteArray();
    // A step that saves the farm again and again unchanged (a takeover retried at every start after
    // its commit failed) keeps the one backup of that state instead of making more; a takeover
    // retried after other steps changed the farm keeps the one backup made before its run. A
    // backup the user asks for, and the one before a restore the user asks for, are always made.
    if (cause != BackupCause::Manual && cause != BackupCause::BeforeRestore) {
        const QList<BackupInfo> made = listBackups(appFolder, folderId);
        for (const BackupInfo &backup : made) {
            if (!run.isEmpty() && backup.run == run)
                return backup.path;
        }
        if (!made.isEmpty() && made.first().digest == digest)
            return made.first().path;
    }
    QList<std::pair<QString, QByteArray>> files;
    files.append(
        {noteName, QStringLiteral("Sicherung des Betriebsordners %1 vom %2\nAnlass: %3\nDateien: %4\n")
                       .arg(QString::number(folderId), moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                            backupCauseText(cause), names.join(QStringLiteral(", ")))
                       .toUtf8()});
    files.append(farmFiles);
    const QString path = newArchivePath(folder, moment);
    QByteArray comment = commentHead + "\nBetriebsordner=" + QByteArray::number(folderId) +
                         "\nAnlass=" + causeCode(cause) +
                         "\nZeit=" + moment.toString(Qt::ISODate).toLatin1() + "\nInhalt=" + digest +
                         "\nHeil=" + (wholeRecords(farmFiles) ? "1" : "0") + '\n';
    if (const QString number = farmNumberOf(appFolder, folderId); !number.isEmpty())
        comment += "Betrieb=" + number.toLatin1() + '\n';
    if (!run.isEmpty())
        comment += "Lauf=" + run + '\n';
    // The archive shows the farm's files to nobody the files themselves keep out.
    QStringList held;
    for (const QString &name : names)
        held << farmFolder + QLatin1Char('/') + name;
    durable::replaceFile(path, buildArchive(files, comment, path), durable::Access::limitedTo(held));

    pruneBackups(appFolder, folderId, keep);
    return path;
}

QString backupFarmAsWriter(const QString &appFolder, int folderId, const QString &who)
{
    WriterLock lock(appFolder, who);
    recoverCommits(appFolder);
    return backupFarm(appFolder, folderId, BackupCause::Manual);
}

std::optional<BackupInfo> readBackupInfo(const QString &path)
{
    int code = 0;
    OpenArchive open{zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code)};
    if (!open.archive)
        return std::nullopt;
    return infoOf(open.archive, path);
}

QList<BackupInfo> listBackups(const QString &appFolder, int folderId)
{
    QList<BackupInfo> backups;
    const QStringList archives = archivesOldestFirst(backupFolder(appFolder, folderId));
    for (auto it = archives.crbegin(); it != archives.crend(); ++it) {
        if (const std::optional<BackupInfo> info = readBackupInfo(*it); info && info->folderId == folderId)
            backups.append(*info);
    }
    return backups;
}

QList<KeptBecause> keptBackups(const QList<BackupInfo> &newestFirst, const QDate &today,
                               const QByteArray &pendingRun, const QString &restoring)
{
    const QString restoringPath = restoring.isEmpty() ? QString() : QFileInfo(restoring).absoluteFilePath();
    // A list newest first meets the newest of each calendar week and month first.
    QSet<int> weeksMet;
    QSet<int> monthsMet;
    bool wholeMet = false;
    QList<KeptBecause> kept;
    kept.reserve(newestFirst.size());
    for (qsizetype i = 0; i < newestFirst.size(); ++i) {
        const BackupInfo &backup = newestFirst.at(i);
        const QDate day = backup.made.date();
        const qint64 age = day.daysTo(today);
        int weekYear = 0;
        const int week = day.weekNumber(&weekYear);
        const int weekKey = weekYear * 100 + week;
        const int monthKey = day.year() * 100 + day.month();
        const bool newestOfWeek = !weeksMet.contains(weekKey);
        const bool newestOfMonth = !monthsMet.contains(monthKey);
        weeksMet.insert(weekKey);
        monthsMet.insert(monthKey);
        const bool lastWhole = backup.whole && !wholeMet;
        wholeMet = wholeMet || backup.whole;

        KeptBecause reason = KeptBecause::None;
        if (!pendingRun.isEmpty() && backup.run == pendingRun)
            reason = KeptBecause::PendingTakeover;
        else if (i == 0)
            reason = KeptBecause::Newest;
        else if (age < keptDays)
            reason = KeptBecause::LastSevenDays;
        else if (age < keptDays + 7 * keptWeeks && newestOfWeek)
            reason = KeptBecause::Week;
        else if (age <= keptMonthsDays && newestOfMonth)
            reason = KeptBecause::Month;
        else if (lastWhole)
            reason = KeptBecause::LastWhole;
        else if (!restoringPath.isEmpty() && QFileInfo(backup.path).absoluteFilePath() == restoringPath)
            reason = KeptBecause::Restoring;
        kept.append(reason);
    }
    return kept;
}

QString keptText(KeptBecause reason, const BackupInfo &backup)
{
    const QDate day = backup.made.date();
    switch (reason) {
    case KeptBecause::None:
        return QStringLiteral("wird mit der nächsten Sicherung entfernt");
    case KeptBecause::PendingTakeover:
        return QStringLiteral("Stand vor der noch ausstehenden Übernahme");
    case KeptBecause::Newest:
        return QStringLiteral("neueste Sicherung");
    case KeptBecause::LastSevenDays:
        return QStringLiteral("aus den letzten %1 Tagen").arg(keptDays);
    case KeptBecause::Week: {
        int weekYear = 0;
        const int week = day.weekNumber(&weekYear);
        return QStringLiteral("letzte der Woche %1/%2").arg(week).arg(weekYear);
    }
    case KeptBecause::Month:
        return QStringLiteral("letzte im %1")
            .arg(QLocale(QLocale::German, QLocale::Germany).toString(day, QStringLiteral("MMMM yyyy")));
    case KeptBecause::LastWhole:
        return QStringLiteral("letzter Stand ohne beschädigte Dateien");
    case KeptBecause::Restoring:
        return QStringLiteral("wird gerade wiederhergestellt");
    }
    return {};
}

QByteArray pendingRunOf(const QString &appFolder, int folderId)
{
    QFile note(farmFolderOf(appFolder, folderId) + QLatin1Char('/') + pendingNoteName);
    if (!note.open(QIODevice::ReadOnly))
        return {};
    // The note names its run once (a fresh mark with each run), so its bytes tell the run.
    return QCryptographicHash::hash(note.read(largestFile), QCryptographicHash::Sha256).toHex().left(32);
}

QString backupSizeText(qint64 bytes)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    if (bytes < 1024 * 1024)
        return german.toString(bytes / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return german.toString(bytes / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

int restoreBackup(const QString &appFolder, const QString &archivePath, const QString &who, int forFolderId)
{
    WriterLock lock(appFolder, who);
    recoverCommits(appFolder);

    // The archive is read whole first: the backup of the current state may not push it out.
    int code = 0;
    OpenArchive open{zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code)};
    if (!open.archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString why = zipErrorText(&error);
        zip_error_fini(&error);
        failArchive(archivePath, why);
    }
    const std::optional<BackupInfo> info = infoOf(open.archive, archivePath);
    if (!info)
        failArchive(archivePath, QStringLiteral("Die Datei ist keine Sicherung eines Betriebes."));
    if (forFolderId > 0 && info->folderId != forFolderId)
        failArchive(archivePath,
                    QStringLiteral("Die Sicherung gehört zu einem anderen Betrieb (Betriebsordner "
                                   "%1, dieser Betrieb hat den Betriebsordner %2). Es wurde nichts "
                                   "wiederhergestellt.")
                        .arg(info->folderId)
                        .arg(forFolderId));
    // A farm deleted and its folder id given to a new farm: the old farm's backups are not the new one's.
    if (!info->farmNumber.isEmpty()) {
        const QString now = farmNumberOf(appFolder, info->folderId);
        if (now != info->farmNumber)
            failArchive(archivePath,
                        (now.isEmpty()
                             ? QStringLiteral("Die Sicherung ist vom Betrieb %1, der nicht mehr in der "
                                              "Betriebsliste steht.")
                                   .arg(info->farmNumber)
                             : QStringLiteral("Die Sicherung ist vom Betrieb %1; im Betriebsordner %2 "
                                              "wird jetzt der Betrieb %3 geführt.")
                                   .arg(info->farmNumber, QString::number(info->folderId), now)) +
                            QStringLiteral(" Es wurde nichts wiederhergestellt."));
    }
    const QString farmFolder = farmFolderOf(appFolder, info->folderId);
    if (!QFileInfo(farmFolder).isDir())
        throw IoError(QStringLiteral("Der Betriebsordner %1 der Sicherung fehlt.")
                          .arg(QDir::toNativeSeparators(farmFolder)));

    QList<std::pair<QString, QByteArray>> files;
    const zip_int64_t entries = zip_get_num_entries(open.archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char *rawName = zip_get_name(open.archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        const QString name = rawName ? QString::fromUtf8(rawName) : QString();
        if (name.compare(noteName, Qt::CaseInsensitive) == 0)
            continue;
        zip_stat_t stat;
        // Only plain files of a farm folder: a name with a path could write outside it.
        if (!belongsInBackup(name) ||
            zip_stat_index(open.archive, static_cast<zip_uint64_t>(i), 0, &stat) < 0 ||
            !(stat.valid & ZIP_STAT_SIZE) || stat.size > static_cast<zip_uint64_t>(largestFile))
            failArchive(archivePath,
                        QStringLiteral("Die Sicherung enthält den unzulässigen Eintrag „%1“.").arg(name));
        QByteArray content(static_cast<qsizetype>(stat.size), '\0');
        zip_file_t *file = zip_fopen_index(open.archive, static_cast<zip_uint64_t>(i), 0);
        const zip_int64_t read = file ? zip_fread(file, content.data(), stat.size) : -1;
        if (file)
            zip_fclose(file);
        if (read != static_cast<zip_int64_t>(stat.size))
            failArchive(archivePath,
                        QStringLiteral("Der Eintrag „%1“ der Sicherung ist beschädigt.").arg(name));
        files.append({name, content});
    }
    checkArchiveFiles(archivePath, *info, files);
    qint64 restoredBytes = 0;
    for (const auto &file : files)
        restoredBytes += file.second.size();
    ensureFreeSpace(farmFolder, spaceNeededFor(farmFolder, restoredBytes),
                    QStringLiteral("die Wiederherstellung"));

    backupFarm(appFolder, info->folderId, BackupCause::BeforeRestore, archivePath);

    FarmCommit commit(appFolder);
    QStringList restored;
    for (const auto &[name, content] : files) {
        commit.replace(farmFolder + QLatin1Char('/') + name, content);
        restored.append(name);
    }
    for (const QString &name : backupFileNames(farmFolder)) {
        if (!restored.contains(name))
            commit.remove(farmFolder + QLatin1Char('/') + name);
    }
    commit.commit();
    return info->folderId;
}

} // namespace bovalo
