#pragma once

#include "common/ioerror.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

// One writer at a time: every step that writes a farm's files (a batch run from its input files to
// the end of its takeover, an import, an entry, a deletion, a rebooking, the farm list) holds the
// writer lock of the installation. The lock is a file in DATEN, locked with flock, that names its
// holder; the system releases the lock of a process that dies, so it is taken over at once. Within
// one process the lock can be taken again by a step inside a step.
//
// On a network file system (NFS, SMB/CIFS and the like) flock may not reach the other computers.
// There the holder's note in the lock file is the lock between computers: a computer other than the
// note's is refused while the note is fresh; the holder renews it every refreshInterval, so a note
// older than staleAfter belongs to a holder that died or lost its connection and is taken over. On
// the holder's own computer flock decides: a note of this computer whose lock is free belongs to a
// process that is gone.
namespace bovalo
{

// Another writer holds the installation; the message says who, in German.
class WriterLockHeld : public IoError
{
public:
    using IoError::IoError;
};

class WriterLock
{
public:
    // Takes the lock of the installation for the step named by who ("Bovalo", "bovalo-tool sync"),
    // waiting at most waitMilliseconds. Throws WriterLockHeld when another process holds it, IoError
    // when the lock file cannot be written or the file system cannot lock it (then nothing is
    // written, not even the lock file).
    WriterLock(const QString &appFolder, const QString &who, int waitMilliseconds = 0);
    ~WriterLock();
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;

    static QString lockPath(const QString &appFolder);
    // Whether a step of this process holds the lock of the installation now (a window's command
    // that holds it across its dialogs): work arriving on the event loop meanwhile must not take it
    // again as a step inside that step.
    static bool heldHere(const QString &appFolder);

    // How often a holder on a network file system renews its note, and after how long without
    // renewal the note no longer holds the lock.
    static constexpr std::chrono::seconds refreshInterval{30};
    static constexpr std::chrono::seconds staleAfter{120};

private:
    QString m_path;
};

// The exit status of bovalo-tool when another writer holds the installation.
inline constexpr int lockHeldExitCode = 3;

// "Die Daten im Ordner ... können nicht gesperrt werden ...": the file system of folder refuses
// locks.
QString lockUnsupportedText(const QString &folder);

// Whether the folder lies on a network file system (statfs).
bool onNetworkFileSystem(const QString &folder);

// The holder named in a lock file's note.
struct LockNote {
    QString who;
    qint64 pid = 0;
    QString host;
    QString since;
    QDateTime renewed; // UTC; invalid in a note without renewal time
};
std::optional<LockNote> parseLockNote(const QByteArray &content);

// Whether a note found in the lock of a network file system keeps this computer (host) out at now.
bool noteHoldsLock(const LockNote &note, const QString &host, const QDateTime &now,
                   std::chrono::milliseconds staleAfter = WriterLock::staleAfter);

// Test seams: what the file system answers to flock, this computer's name, whether the lock's
// folder counts as a network file system, and the times of the note. In test builds a child
// process takes them from BOVALO_LOCK_ERROR, BOVALO_HOST_NAME and BOVALO_NETWORK_FS.
namespace lockseam
{
void setLockError(int error);
void setHostName(const QString &name);
void setNetworkFileSystem(std::optional<bool> network);
void setTimes(std::chrono::milliseconds refresh, std::chrono::milliseconds stale);
void reset();
} // namespace lockseam

} // namespace bovalo
