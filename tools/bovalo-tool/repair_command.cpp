#include "commands.h"

#include "store/appstate.h"
#include "store/farmcheck.h"

#include <QTextStream>

namespace bovalo::tool
{
namespace
{

const Usage usage{"repair", "usage: bovalo-tool repair [--farm NUMBER] [--yes]\n"};

} // namespace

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
    const bool cut = takeFlag(args, QStringLiteral("--yes"));
    const std::optional<QString> farm = takeOption(args, QStringLiteral("--farm"));
    if (!farm || !args.isEmpty())
        return usage.show(streams.err);
    return runOnFarm(*farm, streams, [&](const AppState &state) {
        const FarmCheckResult damage = checkInstallation(state);
        if (damage.isEmpty()) {
            streams.out << "Keine beschädigten oder fehlenden Daten gefunden.\n";
            return 0;
        }
        streams.err << damageReport(damage, static_cast<int>(damage.findings.size())) << "\n";
        streams.err.flush();
        const QList<Finding> repairable = damage.repairable();
        if (!cut) {
            for (const Finding &finding : repairable)
                streams.out << "abzuschneiden mit --yes: " << finding.name << ", " << finding.bytesToCut
                            << " Byte\n";
            return damagedDataExitCode;
        }
        if (repairable.isEmpty())
            return damagedDataExitCode;

        const int status = runFarmStep(streams, [&] {
            for (const Finding &finding : repairable) {
                const QString backup = backupPathFor(finding.path, backupMoment());
                cutPartialRecord(state.appFolder, finding, backup, QStringLiteral("bovalo-tool repair"));
                streams.out << repairDoneText(finding, backup, state.appFolder) << "\n";
                streams.out.flush();
            }
            return 0;
        });
        if (status != 0)
            return status;
        const FarmCheckResult left = checkInstallation(state);
        if (left.isEmpty())
            return 0;
        streams.err << damageReport(left, static_cast<int>(left.findings.size())) << "\n";
        return damagedDataExitCode;
    });
}

BOVALO_TOOL_COMMAND(
    "repair",
    "repair [--farm NUMBER] [--yes]  check the farm's files as the window does; with --yes cut a "
    "partial record off a farm file after a backup copy",
    runRepair);

} // namespace bovalo::tool
