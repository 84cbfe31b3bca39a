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

// The real child process. It never outlives its program: it runs in a process group of its own, which
// ends whole on kill() and whenever the client ends, and it is ended by the system when the program
// ends, however that ends. While it runs, a note in the batch folder names it (clientMarkerName).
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
    // Ends the client's process group (while the client has not been reaped), waits for the client
    // and removes its note.
    void endGroup();
    // Ends an earlier client and forgets it.
    void settle();

    std::unique_ptr<QProcess> m_process;
    qint64 m_group = 0; // the client's process group (its process id) while it may run
    QString m_batchDir; // where its note lies
};

// The note in the batch folder of the client that runs there: its process id and start time, so that
// a later run finds a client whose program died without ending it.
inline constexpr const char *clientMarkerName = "batchclient.pid";
// Notes the process as the batch folder's running client. Throws IoError.
void noteRunningClient(const QString &batchDir, qint64 pid);
// Ends the client an earlier program left running in the batch folder, with its process group, and
// removes the note. Returns what the run tells about it; empty when no such client runs. Throws
// IoError when the note cannot be read or the client does not end.
QString endEarlierClient(const QString &batchDir);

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
    // How long the run waits for another writer to let go of the lock (0: it fails at once).
    void setLockWait(int milliseconds) { m_lockWait = milliseconds; }

    // What the launch told about a client of an earlier program that it ended; empty when none ran.
    QString earlierClientEnded() const { return m_earlierClient; }

    // The client form and the runtime the last launch found.
    const BatchClient &client() const { return m_client; }
    const platform::JavaRuntime &runtime() const { return m_runtime; }

    // The farm number the run sends as: the test farm in test mode.
    QString sendingFarmNumber() const;

    // Preparation steps 1 and 2: counts reset, connections enumerated.
    void begin();
    // The PIN the run uses without asking: the test PIN in test mode, else the farm's stored one.
    std::optional<QString> knownPin() const;
    // Finds the client and a Java runtime of version 8 or later; on failure the state is Failed,
    // failureMessage() says why and nothing is written. Called before the PIN is asked, so that a
    // run that cannot start asks for nothing; launch checks the same again.
    bool canStart();
    // Finds the client and a Java runtime as canStart does (a failure here writes nothing),
    // takes the writer lock (held until the run's answers are taken over), ends a client that an
    // earlier program left running, takes over what an earlier run left pending, clears the previous
    // answers, writes HitBatch.ini and the input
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

    // One poll of the running client (the timer's tick): while it runs, the last line of its
    // protocol is the status; when it has ended, its protocol, read whole, decides the run.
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
    bool m_finished = false; // the client has ended
    QString m_protocolLine;  // the protocol's last line last shown
    QString m_earlierClient; // the notice of an earlier program's client ended by the launch
    bool m_cancelled = false;
    bool m_ownConnection = false;
    bool m_hangUpAfter = true;
    QString m_failureMessage;
    Failure m_failure = Failure::None;
    QString m_lockOwner = QStringLiteral("Bovalo");
    int m_lockWait = 0;
    std::unique_ptr<WriterLock> m_lock;
    std::optional<PendingRun> m_pending;
    Acceptance m_partial;
    QList<RecoveredTakeover> m_recovered;
};

} // namespace bovalo
