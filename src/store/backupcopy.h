#pragma once

#include <QString>

// A backup carried to another place: a USB stick or a folder on another disk, so that a broken disk
// does not take the backups with the farm. The copy is the same archive under a name that says whose
// and of when it is; "Wiederherstellen aus Datei" restores from there as from the farm's own backups.
namespace bovalo
{

struct BackupInfo;

// "Bovalo_<farm number without blanks>_JJJJ-MM-TT_hhmmss.zip".
QString backupCopyName(const BackupInfo &info, const QString &farmNumber);

// Copies the backup archivePath into targetFolder under backupCopyName through the durable save
// path. Returns the copy's path. Throws IoError in German when archivePath is no backup of this
// program, the folder is missing or the copy cannot be written.
QString copyBackup(const QString &archivePath, const QString &targetFolder, const QString &farmNumber);

} // namespace bovalo
