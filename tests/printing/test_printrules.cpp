/*
 * Tests the rules behind the stock register, the stock list and the premium list on records built
 * in memory. Herd records go through stockRegisterEntries and selectStockList, which choose the
 * animals and make the printed rows, and through premiumCandidates, which turns departures into
 * candidates. The later premium steps get candidates made by hand: applyEndData brings in the
 * reported end, applyCows the calvings, applyPremiumRules sets the flags and premiumExplanation
 * words the case. Records hold dates as text, so unreadable dates are part of the input. Rules
 * that depend on today get it as an argument, which keeps the results independent of the clock.
 */
#include "fakeprogress.h"

#include "common/progress.h"
#include "printing/premiums.h"
#include "printing/printsource.h"
#include "printing/stocklist.h"
#include "printing/stockregister.h"

#include "testenv.h"

#include <QList>

#include <functional>

#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Sets the fields these rules are tested on and leaves the rest at their defaults. The dates are
// taken as text without a check, so a test can pass blanks or a day such as 31.02.2005. Sex is 1
// for male, 2 for female and 0 for unknown; a call that leaves it out gets a female, which matters
// as soon as a query filters by sex.
BestandRecord stock(const QString &lom, const QString &born, const QString &in, const QString &out,
                    int sex = 2)
{
    BestandRecord r;
    r.LOM = lom;
    r.GEB_DATR = born;
    r.DAT_EIN = in;
    r.DAT_AUS = out;
    r.GESCHL_R = sex;
    return r;
}

// Column 0 of a row is the ear tag in its printed form, so a selection can be compared by its
// animals alone, order included.
QStringList earTags(const QList<StockListRow> &rows)
{
    QStringList tags;
    for (const StockListRow &row : rows)
        tags.append(row.at(0));
    return tags;
}

// Text that does not match the format gives an invalid QDate and no error, so a typo in a literal
// would show up as a wrong selection, not as a failure here.
QDate d(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Entries are sorted by birth date and then by ear tag, with a missing birth date in front. The
// input is in another order, so rows left as they came would fail: the three animals born on
// 01.01.2004 must come out as 111, 222, 987, ahead of the one born on 03.02.2005.
TEST(StockRegisterRows, OrderAndPresentOnlyMode)
{
    // The departures lie around 15.12.2026, the day used as today: one animal leaves on that day
    // and one the day after. The one with three blanks as its departure date counts as not
    // departed.
    QList<BestandRecord> records{
        stock(QStringLiteral("276000123456789"), QStringLiteral("03.02.2005"), {}, {}),
        stock(QStringLiteral("276000123456780"), {}, {}, {}), // no birth date: first
        stock(QStringLiteral("276000987654321"), QStringLiteral("01.01.2004"), {},
              QStringLiteral("16.12.2026")),
        stock(QStringLiteral("276000111111111"), QStringLiteral("01.01.2004"), {},
              QStringLiteral("15.12.2026")),
        stock(QStringLiteral("276000222222222"), QStringLiteral("01.01.2004"), {}, QStringLiteral("   ")),
    };
    const QDate today(2026, 12, 15);
    // An entry is one string that stockRegisterColumns splits. Its first column is made of the
    // last ten digits of the ear tag, grouped 2-3-5: 276000123456789 becomes DE 01 234 56789.
    auto tags = [](const QStringList &entries) {
        QStringList list;
        for (const QString &entry : entries)
            list.append(stockRegisterColumns(entry).at(0));
        return list;
    };
    // With the flag false the departure date filters nothing, so the animal that left today is
    // still in the register.
    EXPECT_EQ(tags(stockRegisterEntries(records, false, today)),
              (QStringList{"DE 01 234 56780", "DE 01 111 11111", "DE 02 222 22222", "DE 09 876 54321",
                           "DE 01 234 56789"}));
    // Present only: departing tomorrow stays, departed today goes.
    EXPECT_EQ(tags(stockRegisterEntries(records, true, today)),
              (QStringList{"DE 01 234 56780", "DE 02 222 22222", "DE 09 876 54321", "DE 01 234 56789"}));
    // Entry 0 is the animal without a birth date; its date column stays empty and gets no
    // substitute day.
    EXPECT_EQ(stockRegisterColumns(stockRegisterEntries(records, false, today).at(0)).at(1), QString());
    records.append(stock(QStringLiteral("276000333333333"), {}, {}, QStringLiteral("31.02.2005")));
    // There is no 31.02.2005. Without the present-only filter the departure date is not needed and
    // the text causes no error; with the filter the date decides whether the animal stays, so the
    // conversion has to fail loudly.
    EXPECT_NO_THROW(stockRegisterEntries(records, false, today));
    EXPECT_THROW(stockRegisterEntries(records, true, today), ConversionError);
}

// A failed check gives a message and the name of the control to focus. A fresh query is in period
// mode with both sexes chosen, so the first checks here depend on the two dates alone.
TEST(StockList, Validation)
{
    StockListQuery query;
    query.start = d("02.01.2005");
    query.end = d("01.01.2005");
    EXPECT_EQ(checkStockListQuery(query).message, QStringLiteral("Ungültiger Zeitraum"));
    EXPECT_EQ(checkStockListQuery(query).focus, QStringLiteral("DateTimePicker2"));
    query.end = query.start; // one day is a period
    EXPECT_TRUE(checkStockListQuery(query).ok());
    query.males = query.females = false;
    EXPECT_EQ(checkStockListQuery(query).message, QStringLiteral("Kein Geschlecht gewählt"));
    EXPECT_EQ(checkStockListQuery(query).focus, QStringLiteral("CheckBox1"));
    query.periodMode = false; // the period no longer matters, the sexes do
    // The end now lies a year before the start, which in period mode would be an invalid period.
    query.end = d("01.01.2004");
    EXPECT_EQ(checkStockListQuery(query).message, QStringLiteral("Kein Geschlecht gewählt"));
}

// An animal counts from the day of its birth or arrival, but no longer on the day it leaves. For
// key date 10.05.2005 that keeps 1, which arrived that day, and 3, which left a day later, and
// drops 2, which left that day, and 8, which arrived a day later. In a period one day of presence
// is enough: 4 left on 01.01.2005 and drops out, 5 left on 02.01.2005 and stays, 6 was born on the
// last day and stays, 7 was born a day later and drops out.
TEST(StockList, DayRules)
{
    const QList<BestandRecord> records{
        stock(QStringLiteral("276000100000001"), QStringLiteral("01.01.2004"), QStringLiteral("10.05.2005"),
              {}),
        stock(QStringLiteral("276000100000002"), QStringLiteral("01.01.2004"), {},
              QStringLiteral("10.05.2005")),
        stock(QStringLiteral("276000100000003"), QStringLiteral("01.01.2004"), {},
              QStringLiteral("11.05.2005")),
        stock(QStringLiteral("276000100000004"), QStringLiteral("01.01.2004"), {},
              QStringLiteral("01.01.2005")),
        stock(QStringLiteral("276000100000005"), QStringLiteral("01.01.2004"), {},
              QStringLiteral("02.01.2005")),
        stock(QStringLiteral("276000100000006"), QStringLiteral("31.01.2005"), {}, {}),
        stock(QStringLiteral("276000100000007"), QStringLiteral("01.02.2005"), {}, {}),
        stock(QStringLiteral("276000100000008"), QStringLiteral("01.01.2004"), QStringLiteral("11.05.2005"),
              {}),
        stock(QStringLiteral("276000100000009"), QStringLiteral(" "), {}, {}), // no birth date: never listed
    };
    struct Case {
        const char *name;
        bool period;
        // Serves as the key date or, in period mode, as the start; second is null for a key date
        // and is not read there.
        const char *first;
        const char *second;
        QStringList expected;
    } cases[] = {
        {"key date",
         false,
         "10.05.2005",
         nullptr,
         {"DE 01 000 00001", "DE 01 000 00003", "DE 01 000 00006", "DE 01 000 00007"}},
        {"period",
         true,
         "01.01.2005",
         "31.01.2005",
         {"DE 01 000 00002", "DE 01 000 00003", "DE 01 000 00005", "DE 01 000 00006"}},
        {"one day",
         true,
         "01.01.2005",
         "01.01.2005",
         {"DE 01 000 00002", "DE 01 000 00003", "DE 01 000 00005"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StockListQuery query;
        query.periodMode = c.period;
        if (c.period) {
            query.start = d(c.first);
            query.end = d(c.second);
        } else {
            query.keyDate = d(c.first);
        }
        EXPECT_EQ(earTags(selectStockList(records, query)), c.expected);
    }
    StockListQuery key;
    key.periodMode = false;
    key.keyDate = d("10.05.2005");
    EXPECT_EQ(stockListHeading(key), QStringLiteral("Stand: 10.05.2005"));
    StockListQuery period;
    period.start = d("01.01.2005");
    period.end = d("31.01.2005");
    EXPECT_EQ(stockListHeading(period), QStringLiteral("Zeitraum: 01.01.2005 bis 31.01.2005"));
}

// An animal of unknown sex is listed while both sexes are chosen and drops out when either is
// deselected: animal 3 is among the first three rows but in neither of the filtered lists.
TEST(StockList, SexesRowsAndBadDates)
{
    const QList<BestandRecord> records{
        stock(QStringLiteral("276000100000001"), QStringLiteral("01.01.2004"), {}, {}, 1),
        stock(QStringLiteral("276000100000002"), QStringLiteral("01.01.2004"), QStringLiteral("02.02.2004"),
              QStringLiteral("03.03.2030"), 2),
        stock(QStringLiteral("276000100000003"), QStringLiteral("01.01.2004"), {}, {}, 0),
    };
    StockListQuery query;
    query.periodMode = false;
    query.keyDate = d("10.05.2005");
    EXPECT_EQ(selectStockList(records, query).size(), 3);
    EXPECT_EQ(selectStockList(records, query).at(2).at(2), QStringLiteral("unbekannt"));
    // The columns are ear tag, birth date, sex in words, arrival and departure. The departure in
    // 2030 lies after the key date and is printed all the same.
    EXPECT_EQ(selectStockList(records, query).at(1),
              (QStringList{"DE 01 000 00002", "01.01.2004", "weiblich", "02.02.2004", "03.03.2030"}));
    query.males = false;
    EXPECT_EQ(earTags(selectStockList(records, query)), QStringList{"DE 01 000 00002"});
    query.males = true;
    query.females = false;
    EXPECT_EQ(earTags(selectStockList(records, query)), QStringList{"DE 01 000 00001"});

    // The added animal is female by the default of stock(), while the query now asks for males.
    // Its unreadable arrival date must still raise the error, so the filter by sex must not hide
    // bad data.
    QList<BestandRecord> bad = records;
    bad.append(stock(QStringLiteral("276000100000004"), QStringLiteral("01.01.2004"),
                     QStringLiteral("32.01.2004"), {}));
    // Caught by hand because the text shown to the user is checked too, with the offending date
    // quoted in it.
    try {
        selectStockList(bad, query);
        FAIL() << "no conversion error";
    } catch (const ConversionError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("'32.01.2004' ist kein gültiges Datum."));
    }
}

// ------------------------------------------------------------------------------------------
// Premiums

TEST(PremiumPeriod, ChecksInOrder)
{
    const QDate today(2026, 12, 15);
    // An end before the start is an error; the other findings are warnings. The half-year warning
    // begins at 188 days, so 187 days back passes without one. Future days are reported separately
    // for start and end, the start first.
    struct Case {
        QDate start, end;
        QStringList expected; // "E:" errors, "W:" warnings with their focus
    } cases[] = {
        {today, today.addDays(-1), {"E:Ungültiger Zeitraum !:DateTimePicker1"}},
        {today, today, {}},
        {today.addDays(-187), today, {}},
        {today.addDays(-188),
         today,
         {"W:Das gewählte Datum liegt mehr als ein halbes Jahr zurück !:DateTimePicker1"}},
        {today.addDays(-190),
         today,
         {"W:Das gewählte Datum liegt mehr als ein halbes Jahr zurück !:DateTimePicker1"}},
        {today.addDays(1),
         today.addDays(2),
         {"W:Das gewählte Datum liegt in der Zukunft !:DateTimePicker1",
          "W:Das gewählte Datum liegt in der Zukunft !:DateTimePicker2"}},
        {today, today.addDays(1), {"W:Das gewählte Datum liegt in der Zukunft !:DateTimePicker2"}},
    };
    for (const Case &c : cases) {
        QStringList got;
        // Flattening an issue to kind, text and focus lets one comparison cover the number and the
        // order of the issues as well.
        for (const PremiumPeriodIssue &issue : checkPremiumPeriod(c.start, c.end, today))
            got.append((issue.error ? QStringLiteral("E:") : QStringLiteral("W:")) + issue.text +
                       QLatin1Char(':') + issue.focus);
        EXPECT_EQ(got, c.expected) << c.start.toString().toStdString();
    }
}

// The period includes both of its end days. The first category follows from age at departure and
// sex: at 217 days an animal is a calf (5) even if its sex is unknown, from 218 days a male gets 1
// and a female 4. An animal without a birth date, or an older one of unknown sex, stays a
// candidate with category 0.
TEST(PremiumCandidates, PeriodEndKindsAndFirstCategory)
{
    // The arrival day is fixed, even for animals 5 and 6, which are born after it, so it has no
    // bearing on the results expected here.
    auto leaving = [](const char *lom, const char *born, const char *out, int kind, int sex) {
        BestandRecord r = stock(QString::fromLatin1(lom), QString::fromLatin1(born),
                                QStringLiteral("01.01.2025"), QString::fromLatin1(out), sex);
        r.TIER_AUS = kind;
        return r;
    };
    const QList<BestandRecord> records{
        leaving("276000100000001", "01.01.2025", "01.06.2026", 8, 1),  // on the start day, bull age
        leaving("276000100000002", "01.01.2025", "30.06.2026", 7, 2),  // on the end day, female
        leaving("276000100000003", "01.01.2025", "01.07.2026", 8, 1),  // after the end
        leaving("276000100000004", "01.01.2025", "15.06.2026", 60, 1), // death is never a candidate
        leaving("276000100000005", "26.10.2025", "01.06.2026", 62, 1), // 218 days
        leaving("276000100000006", "27.10.2025", "01.06.2026", 6, 0),  // 217 days: calf
        leaving("276000100000007", "", "02.06.2026", 8, 2),            // no birth date
        leaving("276000100000008", "01.01.2025", "02.06.2026", 8, 0),  // old, sex unknown
    };
    const QList<PraemienRecord> candidates =
        premiumCandidates(records, QDate(2026, 6, 1), QDate(2026, 6, 30));
    QStringList got;
    // Last digit of the ear tag, category and kind of end: "5:1:62" is animal 5 in category 1, its
    // 62 taken over from TIER_AUS.
    for (const PraemienRecord &c : candidates)
        got.append(c.LOM.right(1) + QLatin1Char(':') + QString::number(c.category) + QLatin1Char(':') +
                   QString::number(c.endKind));
    EXPECT_EQ(got, (QStringList{"1:1:8", "2:4:7", "5:1:62", "6:5:6", "7:0:8", "8:0:8"}));
}

namespace
{

// The day the animal left the farm (out) and the day of its slaughter or export (end) are
// separate, because the rules limit the days between them. Weights are text, and one left out is
// empty, meaning not reported. The ear tag is fixed, so a test with several candidates has to
// change it.
PraemienRecord candidate(int sex, int category, int endKind, const QString &born, const QString &in,
                         const QString &out, const QString &end, const QString &carcass = {},
                         const QString &live = {})
{
    PraemienRecord c;
    c.LOM = QStringLiteral("276000100000001");
    c.sex = sex;
    c.category = category;
    c.endKind = endKind;
    c.GEB_DATR = born;
    c.DAT_EIN = in;
    c.DAT_AUS = out;
    c.DAT_END = end;
    c.SCHL_GEW = carcass;
    c.SCHL_LEB = live;
    return c;
}

// Takes a copy, so the rules do not alter the case tables. Each premium has its own place, with a
// dash when it is not granted: "S-12" is the slaughter premium and both steer premiums without the
// bull premium.
QString flags(PraemienRecord c)
{
    applyPremiumRules(c);
    QString s;
    s += c.slaughterPremium ? QLatin1Char('S') : QLatin1Char('-');
    s += c.bullPremium ? QLatin1Char('B') : QLatin1Char('-');
    s += c.steerPremium1 ? QLatin1Char('1') : QLatin1Char('-');
    s += c.steerPremium2 ? QLatin1Char('2') : QLatin1Char('-');
    // The summary flag has to agree with the four single ones, which is checked along with each
    // case.
    EXPECT_EQ(c.anyPremium, s != QLatin1String("----"));
    return s;
}

// A date n days after 01.01.2024.
QString day(int n)
{
    // 2024 is a leap year, so day(366) is 01.01.2025 and day(400) is 04.02.2025, the date found in
    // the explanation texts.
    return QDate(2024, 1, 1).addDays(n).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Days on the farm are leaving minus arrival: 400 - 340 gives the 60 days the bull premium needs,
// 400 - 341 only 59. A slaughtered bull also needs weight: 188.8 kg carcass is enough and 188.7 is
// not, 340 kg live is enough and 339.9 is not. "452,5" with its comma does not count as a
// sufficient weight. An exported bull needs no weight, but an age of 9 months.
TEST(PremiumRules, Edges)
{
    // Born day 0; on the farm from day 0; leaving and end days vary.
    struct Case {
        const char *name;
        // Ages count in months of 30 days: 270 days are 9 months, 269 fall short. A steer of 630
        // days is 21 months old, one of 650 days lies between 21 and 22, and one of 660 days has
        // reached 22. The female of category 4 needs 8 months for the slaughter premium, so 240
        // days pass and 225 do not.
        PraemienRecord c;
        // The slaughter premium needs 30 days on the farm and a prompt end: 31 days after leaving
        // is too late for a slaughter, while an export may take 60. A calf of 150 days passes with
        // 155.4 kg carcass or 289 kg live and fails with 155.5 or 290, yet at 140 days 160 kg
        // passes. Weight does not matter for an exported or home-slaughtered calf, as the 999
        // shows. Without a birth, arrival or end date nothing is granted.
        const char *expected;
    } cases[] = {
        // Special premium: 60 days on the farm, end at most 30 days after leaving.
        {"bull 60 days on farm", candidate(1, 1, 8, day(0), day(340), day(400), day(400), "188.8"), "SB--"},
        {"bull 59 days on farm", candidate(1, 1, 8, day(0), day(341), day(400), day(400), "188.8"), "S---"},
        {"bull ended 30 days after", candidate(1, 1, 8, day(0), day(300), day(400), day(430), "200"), "SB--"},
        {"bull ended 31 days after", candidate(1, 1, 8, day(0), day(300), day(400), day(431), "200"), "----"},
        {"bull 188.7 kg", candidate(1, 1, 8, day(0), day(300), day(400), day(400), "188.7"), "S---"},
        {"bull live 340 kg", candidate(1, 1, 8, day(0), day(300), day(400), day(400), "", "340"), "SB--"},
        {"bull live 339 kg", candidate(1, 1, 8, day(0), day(300), day(400), day(400), "", "339.9"), "S---"},
        {"bull decimal comma", candidate(1, 1, 8, day(0), day(300), day(400), day(400), "452,5"), "S---"},
        {"female never special", candidate(2, 4, 8, day(0), day(300), day(400), day(400), "400"), "S---"},
        {"bull exported 9 months", candidate(1, 1, 7, day(0), day(200), day(270), day(270)), "SB--"},
        {"bull exported below 9 months", candidate(1, 1, 7, day(0), day(200), day(269), day(269)), "S---"},
        // Steers: 9 to 21 months one class, 22 and more both, between neither.
        {"steer 9 months", candidate(1, 2, 8, day(0), day(100), day(270), day(270)), "S-1-"},
        {"steer 21 months", candidate(1, 2, 7, day(0), day(100), day(630), day(630)), "S-1-"},
        {"steer 650 days", candidate(1, 2, 7, day(0), day(100), day(650), day(650)), "S---"},
        {"steer 660 days", candidate(1, 2, 7, day(0), day(100), day(660), day(660)), "S-12"},
        {"steer 269 days", candidate(1, 2, 8, day(0), day(100), day(269), day(269)), "S---"},
        // Slaughter premium.
        {"one month on farm", candidate(2, 4, 8, day(0), day(370), day(400), day(400)), "S---"},
        {"29 days on farm", candidate(2, 4, 8, day(0), day(371), day(400), day(400)), "----"},
        {"slaughtered 31 days after leaving", candidate(2, 4, 8, day(0), day(100), day(400), day(431)),
         "----"},
        {"exported 60 days after leaving", candidate(2, 4, 7, day(0), day(100), day(400), day(460)), "S---"},
        {"exported 61 days after leaving", candidate(2, 4, 7, day(0), day(100), day(400), day(461)), "----"},
        {"8 months", candidate(2, 4, 8, day(0), day(100), day(240), day(240)), "S---"},
        {"7.5 months", candidate(2, 4, 8, day(0), day(100), day(225), day(225)), "----"},
        {"calf 140 days 160 kg", candidate(2, 5, 8, day(0), day(10), day(140), day(140), "160"), "S---"},
        {"calf 150 days 160 kg", candidate(2, 5, 8, day(0), day(10), day(150), day(150), "160"), "----"},
        {"calf 150 days 155.4 kg", candidate(2, 5, 8, day(0), day(10), day(150), day(150), "155.4"), "S---"},
        {"calf 150 days 155.5 kg", candidate(2, 5, 8, day(0), day(10), day(150), day(150), "155.5"), "----"},
        {"calf live 289 kg", candidate(2, 5, 8, day(0), day(10), day(150), day(150), "", "289"), "S---"},
        {"calf live 290 kg", candidate(2, 5, 8, day(0), day(10), day(150), day(150), "", "290"), "----"},
        {"calf 30 days", candidate(2, 5, 7, day(0), day(-10), day(30), day(30)), "----"},
        {"calf exported", candidate(2, 5, 7, day(0), day(10), day(150), day(150), "999"), "S---"},
        {"home slaughter calf", candidate(2, 5, 62, day(0), day(10), day(150), day(150), "999"), "S---"},
        {"no end data", candidate(2, 4, 8, day(0), day(100), day(400), {}), "----"},
        {"no arrival", candidate(2, 4, 8, day(0), {}, day(400), day(400)), "----"},
        {"no birth", candidate(2, 4, 8, {}, day(100), day(400), day(400)), "----"},
    };
    // The case name is attached to this comparison; a mismatch of anyPremium inside flags() is
    // reported without it.
    for (const Case &c : cases)
        EXPECT_EQ(flags(c.c), QString::fromLatin1(c.expected)) << c.name;
}

TEST(PremiumRules, EndDataAndCows)
{
    QList<PraemienRecord> list{
        candidate(1, 1, 8, day(0), day(100), day(400), {}),
        candidate(2, 4, 62, day(0), day(100), day(400), {}),
        candidate(2, 4, 8, day(0), day(100), day(400), {}),
    };
    // End reports and calvings find their candidate by ear tag, so the three need different ones.
    list[1].LOM = QStringLiteral("276000100000002");
    list[2].LOM = QStringLiteral("276000100000003");
    // Reported SCHL_KAT and the category it leads to, for a candidate that starts with category 1.
    // With 0 and -1 the result is that same 1.
    struct KatCase {
        int kat;
        int category;
    } kats[] = {{1, 5}, {2, 4}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 4}, {0, 1}, {-1, 1}};
    for (const KatCase &k : kats) {
        // A fresh copy for each round, because applyEndData changes the list in place and one
        // result would carry over into the next.
        QList<PraemienRecord> one{list.at(0)};
        VerbleibRecord end;
        end.LOM = QStringLiteral("DE 01 000 00001"); // matched through the register form
        end.TIER_END = QStringLiteral("7");
        end.DAT_END = day(401);
        end.SCHL_KAT = k.kat;
        end.SCHL_GEW = QStringLiteral("300");
        applyEndData(one, {end});
        EXPECT_EQ(one.at(0).category, k.category) << k.kat;
        // The candidate came in with 8, so the reported kind of end replaces the one from its
        // departure.
        EXPECT_EQ(one.at(0).endKind, 7);
        EXPECT_EQ(one.at(0).DAT_END, day(401));
        EXPECT_EQ(one.at(0).SCHL_GEW, QStringLiteral("300"));
    }
    // Home slaughter takes the leaving day as its end; a cow that calved is "M" whatever the register said.
    VerbleibRecord heifer;
    heifer.LOM = QStringLiteral("276000100000003");
    heifer.TIER_END = QStringLiteral("8");
    heifer.DAT_END = day(402);
    heifer.SCHL_KAT = 7;
    applyEndData(list, {heifer});
    EXPECT_EQ(list.at(1).DAT_END, day(400));
    EXPECT_EQ(list.at(2).category, 4);
    GeburtRecord birth;
    birth.LOM_MUT = QStringLiteral("276000100000003");
    GeburtRecord otherBirth;
    otherBirth.LOM_MUT = QStringLiteral("276000100000001"); // a male is never a cow
    // Runs after applyEndData, where SCHL_KAT 7 gave this female category 4; the calving turns it
    // into 3. Entry 1 has no calving and keeps its 4.
    applyCows(list, {birth, otherBirth});
    EXPECT_EQ(list.at(2).category, 3);
    EXPECT_EQ(list.at(0).category, 1);
    EXPECT_EQ(list.at(1).category, 4);

    // The kind of end has to be a number as a whole: "8a" is refused, not cut down to 8.
    VerbleibRecord broken = heifer;
    broken.TIER_END = QStringLiteral("8a");
    EXPECT_THROW(applyEndData(list, {broken}), ConversionError);
}

// Capitals are part of the result: 188 kg carcass, 20 days on the farm, an end 30 days after
// leaving and an age of 6 months are written in them, 341 kg live and an age of 14 months are not.
// Months again have 30 days, rounded down: days 300 to 400 read as 3 months, and 430 days of age
// as 14. A stay of 20 days is given in days.
TEST(PremiumRules, Explanation)
{
    struct Case {
        PraemienRecord c;
        QString expected;
    } cases[] = {
        {candidate(1, 1, 8, day(0), day(300), day(400), day(400), "188", "341"),
         "Das Tier mit der Ohrmarke DE 01 000 00001 kam am 27.10.2024 in den Bestand. Es verließ ihn nach 3 "
         "Monat(en) am 04.02.2025.\nDas Tier wurde am 04.02.2025 geschlachtet, also nach 0 Tagen.\nDAS "
         "SCHLACHTGEWICHT BETRUG 188 Kg.\nDas Lebendgewicht betrug 341 Kg."},
        {candidate(1, 1, 7, day(0), day(380), day(400), day(430)),
         "Das Tier mit der Ohrmarke DE 01 000 00001 kam am 15.01.2025 in den Bestand. ES VERLIESS IHN NACH "
         "20 "
         "TAG(EN) AM 04.02.2025.\nDas Tier wurde am 06.03.2025 exportiert, ALSO ERST NACH 30 TAGEN.\nDas "
         "Tier war "
         "bei der Ausfuhr 14 Monate alt."},
        {candidate(1, 1, 7, day(0), {}, day(200), day(200)),
         "Es ist nicht bekannt, wann das Tier mit der Ohrmarke DE 01 000 00001 in den Bestand kam. Es "
         "verließ ihn "
         "am 19.07.2024.\nDas Tier wurde am 19.07.2024 exportiert, also nach 0 Tagen.\nDAS TIER WAR BEI DER "
         "AUSFUHR 6 MONATE ALT."},
        {candidate(1, 1, 8, day(0), day(300), day(400), day(400)),
         "Das Tier mit der Ohrmarke DE 01 000 00001 kam am 27.10.2024 in den Bestand. Es verließ ihn nach 3 "
         "Monat(en) am 04.02.2025.\nDas Tier wurde am 04.02.2025 geschlachtet, also nach 0 Tagen.\nES WURDE "
         "WEDER "
         "SCHLACHT- NOCH LEBENDGEWICHT GEMELDET !"},
        {candidate(2, 4, 8, day(0), day(300), day(400), {}),
         "Das Tier mit der Ohrmarke DE 01 000 00001 kam am 27.10.2024 in den Bestand. Es verließ ihn nach 3 "
         "Monat(en) am 04.02.2025.\nES LIEGT KEINE MELDUNG ÜBER SCHLACHTUNG ODER EXPORT DES TIERES VOR !"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(premiumExplanation(c.c), c.expected);
}

// The stock register's rows and the stock list look at every record of the herd: a big herd is
// reported every 500 records and at its last; the rows are those gathered without progress, and a
// cancel at any report stops the work there.
TEST(StockRows, ReportTheRecordsLookedAtAndStopWhenCancelled)
{
    QList<BestandRecord> records;
    // Animals with an even n left on 01.01.2006, the others are still there. The register, asked
    // for present animals in 2026, therefore keeps 601 rows and the stock list for 2005 keeps all
    // 1203, yet both have to report 1203 steps.
    for (int n = 0; n < 1203; ++n)
        records.append(stock(QStringLiteral("2760001%1").arg(n, 8, 10, QLatin1Char('0')),
                             QStringLiteral("01.01.2004"), {},
                             n % 2 ? QString() : QStringLiteral("01.01.2006")));
    const QDate today(2026, 12, 15);
    StockListQuery query;
    query.periodMode = false;
    query.keyDate = d("10.05.2005");
    struct Case {
        const char *name;
        QString text;
        // Brings both functions to one signature. A null pointer runs them without progress, which
        // gives the rows to compare with.
        std::function<QStringList(Progress *)> run;
    };
    const QList<Case> cases = {
        {"stock register", QStringLiteral("Das Bestandsverzeichnis wird vorbereitet ..."),
         [&](Progress *p) { return stockRegisterEntries(records, true, today, p); }},
        {"stock list", QStringLiteral("Der Bestand wird ausgewertet ..."),
         [&](Progress *p) { return earTags(selectStockList(records, query, p)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeProgress through;
        const QStringList rows = c.run(&through);
        EXPECT_EQ(rows, c.run(nullptr));
        EXPECT_FALSE(rows.isEmpty());
        // Stops the test here if there is no stage, since first() on an empty list must not be
        // reached.
        ASSERT_EQ(through.stages().size(), 1);
        EXPECT_EQ(through.stages().first().text, c.text);
        EXPECT_EQ(through.stages().first().steps, 1203);
        EXPECT_EQ(through.stages().first().done, (QList<int>{500, 1000, 1203}));
        // 1203 is the report after the last record: a cancel there must still throw, although the
        // rows have been gathered.
        for (int cancelAt : {500, 1000, 1203}) {
            FakeProgress cancelled(cancelAt);
            EXPECT_THROW(c.run(&cancelled), JobCancelled) << cancelAt;
            // The cancelling report has to be the last one, so the work did not run on to another.
            EXPECT_EQ(cancelled.stages().first().done.last(), cancelAt);
        }
    }
}
