/*
 * Runs real dates, texts that only look like dates and malformed texts through the date helpers
 * and compares the results with literal texts or QDate values. The clock is state shared by the
 * whole process, so the test that replaces it also puts it back before it ends.
 */
#include "common/clock.h"
#include "common/dates.h"

#include <gtest/gtest.h>

using namespace bovalo;

TEST(Dates, SwapDateOrder)
{
    // The same call works in both directions. A text without two-digit day and month gives an
    // empty result instead of a guess.
    EXPECT_EQ(swapDateOrder("03.02.2005"), "2005.02.03");
    EXPECT_EQ(swapDateOrder("2005.02.03"), "03.02.2005");
    EXPECT_EQ(swapDateOrder("3.2.2005"), "");
    EXPECT_EQ(swapDateOrder("3.2."), "");
}

TEST(Dates, IsDateTextTable)
{
    // 00.00.2005 passes here although no such day exists, while both parsers tested below refuse
    // 00.01.2005 and 01.00.2005. 29.02.1900 fails because a century is a leap year only when 400
    // divides it.
    struct Case {
        const char *text;
        bool expected;
    } cases[] = {
        {"29.02.2004", true},  {"29.02.2005", false}, {"31.04.2005", false}, {"00.13.2005", false},
        {"00.00.2005", true},  {"31.12.2005", true},  {"31.1.2005", true},   {"1.2", false},
        {"aa.01.2005", false}, {"01.01.20 5", false}, {"29.02.2000", true},  {"29.02.1900", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isDateText(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(Dates, TodayComesFromTheInstalledClock)
{
    Clock::install(std::make_unique<FixedClock>(QDate(2005, 2, 3)));
    EXPECT_EQ(todayText(), "03.02.2005");
    EXPECT_EQ(todayDate(), QDate(2005, 2, 3));
    // Null brings back the system date; without this, later tests would still run on 3 February
    // 2005.
    Clock::install(nullptr);
    EXPECT_EQ(todayDate(), QDate::currentDate());
}

TEST(Dates, SortableDateAndParsing)
{
    EXPECT_EQ(sortableDate("03.02.2005"), "2005.02.03");
    EXPECT_EQ(sortableDate("31.02.2005"), "");
    EXPECT_FALSE(parseDateText("3.2.2005").isValid());
    EXPECT_EQ(parseDateText("28.02.2005"), QDate(2005, 2, 28));
}

TEST(Dates, StrictAndShortDateTexts)
{
    struct Case {
        const char *text;
        QDate strict; // parseDateText: "dd.mm.yyyy", blanks around allowed
        QDate loose;  // dateOfText: one or two digits of day and month
    } cases[] = {
        {"28.02.2005", QDate(2005, 2, 28), QDate(2005, 2, 28)},
        {" 28.02.2005 ", QDate(2005, 2, 28), QDate()},
        {"3.2.2005", QDate(), QDate(2005, 2, 3)},
        {"29.02.2005", QDate(), QDate()},
        {"00.01.2005", QDate(), QDate()},
        {"01.00.2005", QDate(), QDate()},
        {"01.01.-001", QDate(), QDate()},
        {"+1.01.2005", QDate(), QDate()},
        {"", QDate(), QDate()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseDateText(QString::fromLatin1(c.text)), c.strict) << c.text;
        EXPECT_EQ(dateOfText(QString::fromLatin1(c.text)), c.loose) << c.text;
    }
}
