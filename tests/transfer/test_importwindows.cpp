/*
 * Runs importSilently for farm 1 on small semicolon-separated files dropped under Import/Weidlon
 * and Import/Holdi, then checks what was asked, what was stored and what stayed in the files.
 * Answers are queued on prompter, and actions on a dialog are registered with whenModal, before
 * the import is called, because the import waits inside those windows until they close. The number
 * it returns counts stored rows: a row dropped by cancelling or kept back by a write error does
 * not add to it. The last test replaces the scripted prompter with real message boxes.
 */
#include "common/progresswindow.h"
#include "common/qtprompter.h"
#include "progresswatch.h"
#include "transfer/importwindows.h"
#include "transferfixture.h"

#include <QDateEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

const QString weidlonQuestion = QStringLiteral(
    "Für diesen Betrieb liegen Meldungen aus Weidlon für Windows vor.\nSollen diese nun importiert werden ?");

class ImportWindowTest : public TransferTest
{
protected:
    // With cowM (DE 08 000 00001) in the stock, a departure of hers or a birth naming her as
    // mother passes the stock check. The other animals in these tests are not in the stock, which
    // is how a row is made to fail.
    ImportWindowTest() { put(FarmFile::Bestand14, QList<BestandRecord>{animal(cowM, "01.02.2018")}); }
};

} // namespace

TEST_F(ImportWindowTest, NothingToImportShowsNothing)
{
    QDir().mkpath(folder() + "/Import/Weidlon");
    // The number is 276 followed by 05 766 012 3456, the second farm, so the file exists but has
    // no row for the current farm 1. The import must then not even ask its question.
    dropFile("Holdi/Zugang.in", "BNR15;LOM;ZUGA_DAT\r\n276057660123456;DE 05 612 34567;01.12.2026\r\n");
    EXPECT_EQ(importSilently(state, nullptr), 0);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(ImportWindowTest, ARowThatPassesIsStoredWithoutItsDialog)
{
    dropFile("Weidlon/Zugang.in", "BNR15;LOM;ZUGA_DAT\r\n276012345678901;DE 05 612 34567;01.12.2026\r\n");
    prompter.answer(Prompter::Button::Yes, weidlonQuestion);
    // The counter is read first and compared by difference, so the check holds whatever was
    // counted earlier in the same process.
    const int before = importedMessageCount();
    EXPECT_EQ(importSilently(state, nullptr), 1);
    EXPECT_EQ(importedMessageCount(), before + 1);
    EXPECT_EQ(prompter.messages().first().buttons, Prompter::Buttons::YesNo);
    ASSERT_EQ(stored<ZugangRecord>(FarmFile::Zugang14).size(), 1);
    EXPECT_FALSE(importFileExists("Weidlon/Zugang.in"));
}

TEST_F(ImportWindowTest, AFailedCheckOpensTheDialogAndCancelDropsTheRow)
{
    // Row 1 names an animal that is not in the stock and fails; row 2 names cowM and passes.
    // Cancelling the first must not stop the second, and the file goes away because both rows are
    // then dealt with.
    dropFile("Weidlon/Abgang.in", "BNR15;LOM;ABGA_DAT\r\n"
                                  "276012345678901;DE 05 612 34567;01.12.2026\r\n"
                                  "276012345678901;DE 08 000 00001;02.12.2026\r\n");
    const QString notInStock = QStringLiteral("Es befindet sich kein Tier mit dieser Ohrmarke im Bestand !");
    // The answers are queued in the order in which the messages are expected: first the import
    // question, then the failed check.
    prompter.answer(Prompter::Button::Yes, weidlonQuestion).answer(Prompter::Button::Ok, notInStock);
    QString shown;
    whenModal([&](QDialog &dialog) {
        shown = dialog.windowTitle();
        dialog.findChild<QPushButton *>("BitBtn2")->click();
    });
    EXPECT_EQ(importSilently(state, nullptr), 1);
    EXPECT_EQ(shown, QStringLiteral("Abgang"));
    const QList<AbgangRecord> departures = stored<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(departures.size(), 1);
    EXPECT_EQ(departures.first().LOM, cowM);
    EXPECT_FALSE(importFileExists("Weidlon/Abgang.in"));
}

TEST_F(ImportWindowTest, IgnoreStoresTheRowAndOkInTheDialogStoresTheCorrection)
{
    // Both rows give the farm number without the leading 276 and still count as rows of farm 1.
    // Row 1 has a mother outside the stock, DE 09 134 56789; row 2 has cowM as mother but an empty
    // birth date. Each row therefore meets exactly one obstacle.
    dropFile("Holdi/Geburt.in", "BNR15;LOM;LOM_MUT;GEB_DATR;RASSE;GESCHL_R\r\n"
                                "012345678901;DE 01 234 56789;DE 09 134 56789;01.12.2026;01;2\r\n"
                                "012345678901;DE 05 612 34567;DE 08 000 00001;;01;1\r\n");
    const QString motherMissing = QStringLiteral("Diese Ohrmarke ist nicht im Tierbestand vorhanden !");
    const QString noDate = QStringLiteral(
        "Eine Geburtsmeldung enthält kein oder ein ungültiges Datum ! Sie kann nicht importiert werden.");
    prompter.answer(Prompter::Button::Yes)
        .answer(Prompter::Button::Ignore, motherMissing) // the mother is not in the stock: accepted
        .answer(Prompter::Button::Ok, noDate);           // the loaded dialog names the missing date
    // Only the second row opens the dialog, since Ignore lets the first through. The date set here
    // must appear in the stored record as 03.12.2026, while the calf's other values come from the
    // file.
    whenModal([&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Geburt"));
        dialog.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 12, 3));
        dialog.findChild<QPushButton *>("BitBtn1")->click();
    });
    EXPECT_EQ(importSilently(state, nullptr), 2);
    const QList<GeburtRecord> births = stored<GeburtRecord>(FarmFile::Geburt14);
    ASSERT_EQ(births.size(), 2);
    EXPECT_EQ(births.at(0).LOM, calfA);
    EXPECT_EQ(births.at(1).LOM, calfB);
    EXPECT_EQ(births.at(1).GEB_DATR, QStringLiteral("03.12.2026"));
    EXPECT_EQ(births.at(1).GESCHL_R, 1);
    EXPECT_FALSE(importFileExists("Holdi/Geburt.in"));
}

TEST_F(ImportWindowTest, AnIoErrorIsShownAndKeepsTheRowsNotStored)
{
    dropFile("Weidlon/Zugang.in", "BNR15;LOM;ZUGA_DAT\r\n276012345678901;DE 05 612 34567;01.12.2026\r\n");
    // The open arrivals cannot be written.
    QFile::remove(state.files.path(FarmFile::Zugang14));
    // A folder under the file's name makes writing the file fail. The file has to be removed
    // first, because mkpath cannot create a folder where a file exists.
    QDir().mkpath(state.files.path(FarmFile::Zugang14));
    prompter.answer(Prompter::Button::Yes).answer(Prompter::Button::Ok);
    EXPECT_EQ(importSilently(state, nullptr), 0);
    EXPECT_EQ(prompter.messages().last().kind, Prompter::Kind::Error);
    EXPECT_TRUE(importFile("Weidlon/Zugang.in").contains("DE 05 612 34567"));
}

// The question comes from the real message box while the import's progress stage is in place; the
// user reads it for longer than the progress dialog waits before it shows, then clicks "Ja". The
// progress dialog must not come up over the question, and the click must reach it.
TEST_F(ImportWindowTest, TheImportQuestionCanBeAnsweredWhileTheProgressStageWaits)
{
    dropFile("Weidlon/Zugang.in", "BNR15;LOM;ZUGA_DAT\r\n276012345678901;DE 05 612 34567;01.12.2026\r\n");
    QtPrompter boxes;
    // From here on questions open real message boxes, so nothing is answered from the script.
    Prompter::install(&boxes);
    QWidget window;
    window.resize(600, 400);
    window.show();
    window.activateWindow();

    // Waiting 400 ms beyond the progress dialog's own delay gives it time to appear if nothing
    // holds it back.
    const int readingMs = ProgressWindow::showAfter() + 400;
    QString asked;
    // Starts as true so that the test fails if the message box never opens and the callback below
    // does not run.
    bool progressOverQuestion = true;
    whenModal<QMessageBox>([&](QMessageBox &box) {
        asked = box.text();
        QElapsedTimer reading;
        reading.start();
        // qWait keeps the event loop running, so the timer of the progress dialog can fire during
        // the wait. A plain sleep would hold that timer up and the test would prove nothing.
        while (reading.elapsed() < readingMs)
            QTest::qWait(20);
        // Taken before the click, while the question is still open: no progress dialog may be
        // visible, and the box must be the active modal window.
        progressOverQuestion = ProgressDialogWatch::anyVisible() || QApplication::activeModalWidget() != &box;
        QAbstractButton *yes = nullptr;
        for (QAbstractButton *button : box.buttons()) {
            if (button->text() == QStringLiteral("Ja"))
                yes = button;
        }
        ASSERT_NE(yes, nullptr);
        // Through the window system, as a user's click: a blocked box does not get it.
        QTest::mouseClick(yes, Qt::LeftButton);
        // A box that ignored the click is closed here, as otherwise importSilently would wait for
        // an answer and the test would hang instead of failing.
        if (box.isVisible()) {
            ADD_FAILURE() << "the question did not take the click";
            box.reject();
        }
    });
    const int imported = importSilently(state, &window);
    // The fixture's prompter is put back before boxes, a local object, goes out of scope.
    Prompter::install(&prompter);

    // No-break spaces in the box's text are turned into plain ones first, so that only the wording
    // is compared.
    EXPECT_EQ(asked.replace(QChar(0x00a0), QLatin1Char(' ')), weidlonQuestion);
    EXPECT_FALSE(progressOverQuestion);
    EXPECT_EQ(imported, 1);
    EXPECT_EQ(stored<ZugangRecord>(FarmFile::Zugang14).size(), 1);
    EXPECT_FALSE(importFileExists("Weidlon/Zugang.in"));
}
