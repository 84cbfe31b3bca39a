#include "commands.h"

#include "common/ioerror.h"
#include "store/appstate.h"
#include "transfer/export.h"

#include <QDir>
#include <QTextStream>

namespace bovalo::tool
{

namespace
{

const char *const exportUsage = "usage: bovalo-tool export [--farm NUMBER] [--dir DIR] ITEM...\n"
                                "  ITEM: stock births arrivals departures deaths slaughters\n";

} // namespace

// bovalo-tool export [--farm NUMBER] [--dir DIR] ITEM...: the files of the export window for the
// items given, written into DIR (the current directory by default), and the window's count message.
static int runExport(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    const std::optional<QString> dir = takeOption(args, QStringLiteral("--dir"));
    if (!dir) {
        streams.err << "--dir needs a folder\n" << exportUsage;
        return 2;
    }
    // The command line is checked before the installation is opened.
    QStringList itemNames = args;
    if (!takeOption(itemNames, QStringLiteral("--farm"))) {
        streams.err << "--farm needs a farm number\n" << exportUsage;
        return 2;
    }
    QList<ExportItem> items;
    for (const QString &name : std::as_const(itemNames)) {
        const std::optional<ExportItem> item = exportItemFromName(name);
        if (!item) {
            streams.err << "unknown item: " << name << "\n" << exportUsage;
            return 2;
        }
        items.append(*item);
    }
    if (items.isEmpty()) {
        streams.err << exportUsage;
        return 2;
    }
    int exitCode = 0;
    const std::optional<AppState> state = openCurrentInstallation(args, streams, exitCode);
    if (!state)
        return exitCode;
    const QString folder = QDir::current().absoluteFilePath(dir->isEmpty() ? QStringLiteral(".") : *dir);
    try {
        const int count = exportItems(state->files, items, QDir::cleanPath(folder));
        streams.out << exportCountMessage(count) << "\n";
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
        return 1;
    }
    return 0;
}

BOVALO_TOOL_COMMAND("export",
                    "export [--farm NUMBER] [--dir DIR] ITEM...   the export window's files for the items "
                    "(stock births arrivals departures deaths slaughters)",
                    runExport);

} // namespace bovalo::tool
