#pragma once

#include "exchange/batchrun.h"
#include "exchange/dialup.h"

#include <QEventLoop>
#include <QTimer>

namespace bovalo::test
{

// Waits, with the event loop running, until the run has ended or the time is up. True when it ended.
inline bool waitForEnd(BatchRun &run, int milliseconds = 120000)
{
    if (run.state() != BatchRun::State::Running)
        return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&run, &BatchRun::ended, &loop, &QEventLoop::quit);
    timeout.start(milliseconds);
    loop.exec();
    return run.state() != BatchRun::State::Running;
}

// A dial-up monitor that answers from a script: the connections it reports, changed by the test.
class ScriptedDialUpMonitor : public DialUpMonitor
{
public:
    QList<DialUpConnection> connections;
    QList<quintptr> hungUp;
    int enumerations = 0;

    QList<DialUpConnection> activeConnections() override
    {
        ++enumerations;
        return connections;
    }
    void hangUp(quintptr handle) override { hungUp.append(handle); }

    static DialUpConnection connected(quintptr handle, const QString &entry)
    {
        return {handle, QStringLiteral("modem"), QStringLiteral("isdn"), entry, QStringLiteral("Connected")};
    }
};

// A child process that only records what it was asked; the test says when it has ended.
class FakeProcess : public BatchProcess
{
public:
    bool startSucceeds = true;
    QString program;
    QStringList arguments;
    QString workingDirectory;
    QByteArray input;
    int kills = 0;
    bool ended = false;
    int exitCode = 0;

    bool hasEnded(int &code, QString &errorTail) override
    {
        code = exitCode;
        errorTail.clear();
        return ended;
    }

    bool start(const QString &p, const QStringList &a, const QString &w, const QByteArray &i) override
    {
        program = p;
        arguments = a;
        workingDirectory = w;
        input = i;
        return startSucceeds;
    }
    void kill() override { ++kills; }
};

} // namespace bovalo::test
