#include "commands.h"

#include "platform/schedule.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace bovalo::tool
{
namespace
{

const Usage usage{"schedule", "usage: bovalo-tool schedule [on [--time HH:MM] | off]\n"};

void printState(QTextStream &out)
{
    const platform::ScheduleState state = platform::scheduleState();
    if (state.on)
        out << "Zeitgesteuerter Versand: täglich um " << state.time.toString(QStringLiteral("HH:mm"))
            << " Uhr\n";
    else
        out << "Zeitgesteuerter Versand: aus\n";
    out.flush();
}

} // namespace

// bovalo-tool schedule on|off: the daily exchange of this installation through a systemd user
// timer, as the settings window switches it; without an argument, how it stands.
static int runSchedule(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    const std::optional<QString> timeText = takeOption(args, QStringLiteral("--time"));
    if (!timeText)
        return usage.error(streams.err, QStringLiteral("--time needs a time HH:MM"));
    if (args.isEmpty() && timeText->isEmpty()) {
        printState(streams.out);
        return 0;
    }
    if (args.size() != 1 || (args.first() != QLatin1String("on") && args.first() != QLatin1String("off")))
        return usage.error(streams.err, QStringLiteral("say on or off"));
    QString problem;
    if (args.first() == QLatin1String("on")) {
        QTime time = platform::scheduleState().time;
        if (!timeText->isEmpty()) {
            time = QTime::fromString(*timeText, QStringLiteral("HH:mm"));
            if (!time.isValid())
                return usage.error(streams.err, QStringLiteral("--time needs a time HH:MM"));
        }
        if (!inInstallationFolder(streams.err))
            return 1;
        problem =
            platform::switchScheduleOn(QDir::currentPath(), QCoreApplication::applicationFilePath(), time);
    } else {
        if (!timeText->isEmpty())
            return usage.error(streams.err, QStringLiteral("--time goes with on"));
        problem = platform::switchScheduleOff();
    }
    printState(streams.out);
    if (!problem.isEmpty()) {
        streams.err << problem << "\n";
        return 1;
    }
    return 0;
}

BOVALO_TOOL_COMMAND("schedule",
                    "schedule [on [--time HH:MM] | off]    the daily exchange through a systemd user timer",
                    runSchedule);

} // namespace bovalo::tool
