#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// The installation's machine-wide entries that other programs read (the installer looks for an
// existing installation there), and the program's own settings.
namespace bovalo::platform
{

// The installation key "Varnholt/Bovalo": string values such as "Version" and "Ort".
// Returns false when the key cannot be written (for example without the rights to).
bool writeInstallationValue(const QString &name, const QString &value);
QString readInstallationValue(const QString &name);

// The shared ini file "tenvora.ini" beside the installation key.
bool writeSharedIniValue(const QString &section, const QString &key, const QString &value);
QString readSharedIniValue(const QString &section, const QString &key);

// The six-character key that scrambles the stored register PINs. The same key must be used to
// write and read them; the installation setting "PinKey" overrides the built-in default.
QByteArray pinKey();

// The reporting deadline in days (setting "Meldefrist"): open messages whose event lies longer ago
// are pointed out. The default when the setting is missing or out of range.
inline constexpr int defaultReportingDeadline = 7;
inline constexpr int shortestReportingDeadline = 1;
inline constexpr int longestReportingDeadline = 99;
int reportingDeadlineDays();
// Stores it; false when the value is out of range or the settings cannot be written.
bool setReportingDeadlineDays(int days);

// The short (8.3) form of a path; paths have only one form here.
QString shortPath(const QString &path);

QString installationSettingsPath();
QString sharedIniPath();

// The user's own settings (how the windows were left: sizes, places, splitters, column widths),
// in the same folder as the installation key; on Windows the user's part of the registry.
QString userSettingsPath();
QVariant readUserValue(const QString &key);
// False when the settings cannot be written; a window is then simply not remembered.
bool writeUserValue(const QString &key, const QVariant &value);

} // namespace bovalo::platform
