#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The file operations every write of the program goes through: whole-file replacement, appends and
// in-place writes that either complete or change nothing, each flushed to the disk. Failures throw
// IoError naming the file and saying in German what happened.
//
// The fault seam: tests can make the Nth write, fsync, rename, truncation or removal fail with a
// chosen error, or (in test builds, through BOVALO_FAULT_KILL_AT) end the process there, to check
// that every step survives a fault at each of its write points.
namespace bovalo
{

// The German text of a system error number ("kein Speicherplatz mehr").
QString systemErrorText(int error);
// "NAME: text", the message of a failed operation on a file.
QString fileErrorMessage(const QString &path, int error);
[[noreturn]] void throwFileError(const QString &path, int error);

namespace durable
{

// The suffix of a new file written beside its target before it replaces it.
inline constexpr const char *newSuffix = ".NEW";

// Who may read and write a file the write layer makes. By default a new file gets 0666 less the
// umask, as any program's files do, and a replacement keeps the mode of the file it replaces (the
// owner may have opened or closed it on purpose). The new file never has more rights than it ends
// with, not even between its creation and its rename.
struct Access {
    // Never more open than the most closed of these files (those that exist): a backup holds the
    // farm files and must not show them to anyone who may not read them.
    QStringList noMoreOpenThan;
    // Readable and writable by the owner only, whatever the replaced file allowed: files that hold
    // PINs.
    bool ownerOnly = false;

    static Access limitedTo(QStringList files)
    {
        Access access;
        access.noMoreOpenThan = std::move(files);
        return access;
    }
    static Access privateFile()
    {
        Access access;
        access.ownerOnly = true;
        return access;
    }
};

// The permission bits (0666 at most) a file written to target with this access gets before the
// umask: the target's own bits when it exists, else 0666, less what the access forbids.
unsigned modeFor(const QString &target, const Access &access = {});

// Writes content to path + ".NEW", flushes it to the disk and renames it over path, then flushes
// the folder. A failure removes the new file and leaves path as it was.
void replaceFile(const QString &path, const QByteArray &content, const Access &access = {});
// Writes content to path + ".NEW" and flushes it to the disk; the caller renames it.
void writeNewFile(const QString &newPath, const QByteArray &content, const QString &targetForMessages,
                  const Access &access = {});
// Appends bytes at offset (the end of the last whole record), flushed to the disk. A failure cuts
// the file back to offset, so no partial record stays behind. A file the append creates has its
// name flushed to the disk with its folder.
void writeAt(const QString &path, qint64 offset, const QByteArray &bytes, bool cutBackOnFailure);
void renameFile(const QString &from, const QString &to);
// Writes a file that need not survive a crash (the batch client's input, written anew by every
// run) in place, with at most the given mode (less the umask); errors in German. No write point of
// the fault seam.
void writeScratchFile(const QString &path, const QByteArray &content, int mode = 0666);
// Creates an empty file when none is there, its name flushed to the disk with its folder. Returns
// whether it created one. Throws IoError.
bool createEmptyFile(const QString &path);
// Removes a file; a file that is not there is no error.
void removeFile(const QString &path);
// Flushes a folder's entries (new names, renames, removals) to the disk.
void syncFolder(const QString &folder);
// Takes from a file every right of group and others (a file that holds PINs found more open);
// the owner's rights stay as they are. Throws IoError.
void restrictToOwner(const QString &path);

} // namespace durable

// The seam tests use to make a write point fail.
namespace faults
{

enum class Op { Write, Sync, Rename, Truncate, Remove };

// From the next operation on, the Nth one (counting from 1) fails with error (ENOSPC, EIO ...).
void failAt(int n, int error);
// Counting without failing, and the count so far.
void reset();
int count();
// Called by each guarded operation; returns the error to simulate, or 0.
int point(Op op, const QString &path);

} // namespace faults

} // namespace bovalo
