/*
 * Drives the report, origin, whereabouts and search windows by clicks, typing and links, and
 * checks what they show, print and open. A modal window would block a test, so setShowModal and
 * setShowResults install a hook that receives the finished window, and many of the checks run
 * inside that call. Message boxes are answered by a ScriptedPrompter, whose answers are queued
 * before the step that raises the box. Printing goes to a seam set for the scope, which either
 * records pages or writes a PDF. The tests take 15.12.2026 as today.
 */
#include "messagerecords.h"
#include "progresswatch.h"
#include "reportfixture.h"
#include "scriptedprompter.h"
#include "widgets.h"

#include "common/clock.h"
#include "common/dates.h"
#include "common/printlayout.h"
#include "printing/printseam.h"
#include "printing/recordingdevice.h"
#include "reports/animaldocuments.h"
#include "reports/htmlreport.h"
#include "reports/searchhitmodel.h"
#include "reports/terfassung.h"
#include "reports/tmeldungen.h"
#include "reports/tmeldungsliste.h"
#include "reports/tsuchen.h"
#include "store/movementrecords.h"
#include "store/stockrecords.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

const QString tagA = QStringLiteral("276000123456789"); // DE 01 234 56789
const QString tagB = QStringLiteral("276000576601234"); // DE 05 766 01234
// Shown as DE 09 123 45678. It serves as a mother's tag and has no animal record of its own, so a
// link to it finds no animal.
const QString mother = QStringLiteral("276000912345678");

// A farm with an application state around it, as the main window hands it to the windows.
struct WindowFarm {
    ReportFarm farm;
    AppState state;
    // Farm number and folder stay unset, so a document that messageReport builds without a farm
    // name equals the one in the window.
    WindowFarm()
    {
        state.files = farm.files;
        state.breeds = testBreeds().entries();
    }
};

// Gives the reports one birth well inside the default period and one on its last day. The second
// is a copy of the first with another tag and date, so both have the same mother and breed.
void writeBirths(const ReportFarm &farm)
{
    GeburtRecord born;
    born.status = 1;
    born.LOM = tagA;
    born.LOM_MUT = mother;
    born.GEB_DATR = QStringLiteral("02.03.2020");
    born.RASSE = QStringLiteral("01");
    GeburtRecord today = born;
    today.LOM = tagB;
    today.GEB_DATR = dateText(Clock::instance().today());
    farm.write<GeburtRecord>(FarmFile::Geburt15, {born, today});
}

} // namespace

TEST(ReportWindow, OptionDialogDefaultsAndTheReportItStarts)
{
    WindowFarm w;
    writeBirths(w.farm);
    TMeldungsliste reports(w.state, {});
    QString shownTitle;
    QString shownDocument;
    int shown = 0;
    // Runs in place of the modal show. The window passes itself, already filled, which is what
    // makes the cast valid.
    reports.setShowModal([&](QDialog &dialog) {
        ++shown;
        auto &window = static_cast<TMeldungsliste &>(dialog);
        shownTitle = window.windowTitle();
        shownDocument = window.HTMLViewer1->toPlainText();
    });

    TMeldungen dialog(reports);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Meldungen"));
    EXPECT_EQ(dialog.DateTimePicker2->value(), QDateTime(QDate(1999, 10, 1), QTime(20, 50, 34)));
    // The start is a fixed day, the end is today. Both carry a time of day that takes part in the
    // comparison with the records' dates.
    EXPECT_EQ(dialog.DateTimePicker3->value(), QDateTime(QDate(2026, 12, 15), QTime(20, 51, 5)));
    for (const char *name : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"})
        EXPECT_FALSE(dialog.findChild<QCheckBox *>(QLatin1String(name))->isChecked()) << name;

    // Picking another day keeps the time of day.
    dialog.DateTimePicker2->setDate(QDate(2020, 3, 1));
    EXPECT_EQ(dialog.DateTimePicker2->value(), QDateTime(QDate(2020, 3, 1), QTime(20, 50, 34)));
    // A date is typed as in every other dialog, and keeps the time of day too.
    dialog.DateTimePicker2->setFocus();
    // With the old date selected, the typed text replaces it instead of being added to it.
    dialog.DateTimePicker2->selectAll();
    QTest::keyClicks(dialog.DateTimePicker2, QStringLiteral("07.04.2021"));
    EXPECT_EQ(dialog.DateTimePicker2->date(), QDate(2021, 4, 7));
    EXPECT_EQ(dialog.DateTimePicker2->value(), QDateTime(QDate(2021, 4, 7), QTime(20, 50, 34)));
    // Back to a start before the birth of 02.03.2020; from 07.04.2021 on, that birth would drop
    // out of the report.
    dialog.DateTimePicker2->setDate(QDate(2020, 3, 1));

    // Ticking this box alone gives births and no arrivals section. The click returns after the
    // report has been through the hook, so the results can be checked at once.
    dialog.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
    dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(shownTitle, QStringLiteral("Meldungen"));
    EXPECT_EQ(reports.title(), QStringLiteral("Meldungen"));
    EXPECT_TRUE(shownDocument.contains(QStringLiteral("Meldungen vom 01.03.2020 bis 15.12.2026")));
    EXPECT_TRUE(shownDocument.contains(QStringLiteral("DE 01 234 56789")));
    // Born today: listed, since the end value lies at 20:51 of today.
    EXPECT_TRUE(shownDocument.contains(QStringLiteral("DE 05 766 01234")));
    EXPECT_FALSE(shownDocument.contains(QStringLiteral("Zugänge")));
    EXPECT_FALSE(shownDocument.contains(QStringLiteral("Keine Meldungsart ausgewählt")));
}

// A report that takes a while shows its German progress dialog with "Abbrechen"; through it the
// window shows the same document as without it, and a cancel shows no window and no message.
TEST(ReportWindow, ProgressDialogLeavesTheReportAsItIsAndCancelShowsNothing)
{
    WindowFarm w;
    writeBirths(w.farm);
    ScriptedPrompter prompter;
    // The expected text is built outside the window and so without a progress dialog. It takes the
    // same five kinds and the same period as the call in the loop.
    MessageReportOptions options = MessageReportOptions::dialogDefaults();
    options.births = options.arrivals = options.departures = options.deaths = options.slaughters = true;
    const QString expected = html::documentText(messageReport(w.farm.files, testBreeds(), options));
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        QWidget mainWindow;
        mainWindow.show();
        TMeldungsliste reports(w.state, {}, &mainWindow);
        // A list and not a single text, so that a second showing would be noticed too.
        QStringList shownDocuments;
        reports.setShowModal([&](QDialog &dialog) {
            EXPECT_FALSE(ProgressDialogWatch::anyVisible()); // gone before the window shows
            shownDocuments.append(html::documentText(static_cast<TMeldungsliste &>(dialog).reportLines()));
        });
        // Has to exist before the report starts, since the progress dialog comes and goes within
        // the call below. With true it cancels that dialog.
        ProgressDialogWatch watch(cancel);
        const bool built =
            reports.ErstelleMeldungsListe(true, true, true, true, true, options.from, options.to);
        // The dialog appears in both rounds and is described by title, text and button. After a
        // cancel the call returns false and the hook is not reached.
        EXPECT_EQ(watch.shown(), QStringList{"Meldungen: Der Bericht wird erstellt ... [Abbrechen]"});
        EXPECT_FALSE(ProgressDialogWatch::anyVisible());
        EXPECT_EQ(built, !cancel);
        EXPECT_EQ(shownDocuments, cancel ? QStringList() : QStringList{expected});
        EXPECT_TRUE(prompter.messages().isEmpty());
    }
}

// OK with no kind ticked shows the report's heading and a line that no kind was chosen.
TEST(ReportWindow, NothingTickedSaysSo)
{
    WindowFarm w;
    TMeldungsliste reports(w.state, {});
    QString shownDocument;
    reports.setShowModal([&](QDialog &dialog) {
        shownDocument = static_cast<TMeldungsliste &>(dialog).HTMLViewer1->toPlainText();
    });
    TMeldungen dialog(reports);
    dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    QStringList lines;
    // The viewer's text may have space around a line. Trimmed, the notice has to match a whole
    // line and not just a part of one.
    for (const QString &line : shownDocument.split(QLatin1Char('\n')))
        lines.append(line.trimmed());
    EXPECT_TRUE(
        lines.contains(QStringLiteral("Keine Meldungsart ausgewählt: Bitte haken Sie Geburten, Abgänge, "
                                      "Zugänge, Verendungen/Hausschlachtungen oder Schlachtungen an.")))
        << shownDocument.toStdString();
    EXPECT_TRUE(shownDocument.contains(QStringLiteral("Meldungen vom 01.10.1999 bis 15.12.2026")));
}

// OK checks the period before it starts a report. A wrong one brings an error box and puts the
// focus on the end date, and the same dialog can then be corrected and confirmed.
TEST(ReportWindow, APeriodEndingBeforeItStartsIsRefused)
{
    WindowFarm w;
    TMeldungsliste reports(w.state, {});
    int shown = 0;
    reports.setShowModal([&](QDialog &) { ++shown; });
    ScriptedPrompter prompter;
    TMeldungen dialog(reports);
    dialog.show();
    dialog.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
    dialog.DateTimePicker2->setDate(QDate(2026, 12, 10));
    dialog.DateTimePicker3->setDate(QDate(2026, 12, 9));
    // Queued before the click, because the box is raised and answered within it. That pending() is
    // 0 afterwards shows that the box did appear.
    prompter.answer(Prompter::Button::Ok, QStringLiteral("Ungültiger Zeitraum"));
    dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(prompter.pending(), 0);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].kind, Prompter::Kind::Error);
    // A QDialog starts with result 0 and accepting would make it 1, so the refusal has not
    // accepted the dialog.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.focusWidget(), dialog.DateTimePicker3);

    // One day is a period: its start time lies before its end time.
    dialog.DateTimePicker3->setDate(QDate(2026, 12, 10));
    // The period now runs from 20:50:34 to 20:51:05 of 10.12.2026. These 31 seconds are enough for
    // the start to lie before the end.
    dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ReportWindow, CancelStartsNoReport)
{
    WindowFarm w;
    TMeldungsliste reports(w.state, {});
    int shown = 0;
    reports.setShowModal([&](QDialog &) { ++shown; });
    TMeldungen dialog(reports);
    // The dialog was given the report window, but it starts a report from OK alone, so the counter
    // in the hook stays at 0.
    dialog.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// A link hands its tag to the showAnimal hook, whose answer decides what follows: false brings the
// information box and leaves the report open, true closes the report as accepted.
TEST(ReportWindow, LinkClicksSelectTheAnimalOrSayThereIsNone)
{
    WindowFarm w;
    BestandRecord first;
    first.LOM = tagA;
    // The report lists the animal together with its mother, which gives one link that finds an
    // animal and one that does not.
    first.LOM_MUTX = mother;
    first.RASSE = QStringLiteral("01");
    first.TIER_EIN = 3;
    w.farm.write<BestandRecord>(FarmFile::Bestand14, {first});
    QStringList asked;
    MainWindowHooks hooks;
    // Stands in for the main window's animal list. The tag arrives in its displayed form and not
    // as the fifteen stored digits.
    hooks.showAnimal = [&](const QString &tag) {
        asked.append(tag);
        return tag == QStringLiteral("DE 01 234 56789");
    };

    ScriptedPrompter prompter;
    TMeldungsliste reports(w.state, hooks);
    // Starts as Rejected, so that Accepted at the end must come from the second link.
    QDialog::DialogCode closedWith = QDialog::Rejected;
    reports.setShowModal([&](QDialog &dialog) {
        auto &window = static_cast<TMeldungsliste &>(dialog);
        // The hook replaces the modal call, so the window has to be shown here before isVisible
        // can tell open from closed.
        window.show();
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Ersterfassung"));
        // The mother is not in the animal list: the information box, the window stays open.
        prompter.answer(Prompter::Button::Ok,
                        QStringLiteral("Über dieses Tier liegen keine weiterführenden Daten vor !"));
        clickLink(*window.HTMLViewer1, QStringLiteral("DE 09 123 45678"));
        EXPECT_EQ(prompter.messages().size(), 1);
        EXPECT_TRUE(window.isVisible());
        // The animal is listed: the main window shows it and the report closes.
        clickLink(*window.HTMLViewer1, QStringLiteral("DE 01 234 56789"));
        EXPECT_FALSE(window.isVisible());
        closedWith = static_cast<QDialog::DialogCode>(window.result());
    });
    EXPECT_TRUE(reports.ErstelleErsterfassungsListe());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("DE 09 123 45678"), QStringLiteral("DE 01 234 56789")}));
    EXPECT_EQ(closedWith, QDialog::Accepted);
    EXPECT_EQ(prompter.pending(), 0);
}

// One window object builds the reports in turn and takes a new title with each. A failed report
// returns false before the hook is reached, so the list of titles stays at three.
TEST(ReportWindow, EachReportHasItsTitleAndAFailedReadShowsNoWindow)
{
    WindowFarm w;
    TMeldungsliste reports(w.state, {});
    QStringList titles;
    reports.setShowModal([&](QDialog &dialog) { titles.append(dialog.windowTitle()); });
    EXPECT_TRUE(reports.ErstelleGruppenBericht(QStringLiteral("Weide")));
    EXPECT_TRUE(reports.ErstelleOhrmarkenSerienListe());
    EXPECT_TRUE(reports.ErstelleErsterfassungsListe());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Gruppenbericht"), QStringLiteral("Ohrmarkenserien"),
                                   QStringLiteral("Ersterfassung")}));
    // Reports without records still open and say that there is nothing. The viewer holds the last
    // one built, here the first registrations.
    EXPECT_TRUE(
        reports.HTMLViewer1->toPlainText().contains(QStringLiteral("Keine Ersterfassungsdaten vorhanden")));

    // The same report succeeded above on a readable file, so the failure now comes from the read.
    w.farm.makeUnreadable(FarmFile::Gruppen14);
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Ok);
    EXPECT_FALSE(reports.ErstelleGruppenBericht(QStringLiteral("Weide")));
    EXPECT_EQ(titles.size(), 3);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages().first().kind, Prompter::Kind::Error);

    // A breed code that is no number stops the report with the conversion message.
    BestandRecord odd;
    odd.LOM = tagA;
    odd.RASSE = QStringLiteral("?");
    odd.TIER_EIN = 3;
    w.farm.write<BestandRecord>(FarmFile::Bestand14, {odd});
    prompter.answer(Prompter::Button::Ok, QStringLiteral("'?' ist kein gültiger Integerwert"));
    EXPECT_FALSE(reports.ErstelleErsterfassungsListe());
    EXPECT_EQ(titles.size(), 3);
}

// Both copies go to the recorder in one job, so counting a text over its pages tells how often
// each copy holds it.
TEST(ReportWindow, PrintsTheWholeDocumentOncePerCopy)
{
    WindowFarm w;
    QList<GruppeRecord> members;
    // The tags run from 276000123400000 to 276000123400119; the last one is shown as DE 01 234
    // 00119.
    for (int i = 0; i < 120; ++i)
        members.append(
            {QStringLiteral("Weide"), QStringLiteral("2760001234%1").arg(i, 5, 10, QLatin1Char('0'))});
    w.farm.write<GruppeRecord>(FarmFile::Gruppen14, members);
    TMeldungsliste reports(w.state, {});
    RecordingPrintSeam seam;
    seam.setCopies(2);
    // In force until the end of the scope, so it has to be set before the hook below clicks the
    // print button.
    ScopedPrintSeam scoped(seam);
    reports.setShowModal(
        [](QDialog &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("BitBtn7"))->click(); });
    ASSERT_TRUE(reports.ErstelleGruppenBericht(QStringLiteral("Weide")));
    EXPECT_EQ(seam.jobs(), 1);
    EXPECT_EQ(seam.lastRequest().title, QStringLiteral("Gruppenbericht"));
    EXPECT_FALSE(seam.lastRequest().allowPageRange);
    const QList<RecordingDevice::Page> &pages = seam.device().pages();
    ASSERT_GE(pages.size(), 4); // 120 rows need more than one page; two copies
    // Copies of one document have equally many pages, so an odd total would mean a page lost or
    // added.
    ASSERT_EQ(pages.size() % 2, 0);
    QStringList all;
    for (const RecordingDevice::Page &page : pages)
        all += page.strings();
    const QString text = all.join(QLatin1Char(' '));
    // Found twice on four or more pages, so it is printed once per copy and not once per page. The
    // last member's tag shows that the end of the table is printed as well.
    EXPECT_EQ(text.count(QStringLiteral("Bovalo 1.83")), 2);
    EXPECT_EQ(text.count(QStringLiteral("DE 01 234 00119")), 2);
    EXPECT_TRUE(pages.first().strings().join(QLatin1Char(' ')).contains(QStringLiteral("Gruppenbericht")));
}

// Prints to a real PDF and measures it with pdftotext, because where the words land on the sheet
// is the point here, not just which words are printed.
TEST(ReportWindow, PrintedPagesKeepTwoCentimetreMargins)
{
    WindowFarm w;
    QList<GruppeRecord> members;
    for (int i = 0; i < 120; ++i)
        members.append(
            {QStringLiteral("Weide"), QStringLiteral("2760001234%1").arg(i, 5, 10, QLatin1Char('0'))});
    w.farm.write<GruppeRecord>(FarmFile::Gruppen14, members);
    const QString pdf = w.farm.env.path(QStringLiteral("gruppe.pdf"));
    PdfPrintSeam seam(pdf);
    ScopedPrintSeam scoped(seam);
    TMeldungsliste reports(w.state, {});
    reports.setShowModal(
        [](QDialog &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("BitBtn7"))->click(); });
    ASSERT_TRUE(reports.ErstelleGruppenBericht(QStringLiteral("Weide")));
    ASSERT_EQ(seam.jobs(), 1);

    // Word boxes in points of the A4 sheet (595 x 842); 2 cm are 56.7 points.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // This also fails when pdftotext is not installed, since the process then never starts.
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString boxes = QString::fromUtf8(text.readAllStandardOutput());
    // A page spans many lines, so the dot has to match line ends. The lazy match stops at the
    // first end of a page; a greedy one would take the whole file as one page.
    static const QRegularExpression page(QStringLiteral("<page [^>]*>(.*?)</page>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\""));
    int pages = 0;
    int words = 0;
    for (const QRegularExpressionMatch &p : page.globalMatch(boxes)) {
        ++pages;
        // Start values that the first word replaces, as 1000 lies beyond both sides of the sheet.
        // A page without words would keep 1000 on the left and fail the check.
        double left = 1000, top = 1000, right = 0, bottom = 0;
        for (const QRegularExpressionMatch &m : word.globalMatch(p.captured(1))) {
            ++words;
            left = qMin(left, m.captured(1).toDouble());
            top = qMin(top, m.captured(2).toDouble());
            right = qMax(right, m.captured(3).toDouble());
            bottom = qMax(bottom, m.captured(4).toDouble());
        }
        // The left edge is held from both sides, 53.7 to 59.7, because text starts at that margin.
        // The others are limits not to be crossed, 53.7 at the top, 538.3 on the right and 785.3
        // at the bottom, since a line or a page need not be full.
        EXPECT_NEAR(left, 56.7, 3.0) << pages;
        EXPECT_GE(top, 56.7 - 3.0) << pages;
        EXPECT_LE(right, 595.0 - 56.7) << pages;
        EXPECT_LE(bottom, 842.0 - 56.7) << pages;
    }
    EXPECT_GE(pages, 2);
    // A tag such as DE 01 234 00000 makes four words, so 120 rows give 480 and the headings have
    // to add more.
    EXPECT_GT(words, 120 * 4);
}

// Follows a stored record through the origin window and its print button into a PDF, then reads
// the text back. That works only if the page holds real text and not a picture of it.
TEST(ReportWindow, SavesTheDocumentAsPdf)
{
    WindowFarm w;
    w.farm.write<VorbesitzerRecord>(
        FarmFile::Vbs14,
        {test::previousHolder(tagA, QStringLiteral("01.01.2020"), QStringLiteral("02.02.2020"),
                              QStringLiteral("276012345678901"), QStringLiteral("Müller & Söhne"))});
    const QString pdf = w.farm.env.path(QStringLiteral("herkunft.pdf"));
    PdfPrintSeam seam(pdf);
    ScopedPrintSeam scoped(seam);

    // The tag is grouped differently from the display form, yet the printed heading has DE 01 234
    // 56789, so the window has to bring it into that form.
    THerkunft view(w.state, QStringLiteral("DE 01 234 567 89"));
    view.show();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Herkunft"));
    EXPECT_EQ(view.titleLabel->text(), QStringLiteral("Herkunft"));
    EXPECT_TRUE(view.HTMLViewer1->toPlainText().contains(QStringLiteral("Müller & Söhne")));
    view.BitBtn7->click();
    EXPECT_EQ(seam.jobs(), 1) << seam.error().toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("Herkunft von DE 01 234 56789"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Müller & Söhne"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("01.01.2020 bis 02.02.2020"))) << printed.toStdString();
}

TEST(AnimalViews, WhereaboutsViewBuildsItsDocumentWhenShown)
{
    WindowFarm w;
    VerbleibRecord end;
    end.LOM = tagA;
    end.TIER_END = QStringLiteral("8");
    end.DAT_END = QStringLiteral("03.03.2023");
    end.SCHL_KAT = 6;
    w.farm.write<VerbleibRecord>(FarmFile::Ende14, {end});
    TVerbleib view(w.state, QStringLiteral("DE 01 234 56789"));
    // The view has been constructed but not shown, so it has no document yet.
    EXPECT_TRUE(view.reportLines().isEmpty());
    view.show();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Verbleib"));
    const QString shown = view.HTMLViewer1->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Verbleib von DE 01 234 56789")));
    // The word is in no field of the record, so the view has to derive it from the codes stored
    // there.
    EXPECT_TRUE(shown.contains(QStringLiteral("Kuhfleisch")));
    EXPECT_EQ(html::documentText(view.reportLines()),
              html::documentText(whereaboutsDocument(w.farm.files, tagA)));

    // Rebuilt at every activation: a record written meanwhile shows up.
    view.hide();
    w.farm.write<VerbleibRecord>(FarmFile::Ende14, {});
    view.show();
    EXPECT_TRUE(view.HTMLViewer1->toPlainText().contains(QStringLiteral("Keine Eintragungen vorhanden")));

    // A file that cannot be read: the error, no document.
    w.farm.makeUnreadable(FarmFile::Nbs14);
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Ok);
    view.hide();
    view.show();
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(view.reportLines().isEmpty());
    EXPECT_TRUE(view.HTMLViewer1->toPlainText().isEmpty());
}

// Follows a search from the typed text to the opening of a hit. The openRecord hook receives the
// file and the record's number within it, and its answer decides whether the result window closes.
TEST(SearchWindows, HitsAndTheirOpening)
{
    WindowFarm w;
    GeburtRecord open;
    open.LOM = tagA;
    open.RASSE = QStringLiteral("01");
    open.GEB_DATR = QStringLiteral("02.03.2020");
    w.farm.write<GeburtRecord>(FarmFile::Geburt14, {open});
    GeburtRecord archived = open;
    archived.status = 1;
    GeburtRecord other = open;
    other.LOM = tagB;
    // The other animal goes first, so the match is record 1 of this file although it is the first
    // hit in it. A number counted over the hits would be 0 and fail below.
    w.farm.write<GeburtRecord>(FarmFile::Geburt15, {other, archived});
    BestandRecord animal;
    animal.LOM = tagA;
    animal.RASSE = QStringLiteral("01");
    // This record matches the text too and would be a third hit if the stock were searched.
    w.farm.write<BestandRecord>(FarmFile::Bestand14, {animal});

    QList<QPair<FarmFile, qsizetype>> opened;
    bool listed = false;
    MainWindowHooks hooks;
    // `listed` is captured by reference, so the test can change the answer while the result window
    // is open.
    hooks.openRecord = [&](FarmFile file, qsizetype number) {
        opened.append({file, number});
        return listed;
    };
    TSuchen dialog(w.state, hooks);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Suchen"));
    for (QCheckBox *check : dialog.findChildren<QCheckBox *>())
        EXPECT_TRUE(check->isChecked()) << check->objectName().toStdString();
    int shown = 0;
    dialog.setShowResults([&](TSuchergebnis &results) {
        ++shown;
        // The tester wants a changeable model while the window hands out a const one, hence the
        // cast. It reports inconsistencies of the model as warnings.
        QAbstractItemModelTester tester(const_cast<SearchHitModel *>(&results.model()),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        results.show();
        EXPECT_EQ(results.windowTitle(), QStringLiteral("Suchergebnis"));
        EXPECT_EQ(results.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                  QStringLiteral("\"56 789\""));
        auto *list = results.findChild<QListView *>(QStringLiteral("ListBox1"));
        // An ASSERT inside a lambda leaves just the lambda; the test itself goes on after the
        // click that started the search.
        ASSERT_EQ(list->model()->rowCount(), 2); // the stock is not searched
        EXPECT_TRUE(list->model()->index(0, 0).data().toString().startsWith(
            QStringLiteral("Geburt von DE 01 234 56789")));
        // Hit lines have fixed columns. The G at 149, counted from 0, tells the archived birth
        // from the open one.
        EXPECT_EQ(list->model()->index(1, 0).data().toString().mid(149, 2), QStringLiteral("G1"));

        // Nothing selected: nothing happens.
        results.ListBox1DblClick();
        EXPECT_TRUE(opened.isEmpty());
        // A hit the list does not show leaves the window open.
        const QRect second = list->visualRect(list->model()->index(1, 0));
        // The single click selects the row, as the first half of a real double click would. Both
        // together must open the record once.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.first(), (QPair<FarmFile, qsizetype>{FarmFile::Geburt15, 1}));
        EXPECT_TRUE(results.isVisible());
        // A listed one is opened and the window closes.
        listed = true;
        const QRect first = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
        EXPECT_EQ(opened.last(), (QPair<FarmFile, qsizetype>{FarmFile::Geburt14, 0}));
        EXPECT_FALSE(results.isVisible());
        EXPECT_EQ(results.result(), QDialog::Accepted);
    });
    dialog.findChild<QCheckBox *>(QStringLiteral("CheckBox6"))->setChecked(false);
    QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("Edit1")), QStringLiteral("56 789"));
    dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Runs several searches from one dialog and notes for each result window its row count and whether
// it says that it is empty.
TEST(SearchWindows, BlankTextShowsAnEmptyResultAndAFailedReadNone)
{
    WindowFarm w;
    GeburtRecord open;
    open.LOM = tagA;
    open.RASSE = QStringLiteral("01");
    w.farm.write<GeburtRecord>(FarmFile::Geburt14, {open});
    TSuchen dialog(w.state, {});
    QList<int> rows;
    QList<bool> saysEmpty;
    dialog.setShowResults([&](TSuchergebnis &results) {
        rows.append(results.model().rowCount());
        auto *empty = results.findChild<QLabel *>(QStringLiteral("emptyLabel"));
        // isHidden asks whether the label itself was hidden. isVisible would be false in each
        // case, because the hook never shows the result window.
        saysEmpty.append(empty && !empty->isHidden() &&
                         empty->text() == QStringLiteral("Keine Einträge gefunden."));
    });
    dialog.Edit1->setText(QStringLiteral("   "));
    dialog.BitBtn1Click();
    // Blank text finds nothing rather than everything, although there is a birth that could be
    // found.
    EXPECT_EQ(rows, QList<int>{0});
    // A text that is nowhere, and one that is found: only the empty result says so.
    dialog.Edit1->setText(QStringLiteral("99999"));
    dialog.BitBtn1Click();
    dialog.Edit1->setText(QStringLiteral("56789"));
    dialog.BitBtn1Click();
    EXPECT_EQ(rows, (QList<int>{0, 0, 1}));
    EXPECT_EQ(saysEmpty, (QList<bool>{true, true, false}));

    w.farm.makeUnreadable(FarmFile::Bestand14);
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Ok);
    // The text begins the tag of the open birth, whose file can still be read. One unreadable file
    // still withholds the whole result, so that a partial one is not taken for complete.
    dialog.Edit1->setText(QStringLiteral("2760"));
    dialog.BitBtn1Click();
    EXPECT_EQ(rows, (QList<int>{0, 0, 1})); // no result window after the failed read
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages().first().kind, Prompter::Kind::Error);
}

// A report of thousands of rows is shown a part at a time, with the way to the next and back; the
// window's lines, which printing and the PDF take, hold every row.
TEST(ReportWindow, ABigReportIsShownInParts)
{
    WindowFarm w;
    QList<ZugangRecord> arrivals;
    // Two full parts and 500 more rows make three parts. The counter goes into the tag, so row 0
    // is DE 01 230 00000 and row 2000 is DE 01 230 02000.
    for (int i = 0; i < 2 * TMeldungsliste::rowsPerPart + 500; ++i) {
        ZugangRecord in;
        in.status = StatusKnown;
        in.LOM = QStringLiteral("276000123%1").arg(i, 6, 10, QLatin1Char('0'));
        in.ZUGA_DAT = QStringLiteral("01.12.2026");
        arrivals.append(in);
    }
    w.farm.write<ZugangRecord>(FarmFile::Zugang15, arrivals);
    TMeldungsliste reports(w.state, {});
    QStringList seen;
    reports.setShowModal([&](QDialog &) {
        EXPECT_FALSE(reports.partLabel->isHidden());
        seen.append(reports.partLabel->text());
        EXPECT_FALSE(reports.previousPartButton->isEnabled());
        EXPECT_TRUE(reports.HTMLViewer1->toPlainText().contains(QStringLiteral("DE 01 230 00000")));
        // Row 2000 falls into the second part as long as rowsPerPart is above 1000 and not above
        // 2000. A change beyond that needs another tag here and below.
        EXPECT_FALSE(reports.HTMLViewer1->toPlainText().contains(QStringLiteral("DE 01 230 02000")));
        reports.nextPartButton->click();
        seen.append(reports.partLabel->text());
        // The second part starts in the middle of the section, so it has to repeat the heading for
        // its rows.
        EXPECT_TRUE(reports.HTMLViewer1->toPlainText().contains(QStringLiteral("Zugänge")));
        EXPECT_TRUE(reports.HTMLViewer1->toPlainText().contains(QStringLiteral("DE 01 230 02000")));
        reports.nextPartButton->click();
        seen.append(reports.partLabel->text());
        EXPECT_FALSE(reports.nextPartButton->isEnabled());
        reports.previousPartButton->click();
        // Going back from the last part leads to the second and not to the first.
        seen.append(reports.partLabel->text());
    });
    const MessageReportOptions o = MessageReportOptions::dialogDefaults();
    // The third flag picks the arrivals, as the first one further down picks the births.
    ASSERT_TRUE(reports.ErstelleMeldungsListe(false, false, true, false, false, o.from, o.to));
    EXPECT_EQ(seen, (QStringList{"Teil 1 von 3", "Teil 2 von 3", "Teil 3 von 3", "Teil 2 von 3"}));
    const QStringList lines = reports.reportLines();
    // Numbers below 10000 share the start DE 01 230 0, so each row's line is counted once. The
    // total covers the parts that are not on screen.
    EXPECT_EQ(std::count_if(lines.cbegin(), lines.cend(),
                            [](const QString &line) { return line.contains(QStringLiteral("DE 01 230 0")); }),
              arrivals.size());

    // A small report is one part, without the way through parts.
    writeBirths(w.farm);
    // A new hook is needed, since the old one expects three parts. The window is the same object,
    // so the label left from the big report has to be hidden again.
    reports.setShowModal([&](QDialog &) { EXPECT_TRUE(reports.partLabel->isHidden()); });
    ASSERT_TRUE(reports.ErstelleMeldungsListe(true, false, false, false, false, o.from, o.to));
}
