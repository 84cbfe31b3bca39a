/*
 * Copies a backup archive unchanged into another folder, under a name made from the farm number
 * and the time of the backup. copyBackup makes its checks first and writes last, so a file that is
 * no backup or a missing folder ends in an IoError before anything is written.
 */
#include "store/backupcopy.h"

#include "common/ioerror.h"
#include "common/savefile.h"
#include "store/farmbackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bovalo
{

namespace
{

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    QByteArray content = file.readAll();
    // readAll() returns what it has got even when reading breaks off, so the error state is the
    // only sign of a shortened content.
    if (file.error() != QFileDevice::NoError)
        throw IoError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    return content;
}

} // namespace

// The time is that of the backup, not of the copying, so copying one backup twice gives the same
// name. A number "12 345" becomes "12345", and a backup made at 14:07:09 ends in "_140709.zip".
QString backupCopyName(const BackupInfo &info, const QString &farmNumber)
{
    QString digits = farmNumber;
    digits.remove(QLatin1Char(' '));
    return QStringLiteral("Bovalo_%1_%2.zip")
        .arg(digits, info.made.toString(QStringLiteral("yyyy-MM-dd_HHmmss")));
}

QString copyBackup(const QString &archivePath, const QString &targetFolder, const QString &farmNumber)
{
    const std::optional<BackupInfo> info = readBackupInfo(archivePath);
    if (!info)
        throw IoError(QStringLiteral("Die Datei %1 ist keine Sicherung von Bovalo.")
                          .arg(QDir::toNativeSeparators(archivePath)));
    if (!QFileInfo(targetFolder).isDir())
        throw IoError(QStringLiteral("Der Ordner %1 ist nicht vorhanden. Bitte stecken Sie den "
                                     "Datenträger ein oder wählen Sie einen anderen Ordner.")
                          .arg(QDir::toNativeSeparators(targetFolder)));
    const QString target = QDir(targetFolder).filePath(backupCopyName(*info, farmNumber));
    // Canonical paths see through links and differing spellings of a folder. For a target that
    // does not exist yet the path is empty, so it does not match the archive.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(archivePath).canonicalFilePath())
        return target; // the copy is already there: it is the archive itself
    const QByteArray content = readWhole(archivePath);
    // Written beside its place, flushed to the medium and renamed: a stick pulled too early leaves
    // no half copy under the backup's name.
    saveFileAtomically(target, content);
    return target;
}

} // namespace bovalo
