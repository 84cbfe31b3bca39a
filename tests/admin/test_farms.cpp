#include "admin/farms.h"
#include "testenv.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace bovalo;
using bovalo::test::TestEnv;

namespace
{

TEST(NextFolderId, SmallestIdWithoutAnEntryAndNotTaken)
{
    struct Case {
        QList<int> folders;
        QList<int> files; // plain files named like a folder id
        QSet<int> taken;
        std::optional<int> expected;
    } cases[] = {
        {{}, {}, {}, 1},  {{1, 2}, {}, {}, 3},  {{1, 3}, {}, {}, 2},
        {{}, {1}, {}, 2}, {{1}, {}, {2, 3}, 4}, {{12}, {}, {}, 1},
    };
    for (const Case &c : cases) {
        TestEnv env;
        for (int id : c.folders)
            QDir().mkpath(env.path("DATEN/" + QString::number(id)));
        for (int id : c.files)
            env.writeFile("DATEN/" + QString::number(id), "x");
        EXPECT_EQ(nextFolderId(env.path("DATEN"), c.taken), c.expected) << c.folders.size() << c.taken.size();
    }
}

TEST(NextFolderId, NoneWhenAllOneHundredTwentySevenAreInUse)
{
    TestEnv env;
    for (int id = 1; id <= 126; ++id)
        QDir().mkpath(env.path("DATEN/" + QString::number(id)));
    EXPECT_EQ(nextFolderId(env.path("DATEN")), 127);
    EXPECT_EQ(nextFolderId(env.path("DATEN"), {127}), std::nullopt);
    QDir().mkpath(env.path("DATEN/127"));
    EXPECT_EQ(nextFolderId(env.path("DATEN")), std::nullopt);
}

TEST(FarmListLine, RecordNumberStandsFromPosition55)
{
    BetriebRecord farm;
    farm.NAME = QString(30, QLatin1Char('N'));
    farm.BNR15 = "16 999 999 9999";
    const QString line = farmListLine(farm, 117);
    EXPECT_EQ(line.size(), 64);
    EXPECT_EQ(line.indexOf("117"), 54);
    EXPECT_EQ(recordNumberOfLine(line), 117);
    EXPECT_EQ(recordNumberOfLine("too short"), -1);
}

TEST(FarmNumber, FederalStateFromTheFirstTwoDigits)
{
    const QString invalid = "Die Betriebsnummer ist ungültig !";
    struct Case {
        const char *number;
        QString expected;
    } cases[] = {
        {"01 234 567 8901", {}},
        {"16 234 567 8901", {}},
        {"17 123 456 7890", invalid},
        {"00 123 456 7890", invalid},
        {"06 123 456 789", "Die Betriebsnummer muß der Form \"12 123 456 7890\" entsprechen !"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(farmNumberError(c.number), c.expected) << c.number;
}

} // namespace
