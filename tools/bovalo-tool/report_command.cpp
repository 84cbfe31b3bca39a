#include "commands.h"

#include "common/clock.h"
#include "common/dates.h"
#include "printing/printsource.h"
#include "reports/animaldocuments.h"
#include "reports/consistency.h"
#include "reports/htmlreport.h"
#include "reports/reportdocuments.h"
#include "store/appstate.h"

#include <QTextStream>

#include <functional>

namespace bovalo::tool
{
namespace
{

const Usage usage{
    "report",
    "usage: bovalo-tool report [--farm NUMBER] messages [--from DD.MM.YYYY] [--to DD.MM.YYYY] [KIND...]\n"
    "         KIND: births departures arrivals deaths slaughters (default: all five)\n"
    "       bovalo-tool report [--farm NUMBER] group NAME\n"
    "       bovalo-tool report [--farm NUMBER] series\n"
    "       bovalo-tool report [--farm NUMBER] first-registrations\n"
    "       bovalo-tool report [--farm NUMBER] origin EARTAG\n"
    "       bovalo-tool report [--farm NUMBER] whereabouts EARTAG\n"
    "       bovalo-tool report [--farm NUMBER] consistency\n"};

// A date option: the day with the option dialog's time of day. False for a wrong date.
bool takeDate(QStringList &args, const QString &name, QDateTime &value)
{
    const std::optional<QString> text = takeOption(args, name);
    if (!text)
        return false;
    if (text->isEmpty())
        return true;
    const QDate day = parseDateText(*text);
    if (!day.isValid() || text->trimmed().size() != 10)
        return false;
    value.setDate(day);
    return true;
}

// The message report's options from the command line, or an error text.
std::optional<MessageReportOptions> messageOptions(QStringList args, QString &error)
{
    MessageReportOptions options = MessageReportOptions::dialogDefaults();
    if (!takeDate(args, QStringLiteral("--from"), options.from)) {
        error = QStringLiteral("--from needs a date DD.MM.YYYY");
        return std::nullopt;
    }
    if (!takeDate(args, QStringLiteral("--to"), options.to)) {
        error = QStringLiteral("--to needs a date DD.MM.YYYY");
        return std::nullopt;
    }
    if (args.isEmpty())
        args = QStringList{QStringLiteral("births"), QStringLiteral("departures"), QStringLiteral("arrivals"),
                           QStringLiteral("deaths"), QStringLiteral("slaughters")};
    for (const QString &kind : args) {
        if (kind == QLatin1String("births"))
            options.births = true;
        else if (kind == QLatin1String("departures"))
            options.departures = true;
        else if (kind == QLatin1String("arrivals"))
            options.arrivals = true;
        else if (kind == QLatin1String("deaths"))
            options.deaths = true;
        else if (kind == QLatin1String("slaughters"))
            options.slaughters = true;
        else {
            error = QStringLiteral("unknown kind of message: ") + kind;
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

// bovalo-tool report REPORT ...: writes the HTML document of a report of the current farm (or
// the farm of --farm), UTF-8, exactly as the report window loads it.
static int runReport(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    const std::optional<QString> farm = takeFarmOption(args, usage, streams.err);
    if (!farm)
        return usageExitCode;
    if (args.isEmpty())
        return usage.error(streams.err, QStringLiteral("no report named"));
    const QString report = args.takeFirst();

    // The command line is checked in full before the installation is opened.
    std::function<QStringList(const AppState &)> build;
    if (report == QLatin1String("messages")) {
        QString error;
        const std::optional<MessageReportOptions> options = messageOptions(args, error);
        if (!options)
            return usage.error(streams.err, error);
        build = [options](const AppState &state) {
            MessageReportOptions named = *options;
            const BetriebRecord farm = currentFarmRecord(state);
            if (!farm.NAME.trimmed().isEmpty() || !farm.BNR15.trimmed().isEmpty())
                named.farm = farmHeaderText(farm).trimmed();
            return messageReport(state.files, BreedList::fromEntries(state.breeds), named);
        };
    } else if (report == QLatin1String("group")) {
        if (args.size() != 1)
            return usage.error(streams.err, QStringLiteral("group needs one group name"));
        const QString name = args.first();
        build = [name](const AppState &state) { return groupReport(state.files, name); };
    } else if (report == QLatin1String("consistency")) {
        if (!args.isEmpty())
            return usage.error(streams.err, report + QStringLiteral(" takes no arguments"));
        build = [](const AppState &state) {
            return consistencyReport(state.files, Clock::instance().today());
        };
    } else if (report == QLatin1String("series") || report == QLatin1String("first-registrations")) {
        if (!args.isEmpty())
            return usage.error(streams.err, report + QStringLiteral(" takes no arguments"));
        if (report == QLatin1String("series"))
            build = [](const AppState &state) { return seriesReport(state.files); };
        else
            build = [](const AppState &state) {
                return firstRegistrationReport(state.files, BreedList::fromEntries(state.breeds));
            };
    } else if (report == QLatin1String("origin") || report == QLatin1String("whereabouts")) {
        if (args.size() != 1)
            return usage.error(streams.err, report + QStringLiteral(" needs one ear tag"));
        const QString earTag = args.first();
        if (report == QLatin1String("origin"))
            build = [earTag](const AppState &state) { return originDocument(state.files, earTag); };
        else
            build = [earTag](const AppState &state) { return whereaboutsDocument(state.files, earTag); };
    } else {
        return usage.error(streams.err, QStringLiteral("unknown report: ") + report);
    }

    return runOnFarm(*farm, streams, [&](const AppState &state) {
        streams.out << html::documentText(build(state));
        return 0;
    });
}

BOVALO_TOOL_COMMAND(
    "report",
    "report messages [--from DD.MM.YYYY] [--to DD.MM.YYYY] [KIND...]    message report (HTML)\n"
    "report group NAME | series | first-registrations    group, ear tag series, first registrations\n"
    "report origin EARTAG | whereabouts EARTAG    origin or whereabouts of an animal (HTML)\n"
    "report consistency    the farm's messages against the register's copies (HTML)",
    runReport);

} // namespace bovalo::tool
