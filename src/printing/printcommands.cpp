/*
 * Gathers the data for each printed document and hands the installed print seam a job description
 * and a drawing callback. The seam supplies the canvas and the number of copies, and its result is
 * passed back unchanged. Farm data and page head are read before print() is called, so a read
 * error surfaces before the user is asked for anything.
 */
#include "printing/printcommands.h"

#include "common/dates.h"
#include "printing/pagecanvas.h"
#include "printing/printseam.h"
#include "printing/printsource.h"
#include "printing/stockregister.h"
#include "store/appstate.h"
#include "store/recordfile.h"

namespace bovalo
{

PageHeadTexts pageHeadTexts(const AppState &state)
{
    return {farmHeaderText(currentFarmRecord(state)), todayText()};
}

StockRegisterDocument prepareStockRegister(const AppState &state, Progress *progress)
{
    // The file is read completely before the rows are built. The progress pointer may be null, as
    // it is when printStockRegisterCommand calls this.
    const QList<BestandRecord> records =
        RecordFile<BestandRecord>(state.files.path(FarmFile::Bestand14)).readAll();
    return {stockRegisterEntries(records, presentOnlyMode(state), todayDate(), progress),
            pageHeadTexts(state)};
}

bool printStockRegisterDocument(const StockRegisterDocument &document, QWidget *parent)
{
    // The callback captures by reference, here and in the other commands, so it has to run before
    // print() returns.
    return PrintSeam::instance().print(
        {QStringLiteral("Bestandsverzeichnis"), true, false},
        [&](PageCanvas &canvas, int copies) {
            printStockRegister(canvas, document.entries, document.head, copies);
        },
        parent);
}

bool printStockRegisterCommand(const AppState &state, QWidget *parent)
{
    return printStockRegisterDocument(prepareStockRegister(state), parent);
}

bool printCardCommand(const AppState &state, CardKind kind, const CardValues &values, QWidget *parent)
{
    // Read once outside the callback: all copies carry the same farm and date.
    const PageHeadTexts head = pageHeadTexts(state);
    return PrintSeam::instance().print(
        {cardJobTitle(kind, values), false, false},
        [&](PageCanvas &canvas, int copies) { printCard(canvas, kind, values, head, copies); }, parent);
}

bool printStockListCommand(const AppState &state, const QString &heading, const QList<StockListRow> &rows,
                           QWidget *parent)
{
    // The list's page head leaves room for the farm's name beside its number.
    const PageHeadTexts head = pageHeadTexts(state);
    return PrintSeam::instance().print(
        {QStringLiteral("Bestandsliste"), false, true},
        [&](PageCanvas &canvas, int copies) { printStockList(canvas, rows, heading, head, copies); }, parent);
}

bool printPremiumListCommand(const AppState &state, const QList<PraemienRecord> &animals,
                             int applicationNumber, QWidget *parent)
{
    // With no animals there is no sheet to draw, so the command ends before the seam is asked; the
    // caller gets the same false as for a cancel.
    if (animals.isEmpty())
        return false;
    const BetriebRecord farm = currentFarmRecord(state);
    const PremiumApplication application{farm.NAME, farm.BNR15, applicationNumber};
    return PrintSeam::instance().print(
        {QStringLiteral("Tierliste"), false, false},
        [&](PageCanvas &canvas, int copies) { printPremiumList(canvas, animals, application, copies); },
        parent);
}

QString premiumListWarning()
{
    return QStringLiteral(
        "Bitte überprüfen Sie die erstellte Liste sorgfältig ! Für fehlende oder fehlerhafte "
        "Daten kann keine Haftung übernommen werden !");
}

} // namespace bovalo
