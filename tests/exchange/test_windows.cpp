// The small windows of the exchange: PIN question, connection help, Java information, protocol,
// logbook and send report, driven through their widgets.

#include "exchangefixture.h"
#include "scriptedprompter.h"
#include "widgets.h"

#include "common/printlayout.h"
#include "exchange/connectionaids.h"
#include "exchange/exchangeprint.h"
#include "exchange/logviews.h"
#include "exchange/tsenden.h"
#include "printing/pagecanvas.h"
#include "printing/printseam.h"
#include "printing/recordingdevice.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

QStringList memoLines(QWidget &window)
{
    return child<QPlainTextEdit>(window, "Memo1")->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

TEST(PinDialog, ChecksThePinAndHandsItOnAsTyped)
{
    struct Case {
        QString typed;
        bool accepted;
    } cases[] = {{"12345", false}, {"12345a", false}, {"", false}, {"123 456", true}, {"1234567", true}};
    for (const Case &c : cases) {
        ScriptedPrompter prompter;
        if (!c.accepted)
            prompter.answer(Prompter::Button::Ok, QStringLiteral("Die eingegebe PIN ist ungültig !"));
        TPinabfrage dialog;
        dialog.setFarm(QStringLiteral("Hof Sonnenwiese"), kFarm);
        dialog.show();
        EXPECT_EQ(child<QLabel>(dialog, "Label5")->text(), QStringLiteral("Hof Sonnenwiese"));
        EXPECT_EQ(child<QLabel>(dialog, "Label6")->text(), kFarm);
        QLineEdit *edit = child<QLineEdit>(dialog, "Edit1");
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->maxLength(), 30);
        edit->setText(c.typed);
        child<QPushButton>(dialog, "BitBtn1")->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.typed.toStdString();
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_EQ(prompter.pending(), 0);
        if (c.accepted) {
            EXPECT_EQ(dialog.pin(), c.typed);
        }
    }
}

// From the menu the help explains what to check; after a failed connection it says that it failed.
TEST(ConnectionHelp, SaysAFailureOnlyAfterOne)
{
    TVPHilfe help;
    auto *opening = help.findChild<QLabel *>(QStringLiteral("OpeningLine"));
    ASSERT_NE(opening, nullptr);
    help.setAfterFailure(false);
    EXPECT_FALSE(opening->text().contains(QStringLiteral("scheiterte"))) << opening->text().toStdString();
    help.setAfterFailure(true);
    EXPECT_EQ(opening->text(),
              QStringLiteral("Der Versuch, eine Verbindung zum Internet aufzubauen, scheiterte."));
    for (QLabel *line : help.findChildren<QLabel *>()) {
        EXPECT_FALSE(line->text().contains(QStringLiteral("ISDN")) ||
                     line->text().contains(QStringLiteral("Modem-")))
            << line->text().toStdString();
    }
}

TEST(ConnectionHelp, LinksLeadThroughThePages)
{
    TVPHilfe help;
    help.show();
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Verbindungsprobleme"));
    EXPECT_EQ(help.currentPage(), QStringLiteral("INHALT"));
    struct Step {
        const char *link;
        const char *page;
    } steps[] = {{"LinkDfue", "DFUENETZWERK"},       {"LinkHauptmenue", "INHALT"},
                 {"LinkVerbindung", "VERBINDUNGEN"}, {"LinkWeiter", "VERBINDUNGEN2"},
                 {"LinkZurueck", "VERBINDUNGEN"},    {"LinkHauptmenue", "INHALT"},
                 {"LinkSystem", "SYSTEM"},           {"LinkHauptmenue", "INHALT"}};
    for (const Step &step : steps) {
        // The link on the page shown.
        QWidget *page = help.findChild<QWidget *>(help.currentPage());
        ASSERT_NE(page, nullptr);
        QLabel *link = page->findChild<QLabel *>(QLatin1String(step.link));
        ASSERT_NE(link, nullptr) << step.link << " on " << help.currentPage().toStdString();
        Q_EMIT link->linkActivated(QString::fromLatin1(step.page));
        EXPECT_EQ(help.currentPage(), QString::fromLatin1(step.page));
    }
    // Every page but the contents leads back to them.
    for (const char *name : {"DFUENETZWERK", "VERBINDUNGEN", "VERBINDUNGEN2", "SYSTEM"})
        EXPECT_NE(help.findChild<QWidget *>(QLatin1String(name))
                      ->findChild<QLabel *>(QStringLiteral("LinkHauptmenue")),
                  nullptr)
            << name;
    // The application's one help window keeps its page between openings.
    TVPHilfe::instance().showPage(QStringLiteral("SYSTEM"));
    EXPECT_EQ(TVPHilfe::instance().currentPage(), QStringLiteral("SYSTEM"));
}

TEST(JavaInfo, ReportsTheRuntimeFound)
{
    TestEnv env;
    const QString home = env.path(QStringLiteral("jdk"));
    env.writeFile(QStringLiteral("jdk/release"),
                  "IMPLEMENTOR=\"Eclipse Adoptium\"\nJAVA_VERSION=\"17.0.9\"\n");
    EXPECT_EQ(javaInfoLines(home),
              QStringList({QStringLiteral("Version: 17.0.9"), QStringLiteral("Java-Ordner: ") + home,
                           QStringLiteral("Startprogramm: ") + home + QStringLiteral("/bin/java"),
                           QStringLiteral("FEHLER: java ist nicht vorhanden !"),
                           QStringLiteral("-> bitte JRE neu installieren")}));
    env.writeFile(QStringLiteral("jdk/bin/java"), "#!/bin/sh\n");
    QFile::setPermissions(home + QStringLiteral("/bin/java"), QFile::ReadOwner | QFile::ExeOwner);
    TJavaInfo dialog(nullptr, home);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Java-Laufzeitumgebung"));
    EXPECT_EQ(memoLines(dialog).size(), 3);
    EXPECT_EQ(memoLines(dialog).at(1), QStringLiteral("Java-Ordner: ") + home);
    EXPECT_EQ(javaInfoLines(env.path(QStringLiteral("none"))),
              QStringList({QStringLiteral("FEHLER: JRE nicht auf Ihrem System vorhanden !"),
                           QStringLiteral("-> bitte JRE neu installieren")}));

    // A runtime too old for today's client says so.
    env.writeFile(QStringLiteral("jdk/release"), "JAVA_VERSION=\"1.7.0_80\"\n");
    EXPECT_EQ(
        javaInfoLines(home).mid(3),
        QStringList({QStringLiteral("FEHLER: Java 1.7.0_80 ist zu alt, der Batch-Client braucht Java 8 oder "
                                    "neuer !"),
                     QStringLiteral("-> bitte eine aktuelle JRE installieren")}));

    // With the installation the window and the connection help also name the client's form.
    env.writeFile(QStringLiteral("jdk/release"), "JAVA_VERSION=\"17.0.9\"\n");
    const QString program = env.path(QStringLiteral("inst"));
    const QString batchDir = program + QStringLiteral("/Client/HitBatch");
    QDir().mkpath(batchDir);
    EXPECT_TRUE(systemLines(home, program, batchDir)
                    .last()
                    .startsWith(QStringLiteral("Batch-Client: nicht gefunden")));
    env.writeFile(QStringLiteral("inst/Client/hitbatch-complete.jar"), "jar");
    TJavaInfo installed(nullptr, home, program, batchDir);
    EXPECT_EQ(memoLines(installed).last(),
              QStringLiteral("Batch-Client: hitbatch-complete.jar (ab Version 60) in ") + program +
                  QStringLiteral("/Client"));
    TVPHilfe help;
    help.setSystemLines(systemLines(home, program, batchDir));
    const QLabel *system = help.findChild<QLabel *>(QStringLiteral("SystemInfo"));
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->text().contains(QStringLiteral("Version: 17.0.9")));
    EXPECT_TRUE(system->text().contains(QStringLiteral("hitbatch-complete.jar (ab Version 60)")));
    EXPECT_FALSE(system->isHidden());
}

class LogWindows : public ExchangeFixture
{
};

TEST_F(LogWindows, ProtocolViewer)
{
    {
        TProtokoll viewer(state);
        EXPECT_EQ(memoLines(viewer), QStringList{QStringLiteral("Keine Protokolldatei vorhanden")});
        EXPECT_FALSE(child<QPushButton>(viewer, "BitBtn2")->isEnabled());
        EXPECT_EQ(child<QLabel>(viewer, "Label2")->text(), QStringLiteral("Sendung vom "));
    }
    writeBatchFile(QStringLiteral("proto.hit"),
                   {QStringLiteral("10:00:00 Anmeldung"), QStringLiteral("Bearbeite Set-1")});
    TProtokoll viewer(state);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Protokoll"));
    EXPECT_EQ(memoLines(viewer),
              QStringList({QStringLiteral("10:00:00 Anmeldung"), QStringLiteral("Bearbeite Set-1")}));
    EXPECT_TRUE(child<QPushButton>(viewer, "BitBtn2")->isEnabled());
    const QString date =
        QFileInfo(batch(QStringLiteral("proto.hit"))).lastModified().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(child<QLabel>(viewer, "Label2")->text(), QStringLiteral("Sendung vom ") + date);
    RecordingPrintSeam seam;
    ScopedPrintSeam installed(seam);
    child<QPushButton>(viewer, "BitBtn2")->click();
    ASSERT_EQ(seam.jobs(), 1);
    EXPECT_EQ(seam.lastRequest().title, QStringLiteral("Sendeprotokoll"));
    const QStringList printed = seam.device().page(0).strings();
    EXPECT_TRUE(printed.contains(QStringLiteral("Hof Sonnenwiese (05 766 012 3456)")))
        << printed.join('|').toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("10:00:00 Anmeldung")));
    EXPECT_TRUE(printed.contains(QStringLiteral("15.12.2026"))) << "the day of printing";
}

TEST_F(LogWindows, LogbookShowsLogAndRefusalsPerKind)
{
    writeBatchFile(QStringLiteral("abgang.log"),
                   {QStringLiteral("*276000576600200;276057660123456;01.12.2026"),
                    QStringLiteral("3003: nicht im Bestand")});
    writeBatchFile(QStringLiteral("abgang.bad"),
                   {QStringLiteral("276000576600200;276057660123456;01.12.2026")});
    writeBatchFile(QStringLiteral("Geburt.LOG"), {QStringLiteral("Verarbeitet 0")});
    TLogbuch logbook(state);
    QTabBar *tabs = child<QTabBar>(logbook, "TabControl1");
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Abgänge"));
    EXPECT_EQ(tabs->tabText(4), QStringLiteral("Schlachtungen"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(memoLines(logbook),
              QStringList({QStringLiteral("*276000576600200;276057660123456;01.12.2026"),
                           QStringLiteral("3003: nicht im Bestand"),
                           QStringLiteral("276000576600200;276057660123456;01.12.2026")}));
    const QString label = child<QLabel>(logbook, "Label2")->text();
    EXPECT_TRUE(label.startsWith(QStringLiteral("Sendung vom ")) && label.size() > 12);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(memoLines(logbook), QStringList{QStringLiteral("Verarbeitet 0")})
        << "file names without regard to case";
    EXPECT_EQ(logbook.printTitle(), QStringLiteral("Logbuch (Geburten)"));
    tabs->setCurrentIndex(3);
    EXPECT_EQ(child<QPlainTextEdit>(logbook, "Memo1")->toPlainText(), QString());
    EXPECT_EQ(child<QLabel>(logbook, "Label2")->text(), label) << "a tab without files keeps the label";
}

TEST_F(LogWindows, SendReportListsBothVerdicts)
{
    SendReport report;
    report.read = true;
    report.accepted = {QStringLiteral("Geburt von DE 05 766 09001 am 01.12.2026")};
    report.refused = {QStringLiteral("Abgang von DE 05 766 00302 am 12.12.2026 (nicht im Bestand)")};
    TSendebericht window(report, state);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sendebericht"));
    EXPECT_EQ(child<QListWidget>(window, "ListBox1")->item(0)->text(), report.accepted.at(0));
    EXPECT_EQ(child<QListWidget>(window, "ListBox2")->count(), 1);
    EXPECT_EQ(child<QListWidget>(window, "ListBox2")->item(0)->text(), report.refused.at(0));
    int protocols = 0;
    window.showProtocol = [&protocols] { ++protocols; };
    child<QPushButton>(window, "BitBtn3")->click();
    EXPECT_EQ(protocols, 1);
    RecordingPrintSeam seam;
    ScopedPrintSeam installed(seam);
    child<QPushButton>(window, "BitBtn2")->click();
    ASSERT_EQ(seam.jobs(), 1);
    EXPECT_EQ(seam.lastRequest().title, QStringLiteral("Sendebericht"));
    EXPECT_TRUE(seam.device().page(0).find(report.refused.at(0)));
}

// A refusal longer than the list is wide wraps onto further rows of its item: nothing is cut.
TEST_F(LogWindows, SendReportWrapsALongRefusalInsteadOfCuttingIt)
{
    SendReport report;
    report.read = true;
    const QString longLine =
        QStringLiteral("Abgang von DE 05 766 00302 am 12.12.2026 (Tier ist zu diesem Datum nicht im Bestand "
                       "des Betriebes, weil es vorher schon geschlachtet wurde und seitdem nicht zurückkam)");
    report.refused = {longLine, QStringLiteral("Abgang von DE 05 766 00303 am 12.12.2026 (kurz)")};
    TSendebericht window(report, state);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *list = child<QListWidget>(window, "ListBox2");
    const int lineWidth = list->fontMetrics().horizontalAdvance(longLine);
    ASSERT_GT(lineWidth, list->viewport()->width()) << "the line must be longer than the list for this test";
    const QRect longItem = list->visualItemRect(list->item(0));
    const QRect shortItem = list->visualItemRect(list->item(1));
    EXPECT_LE(longItem.right(), list->viewport()->rect().right());
    EXPECT_GE(longItem.height(), 2 * list->fontMetrics().lineSpacing());
    EXPECT_LT(shortItem.height(), 2 * list->fontMetrics().lineSpacing());
    EXPECT_EQ(list->item(0)->toolTip(), longLine);
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

namespace
{

int pixelsY(double centimetres)
{
    return printerY(PageMetrics{2020, 2810, false}, centimetres);
}

QStringList numbered(const QString &prefix, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << prefix + QString::number(i);
    return lines;
}

} // namespace

TEST(ExchangePrintouts, SendReportLayoutAndPages)
{
    RecordingDevice device;
    {
        PageCanvas canvas(device, false);
        printSendReport(canvas, {QStringLiteral("Geburt von DE 05 766 09001 am 01.12.2026")}, {},
                        PageHeadTexts{QStringLiteral("Hof (05 766 012 3456)"), QStringLiteral("15.12.2026")},
                        2);
    }
    ASSERT_EQ(device.pageCount(), 2) << "each copy on its own page";
    const RecordingDevice::Page &page = device.page(0);
    ASSERT_TRUE(page.find(QStringLiteral("Bovalo 1.83")));
    ASSERT_TRUE(page.find(QStringLiteral("Sendebericht")));
    EXPECT_EQ(page.find(QStringLiteral("Sendebericht"))->y, pixelsY(8));
    EXPECT_EQ(page.find(QStringLiteral("Sendebericht"))->pointSize, 24);
    EXPECT_EQ(page.find(QStringLiteral("Von HIT akzeptierte Meldungen:"))->y, pixelsY(10));
    EXPECT_EQ(page.find(QStringLiteral("Von HIT akzeptierte Meldungen:"))->pointSize, 8);
    const RecordingDevice::Text *line = page.find(QStringLiteral("Geburt von DE 05 766 09001 am 01.12.2026"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->y, pixelsY(11));
    EXPECT_EQ(line->pointSize, 12);
    const RecordingDevice::Text *refused = page.find(QStringLiteral("Von HIT abgelehnte Meldungen:"));
    ASSERT_TRUE(refused);
    EXPECT_GT(refused->y, pixelsY(13)) << "two centimetres below the accepted lines";
    EXPECT_LT(refused->y, pixelsY(14));
    EXPECT_TRUE(device.page(1).find(QStringLiteral("Bovalo 1.83")));
}

TEST(ExchangePrintouts, LongListsContinueWithOrWithoutTheHead)
{
    const PageHeadTexts head{QStringLiteral("Hof"), QStringLiteral("15.12.2026")};
    RecordingDevice protocol;
    {
        PageCanvas canvas(protocol, false);
        printProtocol(canvas, numbered(QStringLiteral("Zeile "), 80), head, 1);
    }
    ASSERT_GE(protocol.pageCount(), 2);
    EXPECT_FALSE(protocol.page(1).find(QStringLiteral("Bovalo 1.83")))
        << "the protocol continues without a head";
    const QString firstOnSecond = protocol.page(1).strings().first();
    EXPECT_EQ(protocol.page(1).find(firstOnSecond)->y, pixelsY(1.5));
    EXPECT_EQ(protocol.page(1).find(firstOnSecond)->family, QStringLiteral("Liberation Mono"));
    int printed = 0;
    for (int p = 0; p < protocol.pageCount(); ++p)
        for (const QString &text : protocol.page(p).strings())
            printed += text.startsWith(QStringLiteral("Zeile ")) ? 1 : 0;
    EXPECT_EQ(printed, 80);

    RecordingDevice logbook;
    {
        PageCanvas canvas(logbook, false);
        printLogbook(canvas, QStringLiteral("Logbuch (Abgänge)"), numbered(QStringLiteral("Log "), 40), head,
                     1);
    }
    ASSERT_GE(logbook.pageCount(), 2);
    EXPECT_TRUE(logbook.page(1).find(QStringLiteral("Bovalo 1.83"))) << "every logbook page has the head";
    EXPECT_TRUE(logbook.page(1).find(QStringLiteral("Logbuch (Abgänge)")));
    const QStringList second = logbook.page(1).strings();
    const auto firstLog = std::find_if(second.begin(), second.end(),
                                       [](const QString &t) { return t.startsWith(QStringLiteral("Log ")); });
    ASSERT_NE(firstLog, second.end());
    EXPECT_EQ(logbook.page(1).find(*firstLog)->y, pixelsY(10));
}
