#include "common/ioerror.h"
#include "fakeprogress.h"
#include "transfer/export.h"
#include "transferfixture.h"

#include <QFileInfo>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

class ExportTest : public TransferTest
{
protected:
    QString out(const QString &name) const { return env.path("out/" + name); }

    void putArchive() const
    {
        BestandRecord a = animal(calfA, "03.04.2025");
        a.LOM_MUTX = cowM;
        a.LOM_A = QStringLiteral("12345678");
        a.TIER_AUS = 60;
        a.DAT_AUS = QStringLiteral("01.12.2026");
        a.BNR15_NBX = QStringLiteral("091234567890");
        BestandRecord b = animal(QStringLiteral("XY 12"), "10.10.2024", 1);
        b.LOM_A = QStringLiteral("Kälbchen");
        b.TIER_EIN = 5;
        b.BNR15_VBX = QStringLiteral("276051234567");
        put(FarmFile::Bestand14, QList<BestandRecord>{a, b});

        GeburtRecord birth;
        birth.status = 3; // every record is exported, whatever its status
        birth.LOM = calfA;
        birth.GEB_DATR = QStringLiteral("30.11.2026");
        birth.LOM_MUT = cowM;
        birth.RASSE = QStringLiteral("03");
        birth.MEHRLING = 1;
        birth.GESCHL_R = 1;
        birth.sendDate = QStringLiteral("02.12.2026");
        birth.MELD_DAT = QStringLiteral("01.12.2026");
        birth.TIERNAME = QStringLiteral("Berta");
        put(FarmFile::Geburt15, QList<GeburtRecord>{birth});

        ZugangRecord arrival;
        arrival.status = 1;
        arrival.LOM = calfB;
        arrival.ZUGA_DAT = QStringLiteral("01.12.2026");
        arrival.sendDate = QStringLiteral("02.12.2026");
        arrival.MELD_DAT = QStringLiteral("01.12.2026");
        arrival.errorText = QStringLiteral("never exported");
        put(FarmFile::Zugang15, QList<ZugangRecord>{arrival});

        AbgangRecord departure;
        departure.status = 1;
        departure.LOM = calfB;
        departure.ABGA_DAT = QStringLiteral("03.12.2026");
        departure.sendDate = QStringLiteral("04.12.2026");
        departure.MELD_DAT = QStringLiteral("03.12.2026");
        put(FarmFile::Abgang15, QList<AbgangRecord>{departure, departure});

        TodRecord death;
        death.status = 1;
        death.LOM = cowN;
        death.TOD_DAT = QStringLiteral("05.12.2026");
        death.TOD_ART = 2;
        death.MELD_DAT = QStringLiteral("06.12.2026");
        put(FarmFile::Tod15, QList<TodRecord>{death});

        SchlachtungRecord slaughter;
        slaughter.status = 1;
        slaughter.LOM = cowM;
        slaughter.SCHL_DAT = QStringLiteral("07.12.2026");
        slaughter.SCHL_NR = QStringLiteral("4711");
        slaughter.SCHL_GEW = QStringLiteral("312.5");
        slaughter.SCHL_LEB = QStringLiteral("%--");
        slaughter.SCHL_KAT = 3;
        slaughter.ZUGA_DAT = QStringLiteral("01.10.2026");
        slaughter.sendDate = QStringLiteral("08.12.2026");
        slaughter.MELD_DAT = QStringLiteral("07.12.2026");
        put(FarmFile::Schlachtung15, QList<SchlachtungRecord>{slaughter});
    }
};

struct ExpectedFile {
    ExportItem item;
    const char *fileName;
    QByteArray bytes;
};

// The files of putArchive(), byte for byte: Windows-1252, CR LF, no quoting, no trailing ";".
const QList<ExpectedFile> expectedFiles = {
    {stockExport, "HITbestd.csv",
     "LOM;GEBURT;RASSE;GESCHL;LOMMUTTER;LOMALT;URLAND;ZUGANG;ZUGADAT;VORBNR;ABGANG;ABGADAT;UEBNR\r\n"
     "DE 01 234 56789;03.04.2025;01;2;DE 08 000 "
     "00001;12345678;276;1;03.04.2025;;60;01.12.2026;091234567890\r\n"
     "XY 12;10.10.2024;01;1;;K\xe4lbchen;276;5;10.10.2024;276051234567;0;;\r\n"},
    {MessageKind::Birth, "HITgeb.csv",
     "LOM;DATUM;LOMMUTT;RASSE;MEHRLING;GESCHL;DATUMSEND;DATUMEIN\r\n"
     "DE 01 234 56789;30.11.2026;DE 08 000 00001;03;1;1;02.12.2026;01.12.2026\r\n"},
    {MessageKind::Arrival, "HITzuga.csv",
     "LOM;DATUM;DATUMSEND;DATUMEIN\r\n"
     "DE 05 612 34567;01.12.2026;02.12.2026;01.12.2026\r\n"},
    {MessageKind::Departure, "HITabga.csv",
     "LOM;DATUM;DATUMSEND;DATUMEIN\r\n"
     "DE 05 612 34567;03.12.2026;04.12.2026;03.12.2026\r\n"
     "DE 05 612 34567;03.12.2026;04.12.2026;03.12.2026\r\n"},
    {MessageKind::Death, "HITtod.csv",
     "LOM;DATUM;DATUMSEND;DATUMEIN\r\n"
     "DE 09 134 56789;05.12.2026;;06.12.2026\r\n"},
    {MessageKind::Slaughter, "HITschl.csv",
     "LOM;DATUM;SCHLNR;SCHLGEW;LEBGEW;KATEGO;ZUGADAT;DATUMSEND;DATUMEIN\r\n"
     "DE 08 000 00001;07.12.2026;4711;312.5;%--;3;01.10.2026;08.12.2026;07.12.2026\r\n"},
};

} // namespace

TEST_F(ExportTest, EveryItemWritesItsFileByteForByte)
{
    putArchive();
    QDir().mkpath(env.path("out"));
    for (const ExpectedFile &expected : expectedFiles) {
        SCOPED_TRACE(expected.fileName);
        EXPECT_EQ(exportFileName(expected.item), QLatin1String(expected.fileName));
        const ExportResult result = exportItem(state.files, expected.item, env.path("out"));
        const QByteArray written = readAll(out(expected.fileName));
        EXPECT_EQ(written, expected.bytes);
        EXPECT_EQ(result.records, expected.bytes.count("\r\n") - 1);
        EXPECT_EQ(result.mendedValues, 0);
    }
}

TEST_F(ExportTest, EmptySourceGivesTheHeaderOnlyAndAnOldFileIsReplaced)
{
    QDir().mkpath(env.path("out"));
    for (const ExpectedFile &expected : expectedFiles) {
        SCOPED_TRACE(expected.fileName);
        env.writeFile("out/" + QString::fromLatin1(expected.fileName), "old content that is much longer\r\n");
        exportItem(state.files, expected.item, env.path("out"));
        const QByteArray header = expected.bytes.left(expected.bytes.indexOf("\r\n") + 2);
        EXPECT_EQ(readAll(out(expected.fileName)), header);
        EXPECT_EQ(header, cp1252::encode(exportHeader(expected.item)) + "\r\n");
    }
}

TEST_F(ExportTest, SeparatorsAndLineBreaksInsideAValueBecomeBlanks)
{
    // Texts that came from the register's answers can hold anything.
    SchlachtungRecord slaughter;
    slaughter.LOM = calfA;
    slaughter.SCHL_NR = QStringLiteral("47;11");
    slaughter.SCHL_GEW = QStringLiteral("12\r\n3");
    put(FarmFile::Schlachtung15, QList<SchlachtungRecord>{slaughter});
    QDir().mkpath(env.path("out"));
    const ExportResult result = exportItem(state.files, MessageKind::Slaughter, env.path("out"));
    EXPECT_EQ(result.mendedValues, 2);
    const QByteArray written = readAll(out("HITschl.csv"));
    EXPECT_EQ(written, "LOM;DATUM;SCHLNR;SCHLGEW;LEBGEW;KATEGO;ZUGADAT;DATUMSEND;DATUMEIN\r\n"
                       "DE 01 234 56789;;47 11;12  3;;0;;;\r\n");
}

TEST_F(ExportTest, ItemsAreWrittenInListOrderAndCounted)
{
    putArchive();
    QDir().mkpath(env.path("out"));
    EXPECT_EQ(exportItems(state.files, {}, env.path("out")), 0);
    EXPECT_EQ(exportCountMessage(0), QStringLiteral("Es wurden 0 Datei(en) exportiert"));
    EXPECT_TRUE(QDir(env.path("out")).isEmpty());

    EXPECT_EQ(exportItems(state.files, {MessageKind::Slaughter, stockExport, stockExport}, env.path("out")),
              2);
    EXPECT_EQ(QDir(env.path("out")).entryList(QDir::Files),
              (QStringList{QStringLiteral("HITbestd.csv"), QStringLiteral("HITschl.csv")}));
}

TEST_F(ExportTest, FailuresStopTheExportAndKeepWhatWasWritten)
{
    putArchive();
    QDir().mkpath(env.path("out"));
    // A missing source file: the files before it stay, the ones after it are not written.
    QFile::remove(state.files.path(FarmFile::Zugang15));
    try {
        exportItems(state.files, allExportItems(), env.path("out"));
        ADD_FAILURE() << "no error for a missing source file";
    } catch (const IoError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("ZUGANG15.DAT")))
            << error.message().toStdString();
    }
    EXPECT_EQ(QDir(env.path("out")).entryList(QDir::Files),
              (QStringList{QStringLiteral("HITbestd.csv"), QStringLiteral("HITgeb.csv")}));

    // A target that is no folder, or none at all.
    for (const QString &target : {env.path("missing"), QString()}) {
        EXPECT_THROW(exportItems(state.files, {stockExport}, target), IoError) << target.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists("HITbestd.csv"));
}

// Each file made is reported; a cancel at any file leaves the target folder as it was, also an old
// export file in it, and a run that is not cancelled writes every file.
TEST_F(ExportTest, ProgressIsReportedPerFileAndACancelWritesNothing)
{
    putArchive();
    QDir().mkpath(env.path("out"));
    const QByteArray old = "an earlier export\r\n";
    env.writeFile("out/HITgeb.csv", old);
    const QList<ExportItem> chosen = {MessageKind::Slaughter, MessageKind::Birth, stockExport};
    for (int cancelAt = 1; cancelAt <= 3; ++cancelAt) {
        SCOPED_TRACE(cancelAt);
        FakeProgress progress(cancelAt);
        EXPECT_THROW(exportItems(state.files, chosen, env.path("out"), &progress), JobCancelled);
        ASSERT_EQ(progress.stages().size(), 1);
        EXPECT_EQ(progress.stages().first().steps, 3);
        QList<int> expected;
        for (int step = 1; step <= cancelAt; ++step)
            expected.append(step);
        EXPECT_EQ(progress.stages().first().done, expected);
        EXPECT_EQ(QDir(env.path("out")).entryList(QDir::Files), QStringList{QStringLiteral("HITgeb.csv")});
        EXPECT_EQ(readAll(out("HITgeb.csv")), old);
    }
    FakeProgress progress;
    EXPECT_EQ(exportItems(state.files, chosen, env.path("out"), &progress), 3);
    EXPECT_EQ(progress.stages().first().done, (QList<int>{1, 2, 3}));
    EXPECT_NE(readAll(out("HITgeb.csv")), old);
    EXPECT_EQ(QDir(env.path("out")).entryList(QDir::Files),
              (QStringList{QStringLiteral("HITbestd.csv"), QStringLiteral("HITgeb.csv"),
                           QStringLiteral("HITschl.csv")}));
}

TEST_F(ExportTest, StockExportGoesIntoTheFarmFolder)
{
    putArchive();
    writeStockExport(state.files);
    EXPECT_EQ(readAll(farmFolder(1) + "/HITbestd.csv"), expectedFiles.first().bytes);
}
