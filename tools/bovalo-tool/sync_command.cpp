#include "commands.h"

#include "common/ioerror.h"
#include "exchange/batchrun.h"
#include "exchange/dialup.h"
#include "store/appstate.h"
#include "store/writerlock.h"

#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

namespace bovalo::tool
{
namespace
{

int usageError(QTextStream &err, const QString &message)
{
    err << "bovalo-tool sync: " << message << "\n"
        << "usage: bovalo-tool sync [--farm NUMBER] [--test] [--timeout SECONDS]\n";
    return 2;
}

} // namespace

// One exchange with the register without windows, for scheduled runs: the same steps as the send
// window. The PIN comes from the farm record, or as one line from standard input when none is
// stored. Prints the status lines and the register's verdicts; exits 0 only when the run succeeded,
// every answer was taken over and no message was refused.
static int runSync(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    const bool testMode = takeFlag(args, QStringLiteral("--test"));
    const std::optional<QString> timeoutText = takeOption(args, QStringLiteral("--timeout"));
    if (!timeoutText)
        return usageError(streams.err, QStringLiteral("--timeout needs a number of seconds"));
    int timeoutSeconds = 1800;
    if (!timeoutText->isEmpty()) {
        bool ok = false;
        timeoutSeconds = timeoutText->toInt(&ok);
        if (!ok || timeoutSeconds <= 0)
            return usageError(streams.err, QStringLiteral("--timeout needs a number of seconds"));
    }
    int exitCode = 0;
    std::optional<AppState> state = openCurrentInstallation(args, streams, exitCode);
    if (!state)
        return exitCode;
    if (!args.isEmpty())
        return usageError(streams.err, QStringLiteral("unknown argument %1").arg(args.first()));
    state->testMode = testMode;

    ClientProcess process;
    NoDialUpMonitor monitor;
    BatchRun run(*state, process, monitor);
    run.setLockOwner(QStringLiteral("bovalo-tool sync"));
    QObject::connect(&run, &BatchRun::statusChanged, [&streams](const QString &text) {
        streams.out << text << "\n";
        streams.out.flush();
    });
    run.begin();
    std::optional<QString> pin;
    try {
        pin = run.knownPin();
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
        return 1;
    }
    if (!pin) {
        const QString line = streams.in.readLine();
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
    if (state->testMode)
        streams.out << "Testmodus: die Meldungen des Betriebes bleiben unverändert.\n";
    return printVerdicts(done);
}

BOVALO_TOOL_COMMAND("sync", "sync [--farm NUMBER] [--test] [--timeout SECONDS]", runSync);

} // namespace bovalo::tool
