#include "platform/javaruntime.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace bovalo::platform
{

QString javaHome()
{
    const QString fromEnvironment = qEnvironmentVariable("JAVA_HOME");
    if (!fromEnvironment.isEmpty() && QFileInfo(javaLauncher(fromEnvironment)).isExecutable())
        return QDir::cleanPath(fromEnvironment);
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (onPath.isEmpty())
        return {};
    // <home>/bin/java
    const QString real = QFileInfo(onPath).canonicalFilePath();
    return QFileInfo(real).dir().absolutePath().section(QLatin1Char('/'), 0, -2);
}

QString javaLauncher(const QString &javaHome)
{
    return javaHome + QStringLiteral("/bin/java");
}

QString classPathSeparator()
{
    return QStringLiteral(":");
}

} // namespace bovalo::platform
