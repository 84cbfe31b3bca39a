/*
 * Connects the window's print and report actions to the print commands and dialogs. Each entry
 * point first makes sure a print seam is installed, because the commands fetch theirs through
 * PrintSeam::instance(). The two direct prints also run inside a wrapper that turns file and
 * conversion errors into a message and a false result.
 */
#include "printing/printactions.h"

#include "common/ioerror.h"
#include "common/progresswindow.h"
#include "common/prompter.h"
#include "printing/printcommands.h"
#include "printing/printsource.h"
#include "printing/qtprintseam.h"
#include "printing/tbestandsbericht.h"
#include "printing/tpraemien.h"

namespace bovalo
{

void ensureWindowPrintSeam()
{
    // Static, because install() is given only the address and the seam must outlive this call. A
    // seam installed earlier stays in place.
    static QtPrintSeam seam;
    if (!PrintSeam::isInstalled())
        PrintSeam::install(&seam);
}

namespace
{

template <class F> bool reportingFailures(F f)
{
    try {
        return f();
    } catch (const IoError &error) {
        showError(error.message());
    } catch (const ConversionError &error) {
        showError(error.message());
    }
    // Both handlers end up here, so a reported failure looks like a cancelled print to the caller.
    // Exceptions of other types pass through.
    return false;
}

} // namespace

bool runCardPrint(const AppState &state, CardKind kind, const CardValues &values, QWidget *parent)
{
    ensureWindowPrintSeam();
    return reportingFailures([&] { return printCardCommand(state, kind, values, parent); });
}

bool runStockRegisterPrint(const AppState &state, QWidget *parent)
{
    ensureWindowPrintSeam();
    return reportingFailures([&] {
        StockRegisterDocument document;
        try {
            // Gathering the rows changes nothing, so it may be cancelled; the dialog is gone before
            // the print dialog asks.
            ProgressWindow progress(parent, QStringLiteral("Bestandsverzeichnis"),
                                    ProgressWindow::Cancel::Offered);
            document = prepareStockRegister(state, &progress);
        } catch (const JobCancelled &) {
            // Caught here, inside the wrapper, so that cancelling ends quietly without an error
            // message.
            return false;
        }
        return printStockRegisterDocument(document, parent);
    });
}

void openStockReport(const AppState &state, OpenAnimal openAnimal, QWidget *parent)
{
    ensureWindowPrintSeam();
    TBestandsbericht dialog(state, std::move(openAnimal), parent);
    dialog.exec();
}

void openPremiumApplication(const AppState &state, QWidget *parent)
{
    ensureWindowPrintSeam();
    TPraemien dialog(state, parent);
    dialog.exec();
}

} // namespace bovalo
