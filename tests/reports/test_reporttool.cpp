/*
 * Runs the command-line tool against a farm installation built for each test and compares its
 * output with documents made in process from the same record files. The expected side comes from
 * the report windows, the report functions or searchRecords, which holds the tool and the windows
 * to one text. Literal checks beside these comparisons pin down what both sides could get wrong
 * together. A test writes its records first and runs the tool afterwards, because both sides read
 * the files when they are called. The tests take 15.12.2026 as today.
 */
#include "reportfixture.h"
#include "toolrun.h"

#include "common/cp1252.h"
#include "common/dates.h"
#include "reports/animaldocuments.h"
#include "reports/consistency.h"
#include "reports/htmlreport.h"
#include "reports/reportdocuments.h"
#include "reports/search.h"
#include "reports/tmeldungsliste.h"
#include "store/farmrecords.h"
#include "store/movementrecords.h"
#include "store/stockrecords.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Shown as DE 01 234 56789: 276 becomes DE, the two zeros after it go, and the last ten digits are
// grouped 2-3-5. The tag below becomes DE 05 766 01234 in the same way.
const QString tagA = QStringLiteral("276000123456789");
const QString tagB = QStringLiteral("276000576601234");

// An installation with two farms; the second (folder 2) is the default and so the current one.
class ReportTool : public ::testing::Test
{
protected:
    // The installation has to be on disk before the tool runs, because the tool learns its farms
    // and breeds from there and not from the fixture's members.
    ReportTool()
    {
        QList<BetriebRecord> farms(2);
        farms[0].BNR15 = QStringLiteral("01 234 567 8901");
        farms[0].NAME = QStringLiteral("Hof Albers");
        farms[0].folderId = 1;
        farms[1].BNR15 = QStringLiteral("02 345 678 9012");
        farms[1].NAME = QStringLiteral("Hof Brandt");
        farms[1].folderId = 2;
        // This flag makes a run without --farm use this farm; the other one is reached by its
        // number.
        farms[1].isDefault = -1;
        QDir().mkpath(env.path(QStringLiteral("DATEN")));
        RecordFile<BetriebRecord>(env.path(QStringLiteral("DATEN/BETRIEBE.DAT"))).rebuild(farms);
        // The tool takes the breed names from this file, the expected documents take them from
        // `breeds` below. Records name a breed by number, such as 01 or 02, so both lists need the
        // same names in the same order.
        env.writeFile(QStringLiteral("rassen.dat"),
                      cp1252::encode(QStringLiteral("Holstein-Schwarzbunt\r\nFleckvieh\r\n")));
        current = openFarmFiles(env.path(), env.path(QStringLiteral("CLIENT/HITBATCH")), 2);
        other = openFarmFiles(env.path(), env.path(QStringLiteral("CLIENT/HITBATCH")), 1);
        breeds =
            BreedList::fromEntries({QStringLiteral("Holstein-Schwarzbunt"), QStringLiteral("Fleckvieh")});
    }

    // R has to be the record type that belongs to `file`; the two are independent arguments, so
    // the compiler does not notice a wrong pair.
    template <class R> void write(const FarmFiles &files, FarmFile file, const QList<R> &records)
    {
        RecordFile<R>(files.path(file)).rebuild(records);
    }

    // The output stays as bytes, so the comparisons cover the encoding too: documents are expected
    // as UTF-8.
    ToolBytes run(const QStringList &args) { return runToolBytes(env.path(), args); }

    // The dates lie at the edges of the default period, 01.10.1999 20:50:34 to today 20:51:05. A
    // record's date counts as midnight, so a birth on the start day lies before the start and
    // drops out, while an arrival of today lies before the end and stays.
    void writeMessages()
    {
        GeburtRecord birth;
        birth.status = 1;
        birth.LOM = tagA;
        birth.GEB_DATR = QStringLiteral("02.10.1999");
        birth.MELD_DAT = QStringLiteral("03.10.1999");
        birth.RASSE = QStringLiteral("02");
        birth.GESCHL_R = 2;
        GeburtRecord first = birth;
        first.LOM = tagB;
        first.GEB_DATR = QStringLiteral("01.10.1999"); // the default start day: not listed
        write<GeburtRecord>(current, FarmFile::Geburt15, {first, birth});
        ZugangRecord arrival;
        arrival.status = 1;
        arrival.LOM = tagB;
        arrival.ZUGA_DAT = QStringLiteral("15.12.2026"); // today: listed
        write<ZugangRecord>(current, FarmFile::Zugang15, {arrival});
        // The umlaut and the ampersand test the group report: the name has to survive the command
        // line and come out escaped in the document.
        GruppeRecord member{QStringLiteral("Müller & Söhne"), tagA};
        write<GruppeRecord>(current, FarmFile::Gruppen14, {member});
    }

    TestEnv env;
    FarmFiles current;
    FarmFiles other;
    BreedList breeds;
};

} // namespace

TEST_F(ReportTool, MessageReportIsTheWindowsDocument)
{
    writeMessages();
    const ToolBytes all = run({QStringLiteral("report"), QStringLiteral("messages")});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_EQ(all.err, "");

    // The report window, given the option dialog's defaults and every kind, loads the same text.
    AppState state;
    state.appFolder = env.path();
    state.folderId = 2;
    state.farmNumber = QStringLiteral("02 345 678 9012");
    state.files = current;
    state.breeds = breeds.entries();
    TMeldungsliste window(state, {});
    // Replaces the modal show, which would wait for a user. The window keeps its document, so the
    // lines can be read after the call.
    window.setShowModal([](QDialog &) {});
    MessageReportOptions defaults = MessageReportOptions::dialogDefaults();
    ASSERT_TRUE(window.ErstelleMeldungsListe(true, true, true, true, true, defaults.from, defaults.to));
    EXPECT_EQ(QString::fromUtf8(all.out), html::documentText(window.reportLines()));
    // It names the farm, on screen and on paper.
    EXPECT_TRUE(all.out.contains("Betrieb: Hof Brandt (02 345 678 9012)"));
    EXPECT_TRUE(all.out.contains("DE 01 234 56789"));
    // The tag alone would prove nothing, because today's arrival carries tagB as well. The check
    // therefore looks for the tag followed by the birth date in the next cell.
    EXPECT_FALSE(all.out.contains("DE 05 766 01234</a></font></td><td bgcolor=\"#FFFFFF\"><font size=\"1\" "
                                  "face=\"MS Sans Serif\">01.10.1999"));
    EXPECT_TRUE(all.out.contains("15.12.2026</font>")); // arrival of today

    // Dates keep the dialog's times of day; kinds pick the sections.
    const ToolBytes part =
        run({QStringLiteral("report"), QStringLiteral("messages"), QStringLiteral("--from"),
             QStringLiteral("30.09.1999"), QStringLiteral("--to"), QStringLiteral("14.12.2026"),
             QStringLiteral("births")});
    ASSERT_EQ(part.exitCode, 0) << part.err.toStdString();
    MessageReportOptions o;
    o.births = true;
    // A date from the command line gets the dialog's time of day. A start of 30.09.1999 20:50:34
    // lets in the birth of 01.10.1999, which the default start left out.
    o.from = QDateTime(QDate(1999, 9, 30), QTime(20, 50, 34));
    o.to = QDateTime(QDate(2026, 12, 14), QTime(20, 51, 5));
    // messageReport prints the farm text it is handed, so it has to be spelled as the tool builds
    // it: the name, then the number in brackets.
    o.farm = QStringLiteral("Hof Brandt (02 345 678 9012)");
    EXPECT_EQ(QString::fromUtf8(part.out), html::documentText(messageReport(current, breeds, o)));
    // With births as the one kind asked for, tagB can come from its birth alone.
    EXPECT_TRUE(part.out.contains("DE 05 766 01234"));
    EXPECT_FALSE(part.out.contains("Zug\xc3\xa4nge"));
}

TEST_F(ReportTool, OtherReportsAndAnotherFarm)
{
    writeMessages();
    struct Case {
        QStringList args;
        QStringList expected;
    };
    BestandRecord animal;
    animal.LOM = tagA;
    animal.RASSE = QStringLiteral("01");
    animal.TIER_EIN = 3;
    write<BestandRecord>(current, FarmFile::Bestand14, {animal});
    // Two rows here against one in the current farm make the first-registration reports differ, so
    // a run that ignored --farm would fail.
    write<BestandRecord>(other, FarmFile::Bestand14, {animal, animal});
    // The expected documents are read from the files while this array is built, so the records
    // have to be written before it. The last two cases spell one animal as DE 01 234 56789 and as
    // de 0123456789, and both must lead to tagA.
    const Case cases[] = {
        {{QStringLiteral("group"), QStringLiteral("Müller & Söhne")},
         groupReport(current, QStringLiteral("Müller & Söhne"))},
        {{QStringLiteral("series")}, seriesReport(current)},
        {{QStringLiteral("first-registrations")}, firstRegistrationReport(current, breeds)},
        {{QStringLiteral("--farm"), QStringLiteral("01 234 567 8901"), QStringLiteral("first-registrations")},
         firstRegistrationReport(other, breeds)},
        {{QStringLiteral("origin"), QStringLiteral("DE 01 234 56789")}, originDocument(current, tagA)},
        {{QStringLiteral("whereabouts"), QStringLiteral("de 0123456789")},
         whereaboutsDocument(current, tagA)},
    };
    for (const Case &c : cases) {
        const ToolBytes r = run(QStringList{QStringLiteral("report")} + c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(r.out), html::documentText(c.expected)) << c.args.join(' ').toStdString();
    }
    // Checks literal bytes, since the comparison above would also hold if both sides left the
    // ampersand unescaped.
    EXPECT_TRUE(run({QStringLiteral("report"), QStringLiteral("group"), QStringLiteral("Müller & Söhne")})
                    .out.contains("Gruppenbericht f\xc3\xbcr \"M\xc3\xbcller &amp; S\xc3\xb6hne\""));
}

TEST_F(ReportTool, SearchPrintsTheHitLines)
{
    writeMessages();
    GeburtRecord pending;
    pending.LOM = tagA;
    pending.RASSE = QStringLiteral("01");
    pending.GEB_DATR = QStringLiteral("02.10.1999");
    write<GeburtRecord>(current, FarmFile::Geburt14, {pending});
    BestandRecord animal;
    animal.LOM = tagA;
    animal.RASSE = QStringLiteral("01");
    animal.GESCHL_R = 2;
    write<BestandRecord>(current, FarmFile::Bestand14, {animal});

    // Keeps the order in which searchRecords returns the hits and ends each line with a newline,
    // as the tool is expected to print them.
    auto expected = [&](const QString &text, const SearchKinds &kinds) {
        QByteArray lines;
        for (const SearchHit &hit : searchRecords(current, breeds, text, kinds))
            lines += hit.line.toUtf8() + '\n';
        return lines;
    };
    const ToolBytes all = run({QStringLiteral("search"), QStringLiteral("567 89")});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    // Spaces in the search text do not count: 567 89 finds what 56789 finds. tagB has no such run
    // of digits, so its birth and arrival stay out.
    EXPECT_EQ(all.out, expected(QStringLiteral("56789"), SearchKinds{}));
    EXPECT_EQ(all.out.count('\n'), 3); // pending birth "O", archive birth "G", the animal
    EXPECT_TRUE(all.out.endsWith("Tier DE 01 234 56789\n"));

    const ToolBytes some = run({QStringLiteral("search"), QStringLiteral("--in"), QStringLiteral("stock"),
                                QStringLiteral("arrivals"), QStringLiteral("weiblich")});
    ASSERT_EQ(some.exitCode, 0) << some.err.toStdString();
    // The last argument is the text, those between --in and it are kinds. Archived births carry
    // GESCHL_R 2 like the animal, so a birth line here would mean that --in let another kind
    // through.
    EXPECT_EQ(some.out, "Tier DE 01 234 56789\n");
    // The search text may itself be a kind's name.
    EXPECT_EQ(run({QStringLiteral("search"), QStringLiteral("--in"), QStringLiteral("births"),
                   QStringLiteral("stock")})
                  .exitCode,
              0);
    EXPECT_EQ(run({QStringLiteral("search"), QStringLiteral("   ")}).out, "");
}

// Keeps two failures apart: a malformed command line ends with 2 and the usage text, a well-formed
// one that cannot be carried out ends with 1 and the reason.
TEST_F(ReportTool, WrongCommandLinesAndFailures)
{
    // Among these are a date without leading zeros, options without a value and arguments too
    // many. In `search --in x` the single word cannot be both the kind and the text.
    const QStringList usage[] = {
        {QStringLiteral("report")},
        {QStringLiteral("report"), QStringLiteral("stock")},
        {QStringLiteral("report"), QStringLiteral("messages"), QStringLiteral("sales")},
        {QStringLiteral("report"), QStringLiteral("messages"), QStringLiteral("--from"),
         QStringLiteral("1.1.2020")},
        {QStringLiteral("report"), QStringLiteral("messages"), QStringLiteral("--to")},
        {QStringLiteral("report"), QStringLiteral("group")},
        {QStringLiteral("report"), QStringLiteral("series"), QStringLiteral("x")},
        {QStringLiteral("report"), QStringLiteral("origin")},
        {QStringLiteral("report"), QStringLiteral("--farm")},
        {QStringLiteral("search")},
        {QStringLiteral("search"), QStringLiteral("--in"), QStringLiteral("x")},
        {QStringLiteral("search"), QStringLiteral("--in"), QStringLiteral("cows"), QStringLiteral("x")},
        {QStringLiteral("search"), QStringLiteral("a"), QStringLiteral("b")},
    };
    for (const QStringList &args : usage) {
        const ToolBytes r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage")) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, "");
    }

    // An unknown farm, an unreadable file, a breed code that is no number: status 1 and the reason.
    EXPECT_EQ(run({QStringLiteral("report"), QStringLiteral("--farm"), QStringLiteral("99"),
                   QStringLiteral("series")})
                  .exitCode,
              1);
    // A directory under the file's name cannot be read as a file, even by a user whom file
    // permissions do not stop. A file of that name has to go first, or mkpath could not create the
    // directory.
    QFile::remove(current.path(FarmFile::Bestand14));
    QDir().mkpath(current.path(FarmFile::Bestand14));
    const ToolBytes unreadable = run({QStringLiteral("search"), QStringLiteral("1")});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_NE(unreadable.err, "");
    GeburtRecord odd;
    odd.status = 1;
    odd.LOM = tagA;
    odd.RASSE = QStringLiteral("x");
    odd.GEB_DATR = QStringLiteral("01.01.2020");
    // The stock file is still a directory here, so the exact message below also shows that the
    // births report does not stop at it. The birth lies in the default period, so its row is
    // reached and its breed converted.
    write<GeburtRecord>(current, FarmFile::Geburt15, {odd});
    const ToolBytes conversion =
        run({QStringLiteral("report"), QStringLiteral("messages"), QStringLiteral("births")});
    EXPECT_EQ(conversion.exitCode, 1);
    EXPECT_EQ(conversion.out, "");
    EXPECT_EQ(conversion.err, "'x' ist kein g\xc3\xbcltiger Integerwert\n");
}

TEST_F(ReportTool, ConsistencyReportIsTheWindowsDocument)
{
    writeMessages();
    ZugangRecord open;
    open.LOM = tagA;
    open.ZUGA_DAT = QStringLiteral("01.12.2026");
    // Goes to the open arrivals, beside the archived one that writeMessages put into Zugang15.
    // From 01.12.2026 to 15.12.2026 makes the 14 days checked below.
    write<ZugangRecord>(current, FarmFile::Zugang14, {open});
    const ToolBytes run1 = run({QStringLiteral("report"), QStringLiteral("consistency")});
    ASSERT_EQ(run1.exitCode, 0) << run1.err.toStdString();
    AppState state;
    state.files = current;
    state.breeds = breeds.entries();
    TMeldungsliste window(state, {});
    window.setShowModal([](QDialog &) {});
    ASSERT_TRUE(window.ErstelleAbgleichsbericht());
    EXPECT_EQ(window.title(), QStringLiteral("Abgleich mit dem Register"));
    EXPECT_EQ(QString::fromUtf8(run1.out), html::documentText(window.reportLines()));
    // The births and the arrival in the archive have no stays in the stock register; the open
    // arrival is 14 days old.
    EXPECT_TRUE(run1.out.contains("14 Tage"));
    EXPECT_TRUE(run1.out.contains("<a href=\"TIER 276000123456789\">DE 01 234 56789</a>"));

    // Another farm's report; no arguments after the report's name.
    const ToolBytes run2 = run({QStringLiteral("report"), QStringLiteral("--farm"),
                                QStringLiteral("01 234 567 8901"), QStringLiteral("consistency")});
    ASSERT_EQ(run2.exitCode, 0) << run2.err.toStdString();
    // The function is handed the day that the tool takes as today. This farm has no records in
    // this test, hence the line that nothing deviates or is open.
    EXPECT_EQ(QString::fromUtf8(run2.out), html::documentText(consistencyReport(other, QDate(2026, 12, 15))));
    EXPECT_TRUE(run2.out.contains("Keine Abweichungen, keine offenen Meldungen"));
    const ToolBytes wrong =
        run({QStringLiteral("report"), QStringLiteral("consistency"), QStringLiteral("x")});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.out.isEmpty());
}
