/*
 * Finds a Java home and works out which version it holds. The home comes from the environment or
 * from the search path; describeJava then reads the version text from the home's "release" file
 * and starts the launcher only when that yields nothing. The text is finally reduced to one
 * feature number, where 0 stands for unknown.
 */
#include "platform/javaruntime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace bovalo::platform
{

QString javaHome()
{
    const QString fromEnvironment = qEnvironmentVariable("JAVA_HOME");
    // A JAVA_HOME without an executable launcher is passed over, and PATH is searched instead.
    if (!fromEnvironment.isEmpty() && QFileInfo(javaLauncher(fromEnvironment)).isExecutable())
        return QDir::cleanPath(fromEnvironment);
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (onPath.isEmpty())
        return {};
    // <home>/bin/java
    const QString real = QFileInfo(onPath).canonicalFilePath();
    // For /opt/jdk/bin/java, dir() is /opt/jdk/bin; dropping the last section leaves /opt/jdk.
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

int javaFeatureVersion(const QString &version)
{
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = numbers.match(version.trimmed());
    if (!match.hasMatch())
        return 0;
    const int first = match.captured(1).toInt();
    // "1.8.0_402" captures 1 and 8 and gives 8; "17.0.9" gives 17. A bare "1" has no second number
    // and stays 1.
    if (first == 1 && !match.captured(2).isEmpty())
        return match.captured(2).toInt();
    return first;
}

namespace
{

QString versionFromRelease(const QString &home)
{
    QFile release(home + QStringLiteral("/release"));
    if (!release.open(QIODevice::ReadOnly))
        return {};
    // MultilineOption lets "^" match at the start of each line, as the entry need not be the first
    // one.
    static const QRegularExpression pattern(QStringLiteral("^JAVA_VERSION=\"?([^\"\\n]*)\"?"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(release.read(64 * 1024)));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// "java -version" prints e.g. 'openjdk version "17.0.9" 2023-10-17' or 'java version "1.7.0_80"'
// on its error output.
QString versionFromLauncher(const QString &launcher)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(launcher, {QStringLiteral("-version")}, QIODevice::ReadOnly);
    if (!process.waitForStarted(10000))
        return {};
    // Blocks the caller: up to 10 seconds for the start, 15 for the answer and 5 more after the
    // kill.
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    static const QRegularExpression pattern(QStringLiteral("version \"([^\"]+)\""));
    const QRegularExpressionMatch match = pattern.match(QString::fromLocal8Bit(process.readAll()));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

} // namespace

JavaRuntime describeJava(const QString &home)
{
    JavaRuntime runtime;
    runtime.home = home;
    if (home.isEmpty())
        return runtime;
    runtime.launcher = javaLauncher(home);
    runtime.launcherFound = QFileInfo(runtime.launcher).isExecutable();
    runtime.version = versionFromRelease(home);
    // Starting a process is slow, so it is only the fallback.
    if (runtime.version.isEmpty() && runtime.launcherFound)
        runtime.version = versionFromLauncher(runtime.launcher);
    runtime.feature = javaFeatureVersion(runtime.version);
    return runtime;
}

} // namespace bovalo::platform
