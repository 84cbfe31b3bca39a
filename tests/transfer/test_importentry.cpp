#include "eartag/lomcoder.h"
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
            "left: Holdi/Tod.in, row 1, DE 09 134 56789: Für diese Ohrmarke liegt bereits eine "
            "Abgangsmeldung vor !",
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
              "BNR15;LOM;ABGA_DAT;\r\n012345678901;DE 05 612 34567;10.12.2026;\r\n");
    EXPECT_EQ(importFile("Weidlon/Geburt.in").count("\r\n"), 5);
    EXPECT_TRUE(importFileExists("Holdi/Tod.in"));
}
