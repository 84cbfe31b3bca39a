#include "commands.h"

#include "app/installation.h"
#include "common/clock.h"
#include "common/ioerror.h"
#include "exchange/batchrun.h"
#include "exchange/dialup.h"
#include "exchange/registerclient.h"
#include "exchange/scheduledrun.h"
#include "store/appstate.h"
#include "store/farmrecords.h"
#include "store/recordfile.h"
#include "store/writerlock.h"

#include <QDir>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

namespace bovalo::tool
{
namespace
{

const Usage usage{"sync",
                  "usage: bovalo-tool sync [--farm NUMBER] [--test] [--timeout SECONDS] [--wait SECONDS]\n"
                  "       bovalo-tool sync --scheduled [--timeout SECONDS]\n"};

// How long the evening run waits for a window or a command that is writing the farm just then.
constexpr int scheduledLockWaitSeconds = 600;

// One exchange of one farm: the same steps as the send window. The PIN comes from the farm record,
// or as one line from standard input when none is stored (and the run is not a scheduled one).
// Prints the status lines and the register's verdicts; returns 0 only when the run succeeded,
// every answer was taken over and no message was refused.
int syncFarm(AppState &state, bool pinFromInput, int timeoutSeconds, int lockWaitSeconds, Streams streams)
{
    if (registerClient(state.programFolder, state.batchDir) == RegisterClient::TrainingRegister)
        streams.out << QString::fromUtf8(trainingRegisterNotice) << "\n";
    ClientProcess process;
    NoDialUpMonitor monitor;
    BatchRun run(state, process, monitor);
    run.setLockOwner(QStringLiteral("bovalo-tool sync"));
    run.setLockWait(lockWaitSeconds * 1000);
    QObject::connect(&run, &BatchRun::statusChanged, [&streams](const QString &text) {
        streams.out << text << "\n";
        streams.out.flush();
    });
    run.begin();
    // Without a client or a fitting Java nothing is asked, read or written.
    if (!run.canStart()) {
        streams.err << run.failureMessage() << "\n";
        return 1;
    }
    std::optional<QString> pin;
    try {
        pin = run.knownPin();
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
        return 1;
    }
    if (!pin) {
        const QString line = pinFromInput ? streams.in.readLine() : QString();
        if (line.trimmed().isEmpty()) {
            streams.err << "Für den Betrieb ist keine PIN gespeichert; bitte die PIN als eine Zeile über die "
                           "Standardeingabe übergeben.\n";
            return 1;
        }
        pin = line.trimmed();
    }

    auto printVerdicts = [&streams](const BatchRun::Acceptance &done) {
        int result = 0;
        for (const QString &notice : done.notices) {
            streams.err << notice << "\n";
            result = 1;
        }
        if (!done.error.isEmpty()) {
            streams.err << done.error << "\n";
            result = 1;
        }
        for (const QString &line : done.report.accepted)
            streams.out << "akzeptiert: " << line << "\n";
        for (const QString &line : done.report.refused) {
            streams.out << "abgelehnt: " << line << "\n";
            result = 1;
        }
        // Refused before and not corrected: named, but no verdict of this run.
        for (const QString &line : done.report.waiting)
            streams.out << "noch abgelehnt: " << line << "\n";
        for (const QString &line : done.report.resend) {
            streams.out << "erneut senden: " << line << "\n";
            result = 1;
        }
        return result;
    };
    if (!run.launch(*pin)) {
        streams.err << run.failureMessage() << "\n";
        return run.failure() == BatchRun::Failure::LockHeld ? lockHeldExitCode : 1;
    }
    for (const RecoveredTakeover &earlier : run.recovered()) {
        streams.out << "Antworten einer früheren Sendung übernommen (Betriebsordner " << earlier.folderId
                    << ")\n";
        BatchRun::Acceptance done;
        done.report = earlier.result.report;
        printVerdicts(done);
    }
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&run, &BatchRun::ended, &loop, &QEventLoop::quit);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(timeoutSeconds * 1000);
    loop.exec();

    switch (run.state()) {
    case BatchRun::State::Running:
        run.cancel();
        streams.err << "Der Batch-Client hat nach " << timeoutSeconds
                    << " Sekunden nicht geendet und wurde abgebrochen.\n";
        printVerdicts(run.partialTakeover());
        return 1;
    case BatchRun::State::Succeeded:
        break;
    default: {
        const QString message = run.failureMessage();
        streams.err << (message.isEmpty() ? QStringLiteral("Die Verbindung zum Register kam nicht zustande; "
                                                           "Näheres im Protokoll proto.hit.")
                                          : message)
                    << "\n";
        printVerdicts(run.partialTakeover());
        return 1;
    }
    }

    const BatchRun::Acceptance done = run.accept();
    if (state.testMode)
        streams.out << "Testmodus: die Meldungen des Betriebes bleiben unverändert.\n";
    return printVerdicts(done);
}

// The scheduled run: every farm of the farm list with a stored PIN, one after the other, and the
// outcome noted in the installation for the program's next start.
int syncScheduled(int timeoutSeconds, Streams streams)
{
    const QString folder = QDir::currentPath();
    ScheduledRun noted;
    noted.when = Clock::instance().now();
    int result = 0;
    try {
        const QList<BetriebRecord> farms =
            RecordFile<BetriebRecord>(folder + QStringLiteral("/DATEN/BETRIEBE.DAT")).readAll();
        for (const BetriebRecord &farm : farms) {
            if (farm.folderId < 1 || farm.storedPin.isEmpty())
                continue;
            streams.out << "Betrieb " << farm.BNR15 << ":\n";
            streams.out.flush();
            QString errors;
            QTextStream errorLines(&errors);
            // What goes wrong is noted and passed on.
            int code = 1;
            try {
                AppState state = openInstallation(folder, farm.BNR15);
                code = syncFarm(state, false, timeoutSeconds, scheduledLockWaitSeconds,
                                Streams{streams.in, streams.out, errorLines});
            } catch (const IoError &error) {
                errorLines << error.message() << "\n";
            }
            errorLines.flush();
            streams.err << errors;
            streams.err.flush();
            ScheduledRun::Farm outcome;
            outcome.farmNumber = farm.BNR15;
            outcome.succeeded = code == 0;
            outcome.problem = errors.simplified().left(400);
            if (!outcome.succeeded && outcome.problem.isEmpty())
                outcome.problem = QStringLiteral("Nicht alle Meldungen wurden angenommen.");
            noted.farms.append(outcome);
            if (code != 0)
                result = 1;
        }
    } catch (const IoError &error) {
        noted.problem = error.message();
    }
    if (noted.farms.isEmpty() && noted.problem.isEmpty())
        noted.problem = QStringLiteral("Für keinen Betrieb ist eine PIN gespeichert.");
    if (!noted.problem.isEmpty()) {
        streams.err << noted.problem << "\n";
        result = 1;
    }
    try {
        WriterLock lock(folder, QStringLiteral("bovalo-tool sync --scheduled"), 60000);
        writeScheduledRun(folder, noted);
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
        result = 1;
    }
    return result;
}

} // namespace

// bovalo-tool sync: one exchange with the register without windows; --scheduled for every farm
// with a stored PIN, as the daily timer runs it.
static int runSync(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    const bool testMode = takeFlag(args, QStringLiteral("--test"));
    const bool scheduled = takeFlag(args, QStringLiteral("--scheduled"));
    const std::optional<QString> timeoutText = takeOption(args, QStringLiteral("--timeout"));
    if (!timeoutText)
        return usage.error(streams.err, QStringLiteral("--timeout needs a number of seconds"));
    int timeoutSeconds = 1800;
    if (!timeoutText->isEmpty()) {
        bool ok = false;
        timeoutSeconds = timeoutText->toInt(&ok);
        if (!ok || timeoutSeconds <= 0)
            return usage.error(streams.err, QStringLiteral("--timeout needs a number of seconds"));
    }
    const std::optional<QString> waitText = takeOption(args, QStringLiteral("--wait"));
    if (!waitText)
        return usage.error(streams.err, QStringLiteral("--wait needs a number of seconds"));
    int waitSeconds = 0;
    if (!waitText->isEmpty()) {
        bool ok = false;
        waitSeconds = waitText->toInt(&ok);
        if (!ok || waitSeconds < 0)
            return usage.error(streams.err, QStringLiteral("--wait needs a number of seconds"));
    }
    if (scheduled) {
        if (testMode || !waitText->isEmpty() || !args.isEmpty())
            return usage.error(streams.err,
                               QStringLiteral("--scheduled takes every farm with a PIN, in earnest"));
        return syncScheduled(timeoutSeconds, streams);
    }
    int exitCode = 0;
    std::optional<AppState> state = openCurrentInstallation(args, streams, exitCode);
    if (!state)
        return exitCode;
    if (!args.isEmpty())
        return usage.error(streams.err, QStringLiteral("unknown argument %1").arg(args.first()));
    state->testMode = testMode;
    return syncFarm(*state, true, timeoutSeconds, waitSeconds, streams);
}

BOVALO_TOOL_COMMAND("sync",
                    "sync [--farm NUMBER] [--test] [--timeout SECONDS] [--wait SECONDS]\n"
                    "sync --scheduled [--timeout SECONDS]    every farm with a stored PIN (the daily timer)",
                    runSync);

} // namespace bovalo::tool
