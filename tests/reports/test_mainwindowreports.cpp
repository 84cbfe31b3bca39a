/*
 * Runs the main window's report actions as a user would: a test writes a small farm, starts the
 * window on it and triggers a menu action or link label. Windows opened on the way are handled by
 * callbacks, given to the report window through setShowModal or registered with whenModal, so they
 * must be in place before the trigger. A callback clicks links or copies text into locals of the
 * test, and the checks after the trigger read those locals and the node, page and animal the main
 * window ended on.
 */
#include "app/tmainform.h"
#include "common/linklabel.h"
#include "farmfixture.h"
#include "messagerecords.h"
#include "reportfixture.h"
#include "scriptedprompter.h"
#include "widgets.h"

#include "printing/printseam.h"
#include "reports/searchhitmodel.h"
#include "reports/terfassung.h"
#include "reports/tmeldungen.h"
#include "reports/tmeldungsliste.h"
#include "reports/tsuchen.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Tags are stored as 15 digits, while windows and links show the last ten split 2-3-5 behind DE:
// 0123456789 becomes 01 234 56789.
const QString cow = QStringLiteral("276000123456789");      // DE 01 234 56789, on the farm
const QString calf = QStringLiteral("276000576601234");     // DE 05 766 01234, on the farm
const QString stranger = QStringLiteral("276000912345678"); // DE 09 123 45678, never on the farm

// The action is looked up by object name. Its enabled state is checked too, since an explicitly
// disabled action ignores trigger() and the test would then fail far from the cause.
QAction *menuAction(TMainForm &form, const char *name)
{
    auto *action = form.findChild<QAction *>(QLatin1String(name));
    EXPECT_NE(action, nullptr) << name;
    EXPECT_TRUE(action && action->isEnabled()) << name;
    return action;
}

// Starts the search for text in the one kind whose box is kept, every other box unticked.
void searchIn(TSuchen &dialog, QCheckBox *kept, const QString &text)
{
    dialog.Edit1->setText(text);
    for (QCheckBox *box : {dialog.CheckBox1, dialog.CheckBox2, dialog.CheckBox3, dialog.CheckBox4,
                           dialog.CheckBox5, dialog.CheckBox6})
        box->setChecked(box == kept);
    // click() runs the connected slots before it returns, so a handler for the result window has
    // to be registered before this helper is called.
    dialog.BitBtn1->click();
}

// A farm with two animals, a first registration whose mother is unknown here, births in the open
// and the archive file, an archive arrival, a group and the holders of the cow.
struct Farm : LindenauInstallation {
    Farm()
    {
        // TIER_EIN 3 puts the cow into the first registration report. The mother she names is not
        // in the stock file, which gives that report a link with no animal behind it.
        BestandRecord first = animal(cow, "01.02.2020");
        first.TIER_EIN = 3;
        first.LOM_MUTX = stranger;
        inst.write(1, "BESTAND14.DAT", QList<BestandRecord>{first, animal(calf, "03.04.2024")});
        // The order counts: the birth with status 2 is record 0 and the one with status 0 is
        // record 1, and the search test expects exactly these positions.
        inst.write(1, "GEBURT14.DAT",
                   QList<GeburtRecord>{birth(2, "03.04.2024", calf, cow), birth(0, "03.04.2024", calf, cow)});
        inst.write(1, "GEBURT15.DAT", QList<GeburtRecord>{birth(1, "03.04.2024", calf, cow)});
        inst.write(1, "ZUGANG15.DAT", QList<ZugangRecord>{movement<ZugangRecord>(1, "05.05.2020", cow)});
        inst.write(1, "GRUPPEN14.DAT", QList<GruppeRecord>{{QStringLiteral("Weide"), cow}});
        inst.write(1, "VBS14.DAT",
                   QList<VorbesitzerRecord>{test::previousHolder(
                       cow, QStringLiteral("01.02.2020"), QStringLiteral("05.05.2020"),
                       QStringLiteral("276034567890123"), QStringLiteral("Hof Brandt & Söhne"))});
    }
};

} // namespace

TEST(MainWindowReports, ReportLinksSelectTheAnimal)
{
    Farm farm;
    ScriptedPrompter prompter;
    StartedWindow w(farm.inst.options());
    // Starting on a node other than the animal page makes both outcomes visible: the dead link
    // must leave this node selected, the good link must leave it.
    w.form.selectNode(TreeNode::AusgangGeburt);

    bool shown = false;
    // The callback gets the dialog in place of a modal loop and shows it itself, because the
    // visibility checks below need a window that was really open.
    w.form.reportWindow().setShowModal([&](QDialog &dialog) {
        shown = true;
        auto &window = static_cast<TMeldungsliste &>(dialog);
        window.show();
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Ersterfassung"));
        // The answer is queued before the click that raises the message; pending() being 0 at the
        // end shows that the message was asked for.
        prompter.answer(Prompter::Button::Ok,
                        QStringLiteral("Über dieses Tier liegen keine weiterführenden Daten vor !"));
        clickLink(*window.HTMLViewer1, QStringLiteral("DE 09 123 45678"));
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(w.form.currentNode(), TreeNode::AusgangGeburt);
        clickLink(*window.HTMLViewer1, QStringLiteral("DE 01 234 56789"));
        EXPECT_FALSE(window.isVisible());
    });
    menuAction(w.form, "Ersterfassung1")->trigger();
    // Without this flag a callback that never ran would take its expectations with it unnoticed.
    EXPECT_TRUE(shown);
    EXPECT_EQ(prompter.pending(), 0);
    EXPECT_EQ(w.form.currentNode(), TreeNode::Tierdaten);
    EXPECT_EQ(w.form.currentPage(), QStringLiteral("Tierdetails"));
    EXPECT_EQ(w.form.selectedStockLom(), cow);
}

TEST(MainWindowReports, MessageReportThroughItsOptionDialog)
{
    Farm farm;
    ScriptedPrompter prompter;
    StartedWindow w(farm.inst.options());
    QString document;
    w.form.reportWindow().setShowModal([&](QDialog &dialog) {
        document = static_cast<TMeldungsliste &>(dialog).HTMLViewer1->toPlainText();
    });
    // Registered before the trigger, because the option dialog opens inside trigger() and the test
    // gets control back only after the report was shown.
    whenModal<TMeldungen>([](TMeldungen &dialog) {
        dialog.CheckBox1->setChecked(true);
        dialog.CheckBox3->setChecked(true);
        dialog.BitBtn1->click();
    });
    menuAction(w.form, "Meldungen1")->trigger();
    // The test leaves the period alone, so the heading shows the dates the dialog starts with. The
    // end date is also the day printed in the register comparison below.
    EXPECT_TRUE(document.contains(QStringLiteral("Meldungen vom 01.10.1999 bis 15.12.2026")));
    EXPECT_TRUE(document.contains(QStringLiteral("05.05.2020")));      // the arrival
    EXPECT_TRUE(document.contains(QStringLiteral("DE 05 766 01234"))); // the archive birth
}

TEST(MainWindowReports, SearchHitsOpenTheirRecords)
{
    Farm farm;
    ScriptedPrompter prompter;
    StartedWindow w(farm.inst.options());

    // First the open birth with status 0 (record 1): listed, so it opens and the result closes.
    bool resultsShown = false;
    // The handlers are nested because the result window opens from within the search dialog's own
    // click.
    whenModal<TSuchen>([&](TSuchen &dialog) {
        whenModal<TSuchergebnis>([&](TSuchergebnis &results) {
            resultsShown = true;
            auto *list = results.findChild<QListView *>(QStringLiteral("ListBox1"));
            QStringList lines;
            for (int r = 0; r < list->model()->rowCount(); ++r)
                lines.append(list->model()->index(r, 0).data().toString());
            // Three births carry the calf's tag: records 0 and 1 of the open file, then the one in
            // the archive file.
            ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
            // The open birth with status 2 is not listed by the main window: the window stays open.
            QRect row = list->visualRect(list->model()->index(0, 0));
            // Item views take mouse input on their viewport, and visualRect() is in viewport
            // coordinates, so the centre of the row can be used as it is.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
            EXPECT_TRUE(results.isVisible());
            row = list->visualRect(list->model()->index(1, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
            EXPECT_FALSE(results.isVisible());
        });
        // Without the blank this is 276000576601234, the calf's tag; the search must find it in
        // spite of the blank.
        searchIn(dialog, dialog.CheckBox1, QStringLiteral("2760005766 01234"));
    });
    menuAction(w.form, "Suchen1")->trigger();
    EXPECT_TRUE(resultsShown);
    EXPECT_EQ(w.form.currentNode(), TreeNode::AusgangGeburt);
    EXPECT_EQ(w.form.currentPage(), QStringLiteral("Geburtskarte"));
    // Records count from zero, so 1 is the second birth in GEBURT14, the one with status 0.
    EXPECT_EQ(w.form.shownRecordNumber(), 1);

    // A stock hit opens the animal, even in present-only mode's absence of a line read-back.
    whenModal<TSuchen>([&](TSuchen &dialog) {
        whenModal<TSuchergebnis>([&](TSuchergebnis &results) {
            ASSERT_EQ(results.model().rowCount(), 1);
            auto *list = results.findChild<QListView *>(QStringLiteral("ListBox1"));
            list->setCurrentIndex(list->model()->index(0, 0));
            results.ListBox1DblClick();
            EXPECT_FALSE(results.isVisible());
        });
        // Of the two animals only the calf was created with 03.04.2024, hence the single hit.
        searchIn(dialog, dialog.CheckBox6, QStringLiteral("03.04.2024|Holstein"));
    });
    menuAction(w.form, "Suchen1")->trigger();
    EXPECT_EQ(w.form.currentNode(), TreeNode::Tierdaten);
    EXPECT_EQ(w.form.selectedStockLom(), calf);
}

TEST(MainWindowReports, OriginAndWhereaboutsFromTheirLinksAndTheContextMenu)
{
    Farm farm;
    ScriptedPrompter prompter;
    StartedWindow w(farm.inst.options());
    ASSERT_TRUE(w.form.showAnimal(QStringLiteral("DE 01 234 56789")));

    QStringList seen;
    // Stores title and text as one string parted by a bar, so that startsWith() checks the title
    // and whole views can be compared. accept() ends the modal window; without it the click that
    // opened it would not return.
    auto look = [&](TErsterfassung &view) {
        seen.append(view.windowTitle() + QLatin1Char('|') + view.HTMLViewer1->toPlainText());
        view.accept();
    };
    whenModal<TErsterfassung>(look);
    w.form.findChild<LinkLabel *>(QStringLiteral("Label84"))->click();
    whenModal<TErsterfassung>(look);
    w.form.findChild<LinkLabel *>(QStringLiteral("Label63"))->click();
    whenModal<TErsterfassung>(look);
    menuAction(w.form, "BestPopupVerbleib")->trigger();
    // Stops here if a view did not open, since at() needs an index within the list.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen.at(0).startsWith(QStringLiteral("Herkunft|")));
    EXPECT_TRUE(seen.at(0).contains(QStringLiteral("Herkunft von DE 01 234 56789")));
    EXPECT_TRUE(seen.at(0).contains(QStringLiteral("Hof Brandt & Söhne")));
    EXPECT_TRUE(seen.at(1).startsWith(QStringLiteral("Verbleib|")));
    EXPECT_TRUE(seen.at(1).contains(QStringLiteral("Keine Eintragungen vorhanden")));
    EXPECT_EQ(seen.at(2), seen.at(1));

    // The arrival card of the archive offers "Herkunft" for its animal.
    w.form.selectNode(TreeNode::GesendetZugang);
    auto *origin = w.form.findChild<LinkLabel *>(QStringLiteral("Label92"));
    // isHidden() asks about the label itself, whereas isVisible() would also depend on its parents
    // being on screen.
    ASSERT_FALSE(origin->isHidden());
    whenModal<TErsterfassung>(look);
    origin->click();
    ASSERT_EQ(seen.size(), 4);
    // The only arrival in the archive is the cow's, so the card must give the same view as the
    // cow's own page did.
    EXPECT_EQ(seen.at(3), seen.at(0));
}

TEST(MainWindowReports, GroupReportNeedsAGroup)
{
    Farm farm;
    ScriptedPrompter prompter;
    StartedWindow w(farm.inst.options());
    w.form.selectNode(TreeNode::Gruppen);
    QString document;
    w.form.reportWindow().setShowModal([&](QDialog &dialog) {
        document = static_cast<TMeldungsliste &>(dialog).HTMLViewer1->toPlainText();
    });
    // The test selects no group itself, yet the report is for Weide, the only one on the farm:
    // opening the node leaves it selected.
    w.form.findChild<LinkLabel *>(QStringLiteral("Label109"))->click();
    EXPECT_TRUE(document.contains(QStringLiteral("Gruppenbericht für \"Weide\"")));
    EXPECT_TRUE(document.contains(QStringLiteral("DE 01 234 56789")));

    w.form.findChild<QTreeView *>(QStringLiteral("ListView1"))->clearSelection();
    document.clear();
    prompter.answer(Prompter::Button::Ok, QStringLiteral("Es wurde keine Gruppe gewählt"));
    // Calls the method itself, so the refusal is seen to come from it and not from the label. The
    // callback is still set, and the cleared text stays empty only if no report window opens.
    w.form.openGroupReport();
    EXPECT_TRUE(document.isEmpty());
    EXPECT_EQ(prompter.pending(), 0);
}

TEST(MainWindowReports, ConsistencyReportPrintsAsPdfAndItsLinksSelectTheAnimal)
{
    Farm farm;
    ScriptedPrompter prompter;
    StartedWindow w(farm.inst.options());
    const QString pdf = farm.env.path(QStringLiteral("abgleich.pdf"));
    PdfPrintSeam seam(pdf);
    // Declared after the seam and therefore destroyed before it, so the seam outlives its
    // registration.
    ScopedPrintSeam scoped(seam);

    bool shown = false;
    w.form.reportWindow().setShowModal([&](QDialog &dialog) {
        shown = true;
        auto &window = static_cast<TMeldungsliste &>(dialog);
        window.show();
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Abgleich mit dem Register"));
        window.BitBtn7->click();
        EXPECT_TRUE(window.isVisible());
        // The open birth of the calf links to the calf.
        clickLink(*window.HTMLViewer1, QStringLiteral("DE 05 766 01234"));
        EXPECT_FALSE(window.isVisible());
    });
    menuAction(w.form, "AbgleichRegister1")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.form.currentNode(), TreeNode::Tierdaten);
    EXPECT_EQ(w.form.selectedStockLom(), calf);

    ASSERT_EQ(seam.jobs(), 1);
    EXPECT_EQ(seam.lastRequest().title, QStringLiteral("Abgleich mit dem Register"));
    QProcess text;
    // The last argument "-" sends the text to standard output, and -layout keeps table columns on
    // one line. If the tool cannot be started, waitForFinished() returns false and the test stops
    // there.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("Abgleich mit dem Register am 15.12.2026")))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Keine Abweichungen, 1 offene Meldung")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Offene Meldungen")));
    // From 03.04.2024 to 03.04.2026 are 730 days and on to 15.12.2026 another 256, together 986.
    EXPECT_TRUE(printed.contains(QStringLiteral("986 Tage")));
}
