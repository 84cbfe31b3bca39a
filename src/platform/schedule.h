#pragma once

#include <QString>
#include <QTime>

// Scheduled sending on Linux: a systemd user timer starts the service bovalo-sync.service once a
// day, which runs "bovalo-tool sync --scheduled" in the installation folder. The Debian package
// brings both units (off); switching the schedule on writes the user's own units (with this
// installation's folder and tool, and the chosen time) into the user's systemd folder and enables
// the timer; switching it off disables the timer and removes those units. The state is kept in the
// installation settings "Zeitplan" and "ZeitplanUhrzeit".
namespace bovalo::platform
{

inline constexpr const char syncServiceName[] = "bovalo-sync.service";
inline constexpr const char syncTimerName[] = "bovalo-sync.timer";
inline const QTime defaultSyncTime(18, 0);

// The units' texts. folder and tool are escaped for systemd (a "%" doubled; the tool quoted).
QString syncServiceUnit(const QString &installationFolder, const QString &toolPath);
QString syncTimerUnit(QTime time);

// The user's systemd unit folder: <config folder>/systemd/user (inside BOVALO_SYSTEM_ROOT in tests).
QString userUnitFolder();

struct ScheduleState {
    bool on = false;
    QTime time = defaultSyncTime;
};
ScheduleState scheduleState();

// Writes the units through the durable save path and enables the timer ("systemctl --user"; the
// program named by BOVALO_SYSTEMCTL instead, for tests). Returns an empty text, else what went
// wrong, in German; the settings say "on" once the units are written.
QString switchScheduleOn(const QString &installationFolder, const QString &toolPath, QTime time);
// Disables the timer and removes the user's units. Returns an empty text, else what went wrong.
QString switchScheduleOff();

} // namespace bovalo::platform
