#pragma once

#include "printing/premiums.h"
#include "printing/printdocuments.h"
#include "printing/stocklist.h"

class QWidget;

// The print commands, the same for the main window and bovalo-tool: they read what they need,
// ask the installed print seam for the target and draw the document there. They return true when
// the document was printed and false when the user cancelled; a file that cannot be read throws
// IoError, a stored date that is no date ConversionError (before anything is asked).
namespace bovalo
{

struct AppState;

// The page head's texts: the main window's header text (farm name and number) and today.
PageHeadTexts pageHeadTexts(const AppState &state);

class Progress;

// The stock register's rows and page head, gathered before the print dialog is asked; the rows
// looked at are reported to progress (a cancel, JobCancelled, comes before anything is printed).
struct StockRegisterDocument {
    QStringList entries;
    PageHeadTexts head;
};
StockRegisterDocument prepareStockRegister(const AppState &state, Progress *progress = nullptr);
bool printStockRegisterDocument(const StockRegisterDocument &document, QWidget *parent = nullptr);
bool printStockRegisterCommand(const AppState &state, QWidget *parent = nullptr);
bool printCardCommand(const AppState &state, CardKind kind, const CardValues &values,
                      QWidget *parent = nullptr);
// The stock list under its heading (stockListHeading: the period or key date it answers).
bool printStockListCommand(const AppState &state, const QString &heading, const QList<StockListRow> &rows,
                           QWidget *parent = nullptr);
// Prints the animal list of the given animals (in their order) for the application number.
bool printPremiumListCommand(const AppState &state, const QList<PraemienRecord> &animals,
                             int applicationNumber, QWidget *parent = nullptr);

// The warning shown after the animal list was printed.
QString premiumListWarning();

} // namespace bovalo
