#include "exchange/batchrun.h"

#include "common/cp1252.h"
#include "common/dates.h"
#include "common/ioerror.h"
#include "common/scramble.h"
#include "common/text.h"
#include "exchange/reconcile.h"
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

std::optional<BetriebRecord> farmRecord(const QString &farmListPath, int folderId)
{
    const QList<BetriebRecord> farms = RecordFile<BetriebRecord>(farmListPath).readAll();
    for (const BetriebRecord &farm : farms) {
        if (farm.folderId == folderId)
            return farm;
    }
    return std::nullopt;
}

// A protocol that the client has finished can be opened; the success mark is the line of the
// second set.
bool protocolReadable(const QString &path, bool &succeeded)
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

} // namespace

ClientProcess::ClientProcess() = default;

ClientProcess::~ClientProcess()
{
    settle();
}

void ClientProcess::settle()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // A client that finished its protocol ends by itself within moments.
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
}

bool ClientProcess::start(const QString &program, const QStringList &arguments,
                          const QString &workingDirectory, const QByteArray &input)
{
    settle();
    m_process = std::make_unique<QProcess>();
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->setWorkingDirectory(workingDirectory);
    m_process->start(program, arguments, QIODevice::WriteOnly);
    if (!m_process->waitForStarted(30000))
        return false;
    m_process->write(input);
    m_process->waitForBytesWritten(5000);
    m_process->closeWriteChannel();
    return true;
}

void ClientProcess::kill()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_process->kill();
    m_process->waitForFinished(5000);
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
    m_activeConnections.clear();
    enumerateConnections();
}

std::optional<QString> BatchRun::knownPin() const
{
    if (m_app.testMode)
        return testPin();
    return storedFarmPin(m_app.farmListPath(), m_app.folderId);
}

void BatchRun::fail(const QString &message)
{
    m_failureMessage = message;
    endRun(State::Failed);
}

void BatchRun::endRun(State state)
{
    m_timer.stop();
    m_state = state;
    Q_EMIT ended();
}

bool BatchRun::launch(const QString &pin)
{
    try {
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
        clearPreviousAnswers(m_app.batchDir);
    } catch (const IoError &error) {
        fail(error.message());
        return false;
    }
    m_ownConnection = m_activeConnections.isEmpty();

    Q_EMIT statusChanged(QStringLiteral("Batchclient aufrufen"));
    const QString home = m_javaHome.isEmpty() ? platform::javaHome() : m_javaHome;
    const QString launcher = platform::javaLauncher(home);
    if (home.isEmpty() || !QFileInfo(launcher).isExecutable()) {
        fail(noJava);
        return false;
    }
    const QString classPath = QDir::cleanPath(platform::findPathIgnoringCase(
                                  m_app.programFolder, QStringLiteral("Client/HitUpros/HitUpros.jar"))) +
                              platform::classPathSeparator() +
                              QDir::cleanPath(platform::findPathIgnoringCase(
                                  m_app.programFolder, QStringLiteral("Client/HitBatch/HitBatch.jar")));
    m_finished = false;
    m_connectionSeen = false;
    m_state = State::Running;
    if (!m_process.start(launcher,
                         {QStringLiteral("-classpath"), classPath, QStringLiteral("HitBatch.HitBatchMain"),
                          QStringLiteral("HitBatch.ini")},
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
    bool succeeded = false;
    if (protocolReadable(m_app.batchDir + QStringLiteral("/proto.hit"), succeeded))
        m_finished = true;
    if (!m_finished)
        return;
    m_timer.stop();
    enumerateConnections();
    Q_EMIT statusChanged(QStringLiteral("Übertragung beendet"));
    if (succeeded) {
        endRun(State::Succeeded);
    } else {
        fail(m_connectionSeen ? transferErrors : QString());
    }
}

void BatchRun::cancel()
{
    if (m_state != State::Running)
        return;
    m_process.kill();
    m_cancelled = true;
    enumerateConnections();
    endRun(State::Cancelled);
}

BatchRun::Acceptance BatchRun::accept()
{
    Acceptance result;
    if (m_state != State::Succeeded)
        return result;
    try {
        m_app.openFarmFiles();
        result.notices = meldungenabgleichen(m_app.batchDir, m_app.files, m_app.farmKind);
    } catch (const NumberConversionError &error) {
        result.error = error.message();
        return result;
    } catch (const IoError &error) {
        result.error = error.message();
        return result;
    }
    if (sentCount() > 0) {
        try {
            result.report = buildSendReport(m_app.batchDir, m_app.files, m_sent);
            result.reportBuilt = true;
        } catch (const IoError &error) {
            result.error = error.message();
        }
        m_app.openFarmFiles();
    }
    return result;
}

} // namespace bovalo
