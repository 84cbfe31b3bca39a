#pragma once

#include <QByteArray>
#include <QString>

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

// Writes content to path + ".NEW", flushes it to the disk and renames it over path, then flushes
// the folder. A failure removes the new file and leaves path as it was.
void replaceFile(const QString &path, const QByteArray &content);
// Writes content to path + ".NEW" and flushes it to the disk; the caller renames it.
void writeNewFile(const QString &newPath, const QByteArray &content, const QString &targetForMessages);
// Appends bytes at offset (the end of the last whole record), flushed to the disk. A failure cuts
// the file back to offset, so no partial record stays behind.
void writeAt(const QString &path, qint64 offset, const QByteArray &bytes, bool cutBackOnFailure);
void renameFile(const QString &from, const QString &to);
// Writes a file that need not survive a crash (the batch client's input, written anew by every
// run) in place, with the given mode; errors in German. No write point of the fault seam.
void writeScratchFile(const QString &path, const QByteArray &content, int mode = 0644);
// Removes a file; a file that is not there is no error.
void removeFile(const QString &path);
// Flushes a folder's entries (new names, renames, removals) to the disk.
void syncFolder(const QString &folder);
// Sets who may read a file: its owner only.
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
