#include "store/farmbackup.h"

#include "common/clock.h"
#include "common/durable.h"
#include "common/ioerror.h"
#include "store/farmcommit.h"
#include "store/writerlock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <zip.h>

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
           upper != QLatin1String("SENDUNG.PEN") && upper != noteName;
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

// What a backup holds, as one digest: the names and contents of the farm's files.
QByteArray contentDigest(const QList<std::pair<QString, QByteArray>> &files)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto &[name, content] : files) {
        hash.addData(name.toUtf8());
        hash.addData(QByteArray(1, '\0'));
        hash.addData(QByteArray::number(content.size()));
        hash.addData(QByteArray(1, '\0'));
        hash.addData(content);
    }
    return hash.result().toHex();
}

// The content digest an archive's comment names; empty for an archive without one.
QByteArray archiveDigest(const QString &path)
{
    int code = 0;
    OpenArchive open{zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code)};
    if (!open.archive)
        return {};
    return commentFields(open.archive).value("Inhalt");
}

// Archives of a folder by name, oldest first: the names sort as the moments they were made.
QStringList archivesOldestFirst(const QString &folder)
{
    QStringList paths;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name))
        paths.append(QFileInfo(folder + QLatin1Char('/') + name).absoluteFilePath());
    return paths;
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
    // A step that saves the farm again and again unchanged (a takeover retried at every start after
    // its commit failed) keeps the one backup of that state instead of pushing out older ones. A
    // backup the user asks for, and the one before a restore the user asks for, are always made.
    if (cause != BackupCause::Manual && cause != BackupCause::BeforeRestore) {
        const QStringList made = archivesOldestFirst(folder);
        if (!made.isEmpty() && archiveDigest(made.last()) == digest)
            return made.last();
    }
    QList<std::pair<QString, QByteArray>> files;
    files.append(
        {noteName, QStringLiteral("Sicherung des Betriebsordners %1 vom %2\nAnlass: %3\nDateien: %4\n")
                       .arg(QString::number(folderId), moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                            backupCauseText(cause), names.join(QStringLiteral(", ")))
                       .toUtf8()});
    files.append(farmFiles);
    const QString path = newArchivePath(folder, moment);
    const QByteArray comment =
        commentHead + "\nBetriebsordner=" + QByteArray::number(folderId) + "\nAnlass=" + causeCode(cause) +
        "\nZeit=" + moment.toString(Qt::ISODate).toLatin1() + "\nInhalt=" + digest + '\n';
    durable::replaceFile(path, buildArchive(files, comment, path));

    // The oldest go, so that the new one and the one to keep are among the newest backupsKept.
    QStringList archives = archivesOldestFirst(folder);
    archives.removeAll(QFileInfo(path).absoluteFilePath());
    const bool keeping = !keep.isEmpty() && archives.removeAll(QFileInfo(keep).absoluteFilePath()) > 0;
    bool removed = false;
    while (archives.size() > backupsKept - 1 - (keeping ? 1 : 0)) {
        durable::removeFile(archives.takeFirst());
        removed = true;
    }
    if (removed)
        durable::syncFolder(folder);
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

QString backupSizeText(qint64 bytes)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    if (bytes < 1024 * 1024)
        return german.toString(bytes / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return german.toString(bytes / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

int restoreBackup(const QString &appFolder, const QString &archivePath, const QString &who)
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
