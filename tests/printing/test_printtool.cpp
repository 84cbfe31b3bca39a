/*
 * Runs the print command of bovalo-tool on a farm folder and checks the PDF it writes. A test puts
 * its records into the folder's files, starts the tool through runPrint and reads the result back
 * with pdfWords, which has pdftotext list the words and their places. points() turns the
 * centimetres of the page layout into the unit of that list. The tests expect exit code 0 with a
 * PDF, 1 for a request that cannot be met and 2 for a wrong command line.
 */
#include "printfixture.h"
#include "store/movementrecords.h"
#include "toolrun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// bovalo-tool print with these arguments.
ToolRun runPrint(const QString &folder, const QStringList &args)
{
    return runTool(folder, QStringList{QStringLiteral("print")} + args);
}

// Distances from the left and top edge of the page, so a larger yMin lies lower. The right edge is
// kept for checking right-aligned texts.
struct Word {
    double xMin, yMin, xMax;
    int page;
};

// Every word of the PDF with its box in points and its page (from 1).
QMultiMap<QString, Word> pdfWords(const QString &path)
{
    // The key is the text as pdftotext writes it, with HTML escapes left in. Lines are split at
    // blanks, so the tests look up single words, and a word that occurs again gets another entry
    // under the same key.
    QMultiMap<QString, Word> words;
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // If the program cannot be started or takes more than a minute, the map stays empty and the
    // caller's checks for its words fail.
    if (!process.waitForFinished(60000))
        return words;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // Matches either the start of a page or a whole word, in the order of the output. A page match
    // has no captured groups, so the loop looks at the full match first and counts the page; the
    // words that follow belong to it.
    static const QRegularExpression word(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"[0-9.]+\">([^<]*)</word>"));
    int page = 0;
    for (const QRegularExpressionMatch &m : word.globalMatch(html)) {
        if (m.captured(0) == QLatin1String("<page ")) {
            ++page;
            continue;
        }
        words.insert(m.captured(4),
                     {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), page});
    }
    return words;
}

double points(double cm)
{
    // An inch is 2.54 cm or 72 points: 5.5 cm come to about 155.9 points.
    return cm / 2.54 * 72;
}

} // namespace

class PrintTool : public PrintTest
{
protected:
    void SetUp() override
    {
        // Without pdftotext pdfWords would return nothing and a good PDF would look empty. A skip
        // in SetUp() keeps the test body from running.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
    }
};

TEST_F(PrintTool, StockRegisterPdfPutsItsTextsWhereThePageLayoutSays)
{
    // The bought animal is born a day after the other 31, so sorting by birth date makes it row
    // 32. The first page takes 30 rows, which puts rows 31 and 32 on the second.
    QList<BestandRecord> herd;
    for (int i = 0; i < 31; ++i)
        herd.append(stockAnimal(earTag(i), QStringLiteral("01.01.2020"), 2, 1));
    herd.append(stockAnimal(earTag(40), QStringLiteral("02.01.2020"), 1, 5, QStringLiteral("01.02.2020"),
                            QStringLiteral("01.12.2026"), 8));
    // The tool is given a folder and arguments, nothing else, so the herd has to be in the files
    // before it starts.
    writeStock(herd);
    const QString pdf = env.path(QStringLiteral("register.pdf"));
    const ToolRun run =
        runPrint(env.path(), {QStringLiteral("stock-register"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QMultiMap<QString, Word> words = pdfWords(pdf);
    // Two register pages and the legend, landscape A4.
    QSet<int> pages;
    for (const Word &w : words)
        pages.insert(w.page);
    EXPECT_EQ(pages.size(), 3);
    // "Bestandsverzeichnis" at (1.5, 5.5) cm on every page; the texts' tops lie slightly below
    // the line's top (the font's internal leading).
    const QList<Word> titles = words.values(QStringLiteral("Bestandsverzeichnis"));
    ASSERT_EQ(titles.size(), 3);
    for (const Word &w : titles) {
        EXPECT_NEAR(w.xMin, points(1.5), 2.0);
        EXPECT_NEAR(w.yMin, points(5.5), 8.0);
        // EXPECT_NEAR also accepts a word above the line; this check rules that out, apart from
        // half a point of tolerance.
        EXPECT_GT(w.yMin, points(5.5) - 0.5);
    }
    // "Ausdruckdatum:" right-aligned at 5 cm.
    const QList<Word> printed = words.values(QStringLiteral("Ausdruckdatum:"));
    ASSERT_EQ(printed.size(), 3);
    // The right edge is what stays fixed in a right-aligned text; xMin would depend on the width
    // of the word.
    EXPECT_NEAR(printed.first().xMax, points(5), 1.5);
    EXPECT_NEAR(printed.first().yMin, points(4.8), 5.0);
    // The head's farm: name and number at 5.3 cm.
    const QList<Word> farm = words.values(QStringLiteral("Sonnenwiese"));
    ASSERT_EQ(farm.size(), 3);
    // Rows 31 and 32 on the second page at the first two row lines (7.7 and 8.1 cm), numbers
    // ending at 2.4 cm.
    for (const int row : {31, 32}) {
        const QList<Word> number = words.values(QString::number(row));
        ASSERT_EQ(number.size(), 1);
        EXPECT_EQ(number.first().page, 2);
        EXPECT_NEAR(number.first().xMax, points(2.4), 1.5);
        // Rows lie 0.4 cm apart, about 11.3 points, so with a tolerance of 4 a row cannot pass for
        // its neighbour. Row 32 is expected at 7.7 + 0.4 = 8.1 cm.
        EXPECT_NEAR(number.first().yMin, points(7.7 + 0.4 * (row - 31)), 4.0);
    }
    // Its departure date in column 10 at 19 cm, its arrival date (bought in) in column 8 at 13.6 cm.
    const QList<Word> left = words.values(QStringLiteral("01.12.2026"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_NEAR(left.first().xMin, points(19), 2.0);
    const QList<Word> arrived = words.values(QStringLiteral("01.02.2020"));
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_NEAR(arrived.first().xMin, points(13.6), 2.0);
    // The legend's last line at (1.5, 13.5) cm on the third page.
    const QList<Word> legend = words.values(QStringLiteral("Übernehmer"));
    ASSERT_EQ(legend.size(), 1);
    EXPECT_EQ(legend.first().page, 3);
    EXPECT_NEAR(legend.first().yMin, points(13.5), 5.0);
}

TEST_F(PrintTool, StockListAndPremiumList)
{
    QList<BestandRecord> herd;
    // i % 2 + 1 gives the sexes 1, 2, 1, so two males and one female stay in the herd.
    for (int i = 0; i < 3; ++i)
        herd.append(stockAnimal(earTag(i), QStringLiteral("01.01.2024"), i % 2 + 1, 1));
    // Leaves on 01.11.2026: before the key date of the stock list, so it is missing there, but
    // within the premium period, which makes it the one candidate of the premium list.
    herd.append(stockAnimal(earTag(5), QStringLiteral("01.01.2024"), 1, 5, QStringLiteral("01.02.2024"),
                            QStringLiteral("01.11.2026"), 7));
    writeStock(herd);
    // Reports the export one day after leaving. No weight is set, because the bull premium asks
    // for none when the animal is exported.
    VerbleibRecord exported;
    exported.LOM = earTag(5);
    exported.TIER_END = QStringLiteral("7");
    exported.DAT_END = QStringLiteral("02.11.2026");
    RecordFile<VerbleibRecord>(state.files.path(FarmFile::Ende14)).rebuild({exported});

    const QString list = env.path(QStringLiteral("list.pdf"));
    ToolRun run = runPrint(env.path(), {QStringLiteral("stock-list"), QStringLiteral("--key-date"),
                                        QStringLiteral("01.12.2026"), QStringLiteral("--sex"),
                                        QStringLiteral("m"), QStringLiteral("--pdf"), list});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QMultiMap<QString, Word> words = pdfWords(list);
    EXPECT_EQ(words.values(QStringLiteral("männlich")).size(), 2); // the exported male has left
    EXPECT_EQ(words.values(QStringLiteral("weiblich")).size(), 0);
    ASSERT_EQ(words.values(QStringLiteral("Bestand")).size(), 1);
    EXPECT_NEAR(words.value(QStringLiteral("Bestand")).yMin, points(8), 8.0);
    EXPECT_NEAR(words.value(QStringLiteral("Geschlecht")).xMin, points(9.7), 2.0);

    const QString premium = env.path(QStringLiteral("premium.pdf"));
    run = runPrint(env.path(),
                   {QStringLiteral("premium-list"), QStringLiteral("--from"), QStringLiteral("01.10.2026"),
                    QStringLiteral("--to"), QStringLiteral("15.12.2026"), QStringLiteral("--application"),
                    QStringLiteral("12"), QStringLiteral("--pdf"), premium});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    words = pdfWords(premium);
    EXPECT_TRUE(words.contains(QStringLiteral("Registriernummer")));
    ASSERT_TRUE(words.contains(QStringLiteral("12")));
    const QList<Word> crosses = words.values(QStringLiteral("X"));
    ASSERT_EQ(crosses.size(), 2); // slaughter premium as cattle, bull premium (exported at 34 months)
    // values() does not return the words from left to right, so the positions are sorted before
    // each is held against its column.
    QList<double> xs{crosses.at(0).xMin, crosses.at(1).xMin};
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs.at(0), points(13.45), 2.0);
    EXPECT_NEAR(xs.at(1), points(15), 2.0);
    EXPECT_TRUE(words.contains(QStringLiteral("E")));

    // Nothing qualifies: no PDF.
    const QString none = env.path(QStringLiteral("none.pdf"));
    run = runPrint(env.path(),
                   {QStringLiteral("premium-list"), QStringLiteral("--from"), QStringLiteral("01.01.2025"),
                    QStringLiteral("--to"), QStringLiteral("31.01.2025"), QStringLiteral("--pdf"), none});
    // The command line is correct, but no animal left in January 2025, so this is 1 and not the
    // usage error 2.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(none));
}

TEST_F(PrintTool, CardOfAListRow)
{
    // One calf and one herd animal: row 1 exists in both lists, while row 2 of Tierdaten does not.
    GeburtRecord calf;
    calf.LOM = QStringLiteral("276000123456789");
    calf.LOM_MUT = QStringLiteral("276000987654321");
    calf.GEB_DATR = QStringLiteral("05.11.2026");
    calf.MELD_DAT = QStringLiteral("06.11.2026");
    calf.GESCHL_R = 1;
    calf.RASSE = QStringLiteral("01");
    RecordFile<GeburtRecord>(state.files.path(FarmFile::Geburt14)).rebuild({calf});
    writeStock({stockAnimal(earTag(1), QStringLiteral("01.02.2020"), 2, 5, QStringLiteral("03.04.2021"))});

    const QString pdf = env.path(QStringLiteral("card.pdf"));
    ToolRun run = runPrint(env.path(), {QStringLiteral("card"), QStringLiteral("Ausgang/Geburt"),
                                        QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QMultiMap<QString, Word> words = pdfWords(pdf);
    ASSERT_EQ(words.values(QStringLiteral("Geburtsmeldung")).size(), 1);
    EXPECT_NEAR(words.value(QStringLiteral("Geburtsmeldung")).xMin, points(1.5), 2.0);
    EXPECT_NEAR(words.value(QStringLiteral("Geburtsmeldung")).yMin, points(8), 8.0);
    // "Geburtsdatum:" at (1.5, 12), its value 0.3 cm below.
    ASSERT_TRUE(words.contains(QStringLiteral("05.11.2026")));
    EXPECT_NEAR(words.value(QStringLiteral("05.11.2026")).xMin, points(1.5), 2.0);
    EXPECT_NEAR(words.value(QStringLiteral("05.11.2026")).yMin, points(12.3), 4.0);
    EXPECT_TRUE(words.contains(QStringLiteral("männlich")));
    // The date from MELD_DAT stands 9 cm to the right of the birth date.
    EXPECT_NEAR(words.value(QStringLiteral("06.11.2026")).xMin, points(10.5), 2.0);

    // Writes to the same path, so the words have to be read again. 03.04.2021 occurs in the herd
    // animal but not in the calf, which shows that the first card was replaced.
    run = runPrint(env.path(), {QStringLiteral("card"), QStringLiteral("Tierdaten"), QStringLiteral("1"),
                                QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    words = pdfWords(pdf);
    EXPECT_TRUE(words.contains(QStringLiteral("03.04.2021")));
    EXPECT_TRUE(words.contains(QStringLiteral("Zugang"))); // the kind of arrival

    // A row past the end of the list.
    run = runPrint(env.path(), {QStringLiteral("card"), QStringLiteral("Tierdaten"), QStringLiteral("2"),
                                QStringLiteral("--pdf"), env.path(QStringLiteral("none.pdf"))});
    // Row 2 is a proper number without a record behind it, hence 1. Row 0 is refused as a usage
    // error, as WrongCommandLines checks.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(env.path(QStringLiteral("none.pdf"))));
}

TEST_F(PrintTool, WrongCommandLines)
{
    const QString pdf = env.path(QStringLiteral("x.pdf"));
    // Some of these look almost right: a key date together with a period, a period that ends
    // before it starts, a day without its leading zero, application number 0, a card without a row
    // and one from Gruppen. The list is also refused when neither a key date nor a period is
    // given.
    const QList<QStringList> wrong{
        {},
        {QStringLiteral("stock-register")},
        {QStringLiteral("poster"), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("stock-list"), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("stock-list"), QStringLiteral("--key-date"), QStringLiteral("01.12.2026"),
         QStringLiteral("--from"), QStringLiteral("01.11.2026"), QStringLiteral("--to"),
         QStringLiteral("01.12.2026"), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("stock-list"), QStringLiteral("--from"), QStringLiteral("02.11.2026"),
         QStringLiteral("--to"), QStringLiteral("01.11.2026"), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("stock-list"), QStringLiteral("--key-date"), QStringLiteral("1.12.2026"),
         QStringLiteral("--pdf"), pdf},
        {QStringLiteral("stock-list"), QStringLiteral("--key-date"), QStringLiteral("01.12.2026"),
         QStringLiteral("--sex"), QStringLiteral("x"), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("premium-list"), QStringLiteral("--from"), QStringLiteral("01.10.2026"),
         QStringLiteral("--pdf"), pdf},
        {QStringLiteral("premium-list"), QStringLiteral("--from"), QStringLiteral("01.10.2026"),
         QStringLiteral("--to"), QStringLiteral("01.11.2026"), QStringLiteral("--application"),
         QStringLiteral("0"), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("stock-register"), QStringLiteral("--pdf"), pdf, QStringLiteral("extra")},
        {QStringLiteral("card"), QStringLiteral("Gruppen"), QStringLiteral("1"), QStringLiteral("--pdf"),
         pdf},
        {QStringLiteral("card"), QStringLiteral("Tierdaten"), QStringLiteral("0"), QStringLiteral("--pdf"),
         pdf},
        {QStringLiteral("card"), QStringLiteral("Tierdaten"), QStringLiteral("--pdf"), pdf},
    };
    for (const QStringList &args : wrong) {
        const ToolRun run = runPrint(env.path(), args);
        EXPECT_EQ(run.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage"))) << run.err.toStdString();
    }
    // The cases that name an output file share this path, so one look after the loop shows that
    // none of them wrote it.
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // Outside an installation.
    const ToolRun outside = runPrint(env.path(QStringLiteral("DATEN")),
                                     {QStringLiteral("stock-register"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(outside.exitCode, 1);
}
