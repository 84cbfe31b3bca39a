/*
 * Lets the user choose where a document goes and sends it there. print() runs the choice dialog
 * and passes its copy count to one of three paths: printer, preview or PDF. Printer and preview
 * share preparePrinter() and renderOn(), while the PDF path goes through writePdf(); a printer
 * that does not start can lead on to the PDF path. The renderer draws every copy itself, so the
 * QPrinter's own copy count has to be back at 1 before any page is drawn.
 */
#include "printing/qtprintseam.h"

#include "common/ioerror.h"
#include "common/progresswindow.h"
#include "common/prompter.h"
#include "printing/pagecanvas.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

namespace bovalo
{

PrintChoiceDialog::PrintChoiceDialog(const QString &title, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintChoiceDialog"));
    setWindowTitle(QStringLiteral("Drucken"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("jobTitle"));
    layout->addWidget(heading);

    auto *copiesRow = new QGridLayout;
    auto *copiesLabel = new QLabel(QStringLiteral("Exemplare:"), this);
    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("copies"));
    // The lower bound keeps a zero from reaching the renderer as its number of copies.
    m_copies->setRange(1, 99);
    m_copies->setValue(1);
    copiesLabel->setBuddy(m_copies);
    copiesRow->addWidget(copiesLabel, 0, 0);
    copiesRow->addWidget(m_copies, 0, 1);
    layout->addLayout(copiesRow);

    auto addButton = [&](const QString &name, const QString &text, Choice choice) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        // The choice is captured by value because the click comes long after addButton's
        // parameters are gone.
        connect(button, &QPushButton::clicked, this, [this, choice] { choose(choice); });
        layout->addWidget(button);
        return button;
    };
    addButton(QStringLiteral("printButton"), QStringLiteral("&Drucken..."), Choice::Printer)
        ->setDefault(true);
    addButton(QStringLiteral("previewButton"), QStringLiteral("&Vorschau..."), Choice::Preview);
    addButton(QStringLiteral("pdfButton"), QStringLiteral("Als &PDF speichern..."), Choice::Pdf);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel);
}

int PrintChoiceDialog::copies() const
{
    return m_copies->value();
}

void PrintChoiceDialog::choose(Choice choice)
{
    // Stored before accept() ends exec(), so the caller can read it at once. Cancelling goes
    // through reject() and leaves the choice at None.
    m_choice = choice;
    accept();
}

void noteSaved(QWidget *parent, const QString &text)
{
    // The main window's status bar says it, without a box to click away.
    for (QWidget *widget = parent; widget; widget = widget->parentWidget()) {
        // The walk starts at parent itself and stops at the first main window. With a null parent,
        // or no main window above it, the text is dropped silently. The message stays for 15000
        // ms, that is 15 seconds.
        if (auto *main = qobject_cast<QMainWindow *>(widget)) {
            main->statusBar()->showMessage(text, 15000);
            return;
        }
    }
}

QString printFailedText(const QString &printerName)
{
    // A blank printer name is taken to mean that no printer is set up; otherwise the name goes
    // into the sentence as it is.
    const QString what =
        printerName.trimmed().isEmpty()
            ? QStringLiteral("Es ist kein Drucker eingerichtet.")
            : QStringLiteral("Der Drucker „%1“ ist nicht bereit oder nicht erreichbar.").arg(printerName);
    return QStringLiteral("Das Dokument wurde nicht gedruckt. ") + what +
           QStringLiteral("\nSoll es stattdessen als PDF-Datei gespeichert werden ?");
}

QtPrintSeam::QtPrintSeam()
    : QtPrintSeam([](QWidget *parent, const QString &title) {
          // The save dialog returns an empty string when the user cancels it, and toPdf() relies
          // on that. A replacement question has to answer the same way.
          return QFileDialog::getSaveFileName(parent, QStringLiteral("Als PDF speichern"),
                                              title + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
      })
{
}

QtPrintSeam::QtPrintSeam(PdfPathQuestion askPdfPath) : m_askPdfPath(std::move(askPdfPath)) {}

bool QtPrintSeam::print(const PrintRequest &request, const PageRenderer &render, QWidget *parent)
{
    PrintChoiceDialog choice(request.title, parent);
    if (choice.exec() != QDialog::Accepted)
        return false;
    switch (choice.choice()) {
    case PrintChoiceDialog::Choice::Printer:
        return toPrinter(request, render, choice.copies(), parent);
    case PrintChoiceDialog::Choice::Preview:
        return toPreview(request, render, choice.copies(), parent);
    case PrintChoiceDialog::Choice::Pdf:
        return toPdf(request, render, choice.copies(), parent);
    case PrintChoiceDialog::Choice::None:
        break;
    }
    return false;
}

namespace
{

void preparePrinter(QPrinter &printer, const PrintRequest &request)
{
    printer.setDocName(request.title);
    printer.setPageLayout(sheetLayout(request.landscape));
    // With full page off, the painter's origin is the corner of the printable area, so the margins
    // from sheetLayout() decide where the pages start on the paper.
    printer.setFullPage(false);
}

// Renders the pages; false when the printer could not be started (none set up, none reachable).
bool renderOn(QPrinter &printer, const PrintRequest &request, const PageRenderer &render, int copies,
              Progress *progress = nullptr)
{
    PageCanvas canvas(printer, request.landscape);
    // Pages handed to the printer cannot be taken back: printing shows its pages, without a cancel.
    canvas.setProgress(progress, false);
    // The range counts only if the request allows one and the dialog returned a first page. A
    // missing last page means a single page: from 3, to 0 prints page 3 alone. It has to be set
    // before the renderer draws.
    if (request.allowPageRange && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        canvas.setPageRange(printer.fromPage(), printer.toPage() > 0 ? printer.toPage() : printer.fromPage());
    if (!canvas.isActive())
        return false;
    render(canvas, copies);
    return true;
}

} // namespace

void prepareSystemPrintDialog(QPrintDialog &dialog, const PrintRequest &request)
{
    dialog.setObjectName(QStringLiteral("systemPrintDialog"));
    // Files are written through "Als PDF speichern" and the copies were chosen before: Qt's dialog
    // offers neither printing to a file nor collating.
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (request.allowPageRange)
        options |= QAbstractPrintDialog::PrintPageRange;
    // This replaces the whole option set, so whatever is not named here, such as printing to a
    // file, is switched off.
    dialog.setOptions(options);
    // Qt has no option for its copies field: it keeps the count chosen before (the printer's
    // copy count) and is hidden together with its label.
    if (auto *copies = dialog.findChild<QSpinBox *>(QStringLiteral("copies"))) {
        copies->setEnabled(false);
        copies->hide();
        for (QLabel *label : dialog.findChildren<QLabel *>()) {
            // The label is recognised by its buddy, the spin box it belongs to.
            if (label->buddy() == copies)
                label->hide();
        }
    }
}

bool QtPrintSeam::toPrinter(const PrintRequest &request, const PageRenderer &render, int copies,
                            QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, request);
    // Only presets the dialog; the count is taken back once the dialog has been accepted.
    printer.setCopyCount(copies);
    QPrintDialog dialog(&printer, parent);
    prepareSystemPrintDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The documents print their copies themselves (a copy may be more than one page).
    printer.setCopyCount(1);
    // The system dialog may have changed the orientation, but the canvas is built from the
    // request, so the printer is brought back in line with it.
    printer.setPageOrientation(request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    bool printed = false;
    {
        // The block closes the progress window before the question about a PDF file can appear.
        ProgressWindow progress(parent, QStringLiteral("Drucken"), ProgressWindow::Cancel::NotOffered);
        beginStage(&progress, QStringLiteral("Die Seiten werden gedruckt ..."), 0);
        printed = renderOn(printer, request, render, copies, &progress);
    }
    if (printed)
        return true;
    // A print that did not start is said, and the document can still be had as a PDF file.
    if (askYesNo(printFailedText(printer.printerName())))
        return toPdf(request, render, copies, parent);
    return false;
}

bool QtPrintSeam::toPreview(const PrintRequest &request, const PageRenderer &render, int copies,
                            QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, request);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("printPreview"));
    preview.setWindowTitle(QStringLiteral("Vorschau: ") + request.title);
    // The preview asks for its pages through this signal, possibly several times. Capturing by
    // reference works because exec() returns before the locals go out of scope.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *target) {
        // A count above 1 on the preview's printer wins over the one chosen before: 3 there and 2
        // chosen draws 3 copies, 1 there and 2 chosen draws 2. Resetting it to 1 keeps the printer
        // from multiplying them again.
        const int wanted = target->copyCount() > 1 ? target->copyCount() : copies;
        target->setCopyCount(1);
        renderOn(*target, request, render, wanted);
    });
    preview.exec();
    // Closing the preview counts as done, whether or not anything was printed from it.
    return true;
}

bool QtPrintSeam::toPdf(const PrintRequest &request, const PageRenderer &render, int copies, QWidget *parent)
{
    const QString path = m_askPdfPath(parent, request.title);
    if (path.isEmpty())
        return false;
    // The progress window lives inside the try block, so it is gone before an error box opens. A
    // cancel returns without a message, since the user asked for it.
    try {
        ProgressWindow progress(parent, QStringLiteral("Als PDF speichern"), ProgressWindow::Cancel::Offered);
        writePdf(path, request, render, copies, &progress);
    } catch (const JobCancelled &) {
        return false;
    } catch (const IoError &error) {
        showError(error.message());
        return false;
    }
    noteSaved(parent, QStringLiteral("Die PDF-Datei wurde gespeichert: ") + QDir::toNativeSeparators(path));
    return true;
}

} // namespace bovalo
