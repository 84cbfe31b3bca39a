#include "exchange/batchrun.h"

#include "common/cp1252.h"
#include "common/dates.h"
#include "common/durable.h"
#include "common/ioerror.h"
#include "common/scramble.h"
#include "common/text.h"
#include "exchange/registerclient.h"
#include "platform/childprocess.h"
#include "platform/javaruntime.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "store/recordfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bovalo
{
namespace
{

const QString noJava = QStringLiteral("Die Java Laufzeit-Komponente konnte nicht gefunden werden.");
const QString noStart = QStringLiteral("Der Batch-Client konnte nicht gestartet werden.");
const QString lostConnection = QStringLiteral("Verbindung wurde vorzeitig unterbrochen !");
const QString transferErrors = QStringLiteral("Bei der Datenübertragung sind Fehler aufgetreten !");

QString oldJavaMessage(const platform::JavaRuntime &runtime)
{
    return QStringLiteral("Die Java-Laufzeitumgebung ist zu alt: gefunden wurde Java %1 in %2.\n\n"
                          "Der Batch-Client des Registers braucht Java %3 oder neuer. Bitte installieren "
                          "Sie eine aktuelle Java-Laufzeitumgebung; es wurde nichts gesendet.")
        .arg(runtime.version, QDir::toNativeSeparators(runtime.home))
        .arg(platform::oldestJavaForClient);
}

std::optional<BetriebRecord> farmRecord(const QString &farmListPath, int folderId)
{
    const QList<BetriebRecord> farms = RecordFile<BetriebRecord>(farmListPath).readAll();
    for (const BetriebRecord &farm : farms) {
        if (farm.folderId == folderId)
            return farm;
    }
    return std::nullopt;
}

// The protocol of a client that has ended, read whole: false when there is none. The success mark
// is the line of the second set.
bool readProtocol(const QString &path, bool &succeeded)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    succeeded = false;
    while (!file.atEnd()) {
        const QString line = delspaces(cp1252::decode(file.readLine()).toUpper());
        if (line.contains(QLatin1String("BEARBEITESET-2")))
            succeeded = true;
    }
    return true;
}

// The last line the client has written to its protocol so far; empty when there is none yet. The
// register's client writes its protocol as it goes, so this is where the run stands.
QString lastProtocolLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The end of the file is enough for its last line.
    const qint64 tail = 4096;
    if (file.size() > tail)
        file.seek(file.size() - tail);
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString line = cp1252::decode(lines.at(i)).trimmed();
        if (!line.isEmpty())
            return line;
    }
    return {};
}

QString markerPath(const QString &batchDir)
{
    return batchDir + QLatin1Char('/') + QLatin1String(clientMarkerName);
}

} // namespace

void noteRunningClient(const QString &batchDir, qint64 pid)
{
    const quint64 started = platform::processStartTime(pid);
    durable::writeScratchFile(markerPath(batchDir),
                              QByteArray::number(pid) + ' ' + QByteArray::number(started) + '\n');
}

QString endEarlierClient(const QString &batchDir)
{
    QFile marker(markerPath(batchDir));
    if (!marker.exists())
        return {};
    if (!marker.open(QIODevice::ReadOnly))
        throw IoError(QStringLiteral("%1: %2").arg(QLatin1String(clientMarkerName), marker.errorString()));
    const QList<QByteArray> fields = marker.readAll().simplified().split(' ');
    marker.close();
    const qint64 pid = fields.value(0).toLongLong();
    const quint64 started = fields.value(1).toULongLong();
    QString notice;
    // The same id with another start time is another process that got the id later: it is left alone.
    if (pid > 0 && started != 0 && platform::processStartTime(pid) == started) {
        if (!platform::endProcessGroup(pid, 5000))
            throw IoError(
                QStringLiteral("Der Batch-Client einer früheren Sendung (Prozess %1) läuft noch und "
                               "lässt sich nicht beenden. Bitte beenden Sie ihn und senden Sie dann "
                               "erneut.")
                    .arg(pid));
        notice = QStringLiteral("Der Batch-Client einer früheren Sendung lief noch (Prozess %1); er wurde "
                                "beendet, bevor diese Sendung begann.")
                     .arg(pid);
    }
    QFile::remove(markerPath(batchDir));
    return notice;
}

ClientProcess::ClientProcess() = default;

ClientProcess::~ClientProcess()
{
    settle();
}

void ClientProcess::settle()
{
    endGroup();
    m_process.reset();
}

void ClientProcess::endGroup()
{
    if (m_group > 0) {
        // A client the process object has reaped may have passed its id on.
        if (m_process && m_process->state() != QProcess::NotRunning)
            platform::endProcessGroup(m_group, 5000);
        else
            platform::endRestOfGroup(m_group);
        m_group = 0;
    }
    if (m_process && m_process->state() != QProcess::NotRunning)
        m_process->waitForFinished(5000);
    if (!m_batchDir.isEmpty()) {
        QFile::remove(markerPath(m_batchDir));
        m_batchDir.clear();
    }
}

bool ClientProcess::hasEnded(int &exitCode, QString &errorTail)
{
    if (!m_process)
        return false;
    if (m_process->state() != QProcess::NotRunning)
        return false;
    exitCode = m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
    const QStringList lines = QString::fromLocal8Bit(m_process->readAllStandardError())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    errorTail = lines.mid(qMax(0, int(lines.size()) - 5)).join(QLatin1Char('\n')).trimmed();
    // Whatever the client started goes with it.
    endGroup();
    return true;
}

bool ClientProcess::start(const QString &program, const QStringList &arguments,
                          const QString &workingDirectory, const QByteArray &input)
{
    settle();
    m_process = std::make_unique<QProcess>();
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setWorkingDirectory(workingDirectory);
    // The client never outlives this program, however it ends.
    platform::endWithThisProgram(*m_process);
    m_process->start(program, arguments, QIODevice::ReadWrite);
    if (!m_process->waitForStarted(30000))
        return false;
    m_group = m_process->processId();
    // A later run finds the client by this note should it still run when this program has gone.
    try {
        noteRunningClient(workingDirectory, m_group);
        m_batchDir = workingDirectory;
    } catch (const IoError &) {
        // Without the note a later run could not find it: it does not run.
        settle();
        return false;
    }
    m_process->write(input);
    m_process->waitForBytesWritten(5000);
    m_process->closeWriteChannel();
    return true;
}

void ClientProcess::kill()
{
    if (m_process && m_process->state() != QProcess::NotRunning)
        endGroup();
}

QString testPin()
{
    const QString configured = delspaces(platform::readInstallationValue(QStringLiteral("TestPin")));
    return configured.size() >= 6 && isDigits(configured) ? configured : QString::fromLatin1(defaultTestPin);
}

std::optional<QString> storedFarmPin(const QString &farmListPath, int folderId)
{
    const std::optional<BetriebRecord> farm = farmRecord(farmListPath, folderId);
    if (!farm)
        return std::nullopt;
    const QByteArray key = platform::pinKey();
    const QString stored = delspaces(cp1252::decode(scrambleSub(farm->storedPin, key)));
    if (!stored.isEmpty())
        return stored;
    const QString legacy = delspaces(cp1252::decode(scrambleSub(farm->legacyPin, key)));
    if (legacy.size() == 6)
        return legacy;
    return std::nullopt;
}

QString farmName(const QString &farmListPath, int folderId)
{
    const std::optional<BetriebRecord> farm = farmRecord(farmListPath, folderId);
    return farm ? farm->NAME : QString();
}

BatchRun::BatchRun(const AppState &state, BatchProcess &process, DialUpMonitor &monitor, QObject *parent)
    : QObject(parent), m_app(state), m_process(process), m_monitor(monitor)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &BatchRun::tick);
}

BatchRun::~BatchRun()
{
    removeIni();
    // A run that succeeded and was never accepted still has its answers taken over.
    if (m_pending) {
        try {
            finishTakeover(m_state == State::Succeeded);
        } catch (...) {
            // Left pending: the next start takes the answers over.
        }
    }
}

QString BatchRun::batchIniPath() const
{
    return m_app.batchDir + QStringLiteral("/HitBatch.ini");
}

void BatchRun::removeIni() const
{
    QFile::remove(batchIniPath());
    QFile::remove(batchIniPath() + QStringLiteral(".tmp"));
}

QString BatchRun::sendingFarmNumber() const
{
    return m_app.testMode ? QString::fromLatin1(testFarmNumber) : m_app.farmNumber;
}

void BatchRun::begin()
{
    m_sent = SentLines();
    m_cancelled = false;
    m_finished = false;
    m_protocolLine.clear();
    m_earlierClient.clear();
    m_activeConnections.clear();
    enumerateConnections();
}

std::optional<QString> BatchRun::knownPin() const
{
    if (m_app.testMode)
        return testPin();
    return storedFarmPin(m_app.farmListPath(), m_app.folderId);
}

void BatchRun::fail(const QString &message, Failure failure)
{
    m_failureMessage = message;
    m_failure = failure;
    endRun(State::Failed);
}

void BatchRun::endRun(State state)
{
    m_timer.stop();
    m_state = state;
    // The PIN question's answer never stays on disk, however the run ends.
    removeIni();
    if (state != State::Succeeded && m_pending)
        m_partial = finishTakeover(false);
    if (state != State::Succeeded)
        m_lock.reset();
    Q_EMIT ended();
}

BatchRun::Acceptance BatchRun::finishTakeover(bool clientSucceeded)
{
    Acceptance result;
    if (!m_pending) {
        m_lock.reset();
        return result;
    }
    try {
        const TakeoverResult done = takeOver(m_app.batchDir, m_app.files, *m_pending, clientSucceeded);
        result.notices = done.notices;
        result.complete = done.complete;
        result.report = done.report;
        result.reportBuilt = true;
    } catch (const IoError &error) {
        result.error =
            error.message() +
            QStringLiteral("\nDie Antworten des Registers bleiben erhalten und werden beim nächsten Start "
                           "übernommen.");
    }
    m_pending.reset();
    m_lock.reset();
    return result;
}

bool BatchRun::canStart()
{
    m_failure = Failure::None;
    // The client and a runtime that can run it are found before anything is written.
    m_client = findBatchClient(m_app.programFolder, m_app.batchDir);
    if (m_client.form == BatchClient::Form::None) {
        fail(QStringLiteral(
                 "Der Batch-Client des Registers wurde nicht gefunden. Es wurde nichts gesendet.\n\n") +
             missingClientText(m_app.batchDir));
        return false;
    }
    const QString home = m_javaHome.isEmpty() ? platform::javaHome() : m_javaHome;
    m_runtime = platform::describeJava(home);
    if (home.isEmpty() || !m_runtime.launcherFound) {
        fail(noJava);
        return false;
    }
    if (m_runtime.feature > 0 && m_runtime.feature < platform::oldestJavaForClient) {
        fail(oldJavaMessage(m_runtime));
        return false;
    }
    return true;
}

bool BatchRun::launch(const QString &pin)
{
    if (!canStart())
        return false;
    try {
        try {
            m_lock = std::make_unique<WriterLock>(m_app.appFolder, m_lockOwner);
        } catch (const WriterLockHeld &held) {
            if (m_lockWait <= 0)
                throw;
            Q_EMIT statusChanged(
                held.message() +
                QStringLiteral(" Die Sendung wartet bis zu %1 Sekunden.").arg((m_lockWait + 999) / 1000));
            m_lock = std::make_unique<WriterLock>(m_app.appFolder, m_lockOwner, m_lockWait);
        }
    } catch (const WriterLockHeld &error) {
        fail(error.message(), Failure::LockHeld);
        return false;
    } catch (const IoError &error) {
        fail(error.message());
        return false;
    }
    try {
        // A client that an earlier program left running would go on writing answers: it ends before
        // any answer is taken over or cleared.
        m_earlierClient = endEarlierClient(m_app.batchDir);
        if (!m_earlierClient.isEmpty())
            Q_EMIT statusChanged(m_earlierClient);
        // Answers an earlier run left behind are taken over before they are cleared.
        m_recovered = recoverInstallation(m_app.appFolder, m_app.batchDir);
        clearPreviousAnswers(m_app.batchDir);
        const SetupRecord setup = RecordFile<SetupRecord>(m_app.files.setupPath()).read(0);
        BatchInput input;
        input.batchDir = m_app.batchDir;
        input.files = m_app.files;
        input.farmNumber = sendingFarmNumber();
        input.farmKind = m_app.farmKind;
        input.nameMode = m_app.nameMode;
        input.today = todayText();

        Q_EMIT statusChanged(QStringLiteral("Konfigurationsdatei erstellen"));
        writeHitBatchIni(batchIniPath(),
                         hitBatchIniLines(input.farmNumber, setup, m_app.testMode, m_app.farmKind));
        m_sent = writeMessageFiles(input, [this](SentKind kind) {
            static const char *const texts[] = {
                "Geburtsmeldungen konvertieren", "Abgangsmeldungen konvertieren",
                "Zugangsmeldungen konvertieren", "Todesmeldungen konvertieren",
                "Schlachtungsmeldungen konvertieren"};
            Q_EMIT statusChanged(QString::fromUtf8(texts[static_cast<int>(kind)]));
        });
        writeQueryFiles(input);
        PendingRun pending;
        pending.folderId = m_app.folderId;
        pending.farmKind = m_app.farmKind;
        pending.nameMode = m_app.nameMode;
        pending.testMode = m_app.testMode;
        pending.farmNumber = input.farmNumber;
        pending.sent = m_sent;
        notePendingTakeover(m_app.files, pending);
        m_pending = pending;
    } catch (const IoError &error) {
        fail(error.message());
        return false;
    }
    m_ownConnection = m_activeConnections.isEmpty();

    Q_EMIT statusChanged(QStringLiteral("Batchclient aufrufen"));
    m_finished = false;
    m_connectionSeen = false;
    m_state = State::Running;
    if (!m_process.start(m_runtime.launcher, m_client.launchArguments() << QStringLiteral("HitBatch.ini"),
                         m_app.batchDir, cp1252::encode(pin) + "\n")) {
        fail(noStart);
        return false;
    }
    m_timer.start();
    return true;
}

void BatchRun::enumerateConnections()
{
    for (const DialUpConnection &connection : m_monitor.activeConnections()) {
        if (!m_finished)
            Q_EMIT statusChanged(connection.statusText);
        if (connection.statusText == QLatin1String("Connected"))
            m_activeConnections.append(connection.entryName);
        if ((m_finished || m_cancelled) && m_ownConnection && m_hangUpAfter)
            m_monitor.hangUp(connection.handle);
    }
}

void BatchRun::tick()
{
    if (m_state != State::Running)
        return;
    if (!m_finished) {
        m_activeConnections.clear();
        enumerateConnections();
        if (!m_activeConnections.isEmpty() && !m_connectionSeen) {
            m_connectionSeen = true;
        } else if (m_activeConnections.isEmpty() && m_connectionSeen) {
            // The client cannot reach the register any more; it is not left running behind the run.
            m_process.kill();
            fail(lostConnection);
            return;
        }
    }
    const QString protocol = m_app.batchDir + QStringLiteral("/proto.hit");
    int exitCode = 0;
    QString errorTail;
    // The run ends when the client ends. Its protocol is no sign: the register's client writes it as
    // it goes, and a file still being written can be read.
    if (!m_process.hasEnded(exitCode, errorTail)) {
        const QString line = lastProtocolLine(protocol);
        if (!line.isEmpty() && line != m_protocolLine) {
            m_protocolLine = line;
            Q_EMIT statusChanged(line);
        }
        return;
    }
    m_finished = true;
    bool succeeded = false;
    if (!readProtocol(protocol, succeeded)) {
        QString message = QStringLiteral("Der Batch-Client hat sich beendet, ohne ein Protokoll zu schreiben "
                                         "(Exit-Status %1).")
                              .arg(exitCode);
        if (!errorTail.isEmpty())
            message += QStringLiteral("\n\nLetzte Meldungen des Batch-Clients:\n") + errorTail;
        fail(message);
        return;
    }
    m_timer.stop();
    enumerateConnections();
    Q_EMIT statusChanged(QStringLiteral("Übertragung beendet"));
    QString refusal;
    if (succeeded) {
        endRun(State::Succeeded);
    } else if (loginRefused(refusal)) {
        fail(QStringLiteral(
                 "Das Register hat die Anmeldung abgelehnt. Bitte prüfen Sie Betriebsnummer und PIN.\n\n"
                 "Protokoll des Batch-Clients:\n") +
                 refusal,
             Failure::LoginRefused);
    } else {
        fail(m_connectionSeen ? transferErrors : QString(),
             m_connectionSeen ? Failure::Other : Failure::Connection);
    }
}

bool BatchRun::loginRefused(QString &protocolLines) const
{
    QStringList lines;
    try {
        lines = readTextLines(m_app.batchDir + QStringLiteral("/proto.hit"));
    } catch (const IoError &) {
        return false;
    }
    for (const QString &line : lines) {
        const QString upper = line.toUpper();
        if (upper.contains(QLatin1String("ANMELDUNG")) &&
            (upper.contains(QLatin1String("ABGELEHNT")) || upper.contains(QLatin1String("PIN")))) {
            protocolLines = line.trimmed();
            return true;
        }
    }
    return false;
}

void BatchRun::cancel()
{
    // Once the client has finished, its answers are taken over, never thrown away.
    if (m_state != State::Running)
        return;
    m_process.kill();
    m_cancelled = true;
    enumerateConnections();
    endRun(State::Cancelled);
}

BatchRun::Acceptance BatchRun::accept()
{
    if (m_state != State::Succeeded)
        return {};
    Acceptance result = finishTakeover(true);
    // Nothing sent and nothing settled: no report to show.
    if (sentCount() == 0 && result.report.accepted.isEmpty() && result.report.refused.isEmpty() &&
        result.report.resend.isEmpty())
        result.reportBuilt = false;
    m_app.openFarmFiles();
    return result;
}

} // namespace bovalo
