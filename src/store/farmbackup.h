#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Backups of a farm folder: before the register's answers replace a farm's copies, before an
// import and before a rebooking, the farm folder is saved as a ZIP archive beside the farm folders,
// DATEN/Sicherung/<folder id>/JJJJ-MM-TT_hhmmss.zip, its cause in the archive's comment. A state
// already saved is not saved again by these steps, and what is kept follows the backups' age (see
// keptBackups). Archives are built in memory with libzip and written through the durable save
// path; a restore checks the archive, then replaces the farm's files in one farm commit.
namespace bovalo
{

enum class BackupCause { Manual, Takeover, Import, Rebooking, BeforeRestore };

// Why a backup is kept when the next one is made; None: that backup removes it.
enum class KeptBecause {
    None,
    PendingTakeover, // made before a takeover that has not been completed yet
    Newest,
    LastSevenDays, // made today or in the six days before
    Week,          // the newest of its calendar week, in the twelve weeks before those seven days
    Month,         // the newest of its calendar month, within a year
    LastWhole,     // the newest whose record files all held whole records
    Restoring,     // the backup a restore is bringing back
};

// Days a backup is kept whatever else is made, the weeks after them of which one backup each is
// kept, and the days up to which one backup a month is kept.
inline constexpr int keptDays = 7;
inline constexpr int keptWeeks = 12;
inline constexpr int keptMonthsDays = 365;

// "Manuelle Sicherung", "Stand vor der Übernahme der Registerdaten", "Import", "Umbuchung", "Vor
// Wiederherstellung".
QString backupCauseText(BackupCause cause);

struct BackupInfo {
    QString path;
    int folderId = -1;
    QDateTime made;
    BackupCause cause = BackupCause::Manual;
    qint64 size = 0;    // bytes of the archive
    QByteArray digest;  // the farm's files it holds as one digest; empty in older backups
    QByteArray run;     // a takeover's backup: the run it was made for
    QString farmNumber; // the farm's number (digits) when it was made; empty when not known
    bool whole = true;  // every record file held whole records
};

// DATEN/Sicherung/<folder id> of the installation.
QString backupFolder(const QString &appFolder, int folderId);

// Saves the farm folder (its files, without new files of an unfinished step and the pending
// takeover's note) as a new archive, then removes the backups keptBackups no longer keeps, never
// the archive named by keep. A takeover, an import and a rebooking make no new archive when the
// newest one holds the same files, nor a takeover when its pending run was saved already: the
// existing archive is returned. Refuses when the disk has not room for it. Call it holding the
// writer lock. Returns the archive's path. Throws IoError.
QString backupFarm(const QString &appFolder, int folderId, BackupCause cause, const QString &keep = {});

// What is kept of a farm's backups (newest first, as listBackups gives them), one reason each:
// the newest; all made in the last keptDays days (today counts as one, a moment after today as
// today); before those, the newest of each calendar week (Monday to Sunday) for keptWeeks weeks;
// then the newest of each calendar month up to keptMonthsDays days back. Never removed: the backup
// of the takeover still pending (pendingRun, see pendingRunOf), the newest one whose record files
// were whole (the last good state before a file was found cut), and the archive named by
// restoring.
QList<KeptBecause> keptBackups(const QList<BackupInfo> &newestFirst, const QDate &today,
                               const QByteArray &pendingRun = {}, const QString &restoring = {});
// "neueste Sicherung", "aus den letzten 7 Tagen", "letzte der Woche 49/2026", "letzte im Oktober
// 2026", "Stand vor der noch ausstehenden Übernahme", ...; for None "wird mit der nächsten
// Sicherung entfernt".
QString keptText(KeptBecause reason, const BackupInfo &backup);
// The run of the takeover pending for the farm (its note in the farm folder), empty when none is.
QByteArray pendingRunOf(const QString &appFolder, int folderId);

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
// another program holds it), completes a commit left behind, checks the archive, backs up the
// farm's current state, then replaces its files with the archive's and removes the files the
// archive does not hold, all in one farm commit. Returns the farm's folder id. Throws IoError; a
// failure leaves the farm as it was (or completed by the next recovery, once the commit's journal
// is written).
//
// The check refuses, before anything changes, an archive of another farm (another folder id than
// forFolderId when that is given, or made for another farm number than the farm list now keeps in
// its folder), one that lacks a record file of the farm folder, one whose record file ends inside
// a record or holds what the farm check calls damaged, and one whose files differ from its
// digest. A backup of this program whose digest proves it whole may lack record files its farm
// folder did not have (the folder of a farm never opened): it brings that state back.
int restoreBackup(const QString &appFolder, const QString &archivePath, const QString &who,
                  int forFolderId = 0);

} // namespace bovalo
