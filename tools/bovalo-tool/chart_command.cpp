/*
 * Prints a farm's herd figures per month as text lines and, on request, draws the same figures as
 * a PNG or PDF chart. The whole command line except the farm number itself is checked before the
 * farm is opened, so a wrong one ends with exit status 2 and writes no chart. The work then runs
 * as a step inside runOnFarm, which supplies the farm's state and turns a read or write error into
 * an exit status. The figures are fetched once, and the table, the title and both charts are made
 * from that one list.
 */
#include "commands.h"

#include "printing/herdchart.h"
#include "printing/printseam.h"
#include "reports/herdhistory.h"
#include "store/appstate.h"

#include <QTextStream>

namespace bovalo::tool
{
namespace
{

const Usage usage{"chart", "usage: bovalo-tool chart [--farm NUMBER] herd --from MM.JJJJ --to MM.JJJJ "
                           "[--png FILE] [--pdf FILE]\n"};

} // namespace

// bovalo-tool chart herd: the herd of the current farm per month of the period, printed as the
// window's table, and the chart as PNG and/or PDF (A4 across, as printed).
static int runChart(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    const std::optional<QString> farm = takeOption(args, QStringLiteral("--farm"));
    const std::optional<QString> from = takeOption(args, QStringLiteral("--from"));
    const std::optional<QString> to = takeOption(args, QStringLiteral("--to"));
    const std::optional<QString> png = takeOption(args, QStringLiteral("--png"));
    const std::optional<QString> pdf = takeOption(args, QStringLiteral("--pdf"));
    if (!farm || !from || !to || !png || !pdf)
        return usage.error(streams.err, QStringLiteral("an option lacks its value"));
    // takeOption removes only the first use of an option, so a repeated or unknown option is still
    // in args and ends here too.
    if (args != QStringList{QStringLiteral("herd")})
        return usage.error(streams.err, QStringLiteral("name the chart: herd"));
    const std::optional<QDate> first = parseMonthText(*from);
    const std::optional<QDate> last = parseMonthText(*to);
    if (!first || !last)
        return usage.error(streams.err, QStringLiteral("--from and --to take a month MM.JJJJ"));
    // Both end months count: 11.2023 to 02.2024 gives 12 + 2 - 11 + 1 = 4. A --to before --from
    // gives 0 or less and is refused below.
    const int months = (last->year() - first->year()) * 12 + last->month() - first->month() + 1;
    if (months < 1 || months > longestHerdPeriod)
        return usage.error(streams.err,
                           QStringLiteral("the period runs from 1 to %1 months").arg(longestHerdPeriod));

    return runOnFarm(*farm, streams, [&](const AppState &state) {
        const QList<HerdMonth> figures = herdByMonth(state.files, *first, *last);
        for (const QString &line : herdTableLines(figures))
            streams.out << line << "\n";
        streams.out.flush();
        const QString title = herdChartTitle(figures);
        const QString farmText = QStringLiteral("Betrieb ") + state.farmNumber;
        // An absent option arrives as an empty text, so only the files asked for are written.
        if (!png->isEmpty())
            writeHerdChartPng(*png, figures, title, farmText);
        if (!pdf->isEmpty())
            writePdf(*pdf, herdChartRequest(title), herdChartRenderer(figures, title, farmText));
        return 0;
    });
}

BOVALO_TOOL_COMMAND_WITH_APPLICATION(
    "chart",
    "chart herd --from MM.JJJJ --to MM.JJJJ [--png FILE] [--pdf FILE]    the herd per month (table, chart)",
    runChart, makeGuiApplication);

} // namespace bovalo::tool
