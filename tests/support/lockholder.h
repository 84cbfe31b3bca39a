#pragma once

#include "store/writerlock.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace bovalo::test
{

// Another program holding the writer lock of an installation: a child process that takes the lock
// file with the system's flock tool and keeps it until the holder goes (no fork: the process that
// holds the lock is the one that is ended).
class LockHolder
{
public:
    explicit LockHolder(const QString &appFolder)
    {
        const QString lock = WriterLock::lockPath(appFolder);
        QDir().mkpath(QFileInfo(lock).absolutePath());
        m_process.start(QStringLiteral("flock"),
                        {QStringLiteral("--no-fork"), lock, QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("echo held; exec sleep 60")});
        m_held = m_process.waitForReadyRead(10000) && m_process.readAllStandardOutput().startsWith("held");
        EXPECT_TRUE(m_held) << "the flock tool did not take " << lock.toStdString();
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool held() const { return m_held; }
    void release()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

private:
    QProcess m_process;
    bool m_held = false;
};

// How the message that another program holds the lock begins (it names the holder when it can).
inline const QString otherWriterPrefix = QStringLiteral("Die Daten dieser Installation werden gerade von ");

} // namespace bovalo::test
