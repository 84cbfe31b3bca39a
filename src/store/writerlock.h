#pragma once

#include "common/ioerror.h"

#include <QString>

#include <memory>

class QLockFile;

// One writer at a time: every step that writes a farm's files (a batch run from its input files to
// the end of its takeover, an import, an entry, a deletion, a rebooking, the farm list) holds the
// writer lock of the installation. The lock is a file in DATEN naming its holder; the lock of a
// process that died is noticed and taken over. Within one process the lock can be taken again by
// a step inside a step.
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
    // when the lock file cannot be written.
    WriterLock(const QString &appFolder, const QString &who, int waitMilliseconds = 0);
    ~WriterLock();
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;

    static QString lockPath(const QString &appFolder);

private:
    QString m_path;
};

// The exit status of bovalo-tool when another writer holds the installation.
inline constexpr int lockHeldExitCode = 3;

} // namespace bovalo
