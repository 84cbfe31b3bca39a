#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Backups of a farm folder: before the register's answers replace a farm's copies, before an
// import and before a rebooking, the farm folder is saved as a ZIP archive beside the farm folders,
// DATEN/Sicherung/<folder id>/JJJJ-MM-TT_hhmmss.zip, its cause in the archive's comment. The
// newest backupsKept of a farm are kept. Archives are built in memory with libzip and written
// through the durable save path; a restore replaces the farm's files in one farm commit.
namespace bovalo
{

enum class BackupCause { Manual, Takeover, Import, Rebooking, BeforeRestore };

inline constexpr int backupsKept = 20;

// "Manuelle Sicherung", "Stand vor der Übernahme der Registerdaten", "Import", "Umbuchung", "Vor
// Wiederherstellung".
QString backupCauseText(BackupCause cause);

struct BackupInfo {
    QString path;
    int folderId = -1;
    QDateTime made;
    BackupCause cause = BackupCause::Manual;
    qint64 size = 0; // bytes of the archive
};

// DATEN/Sicherung/<folder id> of the installation.
QString backupFolder(const QString &appFolder, int folderId);

// Saves the farm folder (its files, without new files of an unfinished step and the pending
// takeover's note) as a new archive and removes the oldest beyond backupsKept, never the archive
// named by keep. Call it holding the writer lock. Returns the archive's path. Throws IoError.
QString backupFarm(const QString &appFolder, int folderId, BackupCause cause, const QString &keep = {});

// "Jetzt sichern" and bovalo-tool backup: the same under the writer lock of who (WriterLockHeld
// when another program holds it), after completing a commit left behind.
QString backupFarmAsWriter(const QString &appFolder, int folderId, const QString &who);

// The farm's archives, newest first; archives that are no backup of this program are left out.
QList<BackupInfo> listBackups(const QString &appFolder, int folderId);
// What an archive says of itself; nullopt when it is no backup of this program.
std::optional<BackupInfo> readBackupInfo(const QString &path);

// "12,3 KB", "4,5 MB".
QString backupSizeText(qint64 bytes);

// Restores the farm an archive belongs to: takes the writer lock for who (WriterLockHeld when
// another program holds it), completes a commit left behind, backs up the farm's current state,
// then replaces its files with the archive's and removes the files the archive does not hold, all
// in one farm commit. Returns the farm's folder id. Throws IoError; a failure leaves the farm as it
// was (or completed by the next recovery, once the commit's journal is written).
int restoreBackup(const QString &appFolder, const QString &archivePath, const QString &who);

} // namespace bovalo
