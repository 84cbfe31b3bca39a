/*
 * Checks two fixed lookup tables in both directions: UK herd marks against positions 1 to 310, and
 * Italian province letters against numbers 1 to 103. Each test compares hand-picked pairs first,
 * including inputs that must be refused, then walks the full range so that a gap, a duplicate or a
 * one-way entry shows up.
 */
#include "eartag/lomtables.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace bovalo;

TEST(LomTables, HerdMarks)
{
    // The 285 two-letter marks come first and the single letters follow, without I: A is 286, H is
    // 293, J takes 294 and Z ends at 310.
    struct Case {
        const char *code;
        int index;
    } cases[] = {
        {"AA", 1},  {"AB", 2},  {"ab", 2}, {"BA", 14}, {"IE", 82}, {"ZT", 285}, {"A", 286}, {"H", 293},
        {"J", 294}, {"Z", 310}, {"I", -1}, {"AC", -1}, {"", -1},   {"ABC", -1}, {"1A", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ukherdindex(QString::fromLatin1(c.code)), c.index);
        // Refused marks give -1 and have no way back. Lower case is accepted but not returned:
        // "ab" gives 2, and 2 gives "AB".
        if (c.index > 0) {
            EXPECT_EQ(ukherdcode(c.index), QString::fromLatin1(c.code).toUpper());
        }
    }
    EXPECT_EQ(ukherdcode(0), "");
    EXPECT_EQ(ukherdcode(311), "");

    // Every position holds a different mark that leads back to it.
    QSet<QString> seen;
    for (int index = 1; index <= 310; ++index) {
        const QString code = ukherdcode(index);
        EXPECT_EQ(code.size(), index <= 285 ? 2 : 1) << index;
        EXPECT_EQ(ukherdindex(code), index) << code.toStdString();
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), 310);
}

TEST(LomTables, ItalianProvinces)
{
    struct Case {
        const char *letters;
        const char *number;
        const char *name;
    } cases[] = {
        {"TO", "001", "Torino"},
        {"NO", "003", "Novaro"},
        {"AL", "006", "Allesandria"},
        {"FO", "040", "Forli"},
        {"AP", "044", "Acoli Picemo"},
        {"AQ", "066", "L`Aquila"},
        {"SS", "090", "Sassari"},
        {"NU", "091", "Nuoro"},
        {"VV", "102", "Vibo Valencia"},
        {"VB", "103", "Verbania"},
        {"XX", "000", ""},
        {"T", "000", ""},
        {"TOR", "000", ""},
        {"", "000", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.letters);
        EXPECT_EQ(itprovnumber(QString::fromLatin1(c.letters)), c.number);
        EXPECT_EQ(itprovname(QString::fromLatin1(c.letters)), c.name);
    }
    EXPECT_EQ(itprovcode(1), "TO");
    EXPECT_EQ(itprovcode(103), "VB");
    EXPECT_EQ(itprovcode(0), "");
    EXPECT_EQ(itprovcode(104), "");

    QSet<QString> seen;
    for (int number = 1; number <= 103; ++number) {
        const QString letters = itprovcode(number);
        // The number goes in as an int but comes back as three-digit text, so 7 is compared as
        // "007".
        EXPECT_EQ(itprovnumber(letters), QString::number(number).rightJustified(3, u'0'));
        EXPECT_FALSE(itprovname(letters).isEmpty());
        seen.insert(letters);
    }
    EXPECT_EQ(seen.size(), 103);
}
