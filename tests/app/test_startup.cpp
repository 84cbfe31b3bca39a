/*
 * Checks how the program starts: which farm is chosen, what prepareStart() creates, records and
 * answers, and when the register's client is warned about. The choice is tested on plain lists
 * first and then through prepareStart(), which fills an AppState from folders on disk. Its outcome
 * tells a caller whether the program ends, a farm is missing or one was chosen. The farm list's
 * file rights are checked on both a new and an existing list.
 */
#include "admin/farms.h"
#include "app/startup.h"
#include "common/ioerror.h"
#include "platform/settings.h"
#include "scriptedprompter.h"
#include "store/recordfile.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace bovalo;
using bovalo::test::ScriptedPrompter;
using bovalo::test::TestEnv;

namespace
{

// Derives the values from the folder id, so that a test can tell from them which record was taken:
// folder 7 gives the number 09 123 456 1007 and the farm kind 7 % 3 = 1.
BetriebRecord farm(int folderId, int isDefault, const QString &name)
{
    BetriebRecord r;
    r.BNR15 = QStringLiteral("09 123 456 %1").arg(1000 + folderId);
    r.folderId = folderId;
    r.isDefault = isDefault;
    r.NAME = name;
    r.farmKind = folderId % 3;
    r.nameMode = 2;
    return r;
}

} // namespace

// The rights anyone but the owner has on a file, as Qt reports them.
int othersRights(const QString &path)
{
    // Qt reports no rights at all for a file that does not exist, which would look like a
    // well-kept file; the check for the owner's right rules that out.
    const QFileDevice::Permissions rights = QFile::permissions(path);
    EXPECT_TRUE(rights & QFile::ReadOwner) << path.toStdString();
    // Masks out the owner's rights, so 0 means that neither the group nor others may read, write
    // or execute.
    return static_cast<int>(rights & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
}

TEST(ChooseStartFarm, LastDefaultElseFirst)
{
    // The result is an index into the list, not a folder id, and -1 for an empty list. With the
    // marks 0, -1, -1 it is 2, as the last mark wins; without a mark it is 0.
    struct Case {
        std::vector<int> marks;
        int expected;
    } cases[] = {
        {{}, -1},         {{0, 0, 0}, 0},  {{0, 0, -1}, 2},
        {{0, -1, -1}, 2}, {{-1, 0, 0}, 0}, {{0, 1, 0}, 1}, // any non-zero value marks the default
    };
    for (const Case &c : cases) {
        QList<BetriebRecord> farms;
        for (std::size_t i = 0; i < c.marks.size(); ++i)
            farms.append(farm(static_cast<int>(i) + 1, c.marks[i], QStringLiteral("F%1").arg(i)));
        EXPECT_EQ(chooseStartFarm(farms), c.expected) << testing::PrintToString(c.marks);
    }
}

TEST(ChooseStartFarm, RecordsWithoutAFarmFolderAreNeverCurrent)
{
    // A damaged list: folder ids below 1 would name DATEN/0 or DATEN/-1.
    QList<BetriebRecord> farms = {farm(0, 0, "A"), farm(2, 0, "B"), farm(-1, -1, "C")};
    // C carries the default mark but has folder id -1, and A has 0, so B at index 1 is taken
    // although it is not marked. Once B's id is 0 too, no farm is left.
    EXPECT_EQ(chooseStartFarm(farms), 1);
    farms[1].folderId = 0;
    EXPECT_EQ(chooseStartFarm(farms), -1);

    TestEnv env;
    ScriptedPrompter prompter;
    env.writeFile("inst/rassen.dat", "Holstein-Schwarzbunt\n");
    QDir().mkpath(env.path("inst/DATEN"));
    prepareFarmList(env.path("inst/DATEN"));
    // The one farm is marked as default and has folder id 0, so the list is not empty and yet
    // offers nothing to open.
    RecordFile<BetriebRecord>(env.path("inst/DATEN/BETRIEBE.DAT")).append(farm(0, -1, "Kaputt"));
    AppState state;
    EXPECT_EQ(prepareStart(state, env.path("inst"), env.path("inst") + "/"), StartOutcome::NoFarm);
    // Without a current farm, opening must fail and not create a folder from the invalid id; the
    // two checks below look for such folders.
    EXPECT_THROW(state.openFarmFiles(), IoError);
    EXPECT_FALSE(QDir(env.path("inst/DATEN/0")).exists());
    EXPECT_FALSE(QDir(env.path("inst/DATEN/-1")).exists());
}

TEST(PrepareStart, MissingBreedListEndsWithItsMessage)
{
    TestEnv env;
    ScriptedPrompter prompter;
    // The message is expected to come from prepareStart() itself, before it answers Ended.
    prompter.answer(Prompter::Button::Ok,
                    "Die Datei RASSEN.DAT wurde nicht gefunden ! Das Programm wird beendet  !");
    AppState state;
    EXPECT_EQ(prepareStart(state, env.path("elsewhere"), "/opt/bovalo/"), StartOutcome::Ended);
    EXPECT_EQ(prompter.messages().at(0).kind, Prompter::Kind::Error);
    // The data folder is created under the current directory before the breed list is looked for.
    EXPECT_TRUE(QDir(env.path("elsewhere/DATEN")).exists());
}

TEST(PrepareStart, FoldersMachineEntriesBreedsAndTheDefaultFarm)
{
    TestEnv env;
    // The name is in capitals here and in small letters in other tests; both are found. Its lines
    // end in CR LF, and the CR must not stay in the breed names.
    env.writeFile("inst/RASSEN.DAT", "Holstein-Schwarzbunt\r\nHolstein-Rotbunt\r\nJersey\r\n");
    env.writeFile("inst/Client/HitBatch/HitBatch.jar", "jar");
    QDir().mkpath(env.path("inst/DATEN"));
    RecordFile<BetriebRecord> farms(env.path("inst/DATEN/BETRIEBE.DAT"));
    // Creates the empty list file; the temporary object closes it again at the end of the
    // statement, before the records are appended.
    QFile(farms.path()).open(QIODevice::WriteOnly);
    farms.append(farm(1, 0, "Erster"));
    farms.append(farm(4, 0, "Zweiter"));
    farms.append(farm(7, -1, "Dritter"));

    // Gives the group and others the right to read, so that there is something for the start to
    // take away.
    ASSERT_TRUE(QFile::setPermissions(farms.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                        QFile::ReadOther));

    AppState state;
    // The folder is passed with a trailing slash, while the state is expected to hold it without
    // one.
    ASSERT_EQ(prepareStart(state, env.path("inst") + "/", env.path("inst") + "/"), StartOutcome::FarmChosen);
    // The farm list holds the PINs: an earlier version's list readable by everyone is taken back.
    EXPECT_EQ(othersRights(farms.path()), 0);
    // Tightening the rights must not cost any records.
    EXPECT_EQ(farms.count(), 3);
    EXPECT_EQ(state.appFolder, env.path("inst"));
    EXPECT_EQ(state.batchDir, env.path("inst/Client/HitBatch"));
    // The third farm is the marked one. Its folder id 7 leads to the number and the farm kind
    // expected below.
    EXPECT_EQ(state.folderId, 7);
    EXPECT_EQ(state.farmNumber, "09 123 456 1007");
    EXPECT_EQ(state.farmKind, 1);
    EXPECT_EQ(state.nameMode, 2);
    // The list is filled up to 99 entries from a file of three lines. The index starts at 0, so
    // the third line, Jersey, is entry 2.
    ASSERT_EQ(state.breeds.size(), 99);
    EXPECT_EQ(state.breeds.at(2), "Jersey");
    // Version and folder are stored in two places, the installation's values and the shared ini
    // file, and both must agree.
    EXPECT_EQ(platform::readInstallationValue("Version"), "1.83");
    EXPECT_EQ(platform::readInstallationValue("Ort"), env.path("inst"));
    EXPECT_EQ(platform::readSharedIniValue("Bovalo", "Ort"), env.path("inst"));
    EXPECT_EQ(platform::readSharedIniValue("Bovalo", "Version"), "1.83");
}

TEST(PrepareStart, EmptyFarmListAsksForTheFirstFarm)
{
    TestEnv env;
    env.writeFile("inst/rassen.dat", "Holstein-Schwarzbunt\n");
    AppState state;
    // There is no DATEN folder yet; the start creates it together with an empty farm list and
    // answers NoFarm instead of failing.
    EXPECT_EQ(prepareStart(state, env.path("inst"), {}), StartOutcome::NoFarm);
    EXPECT_TRUE(QFile::exists(env.path("inst/DATEN/BETRIEBE.DAT")));
    // It will hold the PINs: only its owner may read it.
    EXPECT_EQ(othersRights(env.path("inst/DATEN/BETRIEBE.DAT")), 0);
    EXPECT_EQ(state.folderId, -1);
}

TEST(BatchClientWarnings, PresenceAndAge)
{
    TestEnv env;
    const QString dir = env.path("Client/HitBatch");
    QDir().mkpath(dir);
    // The folder exists but holds no archive, which brings one warning about the client and none
    // about its age.
    const QStringList missing = batchClientWarnings(env.path(""), dir);
    ASSERT_EQ(missing.size(), 1);
    EXPECT_TRUE(missing.at(0).startsWith(
        "Der Batch-Client konnte nicht gefunden werden !\r"
        "Bitte überprüfen Sie, ob dieser sich korrekt im Unterverzeichnis \"Client\" befindet\r"));

    // The limit is a single day: an archive of 2 February 2005 is warned about, one of 3 February
    // 2005 is not.
    struct Case {
        QDate modified;
        bool warned;
    } cases[] = {{QDate(2005, 2, 2), true}, {QDate(2005, 2, 3), false}, {QDate(2026, 1, 1), false}};
    // The archive of the older two-archive form, then today's single archive in either place.
    for (const char *name : {"Client/HitBatch/HitBatch.jar", "Client/hitbatch-complete.jar",
                             "Client/HitBatch/hitbatch-complete.jar"}) {
        // Archives of earlier rounds stay in place, last dated 2026. The warning for the next name
        // therefore shows that the newly written old archive is noticed beside the recent ones.
        const QString jar = env.writeFile(name, "jar");
        for (const Case &c : cases) {
            QFile file(jar);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(
                file.setFileTime(QDateTime(c.modified, QTime(12, 0)), QFileDevice::FileModificationTime));
            // The file is closed before the check, so that its new time is in place when the
            // warnings are worked out.
            file.close();
            const QStringList warnings = batchClientWarnings(env.path(""), dir);
            EXPECT_EQ(warnings.size(), c.warned ? 1 : 0) << name << c.modified.toString().toStdString();
            if (c.warned) {
                EXPECT_TRUE(
                    warnings.at(0).startsWith("Die vorhandene Version des Batch-Clients entspricht nicht"));
            }
        }
    }
}
