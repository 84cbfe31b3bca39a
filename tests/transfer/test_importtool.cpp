#include "lockholder.h"
#include "store/farmbackup.h"
#include "transferfixture.h"

using namespace bovalo;
using namespace bovalo::test;

using ImportToolTest = TransferTest;

TEST_F(ImportToolTest, ImportsWithoutWindowsAndReportsEveryRow)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{animal(cowN, "01.02.2019")});
    put(FarmFile::Bestand14, QList<BestandRecord>{animal(calfB, "01.02.2019")}, 2);
    // As another herd program writes it: its own column order and case, columns not read.
    dropFile("Weidlon/Abgang.in", "lom;Abga_Dat;Grund;bnr15\r\n"
                                  "DE 09 134 56789;10.12.2026;Verkauf;276012345678901\r\n"
                                  "DE 05 612 34567;10.12.2026;;276012345678901\r\n"
                                  "DE 05 612 34567;10.12.2026;Verkauf;276057660123456\r\n");
    const ToolRun run = runTool(folder(), {"import"});
    EXPECT_EQ(run.exitCode, 1); // a row stayed
    EXPECT_EQ(run.out,
              QStringLiteral("stored: Weidlon/Abgang.in, row 1, DE 09 134 56789\n"
                             "left: Weidlon/Abgang.in, row 2, DE 05 612 34567: Es befindet sich kein "
                             "Tier mit dieser Ohrmarke im Bestand !\n"));
    EXPECT_EQ(stored<AbgangRecord>(FarmFile::Abgang14).size(), 1);
    EXPECT_EQ(importFile("Weidlon/Abgang.in"), "lom;Abga_Dat;Grund;bnr15\r\n"
                                               "DE 05 612 34567;10.12.2026;;276012345678901\r\n"
                                               "DE 05 612 34567;10.12.2026;Verkauf;276057660123456\r\n");

    // The other farm's row, imported for that farm; nothing is left, so the status is 0.
    const ToolRun other = runTool(folder(), {"import", "--farm", "05 766 012 3456"});
    EXPECT_EQ(other.exitCode, 0) << other.err.toStdString();
    EXPECT_EQ(other.out, QStringLiteral("stored: Weidlon/Abgang.in, row 2, DE 05 612 34567\n"));
    EXPECT_EQ(stored<AbgangRecord>(FarmFile::Abgang14, 2).size(), 1);
    EXPECT_EQ(importFile("Weidlon/Abgang.in"),
              "lom;Abga_Dat;Grund;bnr15\r\nDE 05 612 34567;10.12.2026;;276012345678901\r\n");
}

TEST_F(ImportToolTest, NothingToImportAndWrongCommandLines)
{
    const ToolRun nothing = runTool(folder(), {"import"});
    EXPECT_EQ(nothing.exitCode, 0);
    EXPECT_EQ(nothing.out, QString());
    for (const QStringList &args : QList<QStringList>{{"import", "now"}, {"import", "--farm"}}) {
        const ToolRun run = runTool(folder(), args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains("usage: bovalo-tool import")) << run.err.toStdString();
    }
}

// While another program holds the writer lock the tool imports nothing, says who holds it and ends
// with its own status.
TEST_F(ImportToolTest, AnotherWriterKeepsTheImportFromStarting)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{animal(cowN, "01.02.2019")});
    dropFile("Weidlon/Abgang.in", "BNR15;LOM;ABGA_DAT\r\n276012345678901;DE 09 134 56789;10.12.2026\r\n");
    const QByteArray file = importFile("Weidlon/Abgang.in");
    {
        LockHolder other(folder());
        ASSERT_TRUE(other.held());
        const ToolRun run = runTool(folder(), {"import"});
        EXPECT_EQ(run.exitCode, lockHeldExitCode);
        EXPECT_TRUE(run.err.startsWith(otherWriterPrefix)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_EQ(importFile("Weidlon/Abgang.in"), file);
        EXPECT_TRUE(stored<AbgangRecord>(FarmFile::Abgang14).isEmpty());
    }
    const ToolRun free = runTool(folder(), {"import"});
    EXPECT_EQ(free.exitCode, 0) << free.err.toStdString();
    EXPECT_EQ(stored<AbgangRecord>(FarmFile::Abgang14).size(), 1);
    EXPECT_FALSE(importFileExists("Weidlon/Abgang.in"));
}

// Killed at any write point and started again, the import stores each row of the farm exactly once
// and removes it from its file; rows of other farms stay where they were.
TEST_F(ImportToolTest, KilledAtEveryWritePointAndRunAgainStoresEachRowOnce)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{animal(cowN, "01.02.2019"), animal(calfB, "01.02.2019")});
    dropFile("Weidlon/Abgang.in", "BNR15;LOM;ABGA_DAT;Grund\r\n"
                                  "276012345678901;DE 09 134 56789;10.12.2026;Verkauf\r\n"
                                  "276057660123456;DE 05 612 34567;10.12.2026;Verkauf;extra\r\n");
    dropFile("Holdi/Tod.in", "BNR15;LOM;TOD_DAT;TOD_ART\r\n276012345678901;DE 05 612 34567;11.12.2026;1\r\n");
    const QString start = env.path(QStringLiteral("start"));
    copyTree(folder(), start);
    const QByteArray otherFarmsRow = "276057660123456;DE 05 612 34567;10.12.2026;Verkauf;extra\r\n";
    int killed = 0;
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE("killed at write point " + std::to_string(n));
        copyTree(start, folder());
        if (runTool(folder(), {"import"}, {{}, QByteArray::number(n)}).exitCode != -1)
            break;
        ++killed;
        const ToolRun again = runTool(folder(), {"import"});
        EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
        const QList<AbgangRecord> departures = stored<AbgangRecord>(FarmFile::Abgang14);
        ASSERT_EQ(departures.size(), 1);
        EXPECT_EQ(departures.at(0).ABGA_DAT, QStringLiteral("10.12.2026"));
        EXPECT_EQ(stored<TodRecord>(FarmFile::Tod14).size(), 1);
        EXPECT_EQ(importFile("Weidlon/Abgang.in"),
                  QByteArray("BNR15;LOM;ABGA_DAT;Grund\r\n") + otherFarmsRow);
        EXPECT_FALSE(importFileExists("Holdi/Tod.in"));
    }
    EXPECT_GE(killed, 8);
    RecordProperty("import_write_points_killed", killed);
}

// An import saves the farm once before it changes it, however many files it takes; an import that
// finds nothing for the farm saves nothing.
TEST_F(ImportToolTest, TheFarmIsSavedOnceBeforeTheImport)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{animal(cowN, "01.02.2019")});
    dropFile("Weidlon/Abgang.in", "BNR15;LOM;ABGA_DAT\r\n276012345678901;DE 09 134 56789;10.12.2026\r\n");
    dropFile("Weidlon/Zugang.in", "BNR15;LOM;ZUGA_DAT\r\n276012345678901;DE 01 234 56789;09.12.2026\r\n");
    const QByteArray departuresBefore = readAll(farmFolder(1) + "/ABGANG14.DAT");
    const QByteArray arrivalsBefore = readAll(farmFolder(1) + "/ZUGANG14.DAT");

    const ToolRun run = runTool(folder(), {"import"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(stored<AbgangRecord>(FarmFile::Abgang14).size(), 1);
    ASSERT_EQ(stored<ZugangRecord>(FarmFile::Zugang14).size(), 1);
    const QList<BackupInfo> backups = listBackups(folder(), 1);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(backups[0].cause, BackupCause::Import);
    EXPECT_TRUE(listBackups(folder(), 2).isEmpty());

    // The backup holds the farm before the first file was taken.
    ASSERT_EQ(runTool(folder(), {"restore", backups[0].path}).exitCode, 0);
    EXPECT_EQ(readAll(farmFolder(1) + "/ABGANG14.DAT"), departuresBefore);
    EXPECT_EQ(readAll(farmFolder(1) + "/ZUGANG14.DAT"), arrivalsBefore);

    // Nothing waiting: nothing saved.
    EXPECT_EQ(runTool(folder(), {"import"}).exitCode, 0);
    EXPECT_EQ(listBackups(folder(), 1).size(), 2); // the import's and the one before the restore
}

// Without room on the disk for the farm twice over, the import is refused before it writes: the
// rows stay in their file, the farm and its backups as they were.
TEST_F(ImportToolTest, WithoutRoomOnTheDiskNothingIsImported)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{animal(cowN, "01.02.2019")});
    const QString rows = "BNR15;LOM;ABGA_DAT\r\n276012345678901;DE 09 134 56789;10.12.2026\r\n";
    dropFile("Weidlon/Abgang.in", rows);
    const QByteArray departures = readAll(farmFolder(1) + "/ABGANG14.DAT");
    qputenv("BOVALO_FAULT_FREE_SPACE", "4096");
    const ToolRun run = runTool(folder(), {"import"});
    qunsetenv("BOVALO_FAULT_FREE_SPACE");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("Für den Import wird etwa ")) << run.err.toStdString();
    EXPECT_EQ(importFile("Weidlon/Abgang.in"), rows.toLatin1());
    EXPECT_EQ(readAll(farmFolder(1) + "/ABGANG14.DAT"), departures);
    EXPECT_TRUE(listBackups(folder(), 1).isEmpty());

    // With room the same rows are taken.
    EXPECT_EQ(runTool(folder(), {"import"}).exitCode, 0);
    EXPECT_EQ(stored<AbgangRecord>(FarmFile::Abgang14).size(), 1);
}
