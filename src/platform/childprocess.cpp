#include "platform/childprocess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace bovalo::platform
{

void endWithThisProgram(QProcess &process)
{
#ifdef Q_OS_UNIX
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec: only calls that are safe there.
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
#ifdef Q_OS_LINUX
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
        // The program may have died before the request above was made; then nobody would end the child.
        if (::getppid() != parent)
            ::_exit(127);
    });
#else
    Q_UNUSED(process);
#endif
}

quint64 processStartTime(qint64 pid)
{
#ifdef Q_OS_LINUX
    if (pid <= 0)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses, so the fields are counted
    // from the last ")"; the state is the third field, the start time the twenty-second.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    if (fields.size() < 20 || fields.at(0) == "Z" || fields.at(0) == "X")
        return 0;
    bool ok = false;
    const quint64 start = fields.at(19).toULongLong(&ok);
    return ok ? start : 0;
#else
    Q_UNUSED(pid);
    return 0;
#endif
}

bool endProcessGroup(qint64 pid, int milliseconds)
{
#ifdef Q_OS_UNIX
    if (pid <= 0)
        return true;
    const pid_t id = static_cast<pid_t>(pid);
    ::kill(-id, SIGKILL);
    ::kill(id, SIGKILL);
    QElapsedTimer waited;
    waited.start();
    while (processStartTime(pid) != 0) {
        if (waited.elapsed() > milliseconds)
            return false;
        QThread::msleep(20);
    }
    return true;
#else
    Q_UNUSED(pid);
    Q_UNUSED(milliseconds);
    return true;
#endif
}

void endRestOfGroup(qint64 group)
{
#ifdef Q_OS_UNIX
    // Only the group: the leader's id may belong to another process by now.
    if (group > 0)
        ::kill(-static_cast<pid_t>(group), SIGKILL);
#else
    Q_UNUSED(group);
#endif
}

} // namespace bovalo::platform
