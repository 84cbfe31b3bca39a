#pragma once

#include "printing/printseam.h"

#include <QDialog>

#include <functional>

class QPrintDialog;
class QSpinBox;

namespace bovalo
{

// The window program's answer to a print command: a small dialog that leads to the system print
// dialog, to a print preview, or to saving the pages as a PDF file, so that every document can
// be had without a printer.
class PrintChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Choice { None, Printer, Preview, Pdf };

    PrintChoiceDialog(const QString &title, QWidget *parent = nullptr);
    Choice choice() const { return m_choice; }
    int copies() const;

private:
    void choose(Choice choice);

    Choice m_choice = Choice::None;
    QSpinBox *m_copies = nullptr;
};

// Sets Qt's print dialog up as the second step after the choice dialog: no printing to a file,
// no copies of its own (they were chosen already and are preset on its printer), page numbers only
// where the request allows them.
void prepareSystemPrintDialog(QPrintDialog &dialog, const PrintRequest &request);

// Tells in the status bar of the main window above parent that a file was saved.
void noteSaved(QWidget *parent, const QString &text);

// The question after a print that could not start: names the printer (or that none is set up)
// and offers the PDF file instead.
QString printFailedText(const QString &printerName);

class QtPrintSeam : public PrintSeam
{
public:
    // Asks for the PDF file name; the default shows the system's save dialog.
    using PdfPathQuestion = std::function<QString(QWidget *parent, const QString &title)>;

    QtPrintSeam();
    explicit QtPrintSeam(PdfPathQuestion askPdfPath);
    bool print(const PrintRequest &request, const PageRenderer &render, QWidget *parent = nullptr) override;

private:
    bool toPrinter(const PrintRequest &request, const PageRenderer &render, int copies, QWidget *parent);
    bool toPreview(const PrintRequest &request, const PageRenderer &render, int copies, QWidget *parent);
    bool toPdf(const PrintRequest &request, const PageRenderer &render, int copies, QWidget *parent);

    PdfPathQuestion m_askPdfPath;
};

} // namespace bovalo
