#include "commands.h"

#include "reports/search.h"
#include "store/appstate.h"

#include <QTextStream>

namespace bovalo::tool
{
namespace
{

const Usage usage{"search",
                  "usage: bovalo-tool search [--farm NUMBER] [--in KIND...] TEXT\n"
                  "         KIND: births departures arrivals deaths slaughters stock (default: all six)\n"};

bool setKind(SearchKinds &kinds, const QString &name)
{
    if (name == QLatin1String("stock")) {
        kinds.stock = true;
        return true;
    }
    const std::optional<MessageKind> kind = messageKindFromToolName(name);
    if (kind)
        kinds.include(*kind);
    return kind.has_value();
}

} // namespace

// bovalo-tool search [--in KIND...] TEXT: prints the hit lines of the search, as the result window
// shows them. "--in" takes the kind names that follow it; the last argument is always the text.
static int runSearch(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    const std::optional<QString> farm = takeFarmOption(args, usage, streams.err);
    if (!farm)
        return usageExitCode;
    if (args.isEmpty())
        return usage.error(streams.err, QStringLiteral("no search text given"));
    const QString text = args.takeLast();

    SearchKinds kinds;
    if (!args.isEmpty()) {
        if (args.first() != QLatin1String("--in"))
            return usage.error(streams.err, QStringLiteral("give the text as one argument"));
        args.removeFirst();
        if (args.isEmpty())
            return usage.error(streams.err, QStringLiteral("--in needs at least one kind"));
        kinds = SearchKinds{false, false, false, false, false, false};
        for (const QString &name : args) {
            if (!setKind(kinds, name))
                return usage.error(streams.err, QStringLiteral("unknown kind: ") + name);
        }
    }

    return runOnFarm(*farm, streams, [&](const AppState &state) {
        for (const SearchHit &hit :
             searchRecords(state.files, BreedList::fromEntries(state.breeds), text, kinds))
            streams.out << hit.line << "\n";
        return 0;
    });
}

BOVALO_TOOL_COMMAND(
    "search",
    "search [--in KIND...] TEXT    print the hit lines of the search (KIND: births departures "
    "arrivals deaths slaughters stock)",
    runSearch);

} // namespace bovalo::tool
