/*
 * Wraps the POSIX file calls so that written data is flushed to the disk and failures surface as
 * IoError with a German text. The internal helpers hand back 0 or an error number, and the
 * functions of durable throw it after tidying up. A replacement runs writeNewFile, renameFile and
 * syncFolder in that order: the content must be on the disk before the name points to it. Guarded
 * operations first ask faults::point, which counts them and can return an error in place of the
 * real call.
 */
#include "common/durable.h"

#include "common/ioerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace bovalo
{

QString systemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("kein Speicherplatz mehr");
    case EDQUOT:
        return QStringLiteral("Speicherkontingent erschöpft");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler des Datenträgers");
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert");
    case ENOENT:
        return QStringLiteral("Datei oder Ordner nicht gefunden");
    case EROFS:
        return QStringLiteral("der Datenträger ist schreibgeschützt");
    case EISDIR:
        return QStringLiteral("ist ein Ordner, keine Datei");
    case ENOTDIR:
        return QStringLiteral("ein Teil des Pfades ist kein Ordner");
    case EEXIST:
        return QStringLiteral("existiert bereits");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("zu viele offene Dateien");
    case EFBIG:
        return QStringLiteral("die Datei ist zu groß");
    case ENAMETOOLONG:
        return QStringLiteral("der Dateiname ist zu lang");
    case EBUSY:
        return QStringLiteral("die Datei wird gerade benutzt");
    case ELOOP:
        return QStringLiteral("zu viele symbolische Verknüpfungen");
    case EXDEV:
        return QStringLiteral("Umbenennen über Laufwerksgrenzen nicht möglich");
    default:
        return QStringLiteral("Systemfehler %1").arg(error);
    }
}

QString fileErrorMessage(const QString &path, int error)
{
    return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), systemErrorText(error));
}

void throwFileError(const QString &path, int error)
{
    throw IoError(fileErrorMessage(path, error));
}

namespace faults
{
namespace
{

std::atomic<int> counter{0};
// 0 matches no operation, because the first one counts as 1.
std::atomic<int> failPoint{0};
std::atomic<int> failError{0};
#ifdef BOVALO_FAULT_SEAM
// Test builds only: the process ends at this write point, as under kill -9.
int killPoint()
{
    static const int at = qEnvironmentVariableIntValue("BOVALO_FAULT_KILL_AT");
    return at;
}
void failFromEnvironment()
{
    // The environment is read at the first write point only, so a later failAt or reset is not
    // overridden by it.
    static bool read = false;
    if (read)
        return;
    read = true;
    const int at = qEnvironmentVariableIntValue("BOVALO_FAULT_FAIL_AT");
    if (at > 0) {
        failPoint = at;
        const int error = qEnvironmentVariableIntValue("BOVALO_FAULT_ERROR");
        failError = error > 0 ? error : ENOSPC;
    }
}
#endif

} // namespace

void failAt(int n, int error)
{
    counter = 0;
    failPoint = n;
    failError = error;
}

void reset()
{
    counter = 0;
    failPoint = 0;
    failError = 0;
}

int count()
{
    return counter;
}

int point(Op, const QString &)
{
#ifdef BOVALO_FAULT_SEAM
    failFromEnvironment();
#endif
    const int n = ++counter;
#ifdef BOVALO_FAULT_SEAM
    // SIGKILL cannot be caught, so no destructor and no cleanup runs after it.
    if (killPoint() > 0 && n == killPoint())
        ::raise(SIGKILL);
#endif
    // Equality makes just one operation fail: after failAt(2, EIO) the first returns 0, the second
    // EIO and the third 0 again.
    return n == failPoint ? failError.load() : 0;
}

} // namespace faults

namespace durable
{
namespace
{

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Writes all bytes at offset, retrying short writes. Returns 0 or the error.
int writeAll(int fd, const QString &path, const QByteArray &bytes, qint64 offset)
{
    // One write point covers the whole content, however many calls it takes, and an injected error
    // comes before the first byte.
    if (const int injected = faults::point(faults::Op::Write, path))
        return injected;
    qint64 done = 0;
    while (done < bytes.size()) {
        // The position is given with each call. If 4096 of 10000 bytes were written at offset 300,
        // the next call writes the remaining 5904 at 4396.
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0) {
            // A signal came before anything was written, so the same piece is tried again.
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += n;
    }
    return 0;
}

int syncDescriptor(int fd, const QString &path)
{
    if (const int injected = faults::point(faults::Op::Sync, path))
        return injected;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Owns an open file descriptor and closes it at the end of its scope. A failed open does not
// throw; it leaves its errno in error(), which must be checked before fd() is used. Copying is
// forbidden because two owners would close the same descriptor twice.
class Descriptor
{
public:
    Descriptor(const QString &path, int flags, mode_t mode = 0666)
    {
        m_fd = ::open(native(path).constData(), flags | O_CLOEXEC, mode);
        m_error = m_fd < 0 ? errno : 0;
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }
    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

// A failed stat counts as absent, whatever its reason.
bool exists(const QString &path)
{
    struct stat info;
    return ::stat(native(path).constData(), &info) == 0;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

// Starts from the target's bits and only ever takes rights away. A target with 0664 and a limiting
// file with 0640 give 0664 & 0740, which is 0640.
unsigned modeFor(const QString &target, const Access &access)
{
    struct stat info;
    mode_t mode = ::stat(native(target).constData(), &info) == 0 ? info.st_mode & 0777 : 0666;
    if (access.ownerOnly)
        mode &= 0700;
    for (const QString &limit : access.noMoreOpenThan) {
        // Only what group and others may do is limited: the owner keeps the right to replace it.
        if (::stat(native(limit).constData(), &info) == 0)
            mode &= (info.st_mode & 077) | 0700;
    }
    return mode;
}

// Removes a leftover new file first, since O_CREAT applies the mode only to a file it creates.
// Errors name the target, the file the user knows, and the unfinished new file is removed before
// the throw.
void writeNewFile(const QString &newPath, const QByteArray &content, const QString &target,
                  const Access &access)
{
    const bool replacing = exists(target);
    const mode_t mode = mode_t(modeFor(target, access));
    ::unlink(native(newPath).constData());
    // The first error is kept and skips the steps after it; the inner block closes the file before
    // it is removed or renamed.
    int error = 0;
    {
        // Created with no more rights than it ends with; a new file gets them less the umask.
        Descriptor file(newPath, O_WRONLY | O_CREAT | O_TRUNC, mode);
        error = file.error();
        // A replacement keeps exactly what the file it replaces had, which the umask may have cut.
        if (!error && replacing && ::fchmod(file.fd(), mode) != 0)
            error = errno;
        if (!error)
            error = writeAll(file.fd(), target, content, 0);
        if (!error)
            error = syncDescriptor(file.fd(), target);
    }
    if (error) {
        ::unlink(native(newPath).constData());
        throwFileError(target, error);
    }
}

// The new file lies in the same folder because a rename works only within one file system, where
// it swaps the name in one step: whoever opens path gets the old content or the new, not a
// mixture.
void replaceFile(const QString &path, const QByteArray &content, const Access &access)
{
    const QString newPath = path + QLatin1String(newSuffix);
    writeNewFile(newPath, content, path, access);
    // writeNewFile tidies up after itself, so only a failed rename needs the removal here.
    try {
        renameFile(newPath, path);
    } catch (...) {
        ::unlink(native(newPath).constData());
        throw;
    }
    syncFolder(folderOf(path));
}

// cutBackOnFailure marks an append. Only then may a missing file be created or the file be cut at
// offset; with a write into the middle of a file, the cut would lose the records behind it.
void writeAt(const QString &path, qint64 offset, const QByteArray &bytes, bool cutBackOnFailure)
{
    // An append creates a missing file, as the record files always have; its name must reach the
    // disk with the record, or a crash could keep the record's blocks without a file to hold them.
    bool created = false;
    // Optional, so that the file can be opened a second time with other flags and closed early on
    // the error paths.
    std::optional<Descriptor> file;
    file.emplace(path, O_RDWR);
    if (file->error() == ENOENT && cutBackOnFailure) {
        // O_EXCL proves that this call made the file. If another process made it in the meantime,
        // the open fails, and the cleanup below cannot delete a file that is not ours.
        file.emplace(path, O_RDWR | O_CREAT | O_EXCL);
        created = file->error() == 0;
    }
    if (file->error())
        throwFileError(path, file->error());
    int error = writeAll(file->fd(), path, bytes, offset);
    if (!error)
        error = syncDescriptor(file->fd(), path);
    if (!error && created) {
        try {
            syncFolder(folderOf(path));
        } catch (const IoError &) {
            // The file goes again, so the append changed nothing.
            file.reset();
            ::unlink(native(path).constData());
            throw;
        }
    }
    // The error is already held in a variable, so the calls that undo the write cannot replace it
    // through errno. An append at offset 300 that broke off after 40 bytes leaves 340, and the cut
    // brings the file back to 300.
    if (error) {
        if (created) {
            file.reset();
            ::unlink(native(path).constData());
        } else if (cutBackOnFailure && faults::point(faults::Op::Truncate, path) == 0 &&
                   ::ftruncate(file->fd(), offset) == 0) {
            ::fsync(file->fd());
        }
        throwFileError(path, error);
    }
}

bool createEmptyFile(const QString &path)
{
    {
        // O_EXCL makes the test and the creation one step, so of two callers only one creates the
        // file.
        Descriptor file(path, O_WRONLY | O_CREAT | O_EXCL);
        if (file.error() == EEXIST)
            return false;
        if (file.error())
            throwFileError(path, file.error());
    }
    try {
        syncFolder(folderOf(path));
    } catch (const IoError &) {
        // Not known to be on the disk: gone again, so the caller sees the same as before.
        ::unlink(native(path).constData());
        throw;
    }
    return true;
}

void writeScratchFile(const QString &path, const QByteArray &content, int mode)
{
    int error = 0;
    {
        Descriptor file(path, O_WRONLY | O_CREAT | O_TRUNC, mode_t(mode));
        error = file.error();
        qint64 done = 0;
        while (!error && done < content.size()) {
            const ssize_t n = ::write(file.fd(), content.constData() + done, size_t(content.size() - done));
            // An interrupted call changes neither error nor done, so the loop simply tries again.
            // Here write moves the file position on by itself.
            if (n < 0 && errno != EINTR)
                error = errno;
            else if (n > 0)
                done += n;
        }
    }
    if (error)
        throwFileError(path, error);
}

void renameFile(const QString &from, const QString &to)
{
    // An injected error skips the real rename, so the disk stays as it was. The message names the
    // target, not the temporary file.
    int error = faults::point(faults::Op::Rename, to);
    if (!error && std::rename(native(from).constData(), native(to).constData()) != 0)
        error = errno;
    if (error)
        throwFileError(to, error);
}

// The removal is not flushed here; a caller that needs it to last calls syncFolder afterwards.
void removeFile(const QString &path)
{
    int error = faults::point(faults::Op::Remove, path);
    if (!error && ::unlink(native(path).constData()) != 0 && errno != ENOENT)
        error = errno;
    if (error)
        throwFileError(path, error);
}

void syncFolder(const QString &folder)
{
    // New and changed names are entries of the folder, so the folder itself is opened and synced;
    // flushing the file alone need not save its name.
    Descriptor dir(folder, O_RDONLY | O_DIRECTORY);
    int error = dir.error();
    if (!error)
        error = syncDescriptor(dir.fd(), folder);
    if (error)
        throw IoError(
            QStringLiteral("Ordner %1: %2").arg(QDir::toNativeSeparators(folder), systemErrorText(error)));
}

void restrictToOwner(const QString &path)
{
    struct stat info;
    if (::stat(native(path).constData(), &info) != 0)
        throwFileError(path, errno);
    const mode_t mode = info.st_mode & 07777;
    // A file already closed to others is not touched. Otherwise 0644, for example, becomes 0600.
    if ((mode & 077) != 0 && ::chmod(native(path).constData(), mode & ~mode_t(077)) != 0)
        throwFileError(path, errno);
}

} // namespace durable

} // namespace bovalo
