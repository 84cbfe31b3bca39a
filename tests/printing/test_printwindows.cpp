/*
 * Drives the stock register, card, stock report and premium list printing through their commands
 * and dialogs, and checks what reaches paper and what the user is told. A test writes records to
 * the farm's files, queues the answers it expects to give in the prompter, runs a command or
 * clicks a button, then reads the recorded print job from the seam. A window that a dialog would
 * open goes to a presenter callback instead, so the checks on it run inside the callback while the
 * dialog's click is still in progress. The fixture's today is 15.12.2026, and the expected default
 * dates follow from it.
 */
#include "eartag/lomcoder.h"
#include "printfixture.h"
#include "printing/printactions.h"
#include "printing/printcommands.h"
#include "printing/rowsmodel.h"
#include "printing/tbestandsbericht.h"
#include "printing/tpraemien.h"
#include "progresswatch.h"
#include "store/movementrecords.h"
#include "widgets.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include <cmath>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Reads the display texts row by row through the view's model, so the result is in the order
// currently shown and changes after a sort. Tests rely on this both to compare the order and to
// find the row of a given tag.
QStringList column(QTreeView *view, int c)
{
    QStringList texts;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        texts.append(view->model()->index(r, c).data().toString());
    return texts;
}

} // namespace

using StockRegisterCommand = PrintTest;

// The herd has 31 animals that stay and two with departure dates on either side of the fixture's
// today, so present-only mode must drop exactly one: 33 rows become 32. The same herd serves both
// modes, because the switch is set again before each print.
TEST_F(StockRegisterCommand, PrintsTheFarmsRegisterWithItsHead)
{
    QList<BestandRecord> herd;
    for (int i = 0; i < 31; ++i)
        herd.append(stockAnimal(earTag(i), QStringLiteral("01.01.2020"), 2, 1));
    // A departure dated today already counts as gone, so this is the one animal that present-only
    // mode leaves out.
    herd.append(stockAnimal(earTag(40), QStringLiteral("01.01.2020"), 1, 5, QStringLiteral("01.02.2020"),
                            QStringLiteral("15.12.2026"), 6)); // left today
    // A departure dated tomorrow still counts as present. Its date must therefore be on the second
    // page in both modes.
    herd.append(stockAnimal(earTag(41), QStringLiteral("01.01.2020"), 1, 5, QStringLiteral("01.02.2020"),
                            QStringLiteral("16.12.2026"), 6)); // leaves tomorrow
    writeStock(herd);
    seam.setCopies(2);

    // The rows value also serves as the highest number expected on the second page: 33 is found
    // and 34 is not, or 32 is found and 33 is not.
    struct Case {
        bool presentOnly;
        int rows;
    } cases[] = {{false, 33}, {true, 32}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.presentOnly);
        setPresentOnly(c.presentOnly);
        ASSERT_TRUE(runStockRegisterPrint(state, nullptr));
        EXPECT_EQ(seam.lastRequest().title, QStringLiteral("Bestandsverzeichnis"));
        EXPECT_TRUE(seam.lastRequest().landscape);
        // The copies are recorded as pages of the same job, so 2 copies times 3 pages give 6. Page
        // index 1 is thus the second register page of the first copy.
        ASSERT_EQ(seam.device().pageCount(), 6); // two copies of two register pages and the legend
        const RecordingDevice::Page &second = seam.device().page(1);
        ASSERT_TRUE(second.find(QStringLiteral("Hof Sonnenwiese (05 766 012 3456)")));
        // This has to be a fatal check, because the result of the same search is dereferenced
        // further down for its position.
        ASSERT_TRUE(second.find(QStringLiteral("15.12.2026")));
        EXPECT_TRUE(second.find(QString::number(c.rows)));
        EXPECT_FALSE(second.find(QString::number(c.rows + 1)));
        EXPECT_EQ(second.find(QStringLiteral("16.12.2026")) != nullptr, true);
        EXPECT_EQ(second.find(QStringLiteral("15.12.2026"))->y, 480 - 40); // only the head's date
    }
    // Cancelling is the user's own choice, so the command reports false without any message.
    seam.setCancel(true);
    EXPECT_FALSE(runStockRegisterPrint(state, nullptr));
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// Only present-only mode has to compare the departure date with today, so only there does an
// impossible date stop the command. The same record is printed in both modes to show the
// difference.
TEST_F(StockRegisterCommand, BadDepartureDateStopsBeforeTheDialog)
{
    writeStock(
        {stockAnimal(earTag(1), QStringLiteral("01.01.2020"), 2, 1, {}, QStringLiteral("31.02.2026"), 6)});
    setPresentOnly(true);
    // The answer is queued first because the message appears while the command is still running.
    // That pending() is back at 0 afterwards proves the message really came.
    prompter.answer(Prompter::Button::Ok, QStringLiteral("'31.02.2026' ist kein gültiges Datum."));
    EXPECT_FALSE(runStockRegisterPrint(state, nullptr));
    EXPECT_EQ(seam.jobs(), 0);
    EXPECT_EQ(prompter.pending(), 0);
    // Without present-only mode the date is printed as stored.
    setPresentOnly(false);
    EXPECT_TRUE(runStockRegisterPrint(state, nullptr));
    EXPECT_TRUE(seam.device().page(0).find(QStringLiteral("31.02.2026")));
}

// The stock register's rows and the stock report's list are gathered under a German progress
// dialog that offers "Abbrechen": through it the result is the one without it; a cancel prints and
// shows nothing, and the stock report's dialog stays open.
TEST_F(StockRegisterCommand, ProgressDialogBeforeThePrintDialogAndTheList)
{
    // Both animals are born in 2004 and have no departure, so both are in stock on the key date
    // 10.05.2005 used below, and the list must have 2 rows when nothing is cancelled.
    writeStock({stockAnimal(earTag(1), QStringLiteral("01.01.2004"), 2, 1),
                stockAnimal(earTag(2), QStringLiteral("02.01.2004"), 1, 1)});
    QWidget mainWindow;
    mainWindow.show();
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        // The job count runs on over both passes, so each pass compares with its own starting
        // value: one more job when the gathering finishes, none more when it is cancelled.
        const int jobs = seam.jobs();
        {
            // The inner block ends this watch before the second one is created, so the register's
            // progress text and the report's are checked separately.
            ProgressDialogWatch watch(cancel);
            EXPECT_EQ(runStockRegisterPrint(state, &mainWindow), !cancel);
            EXPECT_EQ(
                watch.shown(),
                QStringList{"Bestandsverzeichnis: Das Bestandsverzeichnis wird vorbereitet ... [Abbrechen]"});
        }
        EXPECT_EQ(seam.jobs(), jobs + (cancel ? 0 : 1));
        if (!cancel) {
            EXPECT_TRUE(seam.device().page(0).find(lomdisplay(earTag(2), "DE", true)));
        }

        TBestandsbericht dialog(state, {}, &mainWindow);
        child<QRadioButton>(dialog, "RadioButton2")->click();
        child<QDateEdit>(dialog, "DateTimePicker3")->setDate(QDate(2005, 5, 10));
        // The value -1 means that the presenter was never called. It differs from 0, which would
        // be a list that was shown without rows.
        int listed = -1;
        dialog.setListPresenter(
            [&](TBestandsliste &list) { listed = child<QTreeView>(list, "ListView1")->model()->rowCount(); });
        ProgressDialogWatch watch(cancel);
        child<QPushButton>(dialog, "BitBtn1")->click();
        EXPECT_EQ(watch.shown(),
                  QStringList{"Bestandsbericht: Der Bestand wird ausgewertet ... [Abbrechen]"});
        EXPECT_EQ(listed, cancel ? -1 : 2);
        // Zero is the result a QDialog starts with, so after a cancel this shows that the dialog
        // was not accepted.
        EXPECT_EQ(dialog.result(), cancel ? 0 : int(QDialog::Accepted));
        EXPECT_FALSE(ProgressDialogWatch::anyVisible());
    }
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// A movement card takes its job title from the card values, while an animal card has a fixed one:
// the same values with the title "Zugang" are printed as "Tierdaten" the second time.
TEST_F(StockRegisterCommand, CardsTakeTheirJobTitles)
{
    CardValues values;
    values.title = QStringLiteral("Zugang");
    values.values.insert(QStringLiteral("Ohrmarkennummer:"), QStringLiteral("DE 01 234 56789"));
    ASSERT_TRUE(runCardPrint(state, CardKind::Movement, values, nullptr));
    EXPECT_EQ(seam.lastRequest().title, QStringLiteral("Zugang"));
    EXPECT_FALSE(seam.lastRequest().landscape);
    EXPECT_TRUE(seam.device().page(0).find(QStringLiteral("Zugang")));
    EXPECT_TRUE(seam.device().page(0).find(QStringLiteral("DE 01 234 56789")));
    ASSERT_TRUE(runCardPrint(state, CardKind::Animal, values, nullptr));
    EXPECT_EQ(seam.lastRequest().title, QStringLiteral("Tierdaten"));
    EXPECT_TRUE(seam.device().page(0).find(QStringLiteral("Tierdaten nach HIT")));
}

using StockReportWindows = PrintTest;

// The two checks are met one after the other in the same open dialog: first the order of the
// dates, then the choice of sexes. The presenter's flag must stay false throughout, since a
// refused input may not lead to a list.
TEST_F(StockReportWindows, ValidationKeepsTheDialogOpen)
{
    TBestandsbericht dialog(state, {});
    dialog.show();
    auto *start = child<QDateEdit>(dialog, "DateTimePicker1");
    auto *end = child<QDateEdit>(dialog, "DateTimePicker2");
    auto *key = child<QDateEdit>(dialog, "DateTimePicker3");
    EXPECT_TRUE(child<QRadioButton>(dialog, "RadioButton1")->isChecked());
    EXPECT_EQ(start->date(), QDate(2026, 12, 15));
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(key->isEnabled());
    bool shown = false;
    dialog.setListPresenter([&](TBestandsliste &) { shown = true; });

    start->setDate(QDate(2026, 12, 2));
    end->setDate(QDate(2026, 12, 1));
    prompter.answer(Prompter::Button::Ok, QStringLiteral("Ungültiger Zeitraum"));
    child<QPushButton>(dialog, "BitBtn1")->click();
    // The focus goes to the end date, the field the user most likely has to correct, although
    // start was changed as well.
    EXPECT_EQ(dialog.focusWidget(), end);
    EXPECT_FALSE(shown);

    // Start and end on the same day form a valid period of one day. That lets the next click get
    // past the date check and reach the one for the sexes.
    end->setDate(QDate(2026, 12, 2));
    child<QCheckBox>(dialog, "CheckBox1")->setChecked(false);
    child<QCheckBox>(dialog, "CheckBox2")->setChecked(false);
    prompter.answer(Prompter::Button::Ok, QStringLiteral("Kein Geschlecht gewählt"));
    child<QPushButton>(dialog, "BitBtn1")->click();
    EXPECT_FALSE(shown);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(prompter.pending(), 0);
    EXPECT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(prompter.messages().at(0).kind, Prompter::Kind::Error);
}

// A day the month does not have is named, and the field keeps the focus with its date selected,
// so the next typing replaces it.
TEST_F(StockReportWindows, AnImpossibleTypedDateIsNamedAndKeepsTheFocus)
{
    TBestandsbericht dialog(state, {});
    dialog.show();
    dialog.activateWindow();
    // Qt gives a widget the keyboard focus only in an active window, so without this wait the
    // typed keys and the focus checks below would depend on timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    bool shown = false;
    dialog.setListPresenter([&](TBestandsliste &) { shown = true; });
    auto *start = child<QDateEdit>(dialog, "DateTimePicker1");
    auto *end = child<QDateEdit>(dialog, "DateTimePicker2");
    // A start early in 2020 keeps the period valid once the end is typed as 29.02.2020 at the
    // close of the test.
    start->setDate(QDate(2020, 1, 10));

    for (QDateEdit *field : {start, end}) {
        // The edit keeps its last valid date while the typed text is impossible, so the dialog
        // cannot notice the error from date() alone. The saved value proves that the bad text did
        // not silently become another day.
        const QDate before = field->date();
        field->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClicks(field, QStringLiteral("31022020"));
        prompter.answer(Prompter::Button::Ok, QStringLiteral("Das Datum 31.02.2020 gibt es nicht."));
        child<QPushButton>(dialog, "BitBtn1")->click();
        EXPECT_FALSE(shown);
        EXPECT_EQ(prompter.pending(), 0);
        EXPECT_EQ(field->date(), before);
        EXPECT_EQ(dialog.focusWidget(), field);
        // The line edit inside the date edit holds the visible text; the date edit itself offers
        // no selection to compare.
        auto *line = field->findChild<QLineEdit *>();
        EXPECT_EQ(line->selectedText(), line->text());
    }
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(prompter.messages()[0].kind, Prompter::Kind::Error);

    // Typed again, the date is taken.
    QTest::keyClicks(end, QStringLiteral("29022020"));
    // No clearing came before the typing, so it works only because the refused date was left
    // selected. 2020 is a leap year, which makes 29.02. a real day, and the message count stays at
    // 2.
    child<QPushButton>(dialog, "BitBtn1")->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(prompter.messages().size(), 2);
}

TEST_F(StockReportWindows, KeyDateListSortOpenAndPrint)
{
    QList<BestandRecord> herd;
    // Birth days run down from 28 to 1 and start over: i = 0 gives 28.01.2004, i = 27 gives
    // 01.01.2004 and i = 28 gives 28.01.2004 again. File order therefore differs from birth order,
    // and a missing sort would show.
    for (int i = 0; i < 46; ++i)
        herd.append(stockAnimal(
            earTag(i), QStringLiteral("%1.01.2004").arg(28 - i % 28, 2, 10, QLatin1Char('0')), i % 2 + 1, 1));
    // Arrival on the key date counts as present, while the next animal's departure on that day
    // counts as gone. So 46 animals plus this one make 47.
    herd.append(
        stockAnimal(earTag(50), QStringLiteral("01.01.2004"), 2, 5, QStringLiteral("10.05.2005"), {}));
    herd.append(
        stockAnimal(earTag(51), QStringLiteral("01.01.2004"), 2, 1, {}, QStringLiteral("10.05.2005"), 6));
    writeStock(herd);

    // The callback stands in for the main window, which decides whether it has data on a tag. It
    // is asked with the displayed form of the tag, so the comparison uses that form too.
    const QString known = lomdisplay(earTag(1), "DE", true);
    TBestandsbericht dialog(state, [&](const QString &tag) { return tag == known; });
    child<QRadioButton>(dialog, "RadioButton2")->click();
    EXPECT_TRUE(child<QDateEdit>(dialog, "DateTimePicker3")->isEnabled());
    EXPECT_FALSE(child<QDateEdit>(dialog, "DateTimePicker1")->isEnabled());
    child<QDateEdit>(dialog, "DateTimePicker3")->setDate(QDate(2005, 5, 10));
    bool shown = false;
    // A failed ASSERT in this callback leaves only the callback, not the test. The flag is set
    // first, so it tells that the list was presented, not that the checks in it were passed.
    dialog.setListPresenter([&](TBestandsliste &list) {
        shown = true;
        EXPECT_EQ(child<QLabel>(list, "Label1")->text(), QStringLiteral("Stand: 10.05.2005"));
        auto *view = child<QTreeView>(list, "ListView1");
        // The tester listens to the model until the callback ends, so sorting and selecting are
        // watched as well. In this mode it reports a broken model contract as a warning in the
        // log.
        QAbstractItemModelTester tester(view->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        ASSERT_EQ(view->model()->rowCount(), 47); // the one that left on the key date is gone
        EXPECT_EQ(column(view, 0).last(), lomdisplay(earTag(50), "DE", true)); // file order
        // Sorting by birth date, twice: ascending both times, dates as dates.
        list.ListView1ColumnClick(1);
        const QStringList once = column(view, 1);
        list.ListView1ColumnClick(1);
        EXPECT_EQ(column(view, 1), once);
        EXPECT_EQ(once.first(), QStringLiteral("01.01.2004"));
        EXPECT_EQ(once.last(), QStringLiteral("28.01.2004"));

        // Printing follows the shown order: 45 rows, then 1 on the second page.
        ASSERT_NO_FATAL_FAILURE(child<QPushButton>(list, "BitBtn7")->click());
        EXPECT_EQ(seam.lastRequest().title, QStringLiteral("Bestandsliste"));
        EXPECT_TRUE(seam.lastRequest().allowPageRange);
        ASSERT_EQ(seam.device().pageCount(), 2);
        for (int page = 0; page < 2; ++page) {
            // Each page names the farm and the key date it answers.
            const RecordingDevice::Page &p = seam.device().page(page);
            EXPECT_TRUE(p.find(QStringLiteral("Hof Sonnenwiese (05 766 012 3456)"))) << page;
            EXPECT_TRUE(p.find(QStringLiteral("Stand:")) && p.find(QStringLiteral("10.05.2005"))) << page;
        }
        // In file order the last row would be tag 50, born 01.01.2004, and that date would be on
        // the last page. Finding 28.01.2004 there and not 01.01.2004 proves that the print took
        // over the sort.
        EXPECT_TRUE(seam.device().page(1).find(QStringLiteral("28.01.2004")));
        // The list was not shown in this test, so isVisible() would be false in any case.
        // isVisibleTo() asks whether the label would appear along with the list.
        EXPECT_FALSE(child<QLabel>(list, "emptyLabel")->isVisibleTo(&list));
        EXPECT_FALSE(seam.device().page(1).find(QStringLiteral("01.01.2004")));

        // Opening an animal: the main window does not know the first one, knows the second.
        view->selectionModel()->select(view->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QString first = view->model()->index(0, 0).data().toString();
        // After the sort the first row was born on 01.01.2004 and the known tag 1 on 27.01.2004,
        // so with this herd the branch is taken. The refusal must leave the list open with its
        // result at 0.
        if (first != known) {
            prompter.answer(Prompter::Button::Ok,
                            QStringLiteral("Über dieses Tier liegen keine weiterführenden Daten vor !"));
            list.ListView1DblClick();
            EXPECT_EQ(list.result(), 0);
        }
        const QStringList tags = column(view, 0);
        // The row is looked up by its tag because sorting has moved it. ClearAndSelect drops the
        // earlier selection, so the double click finds just this animal.
        view->selectionModel()->select(view->model()->index(static_cast<int>(tags.indexOf(known)), 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list.ListView1DblClick();
        EXPECT_EQ(list.result(), QDialog::Accepted);
    });
    child<QPushButton>(dialog, "BitBtn1")->click();
    EXPECT_TRUE(shown);
    // Accepting the list from within the presenter also closes the dialog that opened it as
    // accepted.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.pending(), 0);
}

// A question no animal answers shows the empty list with a line saying so, and prints it so.
TEST_F(StockReportWindows, EmptyListSaysSoOnScreenAndOnPaper)
{
    // The only animal is born on 01.01.2004, after the key date 10.05.2003, so the stock is empty
    // although the file is not.
    writeStock({stockAnimal(earTag(1), QStringLiteral("01.01.2004"), 2, 1)});
    TBestandsbericht dialog(state, {});
    child<QRadioButton>(dialog, "RadioButton2")->click();
    child<QDateEdit>(dialog, "DateTimePicker3")->setDate(QDate(2003, 5, 10));
    bool shown = false;
    dialog.setListPresenter([&](TBestandsliste &list) {
        shown = true;
        // The label's isVisible() can be true only when its window is shown as well.
        list.show();
        EXPECT_EQ(child<QTreeView>(list, "ListView1")->model()->rowCount(), 0);
        auto *empty = child<QLabel>(list, "emptyLabel");
        EXPECT_TRUE(empty->isVisible());
        EXPECT_EQ(empty->text(), QStringLiteral("Keine Tiere im Bestand."));
        ASSERT_NO_FATAL_FAILURE(child<QPushButton>(list, "BitBtn7")->click());
        // An empty list still gives a page, with the key date on it, so the paper shows which
        // question had no result.
        ASSERT_EQ(seam.device().pageCount(), 1);
        EXPECT_TRUE(seam.device().page(0).find(QStringLiteral("Keine Tiere im Bestand.")));
        EXPECT_TRUE(seam.device().page(0).find(QStringLiteral("10.05.2003")));
    });
    child<QPushButton>(dialog, "BitBtn1")->click();
    EXPECT_TRUE(shown);
}

// Month 13 cannot be read as a date, and the whole report stops there instead of leaving the
// animal out. The message quotes the text as stored so that the record can be found.
TEST_F(StockReportWindows, BadStoredDateShowsNoList)
{
    writeStock({stockAnimal(earTag(1), QStringLiteral("01.13.2004"), 2, 1)});
    TBestandsbericht dialog(state, {});
    bool shown = false;
    dialog.setListPresenter([&](TBestandsliste &) { shown = true; });
    prompter.answer(Prompter::Button::Ok, QStringLiteral("'01.13.2004' ist kein gültiges Datum."));
    dialog.BitBtn1Click();
    EXPECT_FALSE(shown);
    EXPECT_EQ(prompter.pending(), 0);
}

using PremiumWindows = PrintTest;

// The default start lies 183 days back, on 15.06.2026; 190 days back is 08.06.2026 and brings the
// warning. Ok returns to the dialog, Ignore goes on with the same date, so the presenter's count
// goes from 0 to 1 only on the second click.
TEST_F(PremiumWindows, PeriodWarningsAnsweredOkOrIgnore)
{
    // Even without animals the selection window is presented once the warning is ignored.
    writeStock({});
    TPraemien dialog(state);
    auto *start = child<QDateEdit>(dialog, "DateTimePicker1");
    EXPECT_EQ(start->date(), QDate(2026, 12, 15).addDays(-183));
    int shown = 0;
    dialog.setSelectionPresenter([&](TPraemienerstellung &) { ++shown; });
    start->setDate(QDate(2026, 12, 15).addDays(-190));
    const QString halfYear = QStringLiteral("Das gewählte Datum liegt mehr als ein halbes Jahr zurück !");
    prompter.answer(Prompter::Button::Ok, halfYear);
    dialog.BitBtn1Click();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(prompter.messages().last().buttons, Prompter::Buttons::OkIgnore);
    EXPECT_EQ(prompter.messages().last().kind, Prompter::Kind::Warning);
    prompter.answer(Prompter::Button::Ignore, halfYear);
    dialog.BitBtn1Click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(PremiumWindows, SelectionEditingAndPrintedList)
{
    // A larger font, as many users choose, than the offscreen default: the columns follow it.
    const QFont usual = QApplication::font();
    QFont large = usual;
    large.setPointSizeF(usual.pointSizeF() * 1.5);
    QApplication::setFont(large);
    // The application font is shared by all tests in the process. The guard puts it back on every
    // way out, including a failed ASSERT; it refers to the saved font, which must therefore be
    // declared before it.
    const auto restoreFont = qScopeGuard([&usual] { QApplication::setFont(usual); });
    // A bull slaughtered with weight, a heifer that calved (a cow), a calf without end data.
    QList<BestandRecord> herd{
        stockAnimal(earTag(1), QStringLiteral("01.01.2025"), 1, 5, QStringLiteral("01.03.2025"),
                    QStringLiteral("01.10.2026"), 8),
        stockAnimal(earTag(2), QStringLiteral("01.01.2023"), 2, 1, QStringLiteral("01.01.2023"),
                    QStringLiteral("02.10.2026"), 8),
        stockAnimal(earTag(3), QStringLiteral("01.08.2026"), 2, 1, QStringLiteral("01.08.2026"),
                    QStringLiteral("03.10.2026"), 6),
    };
    writeStock(herd);
    VerbleibRecord bull;
    bull.LOM = earTag(1);
    bull.TIER_END = QStringLiteral("8");
    bull.DAT_END = QStringLiteral("02.10.2026");
    bull.SCHL_GEW = QStringLiteral("320.5");
    bull.SCHL_KAT = 3;
    // This record carries category 7 and no weight. The candidate's category is still expected to
    // be 3, because the calving below counts more than the stored category.
    VerbleibRecord heifer;
    heifer.LOM = earTag(2);
    heifer.TIER_END = QStringLiteral("8");
    heifer.DAT_END = QStringLiteral("03.10.2026");
    heifer.SCHL_KAT = 7;
    RecordFile<VerbleibRecord>(state.files.path(FarmFile::Ende14)).rebuild({bull, heifer});
    // The calving names tag 2 as the mother, and that link alone makes the heifer a cow. The calf,
    // tag 9, needs no stock record of its own.
    GeburtRecord calving;
    calving.LOM = earTag(9);
    calving.LOM_MUT = earTag(2);
    RecordFile<GeburtRecord>(state.files.path(FarmFile::Geburt15)).rebuild({calving});

    TPraemien dialog(state);
    // The departures in the stock file, 01.10. to 03.10.2026, all lie in this period, the bull's
    // on its very first day. The start is less than half a year back, so no warning has to be
    // answered.
    child<QDateEdit>(dialog, "DateTimePicker1")->setDate(QDate(2026, 10, 1));
    child<QDateEdit>(dialog, "DateTimePicker2")->setDate(QDate(2026, 12, 15));
    bool shown = false;
    dialog.setSelectionPresenter([&](TPraemienerstellung &window) {
        shown = true;
        window.show();
        auto *view = child<QTreeView>(window, "ListView1");
        auto *panel = child<QWidget>(window, "Panel1");
        // The panel edits the selected animal, so it stays hidden until a row is selected.
        EXPECT_FALSE(panel->isVisible());
        ASSERT_EQ(view->model()->rowCount(), 3);
        EXPECT_EQ(column(view, 3), (QStringList{"Schlachtung", "Schlachtung", "Abgang"}));
        EXPECT_EQ(column(view, 2), (QStringList{"männlich", "weiblich", "weiblich"}));
        // No column cuts its caption or a text ("Schlachtung", the departure date), and the list
        // shows every column whole.
        const QFontMetrics metrics = view->fontMetrics();
        int columnsWidth = 0;
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            QStringList texts = column(view, c);
            texts.append(view->model()->headerData(c, Qt::Horizontal).toString());
            for (const QString &text : std::as_const(texts))
                EXPECT_GT(view->columnWidth(c), metrics.horizontalAdvance(text))
                    << c << " " << text.toStdString();
            columnsWidth += view->columnWidth(c);
        }
        // The window was shown before, so the viewport has its real width. A sum of column widths
        // within it means that nothing has to be scrolled sideways.
        EXPECT_LE(columnsWidth, view->viewport()->width());
        QStringList checks;
        for (int r = 0; r < 3; ++r)
            checks.append(view->model()->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "x"
                                                                                                     : "-");
        // The two animals with a slaughter record start ticked; the calf, which has none, must be
        // ticked by the user.
        EXPECT_EQ(checks, (QStringList{"x", "x", "-"}));
        EXPECT_EQ(window.candidates().at(1).category, 3); // the cow rule beats "Färsenfleisch"

        // Selecting the calf shows the panel, no special premiums for a female.
        view->selectionModel()->select(view->model()->index(2, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_FALSE(child<QCheckBox>(window, "CheckBox2")->isEnabled());
        EXPECT_EQ(child<QComboBox>(window, "ComboBox1")->currentText(), QStringLiteral("Kalb"));
        EXPECT_EQ(child<QComboBox>(window, "ComboBox2")->currentIndex(), -1); // "Abgang" is no marketing form
        EXPECT_TRUE(child<QPlainTextEdit>(window, "Memo1")
                        ->toPlainText()
                        .endsWith(QStringLiteral(
                            "ES LIEGT KEINE MELDUNG ÜBER SCHLACHTUNG ODER EXPORT DES TIERES VOR !")));
        // Ticking the slaughter premium ticks the row; the marketing form is chosen by hand.
        child<QCheckBox>(window, "CheckBox1")->click();
        EXPECT_EQ(view->model()->index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_TRUE(window.candidates().at(2).slaughterPremium);
        auto *marketing = child<QComboBox>(window, "ComboBox2");
        // Setting the index from code does not emit activated(), which Qt sends only for a choice
        // by the user. The test emits it itself so that the window takes the choice over into the
        // candidate.
        marketing->setCurrentIndex(3);
        Q_EMIT marketing->activated(3);
        EXPECT_EQ(window.candidates().at(2).endKind, 9);

        // The bull: its premium boxes; a steer box turns it into a steer.
        view->selectionModel()->select(view->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        EXPECT_TRUE(child<QCheckBox>(window, "CheckBox2")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(window, "CheckBox2")->isEnabled());
        EXPECT_EQ(child<QComboBox>(window, "ComboBox1")->currentText(), QStringLiteral("Bulle"));
        // The boxes for bull and steer exclude each other, and the category follows them: this
        // click changes it from 1 to 2, and the bull box later changes it back to 1. Box, category
        // text and candidate have to agree after each click.
        child<QCheckBox>(window, "CheckBox3")->click();
        EXPECT_FALSE(child<QCheckBox>(window, "CheckBox2")->isChecked());
        EXPECT_EQ(child<QComboBox>(window, "ComboBox1")->currentText(), QStringLiteral("Ochse"));
        EXPECT_EQ(window.candidates().at(0).category, 2);
        EXPECT_FALSE(window.candidates().at(0).bullPremium);
        EXPECT_TRUE(window.candidates().at(0).steerPremium1);
        // ... and the bull box back into a bull.
        child<QCheckBox>(window, "CheckBox2")->click();
        EXPECT_FALSE(child<QCheckBox>(window, "CheckBox3")->isChecked());
        EXPECT_EQ(window.candidates().at(0).category, 1);
        EXPECT_FALSE(window.candidates().at(0).steerPremium1);

        // The cow's row unticked: not printed.
        view->model()->setData(view->model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        // The number set here must come out in the heading of the printed list as the number of
        // the application.
        child<QSpinBox>(window, "SpinEdit1")->setValue(4);
        // The warning comes up during the print click, so its answer has to be queued before it.
        prompter.answer(Prompter::Button::Ok, premiumListWarning());
        child<QPushButton>(window, "BitBtn1")->click();
        EXPECT_EQ(seam.lastRequest().title, QStringLiteral("Tierliste"));
        EXPECT_FALSE(seam.lastRequest().landscape);
        ASSERT_EQ(seam.device().pageCount(), 1);
        const RecordingDevice::Page &sheet = seam.device().page(0);
        EXPECT_TRUE(sheet.find(QStringLiteral("Tierliste zum Antrag Nummer 4 auf")));
        EXPECT_TRUE(sheet.find(QStringLiteral("Hof Sonnenwiese")));
        EXPECT_TRUE(sheet.find(lomdisplay(earTag(1), "DE", true)));
        EXPECT_FALSE(sheet.find(lomdisplay(earTag(2), "DE", true)));
        // The calf is on the sheet only because ticking its slaughter premium above also ticked
        // its row. Together with the missing cow this shows that the ticks at print time decide,
        // not the first selection.
        EXPECT_TRUE(sheet.find(lomdisplay(earTag(3), "DE", true)));
        EXPECT_TRUE(sheet.find(QStringLiteral("V")));
        EXPECT_TRUE(sheet.find(QStringLiteral("B")));
        EXPECT_EQ(window.result(), QDialog::Accepted);
    });
    dialog.BitBtn1Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(prompter.pending(), 0);
}
