/*
 * Checks the report builders without any window: a test writes records into a farm of its own,
 * calls a builder and examines the HTML lines it returns. The lines are joined into one document,
 * cut into rows and cells by the fixture's helpers and compared either as raw markup or as plain
 * text. Since sections have a fixed frame of title, header, data and mostly a spacer row, many
 * checks rest on row counts and positions. The last tests leave the builders for link parsing and
 * for cutting a long document into parts.
 */
#include "fakeprogress.h"
#include "reportfixture.h"

#include "common/ioerror.h"
#include "common/progress.h"
#include "reports/htmlreport.h"
#include "reports/reportdocuments.h"
#include "store/movementrecords.h"
#include "store/stockrecords.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// The stored form has 15 digits and the report shows the last ten behind DE, so a search for the
// stored form finds links only, not the visible text.
const QString tagA = QStringLiteral("276000123456789"); // DE 01 234 56789
const QString tagB = QStringLiteral("276000576601234"); // DE 05 766 01234
const QString tagC = QStringLiteral("276000912345678"); // DE 09 123 45678

// The default status 1 is the one the message report lists for arrivals; tests of the filter pass
// another.
ZugangRecord arrival(const QString &lom, const QString &date, int status = 1)
{
    ZugangRecord r;
    r.status = status;
    r.LOM = lom;
    r.ZUGA_DAT = date;
    return r;
}

AbgangRecord departure(const QString &lom, const QString &date, int status = 1)
{
    AbgangRecord r;
    r.status = status;
    r.LOM = lom;
    r.ABGA_DAT = date;
    return r;
}

// The mother is tagC in each birth, so a report on tagA names that animal once per birth and not
// twice. Sex 2 is shown as "weiblich".
GeburtRecord birth(const QString &lom, const QString &date, const QString &race = QStringLiteral("01"),
                   int sex = 2, int status = 1)
{
    GeburtRecord r;
    r.status = status;
    r.LOM = lom;
    r.LOM_MUT = tagC;
    r.GEB_DATR = date;
    r.RASSE = race;
    r.GESCHL_R = sex;
    return r;
}

// The fixed number 4711 turns up as the third cell of a slaughter row; the category is the
// caller's choice because an unknown one changes the shape of the row.
SchlachtungRecord slaughter(const QString &lom, const QString &date, int category, int status = 1)
{
    SchlachtungRecord r;
    r.status = status;
    r.LOM = lom;
    r.SCHL_DAT = date;
    r.SCHL_NR = QStringLiteral("4711");
    r.SCHL_KAT = category;
    return r;
}

// The previous holder feeds the arrivals section and the next holder the departures section. Both
// are empty by default, which leaves the holder cell blank.
BestandRecord animal(const QString &lom, const QString &previous = {}, const QString &next = {})
{
    BestandRecord r;
    r.LOM = lom;
    r.GEB_DATR = QStringLiteral("01.02.2020");
    r.RASSE = QStringLiteral("01");
    r.GESCHL_R = 1;
    r.BNR15_VBX = previous;
    r.BNR15_NBX = next;
    return r;
}

// The odd times of day are deliberate input: they take part in the comparison with a record's
// date, as the test of the period edges shows. No kind is ticked, so each test sets the ones it
// needs.
MessageReportOptions marchOptions()
{
    MessageReportOptions o;
    o.from = QDateTime(QDate(2020, 3, 1), QTime(20, 50, 34));
    o.to = QDateTime(QDate(2020, 3, 31), QTime(20, 51, 5));
    return o;
}

QString document(const QStringList &lines)
{
    return html::documentText(lines);
}

// The rows of a section after its title row: the header row, the data rows and the spacer row.
QList<QStringList> sectionRows(const QString &doc, const QString &title)
{
    // Looks for the title in its bold markup, so the same word in a no-data row is not taken for
    // the section. An unknown title gives an empty list; otherwise the size is the number of data
    // rows plus two.
    const qsizetype start = doc.indexOf(QStringLiteral("<strong>") + title + QStringLiteral("</strong>"));
    if (start < 0)
        return {};
    const qsizetype end = doc.indexOf(QStringLiteral("</table>"), start);
    // The title row's start is cut off, so the first row is the header row.
    return tableRows(doc.mid(start, end - start));
}

} // namespace

TEST(MessageReport, WholeDocumentOfOneBirth)
{
    ReportFarm farm;
    farm.write<GeburtRecord>(FarmFile::Geburt15, {birth(tagA, QStringLiteral("02.03.2020"))});
    MessageReportOptions o = marchOptions();
    o.births = true;
    // The text is pinned character by character, line ends included, so any change to the markup
    // has to be repeated here. The header widths add up to the table's width: 108 + 88 + 108 + 88
    // + 148 = 540.
    EXPECT_EQ(
        document(messageReport(farm.files, testBreeds(), o)),
        QStringLiteral(
            "<p><font color=\"#000000\" size=\"7\" face=\"Arial Black\">Bovalo 1.83</font></p>\n"
            "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\n"
            "<tr><td width=\"540\"><font size=\"3\" face=\"MS Sans Serif\">Meldungen vom 01.03.2020 bis "
            "31.03.2020</font></td></tr>\n"
            "<tr><td>&nbsp;</td></tr>\n"
            "</table>\n"
            "</div><div align=\"left\">\n"
            "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"540\">\n"
            "<tr><td><font size=\"1\" face=\"MS Sans "
            "Serif\"><strong>Geburten</strong></font></td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</"
            "td><td>&nbsp;</"
            "td></tr>\n"
            "<tr><td width=\"108\"><font size=\"2\" face=\"MS Sans Serif\">Ohrmarke</font></td><td "
            "width=\"88\"><font size=\"2\" face=\"MS Sans Serif\">Datum</font></td><td width=\"108\"><font "
            "size=\"2\" face=\"MS Sans Serif\">Mutter</font></td><td width=\"88\"><font size=\"2\" face=\"MS "
            "Sans "
            "Serif\">Geschlecht</font></td><td width=\"148\"><font size=\"2\" face=\"MS Sans "
            "Serif\">Rasse</font></td></tr>\n"
            "<tr><td bgcolor=\"#C0C0C0\"><font size=\"1\" face=\"MS Sans Serif\"><a href=\"TIER "
            "276000123456789\">DE "
            "01 234 56789</a></font></td><td bgcolor=\"#C0C0C0\"><font size=\"1\" face=\"MS Sans "
            "Serif\">02.03.2020</font></td><td bgcolor=\"#C0C0C0\"><font size=\"1\" face=\"MS Sans "
            "Serif\"><a "
            "href=\"TIER 276000912345678\">DE 09 123 45678</a></font></td><td bgcolor=\"#C0C0C0\"><font "
            "size=\"1\" "
            "face=\"MS Sans Serif\">weiblich</font></td><td bgcolor=\"#C0C0C0\"><font size=\"1\" face=\"MS "
            "Sans "
            "Serif\">Schwarzbunt</font></td></tr>\n"
            "<tr><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr>\n"
            "</table>\n"));
}

TEST(MessageReport, PeriodEdgesFollowTheTimesOfDay)
{
    struct Case {
        const char *date;
        QTime fromTime;
        QTime toTime;
        bool listed;
    };
    const QTime evening(20, 50, 34);
    const QTime midnight(0, 0);
    // QTime wraps around, so midnight less one second is 23:59:59 of the same start day, not of
    // the day before. An empty or unreadable date leaves the record out without an error, while a
    // leading blank and single digits are still read as a date.
    const Case cases[] = {
        {"01.03.2020", evening, evening, false}, // the start day itself: midnight lies before 20:50
        {"02.03.2020", evening, evening, true},
        {"31.03.2020", evening, evening, true}, // the end day: midnight lies before its 20:51
        {"01.04.2020", evening, evening, false},
        {"29.02.2020", evening, evening, false},
        {"31.03.2020", evening, midnight, false}, // strictly earlier than the end value
        {"01.03.2020", midnight, evening, false}, // strictly later than the start value
        {"01.03.2020", QTime(0, 0, 0, 0).addSecs(-1), evening, false},
        {"", evening, evening, false},
        {"kein Datum", evening, evening, false},
        {" 2.3.2020", evening, evening, true},
    };
    for (const Case &c : cases) {
        // A new farm for each case, so that no record of an earlier date can be counted again.
        ReportFarm farm;
        const QString date = QString::fromUtf8(c.date);
        farm.write<ZugangRecord>(FarmFile::Zugang15, {arrival(tagA, date)});
        farm.write<AbgangRecord>(FarmFile::Abgang15, {departure(tagA, date)});
        farm.write<GeburtRecord>(FarmFile::Geburt15, {birth(tagA, date)});
        TodRecord death;
        death.status = 1;
        death.LOM = tagA;
        death.TOD_DAT = date;
        farm.write<TodRecord>(FarmFile::Tod15, {death});
        farm.write<SchlachtungRecord>(FarmFile::Schlachtung15, {slaughter(tagA, date, 1)});
        MessageReportOptions o = marchOptions();
        // Only the time is replaced; the days stay the first and last of March.
        o.from.setTime(c.fromTime);
        o.to.setTime(c.toTime);
        o.arrivals = o.departures = o.births = o.deaths = o.slaughters = true;
        const QString doc = document(messageReport(farm.files, testBreeds(), o));
        // Each of the five sections lists the record or shows its no-data row.
        EXPECT_EQ(doc.count(QStringLiteral("TIER 276000123456789")), c.listed ? 5 : 0) << c.date;
        // The five no-data texts differ in their beginning but share these words, so one count
        // covers all the sections.
        EXPECT_EQ(doc.count(QStringLiteral("im Zeitraum vorhanden")), c.listed ? 0 : 5) << c.date;
    }
}

TEST(MessageReport, StatusFilterAndSlaughtersWhateverTheirStatus)
{
    ReportFarm farm;
    // Of the statuses 0, 1 and 3 only the arrival with 1 may appear, which is why the three use
    // different tags: the tag in the single row tells which one passed.
    farm.write<ZugangRecord>(FarmFile::Zugang15, {arrival(tagA, QStringLiteral("05.03.2020"), 0),
                                                  arrival(tagB, QStringLiteral("05.03.2020"), 1),
                                                  arrival(tagC, QStringLiteral("05.03.2020"), 3)});
    // Neither slaughter has status 1, and both must still be listed. Category 7 has a name,
    // category 0 has none.
    farm.write<SchlachtungRecord>(FarmFile::Schlachtung15,
                                  {slaughter(tagA, QStringLiteral("05.03.2020"), 7, 0),
                                   slaughter(tagB, QStringLiteral("05.03.2020"), 0, 3)});
    MessageReportOptions o = marchOptions();
    o.arrivals = o.slaughters = true;
    const QString doc = document(messageReport(farm.files, testBreeds(), o));

    const QList<QStringList> arrivals = sectionRows(doc, QStringLiteral("Zugänge"));
    ASSERT_EQ(arrivals.size(), 3); // header, one data row, spacer
    EXPECT_EQ(plainCells(arrivals.at(1)).first(), QStringLiteral("DE 05 766 01234"));

    const QList<QStringList> slaughters = sectionRows(doc, QStringLiteral("Schlachtungen"));
    // Header, two data rows and spacer: no slaughter was dropped for its status.
    ASSERT_EQ(slaughters.size(), 4);
    EXPECT_EQ(plainCells(slaughters.at(1)),
              (QStringList{QStringLiteral("DE 01 234 56789"), QStringLiteral("05.03.2020"),
                           QStringLiteral("4711"), QStringLiteral("Färsenfleisch")}));
    // An unknown category leaves the row without its category cell.
    EXPECT_EQ(slaughters.at(2).size(), 3);
}

// Each kind listed is one step of the report; a report that runs through is the one built without
// progress, and a cancel after any kind stops the report there.
TEST(MessageReport, ReportsEachKindAndStopsWhenCancelled)
{
    ReportFarm farm;
    farm.write<ZugangRecord>(FarmFile::Zugang15, {arrival(tagB, QStringLiteral("05.03.2020"), 1)});
    farm.write<SchlachtungRecord>(FarmFile::Schlachtung15,
                                  {slaughter(tagA, QStringLiteral("05.03.2020"), 7, 0)});
    MessageReportOptions o = marchOptions();
    // Births are ticked although none are stored: a kind without records still counts as a step,
    // which makes three steps in all.
    o.arrivals = o.births = o.slaughters = true;
    FakeProgress through;
    // The returned lines are compared as a whole, so passing a progress object must not alter the
    // report in any way.
    EXPECT_EQ(messageReport(farm.files, testBreeds(), o, &through),
              messageReport(farm.files, testBreeds(), o));
    ASSERT_EQ(through.stages().size(), 1);
    EXPECT_EQ(through.stages().first().text, QStringLiteral("Der Bericht wird erstellt ..."));
    EXPECT_EQ(through.stages().first().steps, 3);
    EXPECT_EQ(through.stages().first().done, (QList<int>{1, 2, 3}));

    for (int cancelAt = 1; cancelAt <= 3; ++cancelAt) {
        FakeProgress cancelled(cancelAt);
        EXPECT_THROW(messageReport(farm.files, testBreeds(), o, &cancelled), JobCancelled) << cancelAt;
        // The step at which the cancel falls is still recorded as done: with cancelAt 2 the list
        // holds two entries, and the third kind is never reached.
        EXPECT_EQ(cancelled.stages().first().done.size(), cancelAt);
    }
}

// No kind ticked: the banner, the heading and a line saying that no kind was chosen, no section.
TEST(MessageReport, NoKindTickedGivesBannerHeadingAndTheNothingChosenLine)
{
    ReportFarm farm;
    // The stored birth lies within the period, so its absence from the report is due to the
    // missing tick and not to missing data.
    farm.write<GeburtRecord>(FarmFile::Geburt15, {birth(tagA, QStringLiteral("02.03.2020"))});
    const QStringList lines = messageReport(farm.files, testBreeds(), marchOptions());
    // Banner, table start, heading row, blank row, table end, the div at index 5 and the line with
    // the message make seven.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.first(), html::bannerLine());
    EXPECT_EQ(lines.at(5), QStringLiteral("</div><div align=\"left\">"));
    EXPECT_EQ(lines.last(), QStringLiteral("<p><font size=\"2\" face=\"MS Sans Serif\">") +
                                messageReportNothingChosenText() + QStringLiteral("</font></p>"));
    EXPECT_TRUE(messageReportNothingChosenText().startsWith(QStringLiteral("Keine Meldungsart ausgewählt")));
}

TEST(MessageReport, NoDataRowsAndSectionOrder)
{
    ReportFarm farm;
    MessageReportOptions o = marchOptions();
    o.arrivals = o.departures = o.births = o.deaths = o.slaughters = true;
    const QString doc = document(messageReport(farm.files, testBreeds(), o));
    const QStringList texts = {
        QStringLiteral("Keine Zugänge im Zeitraum vorhanden"),
        QStringLiteral("Keine Abgänge im Zeitraum vorhanden"),
        QStringLiteral("Keine Geburten im Zeitraum vorhanden"),
        QStringLiteral("Keine Verendungen oder Hausschlachtungen im Zeitraum vorhanden"),
        QStringLiteral("Keine Schlachtungen im Zeitraum vorhanden")};
    // Cells per row in the order of the texts above: arrivals, departures, births, deaths,
    // slaughters.
    const int columns[] = {4, 4, 5, 3, 4};
    qsizetype last = -1;
    for (int i = 0; i < texts.size(); ++i) {
        const qsizetype at = doc.indexOf(texts.at(i));
        // One comparison checks two things: a missing text gives -1 and fails even for the first
        // section, and a text out of order lies before the previous one.
        ASSERT_GT(at, last) << texts.at(i).toStdString();
        last = at;
        // Searches backwards from the text to the start of its row, so the first row cut out is
        // the no-data row itself and the second is the row after it.
        const QList<QStringList> rows = tableRows(doc.mid(doc.lastIndexOf(QStringLiteral("<tr>"), at)));
        const QStringList &noData = rows.first();
        EXPECT_EQ(noData.size(), columns[i]);
        for (const QString &cell : noData)
            EXPECT_TRUE(cell.startsWith(QStringLiteral("<td bgcolor=\"#C0C0C0\">"))) << cell.toStdString();
        // Then the spacer row.
        EXPECT_EQ(rows.at(1), QStringList(columns[i], QStringLiteral("<td>&nbsp;</td>")));
    }
    // Widths: the arrival and departure tables have none, the others 540.
    EXPECT_EQ(doc.count(QStringLiteral("cellspacing=\"0\" width=\"540\"")), 3);
}

TEST(MessageReport, RowsAlternateGreyAndWhite)
{
    ReportFarm farm;
    QList<TodRecord> deaths;
    for (int day = 2; day <= 5; ++day) {
        TodRecord r;
        r.status = 1;
        r.LOM = tagA;
        // The placeholder follows a literal zero, which fits because the days run only from 2 to
        // 5.
        r.TOD_DAT = QStringLiteral("0%1.03.2020").arg(day);
        deaths.append(r);
    }
    farm.write<TodRecord>(FarmFile::Tod15, deaths);
    MessageReportOptions o = marchOptions();
    o.deaths = true;
    const QList<QStringList> rows = sectionRows(document(messageReport(farm.files, testBreeds(), o)),
                                                QStringLiteral("Verendungen/Hausschlachtungen"));
    // Header, four deaths and spacer; the data rows therefore sit at index 1 to 4.
    ASSERT_EQ(rows.size(), 6);
    const char *expected[] = {"#C0C0C0", "#FFFFFF", "#C0C0C0", "#FFFFFF"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(rows.at(i + 1).size(), 3);
        for (const QString &cell : rows.at(i + 1))
            EXPECT_TRUE(
                cell.startsWith(QStringLiteral("<td bgcolor=\"%1\">").arg(QLatin1String(expected[i]))));
        // Each row has its own date, so this also checks that the rows keep the order in which the
        // deaths are stored.
        EXPECT_EQ(plainCells(rows.at(i + 1)).at(1), deaths.at(i).TOD_DAT);
    }
}

TEST(MessageReport, PreviousOwnerAndTakerFromTheLastMatchingStockRecord)
{
    ReportFarm farm;
    // tagA is stored twice with different holders to show which record counts. The fourth animal
    // has its tag in display form and the fifth has text that is no ear tag, for the two ways of
    // comparing below.
    farm.write<BestandRecord>(
        FarmFile::Bestand14,
        {animal(tagA, QStringLiteral("010000000001"), QStringLiteral("020000000001")),
         animal(tagB, QStringLiteral("010000000009")),
         animal(tagA, QStringLiteral("276057663000042"), QStringLiteral("030000000003")),
         animal(QStringLiteral("DE 09 123 45678"), QStringLiteral("040000000004"),
                QStringLiteral("050000000005")),
         // No ear tag: kept as stored, with its blanks.
         animal(QStringLiteral("X 12"), QStringLiteral("060000000006"), QStringLiteral("070000000007"))});
    farm.write<ZugangRecord>(FarmFile::Zugang15,
                             {arrival(tagA, QStringLiteral("05.03.2020")),
                              arrival(tagC, QStringLiteral("05.03.2020")),
                              arrival(QStringLiteral("276000311122233"), QStringLiteral("05.03.2020")),
                              arrival(QStringLiteral("X12"), QStringLiteral("05.03.2020"))});
    // The third departure uses the display form, as the stock record does. The last one is written
    // without a blank and has to meet the stock's "X 12".
    farm.write<AbgangRecord>(FarmFile::Abgang15,
                             {departure(tagA, QStringLiteral("06.03.2020")),
                              departure(tagB, QStringLiteral("06.03.2020")),
                              departure(QStringLiteral("DE 09 123 45678"), QStringLiteral("06.03.2020")),
                              departure(QStringLiteral("X12"), QStringLiteral("06.03.2020"))});
    MessageReportOptions o = marchOptions();
    o.arrivals = o.departures = true;
    const QString doc = document(messageReport(farm.files, testBreeds(), o));

    const QList<QStringList> arrivals = sectionRows(doc, QStringLiteral("Zugänge"));
    ASSERT_EQ(arrivals.size(), 6);
    // The later record wins; the holder is shown as the farm number, without the country code.
    EXPECT_EQ(plainCells(arrivals.at(1)).at(2), QStringLiteral("05 766 300 0042"));
    EXPECT_EQ(arrivals.at(1).at(2),
              QStringLiteral("<td bgcolor=\"#C0C0C0\"><font size=\"1\">05 766 300 0042</font> &nbsp;</td>"));
    // A stock record stored in display form is compared in register form.
    EXPECT_EQ(plainCells(arrivals.at(2)).at(2), QStringLiteral("04 000 000 0004"));
    EXPECT_EQ(plainCells(arrivals.at(3)).at(2), QString()); // not in the stock register
    // Arrivals compare the stored text as it is: "X 12" is not "X12".
    EXPECT_EQ(plainCells(arrivals.at(4)).at(2), QString());
    EXPECT_EQ(arrivals.at(1).size(), 4);

    const QList<QStringList> departures = sectionRows(doc, QStringLiteral("Abgänge"));
    ASSERT_EQ(departures.size(), 6);
    // Again the second tagA record counts, this time with its next holder 030000000003.
    EXPECT_EQ(plainCells(departures.at(1)).at(2), QStringLiteral("03 000 000 0003"));
    EXPECT_EQ(plainCells(departures.at(2)).at(2), QString()); // the taker field of tagB is empty
    EXPECT_EQ(plainCells(departures.at(3)).at(2), QStringLiteral("05 000 000 0005"));
    // Departures compare the stock register's ear tag with its blanks removed.
    EXPECT_EQ(plainCells(departures.at(4)).at(2), QStringLiteral("07 000 000 0007"));
    // There is no blank before the &nbsp; here, while the arrivals cell has one. The two sections
    // differ in this on purpose of the check, so they cannot share one expected string.
    EXPECT_EQ(departures.at(1).at(2),
              QStringLiteral("<td bgcolor=\"#C0C0C0\"><font size=\"1\">03 000 000 0003</font>&nbsp;</td>"));
}

TEST(MessageReport, RaceCell)
{
    struct Case {
        const char *code;
        const char *shown;
    };
    // The code picks a name from the breed table. Names up to 20 characters stay whole; longer
    // ones keep 17 characters plus three dots, so the shown text is again 20 long. A code without
    // a usable name gives &nbsp; and no error.
    const Case cases[] = {
        {"02", "Rotbunt"},
        {"03", "Zwanzig Zeichen Name"}, // exactly 20 characters: whole
        {"04", "Fünfundzwanzig Ze..."}, // 25 characters: 17 and "..."
        {"05", "&nbsp;"},               // blanks only
        {"00", "&nbsp;"},               // outside 1 to 99
        {"99", "&nbsp;"},               // an empty line of the table
        {"-1", "&nbsp;"},
    };
    for (const Case &c : cases) {
        ReportFarm farm;
        farm.write<GeburtRecord>(FarmFile::Geburt15,
                                 {birth(tagA, QStringLiteral("02.03.2020"), QString::fromUtf8(c.code))});
        MessageReportOptions o = marchOptions();
        o.births = true;
        const QList<QStringList> rows =
            sectionRows(document(messageReport(farm.files, testBreeds(), o)), QStringLiteral("Geburten"));
        ASSERT_EQ(rows.size(), 3) << c.code;
        // The breed is the fifth cell, and its font markup stays in place even when only &nbsp; is
        // shown.
        EXPECT_EQ(rows.at(1).at(4),
                  QStringLiteral("<td bgcolor=\"#C0C0C0\"><font size=\"1\" face=\"MS Sans Serif\">") +
                      QString::fromUtf8(c.shown) + QStringLiteral("</font></td>"))
            << c.code;
    }
    // A code that is no number stops the report with the conversion message.
    ReportFarm farm;
    farm.write<GeburtRecord>(FarmFile::Geburt15,
                             {birth(tagA, QStringLiteral("02.03.2020"), QStringLiteral("x1"))});
    MessageReportOptions o = marchOptions();
    o.births = true;
    // The message text matters as well as the type, so the exception is caught and read;
    // ADD_FAILURE is reached only if nothing was thrown.
    try {
        messageReport(farm.files, testBreeds(), o);
        ADD_FAILURE() << "no conversion error";
    } catch (const html::ConversionError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("'x1' ist kein gültiger Integerwert"));
    }
}

TEST(Reports, StoredTextsAreEscaped)
{
    ReportFarm farm;
    // Holds the four characters that matter in markup: both angle brackets, the ampersand and the
    // double quote. It is stored as tag, holder and group name to pass through each of these
    // cells.
    const QString odd = QStringLiteral("<b>M&S\"</b>");
    farm.write<GruppeRecord>(FarmFile::Gruppen14, {{odd, odd}});
    farm.write<BestandRecord>(FarmFile::Bestand14, {animal(odd, odd, odd)});
    farm.write<ZugangRecord>(FarmFile::Zugang15, {arrival(odd, QStringLiteral("05.03.2020"))});
    farm.write<AbgangRecord>(FarmFile::Abgang15, {departure(odd, QStringLiteral("05.03.2020"))});
    MessageReportOptions o = marchOptions();
    o.arrivals = o.departures = true;
    const QString messages = document(messageReport(farm.files, testBreeds(), o));
    const QString group = document(groupReport(farm.files, odd));
    // Raw "<b>" would mean an unescaped bracket, and raw "M&S" an unescaped ampersand, since the
    // escaped form reads M&amp;S.
    for (const QString &doc : {messages, group}) {
        EXPECT_FALSE(doc.contains(QStringLiteral("<b>"))) << doc.toStdString();
        EXPECT_FALSE(doc.contains(QStringLiteral("M&S"))) << doc.toStdString();
    }
    // The link target is escaped like the visible text; a raw quote in it would end the href
    // attribute early.
    EXPECT_TRUE(messages.contains(QStringLiteral("<a href=\"TIER &lt;b&gt;M&amp;S&quot;&lt;/b&gt;\">")));
    EXPECT_TRUE(group.contains(QStringLiteral("Gruppenbericht für \"&lt;b&gt;M&amp;S&quot;&lt;/b&gt;\"")));
    // A holder that is no farm number is shown as stored, escaped.
    EXPECT_TRUE(
        messages.contains(QStringLiteral("<font size=\"1\">&lt;b&gt;M&amp;S&quot;&lt;/b&gt;</font> &nbsp;")));
}

TEST(GroupReport, MembersOfTheNamedGroupOnly)
{
    ReportFarm farm;
    const QString weide = QStringLiteral("Weide");
    // Group names are compared exactly, so "weide" is another group than "Weide" and three of the
    // five records remain. The last member is stored in display form and must still be matched
    // with its animal.
    farm.write<GruppeRecord>(FarmFile::Gruppen14, {{weide, tagA},
                                                   {QStringLiteral("Stall"), tagB},
                                                   {QStringLiteral("weide"), tagB},
                                                   {weide, tagC},
                                                   {weide, QStringLiteral("DE 05 766 01234")}});
    // Two stock records for one animal with different fields filled, and another animal between
    // them, to show that the later one is used as a whole.
    BestandRecord first = animal(tagA);
    first.DAT_EIN = QStringLiteral("03.04.2020");
    BestandRecord later = animal(tagA);
    later.GEB_DATR = QStringLiteral("09.09.2019");
    later.GESCHL_R = 2;
    later.DAT_AUS = QStringLiteral("10.10.2021");
    BestandRecord b = animal(tagB);
    b.DAT_EIN = QStringLiteral("04.04.2020");
    farm.write<BestandRecord>(FarmFile::Bestand14, {first, b, later});

    const QString doc = document(groupReport(farm.files, weide));
    const QList<QStringList> rows = tableRows(doc);
    ASSERT_EQ(rows.size(), 5); // title, header, three members, no spacer
    EXPECT_EQ(plainCells(rows.at(0)).first(), QStringLiteral("Gruppenbericht für \"Weide\""));
    EXPECT_EQ(rows.at(0).size(), 5);
    // The entry date is empty although the first record has 03.04.2020: the fields of the two
    // records are not merged. Birth date, sex and leaving date are those of the later record.
    EXPECT_EQ(plainCells(rows.at(2)),
              (QStringList{QStringLiteral("DE 01 234 56789"), QStringLiteral("09.09.2019"),
                           QStringLiteral("weiblich"), QString(), QStringLiteral("10.10.2021")}));
    // Not in the stock register: empty dates and "unbekannt".
    EXPECT_EQ(plainCells(rows.at(3)), (QStringList{QStringLiteral("DE 09 123 45678"), QString(),
                                                   QStringLiteral("unbekannt"), QString(), QString()}));
    // The member stored as DE 05 766 01234 finds the stock record kept under 276000576601234, as
    // the entry date shows.
    EXPECT_EQ(plainCells(rows.at(4)).at(3), QStringLiteral("04.04.2020"));
    // The second member's row is white, so the colours alternate in this report too, and an empty
    // date becomes &nbsp; in its cell.
    EXPECT_EQ(rows.at(3).at(3), QStringLiteral("<td bgcolor=\"#FFFFFF\">&nbsp;</td>"));
    EXPECT_FALSE(doc.contains(QStringLiteral("<a ")));
    EXPECT_TRUE(doc.trimmed().endsWith(QStringLiteral("</tr>\n</table>")));

    // A group without members is no error: title, header and the no-data row are returned.
    const QList<QStringList> none = tableRows(document(groupReport(farm.files, QStringLiteral("Leer"))));
    ASSERT_EQ(none.size(), 3);
    EXPECT_EQ(plainCells(none.at(2)).first(), QStringLiteral("Keine Bestandsdaten vorhanden"));
}

TEST(SeriesReport, RowsAndTypes)
{
    ReportFarm farm;
    QList<LomSerieRecord> series;
    // Types 0 to 3 have a name each; 4 stands for any value beyond them and is expected as
    // "unbekannt".
    for (int type : {0, 1, 2, 3, 4}) {
        LomSerieRecord r;
        r.LOMS_UG = QStringLiteral("276000123450000");
        r.LOMS_OG = QStringLiteral("276000123459999");
        r.LOMS_DAT = QStringLiteral("01.01.2021");
        r.LOMS_IMP = type;
        series.append(r);
    }
    farm.write<LomSerieRecord>(FarmFile::LomSerie14, series);
    const QList<QStringList> rows = tableRows(document(seriesReport(farm.files)));
    // Title, header, five series and one closing row; the group report above ends without such a
    // row.
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows.at(0).size(), 4);
    const char *types[] = {"Geburten", "Importmarkierungen", "Alte Serie", "RE-Import", "unbekannt"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(plainCells(rows.at(i + 2)),
                  (QStringList{QStringLiteral("01.01.2021"), QStringLiteral("DE 01 234 50000"),
                               QStringLiteral("DE 01 234 59999"), QString::fromUtf8(types[i])}));

    ReportFarm empty;
    const QList<QStringList> none = tableRows(document(seriesReport(empty.files)));
    // Title, header, the no-data row and the closing row, so the message is at index 2.
    ASSERT_EQ(none.size(), 4);
    EXPECT_EQ(plainCells(none.at(2)).first(), QStringLiteral("Keine Ohrmarkenserien vorhanden"));
}

TEST(FirstRegistrationReport, AnimalsRegisteredFirstHere)
{
    ReportFarm farm;
    BestandRecord first = animal(tagA);
    first.TIER_EIN = 3;
    first.LOM_MUTX = tagC;
    first.RASSE = QStringLiteral("04");
    BestandRecord born = animal(tagB);
    born.TIER_EIN = 1;
    // The animal with TIER_EIN 1 is stored first but must not appear; only the one with 3 belongs
    // in this report.
    farm.write<BestandRecord>(FarmFile::Bestand14, {born, first});
    const QList<QStringList> rows = tableRows(document(firstRegistrationReport(farm.files, testBreeds())));
    // Title, header, one animal and the closing row, so a second animal would show up in the
    // count.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(plainCells(rows.at(0)).first(), QStringLiteral("Ersterfassungsdaten"));
    EXPECT_EQ(plainCells(rows.at(2)),
              (QStringList{QStringLiteral("DE 01 234 56789"), QStringLiteral("01.02.2020"),
                           QStringLiteral("DE 09 123 45678"), QStringLiteral("männlich"),
                           QStringLiteral("Fünfundzwanzig Ze...")}));
    // The mother is a link although no stock record exists for her; whether the animal is known is
    // not decided while the report is built.
    EXPECT_TRUE(rows.at(2).at(2).contains(
        QStringLiteral("<a href=\"TIER 276000912345678\">DE 09 123 45678</a></font>&nbsp;")));

    ReportFarm empty;
    EXPECT_TRUE(document(firstRegistrationReport(empty.files, testBreeds()))
                    .contains(QStringLiteral("Keine Ersterfassungsdaten vorhanden")));
}

TEST(Reports, UnreadableFileAbandonsTheReport)
{
    ReportFarm farm;
    farm.makeUnreadable(FarmFile::LomSerie14);
    // A farm without any series gives a no-data row, but a file that cannot be read must raise an
    // error, or the reader would take the failure for an empty register.
    EXPECT_THROW(seriesReport(farm.files), IoError);
}

TEST(ReportLinks, EarTagOfALink)
{
    struct Case {
        const char *href;
        const char *tag; // nullptr: no animal link
    };
    // Only the four letters TIER are compared, with their case; the fifth character is skipped
    // whatever it is, and up to 15 characters after it are the tag. From 27600012345678999 the
    // last two digits are thus dropped. "TIER " alone is an animal link with an empty tag, which
    // is different from no link.
    const Case cases[] = {
        {"TIER 276000123456789", "DE 01 234 56789"},
        {"TIER 27600012345678999", "DE 01 234 56789"}, // at most 15 characters
        {"TIER ", ""},
        {"TIERX276000123456789", "DE 01 234 56789"},
        {"Tier 276000123456789", nullptr},
        {"http://example.org", nullptr},
        {"   ", nullptr},
        {"", nullptr},
        {"TIER abc", "abc"}, // not an ear tag: used unchanged
    };
    for (const Case &c : cases) {
        const std::optional<QString> tag = linkedEarTag(QString::fromUtf8(c.href));
        EXPECT_EQ(tag.has_value(), c.tag != nullptr) << c.href;
        // Dereferencing an empty optional is undefined, so the texts are compared only when both
        // sides have one; a mismatch was already reported above.
        if (tag && c.tag) {
            EXPECT_EQ(*tag, QString::fromUtf8(c.tag)) << c.href;
        }
    }
}

// A big document is shown in parts: every part is a document of its own that opens the cut table
// again with its title and header rows, and the parts together hold every row once, in order.
TEST(MessageReport, ABigDocumentIsCutIntoWholeParts)
{
    ReportFarm farm;
    QList<ZugangRecord> arrivals;
    QList<AbgangRecord> departures;
    // Each of the 25 animals gets one arrival and one departure, which makes 50 data rows over two
    // sections.
    for (int i = 0; i < 25; ++i) {
        ZugangRecord in;
        in.status = StatusKnown;
        // The running number fills the last five digits: 10 gives 276000123400010, shown as DE 01
        // 234 00010. The tags are thus distinct and show the order of the rows.
        in.LOM = QStringLiteral("2760001234%1").arg(i, 5, 10, QLatin1Char('0'));
        in.ZUGA_DAT = QStringLiteral("01.12.2026");
        arrivals.append(in);
        AbgangRecord out;
        out.status = StatusKnown;
        out.LOM = in.LOM;
        out.ABGA_DAT = QStringLiteral("05.12.2026");
        departures.append(out);
    }
    farm.write<ZugangRecord>(FarmFile::Zugang15, arrivals);
    farm.write<AbgangRecord>(FarmFile::Abgang15, departures);
    // The March options used elsewhere would leave these records of December 2026 out.
    MessageReportOptions o = MessageReportOptions::dialogDefaults();
    o.arrivals = o.departures = true;
    const QStringList lines = messageReport(farm.files, testBreeds(), o);
    // The data rows: those that name an animal of the farm.
    auto rowsOf = [](const QStringList &part) {
        QStringList rows;
        for (const QString &line : part) {
            // Relies on a table row being one line of the report. The shown prefix is shared by
            // all 25 tags and occurs in no title or header row.
            if (line.startsWith(QStringLiteral("<tr")) && line.contains(QStringLiteral("DE 01 234 0")))
                rows.append(line);
        }
        return rows;
    };

    // With a limit above the number of rows nothing is cut, and the single part equals the input
    // line for line.
    EXPECT_EQ(html::documentParts(lines, 1000), QList<QStringList>{lines});
    const QList<QStringList> parts = html::documentParts(lines, 10);
    // Fifty animals' rows and a few spacer rows, ten rows a part.
    ASSERT_GE(parts.size(), 5);
    QStringList together;
    for (const QStringList &part : parts) {
        together.append(rowsOf(part));
        EXPECT_LE(rowsOf(part).size(), 10);
        const QString text = html::documentText(part);
        // A part that ended within a table without closing it, or went on without opening it
        // again, would make the two counts differ.
        EXPECT_EQ(text.count(QStringLiteral("<table")), text.count(QStringLiteral("</table>")));
        // The banner at the top and the closing line at the end are repeated in each part, which
        // makes it a document of its own.
        EXPECT_EQ(part.first(), lines.first());
        EXPECT_EQ(part.last(), lines.last());
    }
    // Comparing the joined rows with those of the uncut report finds lost, doubled and swapped
    // rows at once.
    EXPECT_EQ(together, rowsOf(lines));
    // The second part goes on with the arrivals under their own heading.
    EXPECT_TRUE(html::documentText(parts.at(1)).contains(QStringLiteral("Zugänge")));
    // The first part takes the arrivals 00000 to 00009, so the second begins with 00010. The
    // repeated title and header rows do not use up any of the ten.
    EXPECT_TRUE(html::documentText(parts.at(1)).contains(QStringLiteral("DE 01 234 00010")));
    EXPECT_FALSE(html::documentText(parts.at(1)).contains(QStringLiteral("DE 01 234 00009")));
}
