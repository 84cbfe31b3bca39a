#include "store/writerlock.h"

#include "common/durable.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSysInfo>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace bovalo
{
namespace
{

using std::chrono::milliseconds;

struct Seams {
    int lockError = 0;
    QString host;
    std::optional<bool> network;
    milliseconds refresh = WriterLock::refreshInterval;
    milliseconds stale = WriterLock::staleAfter;
};

Seams &seams()
{
    static Seams values = [] {
        Seams fromEnvironment;
#ifdef BOVALO_FAULT_SEAM
        fromEnvironment.lockError = qEnvironmentVariableIntValue("BOVALO_LOCK_ERROR");
        fromEnvironment.host = qEnvironmentVariable("BOVALO_HOST_NAME");
        if (qEnvironmentVariableIsSet("BOVALO_NETWORK_FS"))
            fromEnvironment.network = qEnvironmentVariableIntValue("BOVALO_NETWORK_FS") != 0;
#endif
        return fromEnvironment;
    }();
    return values;
}

QString thisHost()
{
    return seams().host.isEmpty() ? QSysInfo::machineHostName() : seams().host;
}

// The renewal time, UTC in ISO form: the same length every time.
QByteArray renewedNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8();
}

// Renews the note of a lock on a network file system while it is held, in its own thread, so a long
// step (a backup of a big farm) keeps it fresh.
class Refresher
{
public:
    Refresher(int fd, QByteArray head, milliseconds interval)
        : m_fd(fd), m_head(std::move(head)), m_interval(interval), m_thread([this] { run(); })
    {
    }
    ~Refresher()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Refresher(const Refresher &) = delete;
    Refresher &operator=(const Refresher &) = delete;

private:
    void run()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        while (!m_wake.wait_for(guard, m_interval, [this] { return m_stop; })) {
            // The same length every time: a reader on another computer sees the whole note.
            const QByteArray note = m_head + renewedNow() + '\n';
            if (::pwrite(m_fd, note.constData(), size_t(note.size()), 0) == note.size())
                ::fdatasync(m_fd);
        }
    }

    int m_fd;
    QByteArray m_head;
    milliseconds m_interval;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

struct Held {
    int fd = -1;
    int depth = 0;
    std::shared_ptr<Refresher> refresher;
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

QString heldText(const std::optional<LockNote> &note)
{
    if (!note)
        return QStringLiteral(
            "Die Daten dieser Installation werden gerade von einem anderen Programm bearbeitet. "
            "Bitte versuchen Sie es in einem Moment noch einmal.");
    return QStringLiteral(
               "Die Daten dieser Installation werden gerade von „%1“ bearbeitet (Prozess %2 auf %3, "
               "seit %4 Uhr). Bitte warten Sie, bis es fertig ist, und versuchen Sie es dann noch "
               "einmal.")
        .arg(note->who, QString::number(note->pid), note->host, note->since);
}

QByteArray readAt(int fd)
{
    QByteArray content(4096, '\0');
    const ssize_t n = ::pread(fd, content.data(), size_t(content.size()), 0);
    return content.left(n > 0 ? n : 0);
}

// Read through a descriptor of its own: on a network file system opening a file fetches what the
// other computers wrote.
QByteArray readFresh(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const QByteArray content = readAt(fd);
    ::close(fd);
    return content;
}

int flockOnce(int fd)
{
    if (seams().lockError)
        return seams().lockError;
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

bool lockingUnsupported(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS;
}

} // namespace

QString lockUnsupportedText(const QString &folder)
{
    return QStringLiteral(
               "Die Daten im Ordner %1 können nicht gesperrt werden: das Dateisystem dort unterstützt "
               "keine Dateisperren. Ohne Sperre könnten zwei Programme zugleich schreiben, deshalb wurde "
               "nichts gespeichert. Bitte legen Sie die Installation auf ein lokales Laufwerk, oder "
               "lassen Sie die Netzwerkfreigabe mit Dateisperren einbinden (bei NFS mit laufendem "
               "Sperrdienst).")
        .arg(QDir::toNativeSeparators(folder));
}

bool onNetworkFileSystem(const QString &folder)
{
    if (seams().network)
        return *seams().network;
    struct statfs info;
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2/SMB3
    case 0x5346414FUL: // AFS
    case 0x6B414653UL: // kAFS
    case 0x73757245UL: // Coda
    case 0x00C36400UL: // Ceph
    case 0x01021997UL: // 9P
    case 0x0BD00BD0UL: // Lustre
    case 0x01161970UL: // GFS2
    case 0x7461636FUL: // OCFS2
    case 0x65735546UL: // FUSE: sshfs, GlusterFS and other remote mounts among local ones
        return true;
    default:
        return false;
    }
}

std::optional<LockNote> parseLockNote(const QByteArray &content)
{
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    if (lines.size() < 4 || lines.at(0).isEmpty())
        return std::nullopt;
    LockNote note;
    note.who = lines.at(0);
    note.pid = lines.at(1).toLongLong();
    note.host = lines.at(2);
    note.since = lines.at(3);
    if (lines.size() > 4)
        note.renewed = QDateTime::fromString(lines.at(4), Qt::ISODate);
    return note;
}

bool noteHoldsLock(const LockNote &note, const QString &host, const QDateTime &now,
                   std::chrono::milliseconds staleAfter)
{
    // On this computer flock tells: the lock is free, so its holder is gone.
    if (note.host == host || note.host.isEmpty())
        return false;
    if (!note.renewed.isValid())
        return false;
    // Clocks of two computers differ a little; a note renewed "in the future" counts as fresh for
    // as long as one in the past would.
    const qint64 age = note.renewed.msecsTo(now);
    return age < staleAfter.count() && -age < staleAfter.count();
}

QString WriterLock::lockPath(const QString &appFolder)
{
    return QDir::cleanPath(appFolder) + QStringLiteral("/DATEN/SCHREIBER.LCK");
}

bool WriterLock::heldHere(const QString &appFolder)
{
    QMutexLocker guard(&heldMutex());
    return heldLocks().contains(lockPath(appFolder));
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
    const QString folder = QFileInfo(m_path).absolutePath();
    QDir().mkpath(folder);
    const QByteArray name = QFile::encodeName(m_path);
    bool created = false;
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST)
            fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    }
    if (fd < 0)
        throwFileError(m_path, errno);
    const bool network = onNetworkFileSystem(folder);
    const QString host = thisHost();
    const QByteArray head =
        (who + QLatin1Char('\n') + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('\n') +
         host + QLatin1Char('\n') +
         QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QLatin1Char('\n'))
            .toUtf8();
    const auto note = [&head] { return head + renewedNow() + '\n'; };

    // The system releases the lock of a process that ends, however it ends: a dead holder's lock
    // is taken over without any guessing. Across computers on a network file system the note
    // decides (see the header).
    QDeadlineTimer deadline(waitMilliseconds);
    for (;;) {
        const int error = flockOnce(fd);
        QString refusal;
        if (error == 0 && !network)
            break;
        if (error == 0) {
            const std::optional<LockNote> found = parseLockNote(readFresh(m_path));
            if (found && noteHoldsLock(*found, host, QDateTime::currentDateTimeUtc(), seams().stale)) {
                refusal = heldText(found);
            } else {
                // Another computer may have found the lock free at the same moment: the note that
                // is there after both wrote theirs wins.
                const QByteArray mine = note();
                if (::pwrite(fd, mine.constData(), size_t(mine.size()), 0) == mine.size() &&
                    ::ftruncate(fd, mine.size()) == 0)
                    ::fdatasync(fd);
                QThread::msleep(qMin<qint64>(200, seams().refresh.count() / 4));
                const std::optional<LockNote> after = parseLockNote(readFresh(m_path));
                if (after && after->host == host && after->pid == QCoreApplication::applicationPid())
                    break;
                refusal = heldText(after);
            }
            ::flock(fd, LOCK_UN);
        } else if (lockingUnsupported(error)) {
            ::close(fd);
            // Nothing stays behind: the lock file goes again when this attempt made it.
            if (created)
                ::unlink(name.constData());
            throw IoError(lockUnsupportedText(folder));
        } else if (error != EWOULDBLOCK && error != EINTR) {
            ::close(fd);
            throwFileError(m_path, error);
        } else {
            refusal = heldText(parseLockNote(readAt(fd)));
        }
        if (deadline.hasExpired()) {
            ::close(fd);
            throw WriterLockHeld(refusal);
        }
        QThread::msleep(50);
    }
    Held held{fd, 1, nullptr};
    if (network) {
        held.refresher = std::make_shared<Refresher>(fd, head, seams().refresh);
    } else {
        // Who holds the lock is only told to others: a failure to write it does not undo the lock.
        const QByteArray mine = note();
        if (::ftruncate(fd, 0) == 0)
            (void)!::pwrite(fd, mine.constData(), size_t(mine.size()), 0);
    }
    heldLocks().insert(m_path, held);
}

WriterLock::~WriterLock()
{
    QMutexLocker guard(&heldMutex());
    auto it = heldLocks().find(m_path);
    if (it == heldLocks().end())
        return;
    if (--it->depth == 0) {
        // The next holder's name replaces this one; until then nobody is named. On a network file
        // system the other computers must see it gone.
        const bool network = it->refresher != nullptr;
        it->refresher.reset(); // no renewal after the note is cleared
        if (::ftruncate(it->fd, 0) == 0 && network)
            ::fdatasync(it->fd);
        ::flock(it->fd, LOCK_UN);
        ::close(it->fd);
        heldLocks().erase(it);
    }
}

namespace lockseam
{

void setLockError(int error)
{
    seams().lockError = error;
}

void setHostName(const QString &name)
{
    seams().host = name;
}

void setNetworkFileSystem(std::optional<bool> network)
{
    seams().network = network;
}

void setTimes(std::chrono::milliseconds refresh, std::chrono::milliseconds stale)
{
    seams().refresh = refresh;
    seams().stale = stale;
}

void reset()
{
    seams() = Seams();
}

} // namespace lockseam

} // namespace bovalo
