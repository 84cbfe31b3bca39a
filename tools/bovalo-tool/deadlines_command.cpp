#include "commands.h"

#include "common/clock.h"
#include "common/dates.h"
#include "common/ioerror.h"
#include "eartag/lomcoder.h"
#include "exchange/deadlines.h"
#include "store/appstate.h"

#include <QTextStream>

namespace bovalo::tool
{
namespace
{

int usageError(QTextStream &err, const QString &message)
{
    err << "bovalo-tool deadlines: " << message << "\n"
        << "usage: bovalo-tool deadlines [--farm NUMBER] [--days DAYS]\n";
    err.flush();
    return 2;
}

} // namespace

// bovalo-tool deadlines: the open messages of the current farm whose event lies longer ago than the
// reporting deadline (the installation's setting, or --days), oldest first, then the line the
// main window's status bar shows.
static int runDeadlines(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    const std::optional<QString> farm = takeOption(args, QStringLiteral("--farm"));
    if (!farm)
        return usageError(streams.err, QStringLiteral("--farm needs a farm number"));
    const std::optional<QString> daysText = takeOption(args, QStringLiteral("--days"));
    if (!daysText)
        return usageError(streams.err, QStringLiteral("--days needs a number of days"));
    int days = platform::reportingDeadlineDays();
    if (!daysText->isEmpty()) {
        bool ok = false;
        days = daysText->toInt(&ok);
        if (!ok || days < platform::shortestReportingDeadline || days > platform::longestReportingDeadline)
            return usageError(streams.err, QStringLiteral("--days takes a number from %1 to %2")
                                               .arg(platform::shortestReportingDeadline)
                                               .arg(platform::longestReportingDeadline));
    }
    if (!args.isEmpty())
        return usageError(streams.err, QStringLiteral("unexpected argument: ") + args.first());

    QStringList farmArgs;
    if (!farm->isEmpty())
        farmArgs << QStringLiteral("--farm") << *farm;
    int exitCode = 0;
    const std::optional<AppState> state = openCurrentInstallation(farmArgs, streams, exitCode);
    if (!state)
        return exitCode;
    LateMessages late;
    try {
        late = lateMessages(state->files, Clock::instance().today(), days);
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
        return 1;
    }
    for (const LateMessage &entry : late.messages) {
        const OpenMessage &m = entry.message;
        streams.out << m.kindName() << '\t' << lomdisplay(m.LOM, "DE", true) << '\t' << m.eventDate.trimmed()
                    << '\t' << entry.ageDays << " Tage\t" << openStatusText(m.status) << "\n";
    }
    if (late.isEmpty())
        streams.out << "Keine Meldung älter als " << days << (days == 1 ? " Tag" : " Tage") << "\n";
    else
        streams.out << lateMessagesText(late) << "\n";
    streams.out.flush();
    return 0;
}

BOVALO_TOOL_COMMAND("deadlines", "deadlines [--days DAYS]    open messages older than the reporting deadline",
                    runDeadlines);

} // namespace bovalo::tool
