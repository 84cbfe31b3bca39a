/*
 * Clicks the print links and menu entries of the main window and checks what reaches printing. The
 * fixture writes a small farm to disk and installs a recording seam before the form is built, so a
 * print ends as recorded pages. The card test selects a tree node, clicks its link and reads the
 * job's title and the captions with their values off the page. The two report entries open modal
 * dialogs of their own, which are answered from a timer.
 */
#include "../app/farmfixture.h"
#include "app/tmainform.h"
#include "common/linklabel.h"
#include "devicepixels.h"
#include "printing/printseam.h"
#include "printing/recordingdevice.h"
#include "printing/tbestandsbericht.h"
#include "printing/tpraemien.h"
#include "scriptedprompter.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// The value printed under a caption of the card: same column, 0.3 cm lower.
QString valueUnder(const RecordingDevice::Page &page, const QString &caption)
{
    // The 30 below is 0.3 cm at 100 pixels to the centimetre. A missing caption or value comes
    // back as a text in angle brackets, so a failed comparison tells which of the two was lacking.
    const RecordingDevice::Text *captionText = page.find(caption);
    if (!captionText)
        return QStringLiteral("<no caption>");
    for (const RecordingDevice::Text &t : page.texts) {
        if (t.x == captionText->x && t.y == captionText->y + 30)
            return t.text;
    }
    return QStringLiteral("<no value>");
}

struct PrintingWindow : ::testing::Test {
    PrintingWindow() : inst(env)
    {
        inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
        // The first argument sets the state shown on the card: 0 appears as "wird gesendet" under
        // the outgoing node, 1 for the arrival below as "erfolgreich gesendet" under the sent one.
        inst.write(1, "GEBURT14.DAT",
                   QList<GeburtRecord>{birth(0, "05.11.2026", "276000123456789", "276000987654321")});
        inst.write(1, "ZUGANG15.DAT",
                   QList<ZugangRecord>{movement<ZugangRecord>(1, "03.11.2026", "276000111111111")});
        SchlachtungRecord slaughter = movement<SchlachtungRecord>(0, "04.11.2026", "276000111111111");
        slaughter.SCHL_GEW = "452.5";
        slaughter.SCHL_KAT = 3;
        inst.write(1, "SCHLACHTUN14.DAT", QList<SchlachtungRecord>{slaughter});
        // Carries the number of the mother in the birth record. It is the only animal in stock,
        // which is why the register later comes to one page and its legend.
        BestandRecord cow = animal("276000987654321", "01.02.2020");
        cow.LOM_A = "DE 0123";
        inst.write(1, "BESTAND14.DAT", QList<BestandRecord>{cow});
    }

    // The order of the members counts: inst is built from env, and installed refers to seam, so
    // each has to come after what it uses. At the end installed goes first, while seam is still
    // alive.
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst;
    RecordingPrintSeam seam;
    ScopedPrintSeam installed{seam};
};

} // namespace

TEST_F(PrintingWindow, DruckenLinksPrintTheShownCard)
{
    TMainForm form(inst.options());
    ASSERT_FALSE(form.startupFailed());
    form.firstActivation();

    struct Case {
        TreeNode node;
        const char *link;
        const char *jobTitle;
        QList<std::pair<const char *, const char *>> values;
    } cases[] = {
        {TreeNode::AusgangGeburt,
         "Label70",
         "Geburtsmeldung",
         {{"Ohrmarkennummer des Kalbes:", "DE 01 234 56789"},
          {"Ohrmarkennummer der Mutter:", "DE 09 876 54321"},
          {"Rasse des Kalbes:", "Holstein-Schwarzbunt"},
          {"Geschlecht:", "weiblich"},
          {"Status:", "wird gesendet"},
          {"Eingabedatum:", "01.12.2026"}}},
        {TreeNode::GesendetZugang,
         "Label87",
         "Zugang",
         {{"Ohrmarkennummer:", "DE 01 111 11111"},
          {"Datum:", "03.11.2026"},
          {"Status:", "erfolgreich gesendet"}}},
        {TreeNode::AusgangSchlachtung,
         "Label89",
         "Schlachtungsmeldung",
         {{"Schlachtdatum:", "04.11.2026"},
          {"Kategorie:", "Jungbullenfleisch"},
          {"Schlachtgewicht:", "452.5 KG"},
          {"Lebendgewicht:", "Keine Angabe"}}},
        {TreeNode::Tierdaten,
         "Label64",
         "Tierdaten",
         {{"Ohrmarkennummer:", "DE 09 876 54321"},
          {"alte Ohrmarke:", "DE 0123"},
          {"Geburtsdatum:", "01.02.2020"},
          {"Ursprungsland:", "Deutschland"},
          {"Zugangsart:", "Geburt"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.jobTitle);
        // The links print the card on view, so the node has to be selected first.
        form.selectNode(c.node);
        auto *link = form.findChild<LinkLabel *>(QString::fromLatin1(c.link));
        ASSERT_NE(link, nullptr);
        EXPECT_TRUE(link->isEnabled());
        // The job count runs on over the rounds, hence the comparison with its value before the
        // click. device() holds the latest job alone, so one page is expected each time.
        const int jobs = seam.jobs();
        link->click();
        ASSERT_EQ(seam.jobs(), jobs + 1);
        EXPECT_EQ(seam.lastRequest().title, QString::fromUtf8(c.jobTitle));
        ASSERT_EQ(seam.device().pageCount(), 1);
        const RecordingDevice::Page &page = seam.device().page(0);
        EXPECT_TRUE(page.find(QStringLiteral("Hof Lindenau (09 123 456 7890)")));
        for (const auto &[caption, value] : c.values)
            EXPECT_EQ(valueUnder(page, QString::fromUtf8(caption)), QString::fromUtf8(value)) << caption;
    }
    // The movement card's title is the movement kind.
    form.selectNode(TreeNode::GesendetZugang);
    form.findChild<LinkLabel *>(QStringLiteral("Label87"))->click();
    const RecordingDevice::Text *title = seam.device().page(0).find(QStringLiteral("Zugang"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->y, uy(8));
    EXPECT_EQ(title->x, ux(1.5));

    // The animal list's pop-up "Drucken" prints the animal card too.
    form.selectNode(TreeNode::Tierdaten);
    form.findChild<QAction *>(QStringLiteral("BestPopupDrucken"))->trigger();
    // The job before this one was titled "Zugang", so the title alone shows that the action
    // printed.
    EXPECT_EQ(seam.lastRequest().title, QStringLiteral("Tierdaten"));
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(PrintingWindow, MenuEntriesPrintTheRegisterAndOpenTheReports)
{
    TMainForm form(inst.options());
    ASSERT_FALSE(form.startupFailed());
    form.firstActivation();
    // The underscore is needed because register is a reserved word in C++.
    auto *register_ = form.findChild<QAction *>(QStringLiteral("Gesamtdrucken1"));
    ASSERT_NE(register_, nullptr);
    EXPECT_TRUE(register_->isEnabled());
    register_->trigger();
    EXPECT_EQ(seam.lastRequest().title, QStringLiteral("Bestandsverzeichnis"));
    EXPECT_EQ(seam.device().pageCount(), 2);

    form.selectNode(TreeNode::Bestandsverzeichnis);
    form.findChild<LinkLabel *>(QStringLiteral("Label69"))->click();
    // The menu entry made the first job, the link the second.
    EXPECT_EQ(seam.jobs(), 2);

    for (const char *name : {"StichtagZeitraum1", "SchlachtSonderpraemie1"}) {
        auto *action = form.findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        QString opened;
        // trigger() blocks until the report dialog closes, so the timer is set before it. The
        // reject is what lets trigger() return, and opened can be captured by reference because it
        // outlives that call.
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            opened = dialog->objectName();
            qobject_cast<QDialog *>(dialog)->reject();
        });
        action->trigger();
        EXPECT_EQ(opened, QString::fromLatin1(name) == QLatin1String("StichtagZeitraum1")
                              ? QStringLiteral("TBestandsbericht")
                              : QStringLiteral("TPraemien"));
    }
}
