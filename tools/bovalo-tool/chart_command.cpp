#include "commands.h"

#include "common/ioerror.h"
#include "printing/herdchart.h"
#include "reports/herdhistory.h"
#include "printing/printseam.h"
#include "store/appstate.h"

#include <QGuiApplication>
#include <QTextStream>

namespace bovalo::tool
{
namespace
{

const char *const usageText = "usage: bovalo-tool chart [--farm NUMBER] herd --from MM.JJJJ --to MM.JJJJ "
                              "[--png FILE] [--pdf FILE]\n";

int usageError(QTextStream &err, const QString &message)
{
    err << "bovalo-tool chart: " << message << "\n" << usageText;
    err.flush();
    return 2;
}

// The chart draws texts, so the command runs in a GUI application, offscreen without a display.
std::unique_ptr<QCoreApplication> makeGuiApplication(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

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
        return usageError(streams.err, QStringLiteral("an option lacks its value"));
    if (args != QStringList{QStringLiteral("herd")})
        return usageError(streams.err, QStringLiteral("name the chart: herd"));
    const std::optional<QDate> first = parseMonthText(*from);
    const std::optional<QDate> last = parseMonthText(*to);
    if (!first || !last)
        return usageError(streams.err, QStringLiteral("--from and --to take a month MM.JJJJ"));
    const int months = (last->year() - first->year()) * 12 + last->month() - first->month() + 1;
    if (months < 1 || months > longestHerdPeriod)
        return usageError(streams.err,
                          QStringLiteral("the period runs from 1 to %1 months").arg(longestHerdPeriod));

    QStringList farmArgs;
    if (!farm->isEmpty())
        farmArgs << QStringLiteral("--farm") << *farm;
    int exitCode = 0;
    const std::optional<AppState> state = openCurrentInstallation(farmArgs, streams, exitCode);
    if (!state)
        return exitCode;
    try {
        const QList<HerdMonth> figures = herdByMonth(state->files, *first, *last);
        for (const QString &line : herdTableLines(figures))
            streams.out << line << "\n";
        streams.out.flush();
        const QString title = herdChartTitle(figures);
        const QString farmText = QStringLiteral("Betrieb ") + state->farmNumber;
        if (!png->isEmpty())
            writeHerdChartPng(*png, figures, title, farmText);
        if (!pdf->isEmpty())
            writePdf(*pdf, herdChartRequest(title), herdChartRenderer(figures, title, farmText));
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
        return 1;
    }
    return 0;
}

BOVALO_TOOL_COMMAND_WITH_APPLICATION(
    "chart",
    "chart herd --from MM.JJJJ --to MM.JJJJ [--png FILE] [--pdf FILE]    the herd per month (table, chart)",
    runChart, makeGuiApplication);

} // namespace bovalo::tool
