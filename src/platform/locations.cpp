/*
 * Derives the program's folders from one optional root taken from the environment. The root is
 * read anew on each call, so a change of the variable takes effect at once.
 */
#include "platform/locations.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace bovalo::platform
{

QString systemRoot()
{
    return QDir::fromNativeSeparators(qEnvironmentVariable("BOVALO_SYSTEM_ROOT"));
}

QString configFolder()
{
    const QString root = systemRoot();
    if (!root.isEmpty())
        return root + QStringLiteral("/etc");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString driveRoot()
{
    const QString root = systemRoot();
    return root.isEmpty() ? QDir::homePath() : root;
}

QString executableFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    // applicationDirPath() ends in a separator only for the root folder "/".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace bovalo::platform
