#include "commands.h"

#include "common/ioerror.h"
#include "store/appstate.h"
#include "store/writerlock.h"
#include "transfer/import.h"

#include <QTextStream>

namespace bovalo::tool
{

// bovalo-tool import [--farm NUMBER]: the import of both sources without windows. The question is
// answered with Yes; a row that passes every check of its entry dialog is stored, a row that a
// check stops stays in its file. One line per row; exit status 1 when a row stayed, 3 when another
// program holds the installation's writer lock (nothing is imported then).
static int runImport(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    QStringList rest = args;
    if (!takeOption(rest, QStringLiteral("--farm")) || !rest.isEmpty()) {
        streams.err << "usage: bovalo-tool import [--farm NUMBER]\n";
        return 2;
    }
    int exitCode = 0;
    const std::optional<AppState> state = openCurrentInstallation(args, streams, exitCode);
    if (!state)
        return exitCode;
    UnattendedImport handler(*state);
    ImportSummary summary;
    int status = 0;
    try {
        // One writer at a time: another program writing the installation makes the import wait
        // for a later run.
        const WriterLock lock(state->appFolder, QStringLiteral("bovalo-tool import"));
        summary = importMessageFiles(*state, handler);
    } catch (const WriterLockHeld &held) {
        streams.err << held.message() << "\n";
        streams.err.flush();
        return lockHeldExitCode;
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
        status = 1;
    }
    for (const QString &refusal : summary.refused)
        streams.err << refusal << "\n";
    if (!summary.refused.isEmpty())
        status = 1;
    for (const QString &line : handler.lines())
        streams.out << line << "\n";
    streams.out.flush();
    return summary.kept > 0 ? 1 : status;
}

BOVALO_TOOL_COMMAND("import",
                    "import [--farm NUMBER]          import the message files of other herd programs; rows a "
                    "check stops stay in their files",
                    runImport);

} // namespace bovalo::tool
