// bovalo-tool on a damaged farm: list says what the window says and exits 4, repair names what it
// would cut and cuts it with --yes after a backup, also when killed at any of its write points.

#include "common/durable.h"
#include "damagedfarmfixture.h"
#include "lockholder.h"
#include "store/farmcheck.h"
#include "store/farmcommit.h"
#include "store/writerlock.h"
#include "toolrun.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;
using namespace bovalo::test::damaged;

namespace
{

// The farm of these tests.
using Farm = DamagedFarmOf<false>;

// Appends a partial record of 100 bytes to the farm's births; answers the file whole, the file as
// damaged and the installation as damaged.
struct PartialRecord {
    // The members are declared in the order in which the tests unpack them with structured
    // bindings; reordering them would silently swap the two byte arrays.
    QByteArray whole;
    QByteArray old;
    QMap<QString, QByteArray> before;
};
// The order of the steps matters: the whole file is read before the append, the damaged file and
// the tree after it. 100 bytes are less than one record of 342, so they can never pass for a full
// record.
PartialRecord appendPartialRecord(Farm &farm)
{
    PartialRecord made;
    made.whole = farm.bytes("GEBURT14.DAT");
    farm.appendBytes("GEBURT14.DAT", QByteArray(100, 'x'));
    made.old = farm.bytes("GEBURT14.DAT");
    made.before = farm.tree();
    return made;
}

// The backups below the farm folder, by their paths below the installation.
QStringList backups(const QMap<QString, QByteArray> &tree)
{
    // A backup's name carries the day 20261215, a six-digit time and, if need be, a further
    // number. The time is not known in advance, so the tests look a backup up by this pattern. A
    // backup of another day, or one outside DATEN/1, would not be counted.
    static const QRegularExpression name("^DATEN/1/GEBURT14\\.DAT\\.20261215-\\d{6}(-\\d+)?\\.BAK$");
    QStringList found;
    for (const QString &path : tree.keys()) {
        if (name.match(path).hasMatch())
            found.append(path);
    }
    return found;
}

const QString partialFinding =
    "DATEN/1/GEBURT14.DAT: endet mit einem unvollständigen Satz: 100 Byte hinter dem "
    "letzten vollständigen Satz (ein Satz hat 342 Byte)";

} // namespace

// Each case damages a fresh farm in one way and compares three things: the rows on standard
// output, the finding on standard error and the exit code. Damage does not stop the listing;
// whatever can still be read is printed.
TEST(DamagedFarmTool, ListSaysWhatTheWindowSaysPrintsWhatItCanAndExits4)
{
    struct Case {
        const char *name;
        // Runs on the finished farm, before the tree is recorded, so the damage itself does not
        // count as a change made by the tool.
        std::function<void(Farm &)> damage;
        QString finding; // empty: a sound farm
        QString rows;    // "Ausgang/Geburt" as printed
    } cases[] = {
        {"a sound farm", [](Farm &) {}, {}, "05.11.2026\tDE 01 234 56789\n06.11.2026\tDE 09 876 54321\n"},
        {"a birth with status 9",
         [](Farm &f) {
             // Records are counted from 1 in the findings, so the second birth is "Satz 2". Its
             // unknown status keeps it out of the printed rows, whereas the impossible date in the
             // next case is reported and still printed.
             f.inst.write(1, "GEBURT14.DAT",
                          QList<GeburtRecord>{birth(0, "05.11.2026", calf1), birth(9, "06.11.2026", calf2)});
         },
         "DATEN/1/GEBURT14.DAT, Satz 2: Status 9 gibt es nicht", "05.11.2026\tDE 01 234 56789\n"},
        {"a birth on the 31st of February",
         [](Farm &f) { f.inst.write(1, "GEBURT14.DAT", QList<GeburtRecord>{birth(0, "31.02.2020", calf1)}); },
         "DATEN/1/GEBURT14.DAT, Satz 1: GEB_DATR „31.02.2020“ ist kein gültiges Datum",
         "31.02.2020\tDE 01 234 56789\n"},
        {"an ear tag full of control characters",
         [](Farm &f) {
             // The four control characters are reported, yet they come out in the row unchanged,
             // neither removed nor replaced.
             f.inst.write(
                 1, "GEBURT14.DAT",
                 QList<GeburtRecord>{birth(0, "05.11.2026", QString::fromLatin1("\x01\x02\x03\x04"))});
         },
         "DATEN/1/GEBURT14.DAT, Satz 1: LOM enthält Steuerzeichen", "05.11.2026\t\x01\x02\x03\x04\n"},
        {"a partial record", [](Farm &f) { f.appendBytes("GEBURT14.DAT", QByteArray(100, 'x')); },
         partialFinding, "05.11.2026\tDE 01 234 56789\n06.11.2026\tDE 09 876 54321\n"},
        {"a plain file where the farm folder belongs", [](Farm &f) { f.farmFolderAsPlainFile(); },
         "DATEN/1: ist eine Datei, kein Ordner – die Daten des Betriebs können nicht gelesen werden", ""},
        {"a folder where the open births belong", [](Farm &f) { f.folderInPlaceOf("GEBURT14.DAT"); },
         "DATEN/1/GEBURT14.DAT: kann nicht gelesen werden (ist ein Ordner, keine Datei)", ""},
        {"no country list", [](Farm &f) { f.removeCountryList(); },
         "laender.dat: fehlt im Programmordner – die Ursprungsländer der Tiere bleiben leer",
         "05.11.2026\tDE 01 234 56789\n06.11.2026\tDE 09 876 54321\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        Farm farm(env);
        c.damage(farm);
        const QMap<QString, QByteArray> before = farm.tree();
        const ToolRun run = farm.run({"list", "Ausgang/Geburt"});
        EXPECT_EQ(run.out, c.rows);
        if (c.finding.isEmpty()) {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.err, "");
        } else {
            // Damage is told through the exit code even where every row could be printed, as with
            // the partial record or the absent country list.
            EXPECT_EQ(run.exitCode, damagedDataExitCode);
            EXPECT_TRUE(run.err.startsWith("Beschädigte oder fehlende Daten gefunden"));
            // The bullet and both line breaks are part of the comparison, so the finding must be a
            // whole line and not a piece of a longer one.
            EXPECT_TRUE(run.err.contains("\n• " + c.finding + "\n")) << run.err.toStdString();
        }
        EXPECT_EQ(farm.tree(), before) << "list writes nothing";
    }
}

TEST(DamagedFarmTool, RepairNamesWhatItWouldCutAndCutsItWithYes)
{
    TestEnv env;
    Farm farm(env);
    const auto [whole, old, before] = appendPartialRecord(farm);

    // Without --yes the command announces the cut and leaves the tree as it is. The damage is
    // still there afterwards, hence the exit code for damaged data.
    const ToolRun told = farm.run({"repair"});
    EXPECT_EQ(told.exitCode, damagedDataExitCode);
    EXPECT_EQ(told.out, "abzuschneiden mit --yes: DATEN/1/GEBURT14.DAT, 100 Byte\n");
    EXPECT_TRUE(told.err.contains("\n• " + partialFinding + "\n")) << told.err.toStdString();
    EXPECT_EQ(farm.tree(), before);

    // The farm is named by its digits without blanks. After the cut nothing damaged is left, so
    // the exit code is 0.
    const ToolRun cut = farm.run({"repair", "--farm", "091234567890", "--yes"});
    EXPECT_EQ(cut.exitCode, 0) << cut.err.toStdString();
    // The name of the backup depends on the time of the run, so it is taken from the tree and then
    // used to build the expected output.
    const QStringList made = backups(farm.tree());
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(cut.out,
              "Von DATEN/1/GEBURT14.DAT wurden 100 Byte abgeschnitten. Die Datei, wie sie vorher war, "
              "liegt in " +
                  made.first() + ".\n");
    // Comparing the complete tree shows more than the cut: the birth file is back to its whole
    // records, one backup holds the damaged bytes, and no other file was added, changed or
    // removed.
    QMap<QString, QByteArray> expected = before;
    expected.insert("DATEN/1/GEBURT14.DAT", whole);
    expected.insert(made.first(), old);
    EXPECT_EQ(farm.tree(), expected);

    // A second run finds nothing to cut and therefore makes no second backup.
    const ToolRun again = farm.run({"repair", "--yes"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, "Keine beschädigten oder fehlenden Daten gefunden.\n");
    EXPECT_EQ(farm.tree(), expected);
}

TEST(DamagedFarmTool, RepairLeavesWhatItCannotCutAndSaysSo)
{
    // In both cases the exit code stays that for damaged data, because a status of 7 in a complete
    // record is nothing that cutting could mend.
    struct Case {
        const char *name;
        bool partial;
        int exitCode;
    } cases[] = {{"bad values only", false, damagedDataExitCode},
                 {"bad values and a partial record", true, damagedDataExitCode}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        Farm farm(env);
        // The bad value sits in another file than the partial record, so cutting GEBURT14.DAT
        // cannot touch it.
        farm.inst.write(1, "GEBURT15.DAT", QList<GeburtRecord>{birth(7, "05.11.2026", calf1)});
        if (c.partial)
            farm.appendBytes("GEBURT14.DAT", QByteArray(100, 'x'));
        const QMap<QString, QByteArray> before = farm.tree();
        const ToolRun run = farm.run({"repair", "--yes"});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains("DATEN/1/GEBURT15.DAT, Satz 1: Status 7 gibt es nicht"));
        // After a cut the remaining damage is told once more.
        EXPECT_EQ(run.err.count("Status 7 gibt es nicht"), c.partial ? 2 : 1);
        // A backup belongs to a cut: without a partial record there is none, even with --yes.
        EXPECT_EQ(backups(farm.tree()).size(), c.partial ? 1 : 0);
        if (!c.partial) {
            EXPECT_EQ(farm.tree(), before);
        }
        // Two records of 342 bytes make 684. With the partial record the file had 784 bytes before
        // the run; without it the size never changed.
        EXPECT_EQ(farm.bytes("GEBURT14.DAT").size(), 2 * GeburtRecord::recordSize);
    }
}

TEST(DamagedFarmTool, RepairWaitsForNoOtherWriterAndTakesNoWrongCommandLine)
{
    TestEnv env;
    Farm farm(env);
    farm.appendBytes("GEBURT14.DAT", QByteArray(100, 'x'));
    const QMap<QString, QByteArray> before = farm.tree();
    {
        // The holder lives in this block, so it is gone before the wrong command lines are tried
        // and their exit code cannot come from the lock.
        LockHolder other(farm.inst.folder());
        ASSERT_TRUE(other.held());
        // The tool gives up with its own exit code and names the other writer instead of waiting;
        // the partial record is still there afterwards.
        const ToolRun held = farm.run({"repair", "--yes"});
        EXPECT_EQ(held.exitCode, lockHeldExitCode);
        EXPECT_TRUE(held.err.contains(otherWriterPrefix)) << held.err.toStdString();
    }
    EXPECT_EQ(farm.tree(), before);
    // A stray word, an option without its value and an unknown option next to a valid --yes: each
    // must be refused before anything is cut.
    for (const QStringList &args : {QStringList{"repair", "now"}, QStringList{"repair", "--farm"},
                                    QStringList{"repair", "--yes", "--force"}}) {
        const ToolRun wrong = farm.run(args);
        EXPECT_EQ(wrong.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(wrong.err.contains("usage: bovalo-tool repair [--farm NUMBER] [--yes]"));
    }
    EXPECT_EQ(farm.tree(), before);
}

// Killed (as by kill -9) at each write point of the cut and run again: the file is cut once and
// exactly one backup holds it as it was.
TEST(DamagedFarmTool, RepairKilledAtEachWritePointAndRunAgainCutsOnce)
{
    TestEnv env;
    Farm farm(env);
    const auto [whole, old, before] = appendPartialRecord(farm);
    const QString start = env.path("start");
    // The damaged installation is kept aside, because every round of the loop below needs it again
    // in this state.
    copyTree(farm.inst.folder(), start);

    // The cut's write points, counted in this process on a copy.
    const QString copy = env.path("copy");
    copyTree(start, copy);
    const QString copied = copy + "/DATEN/1/GEBURT14.DAT";
    // The record type is found from the file's name, so the copy has to keep the name
    // GEBURT14.DAT.
    const FarmCheckResult found = checkRecordFile(copied, *recordTypeForFile(copied), "GEBURT14.DAT");
    ASSERT_EQ(found.findings.size(), 1);
    // The counter is cleared after copying and checking, so that it counts the write points of the
    // cut alone. It is read before the second reset, which would set it back.
    faults::reset();
    cutPartialRecord(copy, found.findings.first(), backupPathFor(copied, backupMoment()), "Test");
    const int points = faults::count();
    faults::reset();
    // With a count of zero the loop below would not run and the test would pass without trying
    // anything.
    ASSERT_GE(points, 8);

    // Write points count from 1, and the last one is included.
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE("killed at write point " + std::to_string(n));
        // Each round must begin without the backup of the round before, since exactly one backup
        // is expected at its end.
        copyTree(start, farm.inst.folder());
        // The round's number tells the tool at which write point to end. An exit code of -1 shows
        // that it was really killed there and did not finish the cut.
        const ToolRun killed = farm.run({"repair", "--yes"}, {{}, QByteArray::number(n)});
        EXPECT_EQ(killed.exitCode, -1) << "the tool was to end at write point " << n;
        // The second run has to succeed wherever the first one ended, whether the file was still
        // damaged or already cut.
        const ToolRun again = farm.run({"repair", "--yes"});
        EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
        const QMap<QString, QByteArray> now = farm.tree();
        const QStringList made = backups(now);
        // Two backups would mean that the second run did not recognise the one already made; none
        // would mean that the old bytes are lost.
        ASSERT_EQ(made.size(), 1);
        QMap<QString, QByteArray> expected = before;
        expected.insert("DATEN/1/GEBURT14.DAT", whole);
        expected.insert(made.first(), old);
        EXPECT_EQ(now, expected);
    }
}
