/*
 * Stores settings in three files below the configuration folder: one for the installation, one for
 * the user and one shared INI file. The public functions pick the file and pass on to writeValue
 * and readValue, which open it afresh for each call, so no state is held in between. Values with a
 * fixed range or length are checked on reading too, because a file may hold anything.
 */
#include "platform/settings.h"

#include "platform/locations.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace bovalo::platform
{
namespace
{

// Default of the PIN key setting; files written with it stay readable on every installation
// that does not override it.
constexpr char defaultPinKey[] = "Tv8rLq";

bool writeValue(const QString &path, const QString &key, const QVariant &value)
{
    // A failure here is not reported at once; it shows in the checks below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings settings(path, QSettings::IniFormat);
    if (!settings.isWritable())
        return false;
    settings.setValue(key, value);
    // Forces the write now; without it status() could not tell whether the value reached the file.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QVariant readValue(const QString &path, const QString &key)
{
    // A missing file gives an invalid QVariant, which the text readers turn into an empty string.
    if (!QFileInfo::exists(path))
        return {};
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(key);
}

} // namespace

QString installationSettingsPath()
{
    return configFolder() + QStringLiteral("/Varnholt/Bovalo.conf");
}

QString sharedIniPath()
{
    return configFolder() + QStringLiteral("/tenvora.ini");
}

QString userSettingsPath()
{
    return configFolder() + QStringLiteral("/Varnholt/Bovalo-Benutzer.conf");
}

QVariant readUserValue(const QString &key)
{
    return readValue(userSettingsPath(), key);
}

bool writeUserValue(const QString &key, const QVariant &value)
{
    return writeValue(userSettingsPath(), key, value);
}

bool writeInstallationValue(const QString &name, const QString &value)
{
    return writeValue(installationSettingsPath(), name, value);
}

QString readInstallationValue(const QString &name)
{
    return readValue(installationSettingsPath(), name).toString();
}

bool writeSharedIniValue(const QString &section, const QString &key, const QString &value)
{
    // QSettings takes the part before the "/" as the section: "A/b" becomes b under [A].
    return writeValue(sharedIniPath(), section + QLatin1Char('/') + key, value);
}

QString readSharedIniValue(const QString &section, const QString &key)
{
    return readValue(sharedIniPath(), section + QLatin1Char('/') + key).toString();
}

QByteArray pinKey()
{
    const QString configured = readInstallationValue(QStringLiteral("PinKey"));
    // A value of another length is ignored and the default applies.
    if (configured.size() == 6)
        return configured.toLatin1();
    return QByteArray(defaultPinKey);
}

int reportingDeadlineDays()
{
    bool ok = false;
    const int days = readInstallationValue(QStringLiteral("Meldefrist")).trimmed().toInt(&ok);
    // A missing entry is empty text, which toInt rejects, so it also ends in the default.
    if (!ok || days < shortestReportingDeadline || days > longestReportingDeadline)
        return defaultReportingDeadline;
    return days;
}

bool setReportingDeadlineDays(int days)
{
    // Refused rather than clamped, so a stored value is one that reportingDeadlineDays accepts.
    if (days < shortestReportingDeadline || days > longestReportingDeadline)
        return false;
    return writeInstallationValue(QStringLiteral("Meldefrist"), QString::number(days));
}

QString shortPath(const QString &path)
{
    return path;
}

} // namespace bovalo::platform
