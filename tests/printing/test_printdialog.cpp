/*
 * Drives the print seam and the PDF writer through the choice dialog and Qt's own print dialog,
 * and checks what comes out: files on disk, page counts, copies handed to the renderer and
 * questions asked. print() blocks in a modal dialog, so the answers are queued on timers
 * beforehand; they run inside the dialog's event loop and click its buttons. Their lambdas capture
 * test locals by reference, which holds because print() does not return before the dialogs are
 * closed. Where a renderer notes its copies, 0 shows that nothing was drawn.
 */
#include "fakeprogress.h"
#include "printing/pagecanvas.h"
#include "printing/qtprintseam.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace bovalo;

namespace
{

// Answers the next modal print choice dialog once it shows.
void whenChoiceShows(std::function<void(PrintChoiceDialog &)> answer)
{
    // The zero timer fires when an event loop next runs, which is the modal loop print() enters.
    // So this has to be called right before print(); after it there would be no dialog left to
    // answer.
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<PrintChoiceDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

// Answers Qt's print dialog once it has shown, after the choice dialog.
void whenSystemDialogShows(std::function<void(QPrintDialog &)> answer)
{
    // A single shot will not do here: the choice dialog is still the active modal widget when this
    // is called, and the system dialog comes up only after it. The cast fails on the choice
    // dialog, so the timer just tries again 10 ms later.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the answer, since the answer may lead into another event loop in which a
        // further tick would answer twice. deleteLater because the running lambda, with its
        // captured answer, belongs to this timer's connection.
        poll->stop();
        poll->deleteLater();
        answer(*dialog);
    });
    poll->start(10);
}

int pagesIn(const QByteArray &pdf)
{
    // The character after the name matters: a bare "/Type /Page" would also match "/Type /Pages",
    // the node of the page tree, and count a two page file as three.
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                            pdf.count("/Type /Page "));
}

} // namespace

TEST(PrintDialog, PdfChoiceWritesEveryCopyAndCancelPrintsNothing)
{
    test::TestEnv env;
    QString asked;
    QtPrintSeam seam([&](QWidget *, const QString &title) {
        asked = title;
        return env.path(QStringLiteral("out.pdf"));
    });
    int rendered = 0;
    const PageRenderer render = [&](PageCanvas &canvas, int copies) {
        rendered = copies;
        // Copies are the renderer's job: a page break before every copy but the first, so 2 copies
        // make 2 pages with no blank one at the end.
        for (int copy = 0; copy < copies; ++copy) {
            if (copy > 0)
                canvas.newPage();
            canvas.text(1.5, 8, QStringLiteral("Geburtsmeldung"));
        }
    };

    whenChoiceShows([](PrintChoiceDialog &dialog) {
        EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("printButton"))->isEnabled(), true);
        EXPECT_NE(dialog.findChild<QPushButton *>(QStringLiteral("previewButton")), nullptr);
        dialog.findChild<QSpinBox *>(QStringLiteral("copies"))->setValue(2);
        dialog.findChild<QPushButton *>(QStringLiteral("pdfButton"))->click();
    });
    // Saved from a window of the main window: its status bar says where the file went.
    QMainWindow main;
    // Declared after main so that it is destroyed first and takes itself off its parent's list;
    // the other way round main would delete a widget that lives on the stack.
    QWidget window(&main, Qt::Dialog);
    EXPECT_TRUE(seam.print({QStringLiteral("Geburtsmeldung"), false, false}, render, &window));
    EXPECT_EQ(asked, QStringLiteral("Geburtsmeldung"));
    EXPECT_EQ(rendered, 2);
    EXPECT_EQ(main.statusBar()->currentMessage(),
              QStringLiteral("Die PDF-Datei wurde gespeichert: ") + env.path(QStringLiteral("out.pdf")));
    QFile pdf(env.path(QStringLiteral("out.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(pagesIn(bytes), 2);

    // Reset, or the 2 of the first run would hide whether this one drew.
    rendered = 0;
    whenChoiceShows([](PrintChoiceDialog &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    });
    EXPECT_FALSE(seam.print({QStringLiteral("Geburtsmeldung"), false, false}, render));
    EXPECT_EQ(rendered, 0);

    // The PDF route given up in the file dialog prints nothing either.
    QtPrintSeam giveUp([](QWidget *, const QString &) { return QString(); });
    whenChoiceShows([](PrintChoiceDialog &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("pdfButton"))->click();
    });
    EXPECT_FALSE(giveUp.print({QStringLiteral("Tierliste"), false, false}, render));
    EXPECT_EQ(rendered, 0);
}

// "Drucken..." leads to Qt's print dialog as the one further step: it offers no printing to a file,
// asks no second time for the copies (its printer holds the count chosen before) and offers page
// numbers only for documents that allow them.
TEST(PrintDialog, PrinterChoiceShowsQtsDialogWithoutCopiesOrPrintToFile)
{
    QtPrintSeam seam([](QWidget *, const QString &) { return QString(); });
    int rendered = 0;
    const PageRenderer render = [&](PageCanvas &, int copies) { rendered = copies; };
    for (const bool pageRange : {false, true}) {
        SCOPED_TRACE(pageRange);
        bool seen = false;
        whenChoiceShows([&](PrintChoiceDialog &dialog) {
            dialog.findChild<QSpinBox *>(QStringLiteral("copies"))->setValue(3);
            // The second answer is queued from within the first, before the click that closes the
            // choice dialog and leads on to Qt's.
            whenSystemDialogShows([&](QPrintDialog &system) {
                seen = true;
                EXPECT_EQ(system.objectName(), QStringLiteral("systemPrintDialog"));
                EXPECT_FALSE(system.testOption(QAbstractPrintDialog::PrintToFile));
                EXPECT_FALSE(system.testOption(QAbstractPrintDialog::PrintCollateCopies));
                EXPECT_EQ(system.testOption(QAbstractPrintDialog::PrintPageRange), pageRange);
                EXPECT_EQ(system.printer()->copyCount(), 3);
                // The copies box still exists and holds the 3, but both it and the label whose
                // buddy it is must be hidden.
                auto *copies = system.findChild<QSpinBox *>(QStringLiteral("copies"));
                ASSERT_NE(copies, nullptr);
                EXPECT_FALSE(copies->isVisible());
                EXPECT_EQ(copies->value(), 3);
                for (QLabel *label : system.findChildren<QLabel *>()) {
                    if (label->buddy() == copies) {
                        EXPECT_FALSE(label->isVisible());
                    }
                }
                if (auto *printers = system.findChild<QComboBox *>(QStringLiteral("printers"))) {
                    for (int i = 0; i < printers->count(); ++i)
                        EXPECT_FALSE(printers->itemText(i).contains(QStringLiteral("PDF"))) << i;
                }
                system.reject();
            });
            dialog.findChild<QPushButton *>(QStringLiteral("printButton"))->click();
        });
        EXPECT_FALSE(seam.print({QStringLiteral("Bestandsliste"), false, pageRange}, render));
        // The expectations above sit in a lambda; without this check they could be skipped
        // unnoticed if Qt's dialog never came up.
        EXPECT_TRUE(seen);
        EXPECT_EQ(rendered, 0);
    }
}

// Writing a PDF reports each page; a cancel at any page, also after the last one, leaves an
// existing file as it was, and a run to the end replaces it.
TEST(PrintDialog, PdfWritingReportsPagesAndACancelKeepsTheOldFile)
{
    test::TestEnv env;
    const QString path = env.writeFile(QStringLiteral("Bestandsliste.pdf"), "an older list");
    const PageRenderer threePages = [](PageCanvas &canvas, int) {
        for (int page = 0; page < 3; ++page) {
            if (page > 0)
                canvas.newPage();
            canvas.text(1.5, 8, QStringLiteral("Bestand"));
        }
    };
    const PrintRequest request{QStringLiteral("Bestandsliste"), false, true};
    // Cancelling at 1, 2 and 3 covers the first page, the middle and the moment after the last
    // page, when all is drawn but the old file is not yet replaced.
    for (int cancelAt = 1; cancelAt <= 3; ++cancelAt) {
        test::FakeProgress progress(cancelAt);
        EXPECT_THROW(writePdf(path, request, threePages, 1, &progress), JobCancelled) << cancelAt;
        ASSERT_EQ(progress.stages().size(), 1);
        EXPECT_EQ(progress.stages().first().done.size(), cancelAt);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("an older list")) << cancelAt;
    }
    test::FakeProgress progress;
    writePdf(path, request, threePages, 1, &progress);
    EXPECT_EQ(progress.stages().first().done, (QList<int>{1, 2, 3}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(pagesIn(file.readAll()), 3);
}

// "Drucken..." without a printer that can start: the print does not pass for done. The farmer is
// told in German and may save the document as a PDF file instead.
TEST(PrintDialog, APrintThatCannotStartIsSaidAndOffersThePdf)
{
    {
        // Only where no printer is set up, as on this test machine.
        QPrinter probe;
        // GTEST_SKIP returns from the whole test, not just from this block; with a real printer
        // the dialog accepted below would start a print.
        if (probe.isValid() && !probe.printerName().isEmpty())
            GTEST_SKIP() << "a printer is set up here: " << probe.printerName().toStdString();
    }
    test::TestEnv env;
    const QString pdf = env.path(QStringLiteral("statt.pdf"));
    QtPrintSeam seam([&](QWidget *, const QString &) { return pdf; });
    int rendered = 0;
    const PageRenderer render = [&](PageCanvas &canvas, int copies) {
        rendered = copies;
        canvas.text(1.5, 8, QStringLiteral("Bestandsliste"));
    };
    const QString question = printFailedText(QString());
    EXPECT_TRUE(question.startsWith(
        QStringLiteral("Das Dokument wurde nicht gedruckt. Es ist kein Drucker eingerichtet.")))
        << question.toStdString();
    // No has to come first: after that round pdf must not exist and rendered must still be 0, and
    // neither is reset. Yes first would leave the file and the 2 behind.
    for (const bool savePdf : {false, true}) {
        SCOPED_TRACE(savePdf);
        test::ScriptedPrompter prompter;
        prompter.answer(savePdf ? Prompter::Button::Yes : Prompter::Button::No, question);
        whenChoiceShows([](PrintChoiceDialog &dialog) {
            dialog.findChild<QSpinBox *>(QStringLiteral("copies"))->setValue(2);
            whenSystemDialogShows([](QPrintDialog &system) { system.accept(); });
            dialog.findChild<QPushButton *>(QStringLiteral("printButton"))->click();
        });
        EXPECT_EQ(seam.print({QStringLiteral("Bestandsliste"), false, false}, render), savePdf);
        EXPECT_EQ(prompter.pending(), 0);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages().first().buttons, Prompter::Buttons::YesNo);
        EXPECT_EQ(QFile::exists(pdf), savePdf);
        // On Yes the PDF is drawn with the 2 copies set in the choice dialog, without asking for
        // them again; on No the renderer is never called.
        EXPECT_EQ(rendered, savePdf ? 2 : 0);
    }
}
