#include "commands.h"

#include "store/appstate.h"
#include "transfer/export.h"

#include <QDir>
#include <QTextStream>

namespace bovalo::tool
{

namespace
{

const Usage usage{"export", "usage: bovalo-tool export [--farm NUMBER] [--dir DIR] ITEM...\n"
                            "  ITEM: stock births arrivals departures deaths slaughters\n"};

} // namespace

// bovalo-tool export [--farm NUMBER] [--dir DIR] ITEM...: the files of the export window for the
// items given, written into DIR (the current directory by default), and the window's count message.
static int runExport(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    const std::optional<QString> dir = takeOption(args, QStringLiteral("--dir"));
    if (!dir) {
        streams.err << "--dir needs a folder\n";
        return usage.show(streams.err);
    }
    // The command line is checked before the installation is opened.
    const std::optional<QString> farm = takeOption(args, QStringLiteral("--farm"));
    if (!farm) {
        streams.err << "--farm needs a farm number\n";
        return usage.show(streams.err);
    }
    QList<ExportItem> items;
    for (const QString &name : std::as_const(args)) {
        const std::optional<ExportItem> item = exportItemFromName(name);
        if (!item) {
            streams.err << "unknown item: " << name << "\n";
            return usage.show(streams.err);
        }
        items.append(*item);
    }
    if (items.isEmpty())
        return usage.show(streams.err);
    const QString folder = QDir::current().absoluteFilePath(dir->isEmpty() ? QStringLiteral(".") : *dir);
    return runOnFarm(*farm, streams, [&](const AppState &state) {
        const int count = exportItems(state.files, items, QDir::cleanPath(folder));
        streams.out << exportCountMessage(count) << "\n";
        return 0;
    });
}

BOVALO_TOOL_COMMAND("export",
                    "export [--farm NUMBER] [--dir DIR] ITEM...   the export window's files for the items "
                    "(stock births arrivals departures deaths slaughters)",
                    runExport);

} // namespace bovalo::tool
