#include "app/tmainform.h"
#include "common/qtprompter.h"
#include "platform/desktop.h"
#include "reports/qtprintseam.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bovalo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Bovalo"));
    QApplication::setOrganizationName(QStringLiteral("Varnholt"));

    bovalo::QtPrompter prompter;
    bovalo::Prompter::install(&prompter);
    bovalo::platform::installDesktopOpener();
    // Printing asks where the pages go: the printer, a preview or a PDF file.
    bovalo::QtPrintSeam printSeam;
    bovalo::PrintSeam::install(&printSeam);

    bovalo::TMainForm mainForm;
    if (mainForm.startupFailed())
        return 0;
    mainForm.show();
    return app.exec();
}
