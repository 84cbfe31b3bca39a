#include "commands.h"

#include "common/ioerror.h"
#include "farmview/farmlists.h"
#include "store/farmcheck.h"

#include <QTextStream>

namespace bovalo::tool
{

// bovalo-tool list [--farm NUMBER] NODE: the rows of a tree node's list as the main window shows
// them, built by the same reload and row code. A damaged farm is checked and told as the window
// tells it; the rows that can be read are printed all the same, and the exit status says it.
static int runList(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    int exitCode = 0;
    std::optional<AppState> state = openCurrentInstallation(args, streams, exitCode);
    if (!state)
        return exitCode;
    if (args.size() != 1)
        return Usage{"list", "usage: bovalo-tool list [--farm NUMBER] NODE\n"}.show(streams.err);
    const std::optional<TreeNode> node = treeNodeFromPath(args.first());
    if (!node || nodeColumns(*node).captions.isEmpty()) {
        streams.err << "no list for the node \"" << args.first() << "\"; nodes with a list:";
        for (int i = 0; i < treeNodeCount; ++i) {
            const auto candidate = static_cast<TreeNode>(i);
            if (!nodeColumns(candidate).captions.isEmpty())
                streams.err << "\n  " << treeNodePath(candidate);
        }
        streams.err << "\n";
        return 2;
    }
    const FarmCheckResult damage = checkInstallation(*state);
    if (!damage.isEmpty()) {
        streams.err << damageReport(damage, static_cast<int>(damage.findings.size())) << "\n";
        streams.err.flush();
    }
    FarmLists lists;
    QList<ReadFailure> failures;
    reloadFarmLists(*state, lists, &failures);
    bool unexplained = false;
    for (const ReadFailure &failure : std::as_const(failures)) {
        if (!damage.covers(failure.path)) {
            streams.err << failure.message << "\n";
            unexplained = true;
        }
    }
    for (const QString &entry : lists.entries(*node))
        streams.out << nodeRow(*node, entry).join(QLatin1Char('\t')) << "\n";
    streams.out.flush();
    if (unexplained)
        return 1;
    return damage.isEmpty() ? 0 : damagedDataExitCode;
}

BOVALO_TOOL_COMMAND("list", "list [--farm NUMBER] NODE      the rows of a tree node's list, tab-separated",
                    runList);

} // namespace bovalo::tool
