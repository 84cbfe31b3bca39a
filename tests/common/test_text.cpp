#include "common/text.h"

#include <gtest/gtest.h>

using namespace bovalo;

TEST(Text, PadAndTrim)
{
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
    EXPECT_FALSE(startsWith("  ", ""));
    EXPECT_FALSE(startsWith("27", "276"));
    EXPECT_FALSE(startsWith("de123", "DE"));
}

TEST(Text, ShortenText)
{
    EXPECT_EQ(shortenText("Holstein Schwarzbunt", 13), "Holstein S...");
    EXPECT_EQ(shortenText("Rotbunt99   ", 13), "Rotbunt99");
    EXPECT_EQ(shortenText("exactly13char", 13), "exactly13char");
}

TEST(Text, WithBackslashAddsOneSeparator)
{
    EXPECT_EQ(withBackslash("/opt/bovalo"), "/opt/bovalo/");
    EXPECT_EQ(withBackslash("/opt/bovalo/"), "/opt/bovalo/");
}
