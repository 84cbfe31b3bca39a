#include "commands.h"

#include "store/appstate.h"
#include "store/writerlock.h"
#include "transfer/import.h"

#include <QTextStream>

namespace bovalo::tool
{
namespace
{

const Usage usage{"import", "usage: bovalo-tool import [--farm NUMBER]\n"};

} // namespace

// bovalo-tool import [--farm NUMBER]: the import of both sources without windows. The question is
// answered with Yes; a row that passes every check of its entry dialog is stored, a row that a
// check stops stays in its file. One line per row; exit status 1 when a row stayed, 3 when another
// program holds the installation's writer lock (nothing is imported then).
static int runImport(const QStringList &arguments, Streams streams)
{
    QStringList rest = arguments;
    const std::optional<QString> farm = takeOption(rest, QStringLiteral("--farm"));
    if (!farm || !rest.isEmpty())
        return usage.show(streams.err);
    return runOnFarm(*farm, streams, [&](const AppState &state) {
        UnattendedImport handler(state);
        ImportSummary summary;
        // One writer at a time: another program writing the installation makes the import wait
        // for a later run.
        int status = runFarmStep(streams, [&] {
            const WriterLock lock(state.appFolder, QStringLiteral("bovalo-tool import"));
            summary = importMessageFiles(state, handler);
            return 0;
        });
        if (status == lockHeldExitCode)
            return status;
        for (const QString &refusal : summary.refused)
            streams.err << refusal << "\n";
        if (!summary.refused.isEmpty())
            status = 1;
        for (const QString &line : handler.lines())
            streams.out << line << "\n";
        return summary.kept > 0 ? 1 : status;
    });
}

BOVALO_TOOL_COMMAND("import",
                    "import [--farm NUMBER]          import the message files of other herd programs; rows a "
                    "check stops stay in their files",
                    runImport);

} // namespace bovalo::tool
