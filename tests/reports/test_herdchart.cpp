// The herd over time: the monthly figures of a hand-counted farm, the window with its table,
// printing and PNG, the main window's menu, and bovalo-tool chart herd.

#include "reportfixture.h"

#include "app/tmainform.h"
#include "farmfixture.h"
#include "messagerecords.h"
#include "printing/herdchart.h"
#include "printing/printseam.h"
#include "printing/recordingdevice.h"
#include "printing/therdenentwicklung.h"
#include "reports/herdhistory.h"
#include "scriptedprompter.h"
#include "store/movementrecords.h"
#include "store/stockrecords.h"
#include "toolrun.h"
#include "widgets.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

BestandRecord stay(const QString &lom, int sex, int in, const QString &arrived, const QString &born,
                   int out = 0, const QString &left = {})
{
    BestandRecord r;
    r.LOM = lom;
    r.GESCHL_R = sex;
    r.TIER_EIN = in;
    r.DAT_EIN = arrived;
    r.GEB_DATR = born;
    r.TIER_AUS = out;
    r.DAT_AUS = left;
    r.RASSE = "01";
    return r;
}

// Seven animals and their messages around October to December 2026, counted by hand:
//   A female, arrived 15.09.                          on the farm at the end of Oct, Nov, Dec
//   B male, born 05.10., left 20.11.                 end of Oct
//   C female, born 01.11., died 30.11.               end of Nov (gone that day: still counted)
//   D sex unknown, first registration               every month (its arrival day is not looked at)
//   E male, arrived 01.12.                            end of Dec
//   F female, arrived 10.10., left 15.10.            at no month's end
//   G male, 01.09. to 10.10., back from 05.11.       end of Nov, Dec (once, though two stays)
// Archive: births B, C; arrivals A (September), F, G twice (one in September), E; departures F,
// G, B, the slaughter of H on 12.12.; the death of C; a cancelled birth and a birth of 2025.
void writeFarm(const FarmFiles &files)
{
    RecordFile<BestandRecord>(files.path(FarmFile::Bestand14))
        .rebuild({stay("276000576600001", 2, 5, "15.09.2026", "01.01.2024"),
                  stay("276000576600002", 1, 1, "05.10.2026", "05.10.2026", 6, "20.11.2026"),
                  stay("276000576600003", 2, 1, "01.11.2026", "01.11.2026", 61, "30.11.2026"),
                  stay("276000576600004", 0, 3, "01.01.2027", "01.01.2010"),
                  stay("276000576600005", 1, 5, "01.12.2026", "01.01.2025"),
                  stay("276000576600006", 2, 5, "10.10.2026", "01.01.2025", 6, "15.10.2026"),
                  stay("276000576600007", 1, 5, "01.09.2026", "01.01.2025", 6, "10.10.2026"),
                  stay("276000576600007", 1, 5, "05.11.2026", "01.01.2025")});
    RecordFile<GeburtRecord>(files.path(FarmFile::Geburt15))
        .rebuild({messageOn<GeburtRecord>("276000576600002", "05.10.2026"),
                  messageOn<GeburtRecord>("276000576600003", "01.11.2026"),
                  messageOn<GeburtRecord>("276000576600009", "02.11.2026", 4),
                  messageOn<GeburtRecord>("276000576600010", "02.11.2025")});
    RecordFile<ZugangRecord>(files.path(FarmFile::Zugang15))
        .rebuild({messageOn<ZugangRecord>("276000576600001", "15.09.2026"),
                  messageOn<ZugangRecord>("276000576600006", "10.10.2026"),
                  messageOn<ZugangRecord>("276000576600007", "01.09.2026"),
                  messageOn<ZugangRecord>("276000576600007", "05.11.2026"),
                  messageOn<ZugangRecord>("276000576600005", "01.12.2026")});
    RecordFile<AbgangRecord>(files.path(FarmFile::Abgang15))
        .rebuild({messageOn<AbgangRecord>("276000576600006", "15.10.2026"),
                  messageOn<AbgangRecord>("276000576600007", "10.10.2026"),
                  messageOn<AbgangRecord>("276000576600002", "20.11.2026")});
    RecordFile<SchlachtungRecord>(files.path(FarmFile::Schlachtung15))
        .rebuild({messageOn<SchlachtungRecord>("276000576600008", "12.12.2026")});
    RecordFile<TodRecord>(files.path(FarmFile::Tod15))
        .rebuild({messageOn<TodRecord>("276000576600003", "30.11.2026")});
    // Open messages are no part of the register's history.
    RecordFile<GeburtRecord>(files.path(FarmFile::Geburt14))
        .rebuild({messageOn<GeburtRecord>("276000576600011", "03.10.2026", 0)});
}

// A month's figures in short: the herd at its end by sex, then births (G), arrivals (Z),
// departures (A) and deaths (T).
QString row(const HerdMonth &m)
{
    return QString::asprintf("%s: %d = %dm %dw %du | G%d Z%d A%d T%d", qPrintable(monthText(m.month)),
                             m.total, m.male, m.female, m.unknownSex, m.births, m.arrivals, m.departures,
                             m.deaths);
}

QStringList rows(const QList<HerdMonth> &months)
{
    QStringList lines;
    for (const HerdMonth &m : months)
        lines << row(m);
    return lines;
}

// October to December: the animals at each month's end, then births, arrivals, departures, deaths.
const QStringList handCounted = {
    "10.2026: 3 = 1m 1w 1u | G1 Z1 A2 T0",
    "11.2026: 4 = 1m 2w 1u | G1 Z1 A1 T1",
    "12.2026: 4 = 2m 1w 1u | G0 Z1 A1 T0",
};

} // namespace

TEST(HerdChart, TheMonthlyFiguresOfAHandCountedFarm)
{
    ReportFarm farm;
    writeFarm(farm.files);
    const QList<HerdMonth> months = herdByMonth(farm.files, QDate(2026, 10, 1), QDate(2026, 12, 31));
    EXPECT_EQ(rows(months), handCounted);

    // September: A (female), G (male, first stay) and D (unknown) at its end; two arrivals.
    const QList<HerdMonth> september = herdByMonth(farm.files, QDate(2026, 9, 14), QDate(2026, 9, 1));
    EXPECT_EQ(rows(september), QStringList{"09.2026: 3 = 1m 1w 1u | G0 Z2 A0 T0"});
    // A period across the year: January 2027 keeps the herd of December.
    const QList<HerdMonth> across = herdByMonth(farm.files, QDate(2026, 12, 1), QDate(2027, 1, 1));
    EXPECT_EQ(rows(across), QStringList({handCounted.last(), "01.2027: 4 = 2m 1w 1u | G0 Z0 A0 T0"}));
    // November 2025: only the one birth of that month, no animal yet but D.
    EXPECT_EQ(rows(herdByMonth(farm.files, QDate(2025, 11, 1), QDate(2025, 11, 1))),
              QStringList{"11.2025: 1 = 0m 0w 1u | G1 Z0 A0 T0"});
    // A period backwards or too long has no months.
    EXPECT_TRUE(herdByMonth(farm.files, QDate(2026, 12, 1), QDate(2026, 11, 1)).isEmpty());
    EXPECT_TRUE(herdByMonth(farm.files, QDate(2000, 1, 1), QDate(2020, 12, 1)).size() == 0);
    EXPECT_EQ(herdByMonth(farm.files, QDate(2001, 1, 1), QDate(2020, 12, 1)).size(), longestHerdPeriod);
}

TEST(HerdChart, MonthTextsAndTheTableLines)
{
    EXPECT_EQ(parseMonthText("01.2026"), QDate(2026, 1, 1));
    EXPECT_EQ(parseMonthText(" 7.2026 "), QDate(2026, 7, 1));
    for (const char *wrong : {"13.2026", "00.2026", "1.26", "2026-01", "", "01.2026x"})
        EXPECT_FALSE(parseMonthText(wrong)) << wrong;
    HerdMonth m{QDate(2026, 3, 1), 1, 2, 3, 6, 4, 5, 7, 8};
    EXPECT_EQ(
        herdTableLines({m}),
        QStringList({"Monat\tBestand\tmännlich\tweiblich\tunbekannt\tGeburten\tZugänge\tAbgänge\tTodesfälle",
                     "03.2026\t6\t1\t2\t3\t4\t5\t7\t8"}));
    EXPECT_EQ(herdChartTitle({m}), "Bestandsentwicklung 03.2026 bis 03.2026");
}

TEST(HerdChart, TheWindowShowsTheFiguresPrintsAcrossAndSavesAPng)
{
    ReportFarm farm;
    writeFarm(farm.files);
    ScriptedPrompter prompter;
    AppState state;
    state.files = farm.files;
    state.farmNumber = "05 766 012 3456";
    THerdenentwicklung window(state);
    window.show();
    // The default period: the twelve months up to today's (15.12.2026).
    EXPECT_EQ(window.findChild<QDateEdit *>("fromMonth")->date(), QDate(2026, 1, 1));
    EXPECT_EQ(window.months().size(), 12);
    window.findChild<QDateEdit *>("fromMonth")->setDate(QDate(2026, 10, 1));
    EXPECT_EQ(rows(window.months()), handCounted);
    auto *table = window.findChild<QTableWidget *>("figureTable");
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Bestand");
    EXPECT_EQ(table->item(1, 0)->text(), "11.2026");
    EXPECT_EQ(table->item(1, 1)->text(), "4");
    EXPECT_EQ(table->item(1, 8)->text(), "1");
    // At its first size the window fits a screen of 768 pixels and shows every column of its table.
    EXPECT_LE(window.height(), 700);
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);

    RecordingPrintSeam seam;
    {
        ScopedPrintSeam scoped(seam);
        window.findChild<QPushButton *>("printButton")->click();
    }
    ASSERT_EQ(seam.jobs(), 1);
    EXPECT_EQ(seam.lastRequest().title, "Bestandsentwicklung 10.2026 bis 12.2026");
    EXPECT_TRUE(seam.lastRequest().landscape);
    ASSERT_EQ(seam.device().pages().size(), 1);
    const QString printed = seam.device().pages().first().strings().join(' ');
    for (const char *text : {"Bestandsentwicklung 10.2026 bis 12.2026", "Betrieb 05 766 012 3456", "10.2026",
                             "12.2026", "Geburten", "Todesfälle", "weiblich"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text;

    const QString png = farm.env.path("chart.png");
    QString suggested;
    window.askPngPath = [&](QWidget *, const QString &suggestion) {
        suggested = suggestion;
        return png;
    };
    window.findChild<QPushButton *>("pngButton")->click();
    EXPECT_EQ(suggested, "Bestandsentwicklung 10.2026 bis 12.2026.png");
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1600, 1000));

    // A period backwards shows nothing and offers nothing to print.
    window.setPeriod(QDate(2026, 12, 1), QDate(2026, 10, 1));
    EXPECT_TRUE(window.months().isEmpty());
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_FALSE(window.findChild<QPushButton *>("printButton")->isEnabled());
}

TEST(HerdChart, OpensFromTheReportsMenu)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst(env);
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    TMainForm form(inst.options());
    ASSERT_FALSE(form.startupFailed());
    form.firstActivation();
    bool opened = false;
    whenModal<THerdenentwicklung>([&opened](THerdenentwicklung &window) {
        opened = true;
        EXPECT_EQ(window.windowTitle(), "Bestandsentwicklung");
        window.findChild<QPushButton *>("closeButton")->click();
    });
    QAction *action = form.findChild<QAction *>("Bestandsentwicklung1");
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_TRUE(opened);
}

TEST(HerdChart, TheToolPrintsTheFiguresAndWritesPngAndPdf)
{
    TestEnv env;
    QList<BetriebRecord> farms(1);
    farms[0].BNR15 = "05 766 012 3456";
    farms[0].NAME = "Hof Sonnenwiese";
    farms[0].folderId = 1;
    farms[0].isDefault = -1;
    QDir().mkpath(env.path("inst/DATEN"));
    RecordFile<BetriebRecord>(env.path("inst/DATEN/BETRIEBE.DAT")).rebuild(farms);
    env.writeFile("inst/rassen.dat", "Holstein-Schwarzbunt\r\n");
    writeFarm(openFarmFiles(env.path("inst"), env.path("inst/CLIENT/HITBATCH"), 1));

    const QString png = env.path("herd.png");
    const QString pdf = env.path("herd.pdf");
    const ToolRun run = runTool(env.path("inst"), {"chart", "herd", "--from", "10.2026", "--to", "12.2026",
                                                   "--png", png, "--pdf", pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out,
              "Monat\tBestand\tmännlich\tweiblich\tunbekannt\tGeburten\tZugänge\tAbgänge\tTodesfälle\n"
              "10.2026\t3\t1\t1\t1\t1\t1\t2\t0\n"
              "11.2026\t4\t1\t2\t1\t1\t1\t1\t1\n"
              "12.2026\t4\t2\t1\t1\t0\t1\t1\t0\n");
    EXPECT_EQ(QImage(png).size(), QSize(1600, 1000));
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(pages.contains("Bestandsentwicklung 10.2026 bis 12.2026")) << pages.toStdString();
    EXPECT_EQ(pages.count('\f'), 1); // one page

    // Only the figures; wrong command lines.
    EXPECT_EQ(runTool(env.path("inst"), {"chart", "herd", "--from", "12.2026", "--to", "12.2026"}).exitCode,
              0);
    for (const QStringList &wrong :
         {QStringList{"chart", "herd", "--from", "13.2026", "--to", "12.2026"},
          QStringList{"chart", "herd", "--from", "12.2026", "--to", "10.2026"},
          QStringList{"chart", "herd", "--from", "12.2026"},
          QStringList{"chart", "--from", "10.2026", "--to", "12.2026"},
          QStringList{"chart", "herd", "--from", "10.2026", "--to", "12.2026", "--png"}}) {
        const ToolRun bad = runTool(env.path("inst"), wrong);
        EXPECT_EQ(bad.exitCode, 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(bad.out.isEmpty());
    }
}
