#pragma once

#include "exchange/batchclient.h"
#include "exchange/batchfiles.h"
#include "exchange/dialup.h"
#include "exchange/sendreport.h"
#include "exchange/takeover.h"
#include "platform/javaruntime.h"
#include "store/appstate.h"
#include "store/writerlock.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

// One complete exchange with the register, without windows: the PIN, HitBatch.ini and the input
// files, the start of the batch client, the poll for its end, the dial-up connections, and on OK
// the reconciliation and the send report. The send window and `bovalo-tool sync` both drive it;
// only the way they ask and tell differs.
namespace bovalo
{

// The batch client as a child process. The program starts it with its PIN on standard input.
class BatchProcess
{
public:
    virtual ~BatchProcess() = default;
    // Starts the program in the folder, writes input to its standard input and closes it.
    virtual bool start(const QString &program, const QStringList &arguments, const QString &workingDirectory,
                       const QByteArray &input) = 0;
    // Ends the child if it still runs.
    virtual void kill() = 0;
    // True once the child has ended by itself; its exit status and the last lines of its error
    // output then say how.
    virtual bool hasEnded(int &exitCode, QString &errorTail)
    {
        Q_UNUSED(exitCode);
        Q_UNUSED(errorTail);
        return false;
    }
};

// The real child process.
class ClientProcess : public BatchProcess
{
public:
    ClientProcess();
    ~ClientProcess() override;
    bool start(const QString &program, const QStringList &arguments, const QString &workingDirectory,
               const QByteArray &input) override;
    void kill() override;
    bool hasEnded(int &exitCode, QString &errorTail) override;

private:
    // Waits for an earlier client to end (ending it when it does not).
    void settle();

    std::unique_ptr<QProcess> m_process;
};

// The register PIN used in test mode: the installation setting "TestPin", six digits, by default
// the PIN of the register's test farm 060000000001 (test farms log in with 9000 followed by the last
// two digits of their number).
QString testPin();
inline constexpr const char *defaultTestPin = "900001";

// The stored PIN of the farm with this folder id in the farm list, unscrambled and without blanks;
// nullopt when none is stored. Throws IoError.
std::optional<QString> storedFarmPin(const QString &farmListPath, int folderId);
// NAME of that farm, empty when there is none.
QString farmName(const QString &farmListPath, int folderId);

class BatchRun : public QObject
{
    Q_OBJECT

public:
    enum class State { Idle, Running, Succeeded, Failed, Cancelled };
    // Why a run failed, where the window reacts differently.
    enum class Failure { None, Other, LoginRefused, Connection, LockHeld };

    // The state is copied; the process and the monitor must outlive the run.
    BatchRun(const AppState &state, BatchProcess &process, DialUpMonitor &monitor, QObject *parent = nullptr);
    // Deletes HitBatch.ini, however the run ended.
    ~BatchRun() override;

    // The Java home to use instead of the platform's lookup (tests).
    void setJavaHome(const QString &home) { m_javaHome = home; }
    void setPollInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    void setHangUpAfter(bool hangUp) { m_hangUpAfter = hangUp; }

    // Who the writer lock names while the run holds it ("Bovalo", "bovalo-tool sync").
    void setLockOwner(const QString &owner) { m_lockOwner = owner; }

    // The client form and the runtime the last launch found.
    const BatchClient &client() const { return m_client; }
    const platform::JavaRuntime &runtime() const { return m_runtime; }

    // The farm number the run sends as: the test farm in test mode.
    QString sendingFarmNumber() const;

    // Preparation steps 1 and 2: counts reset, connections enumerated.
    void begin();
    // The PIN the run uses without asking: the test PIN in test mode, else the farm's stored one.
    std::optional<QString> knownPin() const;
    // Finds the client and a Java runtime of version 8 or later (a failure here writes nothing),
    // takes the writer lock (held until the run's answers are taken over), takes over what an
    // earlier run left pending, clears the previous answers, writes HitBatch.ini and the input
    // files, notes the takeover as pending and starts the client with the PIN on its standard
    // input. On failure the state is Failed and failureMessage() says why.
    bool launch(const QString &pin);
    // Ends the client while it runs; the verdicts it wrote so far are taken over, nothing else.
    void cancel();

    struct Acceptance {
        QStringList notices; // answers that did not come or could not be taken: their files stay
        QString error;       // an I/O error that stopped the takeover (completed at the next start)
        bool reportBuilt = false;
        bool complete = false; // every answer was taken over
        SendReport report;
    };
    // After a successful run: the takeover of the answers and the verdicts in one commit; the send
    // report is built when messages were sent or settled.
    Acceptance accept();
    // What a failed or cancelled run took over of the verdicts it got.
    const Acceptance &partialTakeover() const { return m_partial; }
    // Takeovers of earlier runs that the launch completed first.
    const QList<RecoveredTakeover> &recovered() const { return m_recovered; }
    Failure failure() const { return m_failure; }

    State state() const { return m_state; }
    bool connectionSeen() const { return m_connectionSeen; }
    // The error of a failed run; empty when the connection-problems help is the answer.
    QString failureMessage() const { return m_failureMessage; }
    const SentLines &sentLines() const { return m_sent; }
    int sentCount() const { return m_sent.count(); }
    QString batchIniPath() const;
    void removeIni() const;

    // One poll of the running client (the timer's tick).
    void tick();

Q_SIGNALS:
    void statusChanged(const QString &text);
    // Ended: Succeeded, Failed or Cancelled.
    void ended();

private:
    void enumerateConnections();
    void fail(const QString &message, Failure failure = Failure::Other);
    void endRun(State state);
    // Takes over the noted answers and releases the writer lock.
    Acceptance finishTakeover(bool clientSucceeded);
    bool loginRefused(QString &protocolLines) const;

    AppState m_app;
    BatchProcess &m_process;
    DialUpMonitor &m_monitor;
    QTimer m_timer;
    QString m_javaHome;
    BatchClient m_client;
    platform::JavaRuntime m_runtime;
    State m_state = State::Idle;
    SentLines m_sent;
    QStringList m_activeConnections;
    bool m_connectionSeen = false;
    bool m_finished = false;
    bool m_cancelled = false;
    bool m_ownConnection = false;
    bool m_hangUpAfter = true;
    QString m_failureMessage;
    Failure m_failure = Failure::None;
    QString m_lockOwner = QStringLiteral("Bovalo");
    std::unique_ptr<WriterLock> m_lock;
    std::optional<PendingRun> m_pending;
    Acceptance m_partial;
    QList<RecoveredTakeover> m_recovered;
};

} // namespace bovalo
