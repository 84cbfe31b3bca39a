/*
 * Turns the daily sending time into systemd user units and keeps the state in the installation
 * settings. Switching on fills the two templates, saves the files, records the state and only then
 * calls systemctl, so files and settings stand even when systemd refuses. Switching off asks
 * systemd first, then removes the files and changes the setting. Both report problems as text, an
 * empty text meaning success, and both block the caller while systemctl runs.
 */
#include "platform/schedule.h"

#include "common/durable.h"
#include "common/ioerror.h"
#include "platform/locations.h"
#include "platform/scheduleunits.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace bovalo::platform
{
namespace
{

// A value systemd takes literally: its specifiers start with "%".
QString escapeSpecifiers(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

// A program path as the first word of ExecStart: quoted, with quotes and backslashes escaped.
QString quotedProgram(const QString &path)
{
    QString inner = escapeSpecifiers(path);
    // Backslashes come before quotes: in the other order the backslash put before a quote would
    // itself be doubled. The path a"b\c becomes "a\"b\\c".
    inner.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    inner.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Runs systemctl --user with the arguments; an empty text when it succeeded.
QString systemctl(const QStringList &arguments)
{
    const QString program = qEnvironmentVariableIsSet("BOVALO_SYSTEMCTL")
                                ? qEnvironmentVariable("BOVALO_SYSTEMCTL")
                                : QStringLiteral("systemctl");
    QProcess process;
    // Merged, so that the text returned on failure holds what systemctl wrote to its error output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, QStringList{QStringLiteral("--user")} + arguments);
    if (!process.waitForStarted(10000))
        return QStringLiteral("systemctl konnte nicht gestartet werden.");
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return QStringLiteral("systemctl hat nicht geantwortet.");
    }
    // After a crash the exit code means nothing, so the exit status is asked first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("systemctl --user %1: %2")
            .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()).trimmed());
    return {};
}

} // namespace

QString syncServiceUnit(const QString &installationFolder, const QString &toolPath)
{
    QString text = QString::fromUtf8(units::serviceTemplate);
    text.replace(QStringLiteral("@BOVALO_SYNC_FOLDER@"),
                 escapeSpecifiers(QDir::cleanPath(installationFolder)));
    text.replace(QStringLiteral("@BOVALO_SYNC_TOOL@"), quotedProgram(QDir::cleanPath(toolPath)));
    return text;
}

QString syncTimerUnit(QTime time)
{
    QString text = QString::fromUtf8(units::timerTemplate);
    // Seconds are dropped: 06:05:30 is written as 06:05.
    return text.replace(QStringLiteral("@BOVALO_SYNC_TIME@"), time.toString(QStringLiteral("HH:mm")));
}

QString userUnitFolder()
{
    return configFolder() + QStringLiteral("/systemd/user");
}

ScheduleState scheduleState()
{
    ScheduleState state;
    // Anything but exactly "an", a missing setting included, counts as off.
    state.on = readInstallationValue(QStringLiteral("Zeitplan")) == QLatin1String("an");
    const QTime time =
        QTime::fromString(readInstallationValue(QStringLiteral("ZeitplanUhrzeit")), QStringLiteral("HH:mm"));
    // A missing or unreadable time leaves the default of 18:00 in place.
    if (time.isValid())
        state.time = time;
    return state;
}

QString switchScheduleOn(const QString &installationFolder, const QString &toolPath, QTime time)
{
    // Checked before anything is written, so an invalid time leaves files and settings as they
    // were.
    if (!time.isValid())
        return QStringLiteral("Die Uhrzeit des Versands ist ungültig.");
    const QString folder = userUnitFolder();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Der Ordner %1 kann nicht angelegt werden.")
            .arg(QDir::toNativeSeparators(folder));
    try {
        // The service goes first: if its write fails, no new timer is put beside it.
        durable::replaceFile(folder + QLatin1Char('/') + QLatin1String(syncServiceName),
                             syncServiceUnit(installationFolder, toolPath).toUtf8());
        durable::replaceFile(folder + QLatin1Char('/') + QLatin1String(syncTimerName),
                             syncTimerUnit(time).toUtf8());
    } catch (const IoError &error) {
        return error.message();
    }
    if (!writeInstallationValue(QStringLiteral("Zeitplan"), QStringLiteral("an")) ||
        !writeInstallationValue(QStringLiteral("ZeitplanUhrzeit"), time.toString(QStringLiteral("HH:mm"))))
        return QStringLiteral("Die Einstellungen der Installation konnten nicht geschrieben werden.");
    // systemd must reread the unit files before it can enable what was just written; if the reload
    // fails, enabling is not tried.
    QString problem = systemctl({QStringLiteral("daemon-reload")});
    if (problem.isEmpty())
        problem = systemctl(
            {QStringLiteral("enable"), QStringLiteral("--now"), QString::fromLatin1(syncTimerName)});
    if (!problem.isEmpty())
        return QStringLiteral("Der Zeitplan ist eingetragen, aber systemd hat ihn nicht übernommen (%1).")
            .arg(problem);
    return {};
}

QString switchScheduleOff()
{
    // A timer that was never switched on here is not asked about: systemd would not know it.
    const bool known = scheduleState().on ||
                       QFileInfo::exists(userUnitFolder() + QLatin1Char('/') + QLatin1String(syncTimerName));
    // Runs while the unit file still exists, since systemd needs it to disable the timer. A
    // failure is kept for the final message and does not stop the removal.
    const QString disabled = known ? systemctl({QStringLiteral("disable"), QStringLiteral("--now"),
                                                QString::fromLatin1(syncTimerName)})
                                   : QString();
    try {
        for (const char *name : {syncTimerName, syncServiceName})
            durable::removeFile(userUnitFolder() + QLatin1Char('/') + QLatin1String(name));
    } catch (const IoError &error) {
        // The setting is still unchanged here, so if it was "an", a repeated call treats the timer
        // as known and tries again.
        return error.message();
    }
    if (!writeInstallationValue(QStringLiteral("Zeitplan"), QStringLiteral("aus")))
        return QStringLiteral("Die Einstellungen der Installation konnten nicht geschrieben werden.");
    // Makes systemd forget the units just removed.
    const QString reloaded = known ? systemctl({QStringLiteral("daemon-reload")}) : QString();
    // When both calls failed, the first problem is the one reported.
    if (!disabled.isEmpty() || !reloaded.isEmpty())
        return QStringLiteral("Der Zeitplan ist ausgetragen, aber systemd meldet: %1")
            .arg(disabled.isEmpty() ? reloaded : disabled);
    return {};
}

} // namespace bovalo::platform
