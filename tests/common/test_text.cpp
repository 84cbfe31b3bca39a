/*
 * Holds the text and number helpers to tables of inputs and exact results, with the weight on
 * blanks, empty texts and the ends of the int range. The helpers are plain functions without
 * shared state, so the tests can run in any order.
 */
#include "common/numbers.h"
#include "common/text.h"

#include <gtest/gtest.h>

using namespace bovalo;

TEST(Text, PadAndTrim)
{
    // A text longer than the width is returned whole, never cut.
    EXPECT_EQ(padRight("abc", 2), "abc");
    EXPECT_EQ(padRight("ab", 5), "ab   ");
    EXPECT_EQ(trimRight("  ab  "), "  ab");
    EXPECT_EQ(trimRight("   "), "");
}

TEST(Text, DelspacesRemovesEveryBlank)
{
    EXPECT_EQ(delspaces("  DE 01 234  56789 "), "DE0123456789");
    EXPECT_EQ(delspaces(""), "");
}

TEST(Text, IsDigitsTable)
{
    // An empty or blank text is not a number, and a blank between digits spoils it.
    struct Case {
        const char *text;
        bool expected;
    } cases[] = {{"007", true}, {"12 3", false}, {"", false}, {"   ", false}, {"12a", false}, {"0", true}};
    for (const Case &c : cases)
        EXPECT_EQ(isDigits(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(Text, StartsWithNeedsNonBlankText)
{
    EXPECT_TRUE(startsWith("276123", "276"));
    // A blank text starts with nothing, not even the empty prefix.
    EXPECT_FALSE(startsWith("  ", ""));
    EXPECT_FALSE(startsWith("27", "276"));
    EXPECT_FALSE(startsWith("de123", "DE"));
}

TEST(Text, ShortenText)
{
    // The limit includes the three dots: 10 characters and "..." make 13. Trailing blanks go even
    // when the text would fit.
    EXPECT_EQ(shortenText("Holstein Schwarzbunt", 13), "Holstein S...");
    EXPECT_EQ(shortenText("Rotbunt99   ", 13), "Rotbunt99");
    EXPECT_EQ(shortenText("exactly13char", 13), "exactly13char");
}

TEST(Text, WithBackslashAddsOneSeparator)
{
    // The separator added is a forward slash, and one already there is not doubled.
    EXPECT_EQ(withBackslash("/opt/bovalo"), "/opt/bovalo/");
    EXPECT_EQ(withBackslash("/opt/bovalo/"), "/opt/bovalo/");
}

TEST(Text, FarmNumberDisplayOfAHolder)
{
    // Fifteen digits beginning with 276 lose that prefix, and the remaining twelve are grouped
    // 2-3-3-4. A text that fits neither form comes back unchanged, blanks included.
    struct Case {
        const char *holder;
        const char *shown;
    } cases[] = {
        {"276057663000042", "05 766 300 0042"}, // the register's holder number
        {"057663000042", "05 766 300 0042"},    // the twelve digits alone
        {"05 766 300 0042", "05 766 300 0042"}, // already shown so
        {"040123456789012", "040123456789012"}, // a foreign holder stays whole
        {"27605766300004", "27605766300004"},   // too short: as stored
        {"", ""},
        {"   ", "   "},
        {"X 12", "X 12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(farmNumberDisplay(QString::fromUtf8(c.holder)), QString::fromUtf8(c.shown)) << c.holder;
}

TEST(Text, ParseWholeNumberTable)
{
    // A number beyond int gives no value instead of wrapping round. The smallest int is written as
    // -2147483647 - 1 because 2147483648 does not fit an int literal.
    struct Case {
        const char *text;
        std::optional<int> leading; // blanks before the number only
        std::optional<int> around;  // white space on both sides
    } cases[] = {
        {"12", 12, 12},
        {"  -7", -7, -7},
        {"+5", 5, 5},
        {"12 ", std::nullopt, 12},
        {"\t3", std::nullopt, 3},
        {"- 5", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"1a", std::nullopt, std::nullopt},
        {"#?", std::nullopt, std::nullopt},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", -2147483647 - 1, -2147483647 - 1},
        {"2147483648", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseWholeNumber(QString::fromLatin1(c.text), NumberBlanks::Leading), c.leading) << c.text;
        EXPECT_EQ(parseWholeNumber(QString::fromLatin1(c.text), NumberBlanks::Around), c.around) << c.text;
    }
}
