#pragma once

#include <QString>

// Room on the disk before a step that writes a farm: a takeover, an import, a backup and a restore
// each write the farm's files again beside the old ones (new files, a backup archive, the journal),
// so they need about twice the farm's size free. A step that would run out of room half-way is
// refused before it writes anything, with a German message that says what to do.
namespace bovalo
{

// Room kept free beyond what a step writes: the journal, notes, and the file system's own needs.
inline constexpr qint64 spaceReserve = qint64(1) << 20;

// The bytes of the files in a farm folder.
qint64 farmFolderSize(const QString &farmFolder);

// What a step on this farm needs free: twice the farm, what it brings in beside (the register's
// answers, the archive of a restore), and the reserve.
qint64 spaceNeededFor(const QString &farmFolder, qint64 broughtIn = 0);

// The bytes free to this user on the file system that holds path (or its nearest existing
// folder); -1 when the system cannot tell.
qint64 freeSpace(const QString &path);

// Throws IoError when fewer than needed bytes are free where path lies. what names the step as the
// message needs it: "die Sicherung", "die Übernahme der Registerdaten", "den Import", "die
// Wiederherstellung". Free space that cannot be told refuses nothing.
void ensureFreeSpace(const QString &path, qint64 needed, const QString &what);

// The German text of a size: "512 Byte", "12,3 KB", "4,5 MB", "1,2 GB".
QString spaceText(qint64 bytes);

// The seam tests use to run out of room without filling a disk.
namespace spacefaults
{

// From now on every file system has this many bytes free (0 or more), until reset. In test builds
// BOVALO_FAULT_FREE_SPACE does the same for a whole process (bovalo-tool started by a test).
void pretendFree(qint64 bytes);
void reset();

} // namespace spacefaults

} // namespace bovalo
