#include "commands.h"

#include "app/farmlists.h"
#include "common/ioerror.h"

#include <QTextStream>

namespace bovalo::tool
{

// bovalo-tool list [--farm NUMBER] NODE: the rows of a tree node's list as the main window shows
// them, built by the same reload and row code.
static int runList(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    int exitCode = 0;
    std::optional<AppState> state = openCurrentInstallation(args, streams, exitCode);
    if (!state)
        return exitCode;
    if (args.size() != 1) {
        streams.err << "usage: bovalo-tool list [--farm NUMBER] NODE\n";
        return 2;
    }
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
    FarmLists lists;
    try {
        reloadFarmLists(*state, lists);
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
        return 1;
    }
    for (const QString &entry : lists.entries(*node))
        streams.out << nodeRow(*node, entry).join(QLatin1Char('\t')) << "\n";
    streams.out.flush();
    return 0;
}

BOVALO_TOOL_COMMAND("list", "list [--farm NUMBER] NODE      the rows of a tree node's list, tab-separated",
                    runList);

} // namespace bovalo::tool
