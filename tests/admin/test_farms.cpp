/*
 * Checks the farm administration functions against real files in a test folder: picking a free
 * folder id, building and reading a farm list line, judging a farm number, and the permission bits
 * of BETRIEBE.DAT after a write. Cases that touch the disk get a new TestEnv, so nothing left by
 * one can alter the next. The rights test prepares a list if the case wants one, runs one writer
 * and then compares mode and bytes.
 */
#include "admin/farms.h"
#include "store/appstate.h"
#include "store/recordfile.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace bovalo;
using bovalo::test::TestEnv;

namespace
{

// The lowest gap wins: folders 1 and 3 give 2. A plain file named 1 blocks that id just as a
// folder does, and with folder 1 on disk and 2 and 3 taken the answer is 4. Folder 12 must not
// block 1.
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

// The upper end of the range: with 1 to 126 on disk, 127 is still given out. After that there is
// no id, whether 127 is used up by the taken set or by a folder, and the result is nullopt, not
// 128.
TEST(NextFolderId, NoneWhenAllOneHundredTwentySevenAreInUse)
{
    TestEnv env;
    for (int id = 1; id <= 126; ++id)
        QDir().mkpath(env.path("DATEN/" + QString::number(id)));
    EXPECT_EQ(nextFolderId(env.path("DATEN")), 127);
    EXPECT_EQ(nextFolderId(env.path("DATEN"), {127}), std::nullopt);
    // Made only now, because both expectations above need 127 to be free on disk.
    QDir().mkpath(env.path("DATEN/127"));
    EXPECT_EQ(nextFolderId(env.path("DATEN")), std::nullopt);
}

TEST(FarmListLine, RecordNumberStandsFromPosition55)
{
    BetriebRecord farm;
    farm.NAME = QString(30, QLatin1Char('N'));
    farm.BNR15 = "16 999 999 9999";
    const QString line = farmListLine(farm, 117);
    // The 30 characters of the name and the 15 of the number end at index 45, so the line is
    // padded up to index 54, which is position 55 counted from one. The record number's column
    // fills the remaining 10 of the 64 characters. Neither name nor number contains "117", so
    // indexOf can't stop early at them.
    EXPECT_EQ(line.size(), 64);
    EXPECT_EQ(line.indexOf("117"), 54);
    EXPECT_EQ(recordNumberOfLine(line), 117);
    EXPECT_EQ(recordNumberOfLine("too short"), -1);
}

TEST(FarmNumber, FederalStateFromTheFirstTwoDigits)
{
    const QString invalid = "Die Betriebsnummer ist ungültig !";
    // 01 and 16 are the accepted ends of the range, 00 and 17 the first values outside it. The
    // last number has a valid state but only three digits in its last group, so it gets the
    // message about the form. A default-built expected text means no error.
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

// The permission bits of a file as the system has them; -1 when it is missing.
int modeOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // st_mode also holds the file type; the mask drops it, so a regular file compares equal to
    // plain 0600 or 0644.
    return static_cast<int>(info.st_mode & 07777);
}

// The record number keeps its default, which makes saveFarm add a farm; the edit case sets it to 0
// to overwrite the first one.
FarmInput newFarm(const QString &number, const QString &name)
{
    FarmInput input;
    input.farmNumber = number;
    input.name = name;
    input.pin = "123456";
    input.nameMode = 1;
    return input;
}

// The farm list holds the PINs: whatever writes it leaves it readable by its owner only, whether it
// was missing or had been readable by everyone.
TEST(FarmListRights, OnlyTheOwnerMayReadTheFarmListAfterEveryWrite)
{
    const QByteArray key = "key";
    struct Case {
        const char *name;
        bool existsOpen; // a farm list readable by everyone lies there already
        std::function<void(const QString &data, AppState &state)> write;
    } cases[] = {
        {"first farm saved", false,
         [&](const QString &data, AppState &) {
             // ASSERT_TRUE in a lambda leaves only the lambda, so the checks after c.write still
             // run when saving fails.
             ASSERT_TRUE(saveFarm(newFarm("01 234 567 8901", "Hof A"), data, key).ok());
         }},
        {"farm added", true,
         [&](const QString &data, AppState &) {
             ASSERT_TRUE(saveFarm(newFarm("01 234 567 8902", "Hof B"), data, key).ok());
         }},
        {"farm edited", true,
         [&](const QString &data, AppState &) {
             FarmInput edited = newFarm("01 234 567 8901", "Hof A neu");
             edited.recordNumber = 0;
             ASSERT_TRUE(saveFarm(edited, data, key).ok());
         }},
        {"default marked", true, [&](const QString &data, AppState &) { markDefaultFarm(data, 0); }},
        {"farm deleted", true, [&](const QString &, AppState &state) { deleteFarm(state, 1); }},
        {"farm list prepared", false, [&](const QString &data, AppState &) { prepareFarmList(data); }},
        {"farm list prepared again", true, [&](const QString &data, AppState &) { prepareFarmList(data); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        const QString data = env.path("DATEN");
        QDir().mkpath(data);
        AppState state;
        // The application folder is the parent of DATEN, so the path from the state and the data
        // folder lead to the same farm list.
        state.appFolder = env.path();
        const QString list = state.farmListPath();
        if (c.existsOpen) {
            // Two farms, written as an earlier version left them: readable by everyone.
            prepareFarmList(data);
            ASSERT_TRUE(saveFarm(newFarm("01 234 567 8901", "Hof A"), data, key).ok());
            ASSERT_TRUE(saveFarm(newFarm("01 234 567 8903", "Hof C"), data, key).ok());
            ASSERT_TRUE(QFile::setPermissions(list, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                        QFile::ReadOther));
            // The saves above leave the list closed, so it is opened afterwards; this makes sure
            // that the case really starts from 0644.
            ASSERT_EQ(modeOf(list), 0644);
        }
        const QByteArray before = env.readFile("DATEN/BETRIEBE.DAT");
        c.write(data, state);
        EXPECT_EQ(modeOf(list), 0600);
        // Preparing an existing list may correct its rights without touching its content, so only
        // that case is excused from changing the bytes.
        if (c.existsOpen && QByteArray(c.name) != "farm list prepared again") {
            EXPECT_NE(env.readFile("DATEN/BETRIEBE.DAT"), before) << "the case wrote nothing";
        }
        if (!c.existsOpen) {
            EXPECT_TRUE(QFile::exists(list));
        }
    }
}

} // namespace
