// The medium's Java runtime setup: makes sure a Java runtime that runs the batch client is
// installed, or tells plainly what to install. It has nothing to install itself, because the
// system's package manager provides the runtime.
#include "common/prompter.h"
#include "common/qtprompter.h"
#include "platform/javaruntime.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

namespace
{

// The register's batch client runs on Java 8 and later.
constexpr int neededVersion = bovalo::platform::oldestJavaForClient;

// The major version the launcher reports ("1.8.0_392" is 8, "17.0.9" is 17); 0 if unknown.
int javaVersion(const QString &launcher)
{
    QProcess java;
    java.setProcessChannelMode(QProcess::MergedChannels);
    java.start(launcher, {QStringLiteral("-version")});
    if (!java.waitForStarted(10000) || !java.waitForFinished(30000))
        return 0;
    static const QRegularExpression version(QStringLiteral("version \"(1\\.)?(\\d+)"));
    const QRegularExpressionMatch match = version.match(QString::fromLocal8Bit(java.readAll()));
    return match.hasMatch() ? match.captured(2).toInt() : 0;
}

} // namespace

int main(int argc, char **argv)
{
    bool silent = false;
    for (int i = 1; i < argc; ++i)
        silent = silent || qstrcmp(argv[i], "--silent") == 0;
    silent =
        silent || (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                   qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));

    const QString home = bovalo::platform::javaHome();
    const QString launcher = home.isEmpty() ? QString() : bovalo::platform::javaLauncher(home);
    const int version = launcher.isEmpty() || !QFileInfo(launcher).isExecutable() ? 0 : javaVersion(launcher);
    if (version >= neededVersion) {
        QTextStream(stdout) << "Java-Laufzeitumgebung " << version << " gefunden: " << launcher << '\n';
        return 0;
    }

    const QString found =
        version > 0 ? QStringLiteral("Gefunden wurde nur Java %1 (%2).\n\n").arg(version).arg(launcher)
                    : QStringLiteral("Auf diesem System wurde keine gefunden.\n\n");
    const QString text =
        QStringLiteral("Bovalo benötigt die Java-Laufzeitumgebung in Version %1 oder neuer. ")
            .arg(neededVersion) +
        found +
        QStringLiteral("Bitte installieren Sie sie mit der Paketverwaltung des Systems, "
                       "zum Beispiel mit:\n\n    sudo apt-get install default-jre-headless\n\n"
                       "Danach kann Bovalo Meldungen an HIT senden.");
    if (silent) {
        QTextStream(stderr) << text << '\n';
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Java-Laufzeitumgebung"));
    bovalo::QtPrompter prompter;
    bovalo::Prompter::install(&prompter);
    bovalo::showWarning(text);
    return 1;
}
