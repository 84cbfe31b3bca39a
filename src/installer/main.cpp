/*
 * Starts the installer in one of three ways: an unattended installation that returns its own exit
 * code, a usage message with exit code 2, or the wizard. The choice is made from the arguments
 * before any application object exists, because a QApplication needs a display and the silent path
 * has to run without one.
 */
#include "common/qtprompter.h"
#include "installer/silentinstall.h"
#include "installer/tinstall.h"
#include "platform/language.h"
#include "platform/locations.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    if (bovalo::installer::isSilentCommandLine(arguments)) {
        // No windows at all: an administrator's installation runs without a display.
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return bovalo::installer::installSilently(arguments, bovalo::platform::executableFolder(),
                                                  QDir::currentPath(), out, err);
    }
    const bool training = bovalo::installer::isTrainingWizardCommandLine(arguments);
    if (!arguments.isEmpty() && !training) {
        std::fputs(qPrintable(bovalo::installer::usageText()), stderr);
        return 2;
    }

    QApplication app(argc, argv);
    bovalo::platform::useGerman(app);
    QApplication::setApplicationName(QStringLiteral("Install"));
    QApplication::setApplicationDisplayName(QStringLiteral("Bovalo Installation"));
    // Declared before the wizard, so it is destroyed after it and outlasts the questions the
    // wizard asks.
    bovalo::QtPrompter prompter;
    bovalo::Prompter::install(&prompter);

    bovalo::TInstall wizard(bovalo::platform::executableFolder(), QDir::currentPath());
    wizard.setTraining(training);
    // On a free area of 1920 by 1040 at the origin, a 620 by 440 wizard moves to (959 - 309, 519 -
    // 219) = (650, 300).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        wizard.move(screen->availableGeometry().center() - wizard.rect().center());
    wizard.show();
    return app.exec();
}
