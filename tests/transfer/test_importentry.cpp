#include "common/durable.h"
#include "common/ioerror.h"
#include "eartag/lomcoder.h"
#include "store/farmcommit.h"
#include "transfer/import.h"
#include "transferfixture.h"

using namespace bovalo;
using namespace bovalo::test;

namespace
{

class UnattendedImportTest : public TransferTest
{
protected:
    UnattendedImportTest()
    {
        put(FarmFile::Bestand14,
            QList<BestandRecord>{animal(cowM, "01.02.2018"), animal(cowN, "01.02.2019")});
    }
};

} // namespace

TEST_F(UnattendedImportTest, RowsThatPassEveryCheckAreStoredTheOthersStay)
{
    dropFile(
        "Weidlon/Geburt.in",
        "BNR15;LOM;LOM_MUT;GEB_DATR;RASSE;GESCHL_R;TIERNAME\r\n"
        "276012345678901;DE 01 234 56789;DE 08 000 00001;01.12.2026;02;2;Berta\r\n"
        "276012345678901;DE 01 234 56789;DE 08 000 00001;02.12.2026;02;2;Berta\r\n" // the same calf again
        "276012345678901;DE 01 234 5678;DE 08 000 00001;01.12.2026;02;2;\r\n"       // no valid ear tag
        "276012345678901;DE 05 612 34567;DE 08 000 00001;;02;2;\r\n"                // no date
        "276012345678901;DE 05 612 34567;DE 09 134 56789;01.12.2026;02;;\r\n");     // no sex
    dropFile("Weidlon/Abgang.in", "BNR15;LOM;ABGA_DAT\r\n"
                                  "012345678901;DE 09 134 56789;10.12.2026\r\n"
                                  "012345678901;DE 05 612 34567;10.12.2026\r\n"); // not in the stock
    // A departure of the same animal was stored a moment ago in this import.
    dropFile("Holdi/Tod.in", "BNR15;LOM;TOD_DAT;TOD_ART\r\n012345678901;DE 09 134 56789;11.12.2026;1\r\n");

    UnattendedImport handler(state);
    const ImportSummary summary = importMessageFiles(state, handler);
    EXPECT_EQ(summary.stored, 2);
    EXPECT_EQ(summary.kept, 6);
    EXPECT_EQ(
        handler.lines(),
        (QStringList{
            "stored: Weidlon/Geburt.in, row 1, DE 01 234 56789",
            "left: Weidlon/Geburt.in, row 2, DE 01 234 56789: Für diese Ohrmarke liegt bereits eine "
            "Geburtsmeldung vor !",
            QStringLiteral("left: Weidlon/Geburt.in, row 3, DE 01 234 5678: ") + lomcheck("DE 01 234 5678"),
            "left: Weidlon/Geburt.in, row 4, DE 05 612 34567: Eine Geburtsmeldung enthält kein oder ein "
            "ungültiges Datum ! Sie kann nicht importiert werden.",
            "left: Weidlon/Geburt.in, row 5, DE 05 612 34567: Es wurde kein Geschlecht gewählt",
            "stored: Weidlon/Abgang.in, row 1, DE 09 134 56789",
            "left: Weidlon/Abgang.in, row 2, DE 05 612 34567: Es befindet sich kein Tier mit dieser "
            "Ohrmarke im Bestand !",
            // The departure stored a moment before takes the animal away: it is no longer on the farm.
            "left: Holdi/Tod.in, row 1, DE 09 134 56789: Es befindet sich kein Tier mit dieser Ohrmarke im "
            "Bestand !",
        }));

    const QList<GeburtRecord> births = stored<GeburtRecord>(FarmFile::Geburt14);
    ASSERT_EQ(births.size(), 1);
    EXPECT_EQ(births.first().status, 0);
    EXPECT_EQ(births.first().LOM, calfA);
    EXPECT_EQ(births.first().LOM_MUT, cowM);
    EXPECT_EQ(births.first().GEB_DATR, QStringLiteral("01.12.2026"));
    EXPECT_EQ(births.first().RASSE, QStringLiteral("02"));
    EXPECT_EQ(births.first().GESCHL_R, 2);
    EXPECT_EQ(births.first().TIERNAME, QStringLiteral("Berta"));
    EXPECT_EQ(births.first().MELD_DAT, QStringLiteral("15.12.2026"));
    const QList<AbgangRecord> departures = stored<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(departures.size(), 1);
    EXPECT_EQ(departures.first().LOM, cowN);
    EXPECT_EQ(departures.first().ABGA_DAT, QStringLiteral("10.12.2026"));
    EXPECT_TRUE(stored<TodRecord>(FarmFile::Tod14).isEmpty());

    // What stayed is what a later import (after the user corrected the data) finds again.
    EXPECT_EQ(importFile("Weidlon/Abgang.in"),
              "BNR15;LOM;ABGA_DAT\r\n012345678901;DE 05 612 34567;10.12.2026\r\n");
    EXPECT_EQ(importFile("Weidlon/Geburt.in").count("\r\n"), 5);
    EXPECT_TRUE(importFileExists("Holdi/Tod.in"));
}

namespace
{

// One import of two files over every write point it has: whichever point fails, each open file
// and its import file are afterwards both as before or both as after (once the next writer has
// completed an interrupted commit), no row is stored twice or lost, the message names the file in
// German, and the import run again ends exactly where an undisturbed one does.
class ImportFaults : public UnattendedImportTest
{
protected:
    // The files the import reads, as they are before it; leftovers of an earlier round removed.
    void prepare()
    {
        QFile::remove(commitJournalPath(folder()));
        // Each round saves the farm as the first did: an unchanged farm is not saved twice.
        QDir(folder() + "/DATEN/Sicherung").removeRecursively();
        for (const QString &dir : {farmFolder(1), folder() + "/DATEN", folder() + "/Import/Weidlon"}) {
            for (const QString &name : QDir(dir).entryList({"*.NEW"}, QDir::Files))
                QFile::remove(dir + "/" + name);
        }
        AbgangRecord earlier;
        earlier.LOM = calfB;
        earlier.ABGA_DAT = "01.12.2026";
        put(FarmFile::Abgang14, QList<AbgangRecord>{earlier});
        put(FarmFile::Zugang14, QList<ZugangRecord>{});
        dropFile("Weidlon/Abgang.in", "BNR15;LOM;ABGA_DAT\r\n"
                                      "012345678901;DE 09 134 56789;10.12.2026\r\n"
                                      "276 05 766 012 3456;DE 05 612 34567;10.12.2026;Verkauf\r\n"
                                      "012345678901;DE 08 000 00001;11.12.2026\r\n");
        dropFile("Weidlon/Zugang.in", "BNR15;LOM;ZUGA_DAT\r\n012345678901;DE 01 234 56789;09.12.2026\r\n");
    }

    // Each open file with the import file its rows come from; a missing import file reads as "gone".
    QList<QPair<QByteArray, QByteArray>> pairs() const
    {
        const auto importOrGone = [this](const QString &name) {
            return importFileExists(name) ? importFile(name) : QByteArray("gone");
        };
        return {{readAll(farmFolder(1) + "/ABGANG14.DAT"), importOrGone("Weidlon/Abgang.in")},
                {readAll(farmFolder(1) + "/ZUGANG14.DAT"), importOrGone("Weidlon/Zugang.in")}};
    }

    ImportSummary runImport()
    {
        UnattendedImport handler(state);
        return importMessageFiles(state, handler);
    }
};

} // namespace

TEST_F(ImportFaults, EveryWritePointLeavesEachFileBeforeOrAfterAndTheImportCompletes)
{
    prepare();
    const QList<QPair<QByteArray, QByteArray>> before = pairs();
    faults::reset();
    const ImportSummary clean = runImport();
    const int points = faults::count();
    ASSERT_EQ(clean.stored, 3);
    const QList<QPair<QByteArray, QByteArray>> after = pairs();
    ASSERT_EQ(stored<AbgangRecord>(FarmFile::Abgang14).size(), 3);
    ASSERT_EQ(after[1].second, "gone");
    ASSERT_GE(points, 10); // new files, their flushes, the journal, the renames, the removal

    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE(n);
        prepare();
        faults::failAt(n, ENOSPC);
        QString message;
        try {
            runImport();
        } catch (const IoError &error) {
            message = error.message();
        }
        faults::reset();
        ASSERT_TRUE(message.endsWith(": kein Speicherplatz mehr")) << message.toStdString();
        EXPECT_FALSE(message.section(':', 0, 0).trimmed().isEmpty());

        // The next writer completes what the journal names and removes what it does not.
        recoverCommits(folder());
        const QList<QPair<QByteArray, QByteArray>> now = pairs();
        for (int file = 0; file < now.size(); ++file) {
            SCOPED_TRACE(file);
            EXPECT_TRUE(now[file] == before[file] || now[file] == after[file])
                << "open file " << (now[file].first == before[file].first ? "old" : "new") << ", import file "
                << (now[file].second == before[file].second ? "old" : "new or other");
        }

        runImport();
        EXPECT_EQ(pairs(), after);
        EXPECT_FALSE(QFileInfo::exists(commitJournalPath(folder())));
    }
}
