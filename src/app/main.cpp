#include "app/tmainform.h"
#include "common/qtprompter.h"
#include "platform/desktop.h"
#include "platform/language.h"
#include "reports/printactions.h"

#include <QApplication>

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
    // Every print command asks through the print dialog, the preview or a PDF file.
    bovalo::ensureWindowPrintSeam();

    bovalo::TMainForm mainForm;
    if (mainForm.startupFailed())
        return 0;
    mainForm.show();
    return app.exec();
}
