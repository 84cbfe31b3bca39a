// The farm's messages set against the register's copies: each kind of difference found on a small
// crafted farm, a consistent farm that reports nothing, and the HTML with its animal links.

#include "reportfixture.h"

#include "messagerecords.h"
#include "reports/consistency.h"
#include "reports/htmlreport.h"
#include "reports/reportdocuments.h"
#include "store/movementrecords.h"
#include "store/stockrecords.h"

#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// The day handed to the check and to the report, so that ages do not depend on the clock: an open
// message of 01.12.2026 is 14 days old.
const QDate today(2026, 12, 15);

// One stay in the stock register; an animal that left and came back has two records with the same
// ear tag. With out 0 and no day in left, the animal is still on the farm. The report words
// arrival kind 5 as Zugang, and departure kinds 6 and 8 as Abgang and Schlachtung; 3 is a first
// registration, and 61 goes with a death message.
BestandRecord stay(const QString &lom, const QString &born, int in, const QString &arrived, int out = 0,
                   const QString &left = {})
{
    BestandRecord r;
    r.LOM = lom;
    r.GEB_DATR = born;
    r.RASSE = QStringLiteral("01");
    r.GESCHL_R = 2;
    r.TIER_EIN = in;
    r.DAT_EIN = arrived;
    r.TIER_AUS = out;
    r.DAT_AUS = left;
    r.LAND_URS = 276;
    return r;
}

// Status 1 stands for an archived birth that counts, 4 for a cancelled one and 0 for one still
// waiting to be sent. An empty mother gives the check of mothers nothing to look up.
GeburtRecord born(const QString &lom, const QString &date, const QString &mother, int status = 1)
{
    GeburtRecord r;
    r.status = status;
    r.LOM = lom;
    r.GEB_DATR = date;
    r.LOM_MUT = mother;
    r.RASSE = QStringLiteral("01");
    return r;
}

// Cow A, born here, mother of two calves; cow F arrived and died; both reported: no difference.
void writeConsistentFarm(ReportFarm &farm)
{
    // Three of these stays have their messages below: 101 and 110 by a birth, 106 by an arrival
    // and a death on exactly the register's days. 111 has none and must still cause no difference,
    // because a first registration (kind 3) needs no message.
    farm.write(FarmFile::Bestand14,
               QList<BestandRecord>{stay("276000576600101", "01.01.2022", 1, "01.01.2022"),
                                    stay("276000576600106", "01.01.2024", 5, "02.02.2025", 61, "03.03.2026"),
                                    stay("276000576600110", "04.04.2026", 1, "04.04.2026"),
                                    stay("276000576600111", "01.01.2010", 3, "", 0, "")});
    farm.write(FarmFile::Geburt15,
               QList<GeburtRecord>{born("276000576600101", "01.01.2022", ""),
                                   born("276000576600110", "04.04.2026", "276000576600101")});
    farm.write(FarmFile::Zugang15,
               QList<ZugangRecord>{messageOn<ZugangRecord>("276000576600106", "02.02.2025")});
    farm.write(FarmFile::Tod15, QList<TodRecord>{messageOn<TodRecord>("276000576600106", "03.03.2026")});
}

// Turns findings into lines that a failed comparison prints readably. The three texts go in with
// one call, so a percent sign in one of them is not taken for a placeholder; the number then fills
// the remaining %4.
QStringList arrivalsOf(const ConsistencyFindings &f)
{
    QStringList lines;
    for (const auto &r : f.unreportedArrivals)
        lines << QStringLiteral("%1 %2 %3 %4").arg(r.LOM, r.born, r.arrived).arg(r.kind);
    return lines;
}

// The last date is the start of the stay that the message should have ended, as in
// "276000576600104 Abgang 01.10.2026 seit 01.02.2025".
QStringList stillPresentOf(const ConsistencyFindings &f)
{
    QStringList lines;
    for (const auto &r : f.exitsStillPresent)
        lines << QStringLiteral("%1 %2 %3 seit %4").arg(r.LOM, r.message, r.date, r.arrived);
    return lines;
}

// Without a next holder the line ends in a blank, which the expected texts have to contain:
// "276000576600105 01.09.2026 6 ".
QStringList exitsOf(const ConsistencyFindings &f)
{
    QStringList lines;
    for (const auto &r : f.unreportedExits)
        lines << QStringLiteral("%1 %2 %3 %4").arg(r.LOM, r.left).arg(r.kind).arg(r.nextHolder);
    return lines;
}

// The brackets hold the mother's stays. Empty brackets mean that she has none in the stock
// register, as opposed to stays that miss the day of birth.
QStringList mothersOf(const ConsistencyFindings &f)
{
    QStringList lines;
    for (const auto &r : f.absentMothers)
        lines << QStringLiteral("%1 %2 %3 [%4]")
                     .arg(r.calf, r.born, r.mother, r.stays.join(QStringLiteral("; ")));
    return lines;
}

// The age is optional and is read only when set; a message whose day cannot be read shows a
// question mark.
QStringList openOf(const ConsistencyFindings &f)
{
    QStringList lines;
    for (const auto &r : f.openMessages)
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(r.message.kindName(), r.message.LOM, r.message.eventDate,
                          r.ageDays ? QString::number(*r.ageDays) : QStringLiteral("?"));
    return lines;
}

// The plain rows of the section that follows the row holding this title.
QList<QStringList> sectionRows(const QString &html, const QString &title)
{
    // The report's rows are walked as one flat list: the title switches collecting on and the
    // first blank row ends it. An unknown title gives an empty list, so a reworded heading fails
    // the comparison instead of passing unseen.
    QList<QStringList> rows;
    bool inside = false;
    for (const QStringList &row : tableRows(html)) {
        const QStringList cells = plainCells(row);
        if (!cells.isEmpty() && cells.first() == title) {
            inside = true;
            continue;
        }
        if (!inside)
            continue;
        // The cells are joined first, so a row with some empty cells, such as an exit without a
        // next holder, still counts as content.
        if (cells.join(QString()).trimmed().isEmpty())
            break; // the spacer row ends the section
        rows.append(cells);
    }
    if (!rows.isEmpty())
        rows.removeFirst(); // the column headers
    return rows;
}

// These titles must match the report's headings word for word, since sectionRows compares the
// whole first cell.
const QString arrivalsTitle =
    QStringLiteral("Tiere im Bestandsregister ohne Geburts- oder Zugangsmeldung im Archiv");
const QString stillPresentTitle =
    QStringLiteral("Abgang, Tod oder Schlachtung im Archiv, laut Bestandsregister noch im Betrieb");
const QString exitsTitle =
    QStringLiteral("Laut Bestandsregister abgegangen, ohne Abgangs-, Todes- oder Schlachtmeldung im Archiv");
const QString mothersTitle = QStringLiteral("Geburten, deren Mutter am Tag der Geburt nicht im Betrieb war");
const QString openTitle = QStringLiteral("Offene Meldungen");

} // namespace

TEST(Consistency, AConsistentFarmReportsNothing)
{
    ReportFarm farm;
    writeConsistentFarm(farm);
    const ConsistencyFindings findings = checkConsistency(farm.files, today);
    EXPECT_TRUE(findings.isEmpty()) << arrivalsOf(findings).join('\n').toStdString()
                                    << stillPresentOf(findings).join('\n').toStdString()
                                    << exitsOf(findings).join('\n').toStdString()
                                    << mothersOf(findings).join('\n').toStdString();

    // The report can be made straight from the farm's files, as here, or from findings already at
    // hand, as in the next test.
    const QString html = html::documentText(consistencyReport(farm.files, today));
    EXPECT_TRUE(plainText(html).contains(QStringLiteral("Abgleich mit dem Register am 15.12.2026")));
    EXPECT_TRUE(plainText(html).contains(QStringLiteral("Keine Abweichungen, keine offenen Meldungen")));
    for (const QString &title : {arrivalsTitle, stillPresentTitle, exitsTitle, mothersTitle}) {
        // A section without findings is still printed. Its notice fills the first of four cells,
        // so it comes back as one row with three empty texts.
        EXPECT_EQ(sectionRows(html, title),
                  QList<QStringList>(
                      {{QStringLiteral("Keine Abweichungen gefunden"), QString(), QString(), QString()}}))
            << title.toStdString();
    }
    // value() gives an empty text when the section or the cell is missing, so the test fails here
    // instead of reading past the end of a list.
    EXPECT_EQ(sectionRows(html, openTitle).value(0).value(0), QStringLiteral("Keine offenen Meldungen"));
    EXPECT_FALSE(html.contains(QStringLiteral("<a href")));
}

TEST(Consistency, ACraftedFarmShowsEachKindOfDifference)
{
    ReportFarm farm;
    writeConsistentFarm(farm);
    // The consistent farm stays in place underneath, so the differences have to be picked out from
    // among stays that agree with their messages.
    QList<BestandRecord> stock = RecordFile<BestandRecord>(farm.files.path(FarmFile::Bestand14)).readAll();
    stock << stay("276000576600102", "01.01.2024", 5, "10.03.2025") // arrival never reported
          << stay("276000576600104", "01.01.2023", 5, "01.02.2025") // still here, departure accepted
          << stay("276000576600105", "05.05.2025", 1, "05.05.2025", 6, "01.09.2026") // gone, no departure
          << stay("276000576600107", "01.06.2026", 1, "01.06.2026") // calf of a mother not yet here
          << stay("276000576600108", "01.01.2021", 5, "01.07.2026") // that mother
          << stay("276000576600109", "01.08.2026", 1, "01.08.2026") // calf of an unknown mother
          << stay("276000576600112", "01.01.2020", 5, "01.01.2025", 6, "01.03.2025") // left and came back
          << stay("276000576600112", "01.01.2020", 5, "01.06.2025")                  // ... unreported
          << stay("276000576600113", "01.01.2020", 5, "01.01.2025", 8,
                  "20.11.2026"); // slaughter on another day
    // Belongs to 113, the stay added last; another stay appended before this line would get the
    // next holder instead.
    stock.last().BNR15_NBX = QStringLiteral("276055548000010");
    farm.write(FarmFile::Bestand14, stock);

    QList<GeburtRecord> births = RecordFile<GeburtRecord>(farm.files.path(FarmFile::Geburt15)).readAll();
    // These births also serve as the messages for the calves' own stays, so 105, 107 and 109 do
    // not turn up as unreported arrivals. 107 was born on 01.06.2026, a month before its mother
    // 108 arrived; mother 199 has no stay at all.
    births << born("276000576600105", "05.05.2025", "276000576600101")
           << born("276000576600107", "01.06.2026", "276000576600108")
           << born("276000576600109", "01.08.2026", "276000576600199")
           << born("276000576600114", "01.12.2026", "276000576600101",
                   4); // cancelled: not the register's word
    farm.write(FarmFile::Geburt15, births);
    // 102 is left out on purpose. For 112 just the first arrival is reported, which shows that
    // each stay needs its own message and not merely each animal.
    farm.write(FarmFile::Zugang15,
               QList<ZugangRecord>{messageOn<ZugangRecord>("276000576600106", "02.02.2025"),
                                   messageOn<ZugangRecord>("276000576600104", "01.02.2025"),
                                   messageOn<ZugangRecord>("276000576600108", "01.07.2026"),
                                   messageOn<ZugangRecord>("276000576600112", "01.01.2025"),
                                   messageOn<ZugangRecord>("276000576600113", "01.01.2025")});
    // The departure of 112 on 01.03.2025 ends its first stay. It must not count against the second
    // one, which began on 01.06.2025 and is still open.
    farm.write(FarmFile::Abgang15,
               QList<AbgangRecord>{messageOn<AbgangRecord>("276000576600104", "01.10.2026"),
                                   messageOn<AbgangRecord>("276000576600112", "01.03.2025")});
    // The register has 20.11.2026 for this slaughter. One day apart is enough to leave the stay
    // unreported, but the animal is not listed as still present, because its stay has ended.
    farm.write(FarmFile::Schlachtung15,
               QList<SchlachtungRecord>{messageOn<SchlachtungRecord>("276000576600113", "21.11.2026")});
    // Open messages: a birth two weeks old, a refused departure, an arrival without a readable day.
    farm.write(FarmFile::Geburt14,
               QList<GeburtRecord>{born("276000576600115", "01.12.2026", "276000576600101", 0)});
    // Animal 101 is still on the farm, yet this refused departure must not list it as still
    // present: exits are taken from the archive, and open messages have a list of their own.
    AbgangRecord refused = messageOn<AbgangRecord>("276000576600101", "10.12.2026", 3);
    refused.errorText = QStringLiteral("Tier nicht im Bestand <LOM>");
    farm.write(FarmFile::Abgang14, QList<AbgangRecord>{refused});
    farm.write(FarmFile::Zugang14, QList<ZugangRecord>{messageOn<ZugangRecord>("276000576600116", "", 0)});

    const ConsistencyFindings findings = checkConsistency(farm.files, today);
    EXPECT_EQ(arrivalsOf(findings), QStringList({"276000576600102 01.01.2024 10.03.2025 5",
                                                 "276000576600112 01.01.2020 01.06.2025 5"}));
    EXPECT_EQ(stillPresentOf(findings), QStringList({"276000576600104 Abgang 01.10.2026 seit 01.02.2025"}));
    EXPECT_EQ(exitsOf(findings),
              QStringList({"276000576600105 01.09.2026 6 ", "276000576600113 20.11.2026 8 276055548000010"}));
    EXPECT_EQ(mothersOf(findings),
              QStringList({"276000576600107 01.06.2026 276000576600108 [seit 01.07.2026]",
                           "276000576600109 01.08.2026 276000576600199 []"}));
    // The ages count from the event to today: 1 to 15 December makes 14 days, 10 to 15 December
    // makes 5.
    EXPECT_EQ(openOf(findings),
              QStringList({"Geburt 276000576600115 01.12.2026 14", "Abgang 276000576600101 10.12.2026 5",
                           "Zugang 276000576600116  ?"}));
    EXPECT_FALSE(findings.isEmpty());

    const QString html = html::documentText(consistencyReport(findings, today));
    // The seven are two arrivals, one animal still present, two exits and two mothers; open
    // messages are counted apart.
    EXPECT_TRUE(plainText(html).contains(QStringLiteral("7 Abweichungen, 3 offene Meldungen")));
    EXPECT_EQ(sectionRows(html, arrivalsTitle),
              QList<QStringList>({{"DE 05 766 00102", "01.01.2024", "10.03.2025", "Zugang"},
                                  {"DE 05 766 00112", "01.01.2020", "01.06.2025", "Zugang"}}));
    EXPECT_EQ(sectionRows(html, stillPresentTitle),
              QList<QStringList>({{"DE 05 766 00104", "Abgang", "01.10.2026", "01.02.2025"}}));
    EXPECT_EQ(sectionRows(html, exitsTitle),
              QList<QStringList>({{"DE 05 766 00105", "01.09.2026", "Abgang", ""},
                                  {"DE 05 766 00113", "20.11.2026", "Schlachtung", "276055548000010"}}));
    EXPECT_EQ(sectionRows(html, mothersTitle),
              QList<QStringList>(
                  {{"DE 05 766 00107", "01.06.2026", "DE 05 766 00108", "seit 01.07.2026"},
                   {"DE 05 766 00109", "01.08.2026", "DE 05 766 00199", "nicht im Bestandsregister"}}));
    // This table has five columns. The last one tells the state: status 0 reads as being sent,
    // while the refused message shows its error text. The angle brackets are plain here because
    // the cells are already decoded.
    EXPECT_EQ(sectionRows(html, openTitle),
              QList<QStringList>({{"DE 05 766 00115", "Geburt", "01.12.2026", "14 Tage", "wird gesendet"},
                                  {"DE 05 766 00101", "Abgang", "10.12.2026", "5 Tage",
                                   "Fehler: Tier nicht im Bestand <LOM>"},
                                  {"DE 05 766 00116", "Zugang", "", "unbekannt", "wird gesendet"}}));
    // Every ear tag links to its animal as in the other reports; texts are escaped.
    for (const char *tag : {"276000576600102", "276000576600112", "276000576600104", "276000576600105",
                            "276000576600113", "276000576600107", "276000576600108", "276000576600109",
                            "276000576600199", "276000576600115", "276000576600101", "276000576600116"}) {
        // The link carries the stored 15 digits and not the tag as shown. Mothers are linked too,
        // even 199, which the stock register does not know.
        EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"TIER %1\">").arg(QLatin1String(tag)))) << tag;
    }
    EXPECT_TRUE(html.contains(QStringLiteral("Tier nicht im Bestand &lt;LOM&gt;")));
    // The way back from a link to the tag as shown, which ties the links above to the function
    // that reads them.
    EXPECT_EQ(linkedEarTag(QStringLiteral("TIER 276000576600102")), QStringLiteral("DE 05 766 00102"));
}

// A departure message is matched to a stay that had begun by its day. If that stay is still open,
// the exit is listed as still present; if it ended on another day, the stay is listed as
// unreported instead. A stay that began later is left alone: with the message on 01.03.2025, an
// arrival on 01.05.2025 gives neither. A first registration counts as begun even without a day,
// and a departure without a day gives no finding.
TEST(Consistency, TheExitOfAStayIsJudgedByTheStayItEnds)
{
    struct Case {
        const char *name;
        QList<BestandRecord> stays;
        QString exitDate;
        int stillPresent;   // exits the stock register does not show
        int unreportedExit; // stays ended without a message on their day
    } cases[] = {
        {"ended on the day of the message",
         {stay("276000576600120", "", 5, "01.01.2025", 6, "01.03.2025")},
         "01.03.2025",
         0,
         0},
        {"still present", {stay("276000576600120", "", 5, "01.01.2025")}, "01.03.2025", 1, 0},
        {"ended on another day",
         {stay("276000576600120", "", 5, "01.01.2025", 6, "02.03.2025")},
         "01.03.2025",
         0,
         1},
        {"came back after the exit",
         {stay("276000576600120", "", 5, "01.01.2025", 6, "01.03.2025"),
          stay("276000576600120", "", 5, "01.05.2025")},
         "01.03.2025",
         0,
         0},
        {"arrived only after the exit", {stay("276000576600120", "", 5, "01.05.2025")}, "01.03.2025", 0, 0},
        {"first registration without a day", {stay("276000576600120", "", 3, "")}, "01.03.2025", 1, 0},
        {"not in the stock register", {}, "01.03.2025", 0, 0},
        {"gone without a day of departure",
         {stay("276000576600120", "", 5, "01.01.2025", 6, "")},
         "01.03.2025",
         0,
         0},
    };
    for (const Case &c : cases) {
        ReportFarm farm;
        farm.write(FarmFile::Bestand14, c.stays);
        // Both arrival days used in the cases are reported, although just the two lists of exits
        // are looked at below.
        farm.write(FarmFile::Zugang15,
                   QList<ZugangRecord>{messageOn<ZugangRecord>("276000576600120", "01.01.2025"),
                                       messageOn<ZugangRecord>("276000576600120", "01.05.2025")});
        farm.write(FarmFile::Abgang15,
                   QList<AbgangRecord>{messageOn<AbgangRecord>("276000576600120", c.exitDate)});
        const ConsistencyFindings findings = checkConsistency(farm.files, today);
        EXPECT_EQ(findings.exitsStillPresent.size(), c.stillPresent) << c.name;
        EXPECT_EQ(findings.unreportedExits.size(), c.unreportedExit) << c.name;
    }
}

// Both ends of a stay are inclusive. For a birth on 01.06.2026 a mother who arrived or left that
// very day was present, while an arrival on 02.06. or a departure on 31.05. makes her absent. For
// a first registration the arrival day is ignored: 01.01.2027 lies after the birth, and she still
// counts as present.
TEST(Consistency, AMotherCountsOnTheFarmOnTheDaysOfHerArrivalAndDeparture)
{
    struct Case {
        const char *name;
        BestandRecord mother;
        bool absent;
    } cases[] = {
        {"arrived that day", stay("276000576600130", "01.01.2020", 5, "01.06.2026"), false},
        {"arrived the day after", stay("276000576600130", "01.01.2020", 5, "02.06.2026"), true},
        {"left that day", stay("276000576600130", "01.01.2020", 5, "01.01.2021", 6, "01.06.2026"), false},
        {"left the day before", stay("276000576600130", "01.01.2020", 5, "01.01.2021", 6, "31.05.2026"),
         true},
        {"first registration", stay("276000576600130", "01.01.2010", 3, "01.01.2027"), false},
    };
    for (const Case &c : cases) {
        ReportFarm farm;
        farm.write(FarmFile::Bestand14, QList<BestandRecord>{c.mother});
        // The mother is written as DE 05 766 00130 here and as 276000576600130 in the stock
        // register. If the two spellings were not matched, she would be absent in every case.
        farm.write(FarmFile::Geburt15,
                   QList<GeburtRecord>{born("276000576600131", "01.06.2026", "DE 05 766 00130")});
        // No arrival or departure of the mother is reported on this farm, so other lists may have
        // entries; the size of this one alone is compared.
        EXPECT_EQ(checkConsistency(farm.files, today).absentMothers.size(), c.absent ? 1 : 0) << c.name;
    }
}
