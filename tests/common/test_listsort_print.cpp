#include "common/listsort.h"
#include "common/printlayout.h"

#include <gtest/gtest.h>

using namespace bovalo;

TEST(ListSort, ColumnRules)
{
    struct Case {
        const char *first;
        const char *second;
        int expectedSign;
    } cases[] = {
        {"9", "10", -1},                 // numbers by value
        {"01.02.2005", "31.01.2005", 1}, // dates by date
        {"b", "A", 1},                   // text without case
        {"a", "A", 0},
        {"00.00.2005", "01.01.2005", -1}, // passes the date test without being a real date
        {"276000000000001", "276000000000010", -1},
        {"007", "7", 0},
    };
    for (const Case &c : cases) {
        const QStringList a{QStringLiteral("caption"), QString::fromLatin1(c.first)};
        const QStringList b{QStringLiteral("caption"), QString::fromLatin1(c.second)};
        const int result = compareListItems(a, b, 1);
        EXPECT_EQ((result > 0) - (result < 0), c.expectedSign) << c.first << " vs " << c.second;
    }
    EXPECT_LT(compareListItems({"A"}, {"b"}, 0), 0);
}

TEST(PrintLayout, CentimetresToPixels)
{
    const PageMetrics portrait{2020, 2810, false};
    EXPECT_EQ(printerX(portrait, 0.4), 0);
    EXPECT_EQ(printerX(portrait, 20.6), 2020);
    EXPECT_EQ(printerY(portrait, 0.1), 0);
    EXPECT_EQ(printerY(portrait, 1.1), 100);
    const PageMetrics landscape{2810, 2020, true};
    EXPECT_EQ(printerX(landscape, 1.1), 100);
    EXPECT_EQ(printerY(landscape, 1.4), 100);
    // Halves go to the even neighbour: 202 px over 20.2 cm is 10 px/cm, 0.45 cm past 0.4 gives 0.5 px.
    EXPECT_EQ(printerX(PageMetrics{202, 281, false}, 0.45), 0);
    EXPECT_EQ(printerX(PageMetrics{202, 281, false}, 0.55), 2);
}
