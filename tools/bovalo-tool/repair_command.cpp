#include "commands.h"

#include "common/ioerror.h"
#include "store/appstate.h"
#include "store/farmcheck.h"
#include "store/writerlock.h"

#include <QTextStream>

namespace bovalo::tool
{

// bovalo-tool repair [--farm NUMBER] [--yes]: the check the main window makes when it opens a farm
// (the farm list, the settings, the farm's folder and files, the reference lists), told on
// standard error as the window tells it. A partial record at the end of a farm file is only named
// with what a cut would remove; --yes cuts it, after a backup copy beside the file, as the window
// does when the user answers its question with Yes. Exit status 0 when nothing is (or, after the
// cuts, remains) damaged, 4 when damage remains, 1 when a cut failed, 3 when another program holds
// the installation's writer lock.
static int runRepair(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    QStringList rest = args;
    takeFlag(rest, QStringLiteral("--yes"));
    if (!takeOption(rest, QStringLiteral("--farm")) || !rest.isEmpty()) {
        streams.err << "usage: bovalo-tool repair [--farm NUMBER] [--yes]\n";
        return 2;
    }
    const bool cut = takeFlag(args, QStringLiteral("--yes"));
    int exitCode = 0;
    const std::optional<AppState> state = openCurrentInstallation(args, streams, exitCode);
    if (!state)
        return exitCode;

    const FarmCheckResult damage = checkInstallation(*state);
    if (damage.isEmpty()) {
        streams.out << "Keine beschädigten oder fehlenden Daten gefunden.\n";
        streams.out.flush();
        return 0;
    }
    streams.err << damageReport(damage, static_cast<int>(damage.findings.size())) << "\n";
    streams.err.flush();
    const QList<Finding> repairable = damage.repairable();
    if (!cut) {
        for (const Finding &finding : repairable)
            streams.out << "abzuschneiden mit --yes: " << finding.name << ", " << finding.bytesToCut
                        << " Byte\n";
        streams.out.flush();
        return damagedDataExitCode;
    }
    if (repairable.isEmpty())
        return damagedDataExitCode;

    try {
        for (const Finding &finding : repairable) {
            const QString backup = backupPathFor(finding.path, backupMoment());
            cutPartialRecord(state->appFolder, finding, backup, QStringLiteral("bovalo-tool repair"));
            streams.out << repairDoneText(finding, backup, state->appFolder) << "\n";
            streams.out.flush();
        }
    } catch (const WriterLockHeld &held) {
        streams.err << held.message() << "\n";
        streams.err.flush();
        return lockHeldExitCode;
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
        streams.err.flush();
        return 1;
    }
    const FarmCheckResult left = checkInstallation(*state);
    if (left.isEmpty())
        return 0;
    streams.err << damageReport(left, static_cast<int>(left.findings.size())) << "\n";
    streams.err.flush();
    return damagedDataExitCode;
}

BOVALO_TOOL_COMMAND(
    "repair",
    "repair [--farm NUMBER] [--yes]  check the farm's files as the window does; with --yes cut a "
    "partial record off a farm file after a backup copy",
    runRepair);

} // namespace bovalo::tool
