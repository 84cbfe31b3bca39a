#include "commands.h"

#include "common/ioerror.h"
#include "reports/htmlreport.h"
#include "reports/search.h"
#include "store/appstate.h"

#include <QTextStream>

namespace bovalo::tool
{
namespace
{

int usageError(QTextStream &err, const QString &message)
{
    err << "bovalo-tool search: " << message << "\n"
        << "usage: bovalo-tool search [--farm NUMBER] [--in KIND...] TEXT\n"
           "         KIND: births departures arrivals deaths slaughters stock (default: all six)\n";
    err.flush();
    return 2;
}

bool setKind(SearchKinds &kinds, const QString &name)
{
    if (name == QLatin1String("stock")) {
        kinds.include(SearchKind::Stock);
        return true;
    }
    const std::optional<MessageKind> kind = messageKindFromToolName(name);
    if (kind)
        kinds.include(searchKindOf(*kind));
    return kind.has_value();
}

} // namespace

// bovalo-tool search [--in KIND...] TEXT: prints the hit lines of the search, as the result window
// shows them. "--in" takes the kind names that follow it; the last argument is always the text.
static int runSearch(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    const std::optional<QString> farm = takeOption(args, QStringLiteral("--farm"));
    if (!farm)
        return usageError(streams.err, QStringLiteral("--farm needs a farm number"));
    if (args.isEmpty())
        return usageError(streams.err, QStringLiteral("no search text given"));
    const QString text = args.takeLast();

    SearchKinds kinds;
    if (!args.isEmpty()) {
        if (args.first() != QLatin1String("--in"))
            return usageError(streams.err, QStringLiteral("give the text as one argument"));
        args.removeFirst();
        if (args.isEmpty())
            return usageError(streams.err, QStringLiteral("--in needs at least one kind"));
        kinds = SearchKinds{false, false, false, false, false, false};
        for (const QString &name : args) {
            if (!setKind(kinds, name))
                return usageError(streams.err, QStringLiteral("unknown kind: ") + name);
        }
    }

    QStringList farmArgs;
    if (!farm->isEmpty())
        farmArgs << QStringLiteral("--farm") << *farm;
    int exitCode = 0;
    const std::optional<AppState> state = openCurrentInstallation(farmArgs, streams, exitCode);
    if (!state)
        return exitCode;
    try {
        for (const SearchHit &hit :
             searchRecords(state->files, BreedList::fromEntries(state->breeds), text, kinds))
            streams.out << hit.line << "\n";
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
        return 1;
    } catch (const html::ConversionError &error) {
        streams.err << error.message() << "\n";
        return 1;
    }
    streams.out.flush();
    return 0;
}

BOVALO_TOOL_COMMAND(
    "search",
    "search [--in KIND...] TEXT    print the hit lines of the search (KIND: births departures "
    "arrivals deaths slaughters stock)",
    runSearch);

} // namespace bovalo::tool
