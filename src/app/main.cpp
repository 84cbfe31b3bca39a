#include "app/helppages.h"
#include "app/tmainform.h"
#include "app/windowhelp.h"
#include "barn/barnhost.h"
#include "common/helpopener.h"
#include "common/qtprompter.h"
#include "platform/desktop.h"
#include "platform/language.h"
#include "platform/shell.h"
#include "printing/printactions.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bovalo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Bovalo"));
    QApplication::setOrganizationName(QStringLiteral("Varnholt"));
    bovalo::platform::useGerman(app);

    bovalo::QtPrompter prompter;
    bovalo::Prompter::install(&prompter);
    bovalo::platform::installDesktopOpener();
    // The program runs in its installation folder; "Hilfe" in a box opens that box's page there,
    // or says why it cannot.
    bovalo::installHelpOpener([folder = QDir::currentPath()](int helpContext) {
        bovalo::platform::showHelpPage(folder, helpContext);
    });
    // "Hilfe" and F1 in every window open that window's page of the handbook.
    bovalo::WindowHelp windowHelp(
        [folder = QDir::currentPath()](const QString &window) { bovalo::showWindowHelp(folder, window); });
    windowHelp.install();
    // Every print command asks through the print dialog, the preview or a PDF file.
    bovalo::ensureWindowPrintSeam();

    bovalo::TMainForm mainForm;
    if (mainForm.startupFailed())
        return 0;
    // The barn page for the phones, when "Einstellungen" allows it, for as long as the window runs;
    // its entries go to the window's current farm.
    bovalo::barn::BarnHost barnHost([&mainForm] { return mainForm.state(); });
    bovalo::barn::BarnHost::install(&barnHost);
    if (const QString problem = barnHost.apply(bovalo::barn::barnSetting()); !problem.isEmpty())
        bovalo::showWarning(problem);
    mainForm.show();
    const int status = app.exec();
    bovalo::barn::BarnHost::install(nullptr);
    return status;
}
