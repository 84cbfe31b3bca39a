/*
 * Lists the open messages that are past the reporting deadline and closes with one summary line.
 * The number of days comes from the setting or from --days and is settled, with the rest of the
 * arguments, before runOnFarm opens the farm. Inside the step, lateMessages picks the entries by
 * today's date, and the same result feeds both the lines and the summary.
 */
#include "commands.h"

#include "common/clock.h"
#include "common/dates.h"
#include "eartag/lomcoder.h"
#include "exchange/deadlines.h"
#include "store/appstate.h"

#include <QTextStream>

namespace bovalo::tool
{
namespace
{

const Usage usage{"deadlines", "usage: bovalo-tool deadlines [--farm NUMBER] [--days DAYS]\n"};

} // namespace

// bovalo-tool deadlines: the open messages of the current farm whose event lies longer ago than the
// reporting deadline (the installation's setting, or --days), oldest first, then the line the
// main window's status bar shows.
static int runDeadlines(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    const std::optional<QString> farm = takeFarmOption(args, usage, streams.err);
    // takeFarmOption has already printed the usage error, so only the status is left to return.
    if (!farm)
        return usageExitCode;
    const std::optional<QString> daysText = takeOption(args, QStringLiteral("--days"));
    if (!daysText)
        return usage.error(streams.err, QStringLiteral("--days needs a number of days"));
    // The setting is the default; --days replaces it for this run only, and the range check below
    // applies to --days alone.
    int days = platform::reportingDeadlineDays();
    if (!daysText->isEmpty()) {
        bool ok = false;
        days = daysText->toInt(&ok);
        if (!ok || days < platform::shortestReportingDeadline || days > platform::longestReportingDeadline)
            return usage.error(streams.err, QStringLiteral("--days takes a number from %1 to %2")
                                                .arg(platform::shortestReportingDeadline)
                                                .arg(platform::longestReportingDeadline));
    }
    // Runs after both options were taken out, so anything left, a second --days included, is
    // refused.
    if (!args.isEmpty())
        return usage.error(streams.err, QStringLiteral("unexpected argument: ") + args.first());

    return runOnFarm(*farm, streams, [&](const AppState &state) {
        const LateMessages late = lateMessages(state.files, Clock::instance().today(), days);
        for (const LateMessage &entry : late.messages) {
            const OpenMessage &m = entry.message;
            // One line of five tab-separated fields per message; the trim keeps padding around the
            // stored date out of its field.
            streams.out << m.kindName() << '\t' << lomdisplay(m.LOM, "DE", true) << '\t'
                        << m.eventDate.trimmed() << '\t' << entry.ageDays << " Tage\t"
                        << openStatusText(m.status) << "\n";
        }
        // Some closing line is printed in either case. The singular is used for exactly one day:
        // "1 Tag", but "2 Tage".
        if (late.isEmpty())
            streams.out << "Keine Meldung älter als " << days << (days == 1 ? " Tag" : " Tage") << "\n";
        else
            streams.out << lateMessagesText(late) << "\n";
        // Late messages do not change the status; a script has to read the output to learn of
        // them.
        return 0;
    });
}

BOVALO_TOOL_COMMAND("deadlines", "deadlines [--days DAYS]    open messages older than the reporting deadline",
                    runDeadlines);

} // namespace bovalo::tool
