#include "store/writerlock.h"

#include "common/durable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace bovalo
{
namespace
{

struct Held {
    int fd = -1;
    int depth = 0;
};

QMutex &heldMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, Held> &heldLocks()
{
    static QHash<QString, Held> locks;
    return locks;
}

// The holder's own lines: step, process, host, since.
QString heldMessage(int fd)
{
    QByteArray content(4096, '\0');
    const ssize_t n = ::pread(fd, content.data(), content.size(), 0);
    const QStringList lines = QString::fromUtf8(content.left(n > 0 ? n : 0)).split(QLatin1Char('\n'));
    if (lines.size() < 4 || lines.at(0).isEmpty())
        return QStringLiteral(
            "Die Daten dieser Installation werden gerade von einem anderen Programm bearbeitet. "
            "Bitte versuchen Sie es in einem Moment noch einmal.");
    return QStringLiteral(
               "Die Daten dieser Installation werden gerade von „%1“ bearbeitet (Prozess %2 auf %3, "
               "seit %4 Uhr). Bitte warten Sie, bis es fertig ist, und versuchen Sie es dann noch "
               "einmal.")
        .arg(lines.at(0), lines.at(1), lines.at(2), lines.at(3));
}

} // namespace

QString WriterLock::lockPath(const QString &appFolder)
{
    return QDir::cleanPath(appFolder) + QStringLiteral("/DATEN/SCHREIBER.LCK");
}

WriterLock::WriterLock(const QString &appFolder, const QString &who, int waitMilliseconds)
    : m_path(lockPath(appFolder))
{
    QMutexLocker guard(&heldMutex());
    auto it = heldLocks().find(m_path);
    if (it != heldLocks().end()) {
        ++it->depth;
        return;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throwFileError(m_path, errno);
    // The system releases the lock of a process that ends, however it ends: a dead holder's lock
    // is taken over without any guessing.
    QDeadlineTimer deadline(waitMilliseconds);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(fd);
            throwFileError(m_path, error);
        }
        if (deadline.hasExpired()) {
            const QString message = heldMessage(fd);
            ::close(fd);
            throw WriterLockHeld(message);
        }
        QThread::msleep(50);
    }
    const QByteArray holder =
        (who + QLatin1Char('\n') + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('\n') +
         QSysInfo::machineHostName() + QLatin1Char('\n') +
         QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QLatin1Char('\n'))
            .toUtf8();
    // Who holds the lock is only told to others: a failure to write it does not undo the lock.
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, holder.constData(), size_t(holder.size()), 0);
    heldLocks().insert(m_path, {fd, 1});
}

WriterLock::~WriterLock()
{
    QMutexLocker guard(&heldMutex());
    auto it = heldLocks().find(m_path);
    if (it == heldLocks().end())
        return;
    if (--it->depth == 0) {
        // The next holder's name replaces this one; until then nobody is named.
        (void)!::ftruncate(it->fd, 0);
        ::flock(it->fd, LOCK_UN);
        ::close(it->fd);
        heldLocks().erase(it);
    }
}

} // namespace bovalo
