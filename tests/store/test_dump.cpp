#include "layouttable.h"
#include "testenv.h"
#include "toolrun.h"

#include "store/farmcheck.h"
#include "store/farmrecords.h"
#include "store/movementrecords.h"
#include "store/recordtypes.h"
#include "store/stockrecords.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace bovalo;

namespace
{

using DumpResult = test::ToolRun;

DumpResult dump(const QStringList &args)
{
    return test::runTool(QString(), QStringList{QStringLiteral("dump")} + args);
}

} // namespace

TEST(Dump, BirthsAsSemicolonSeparatedText)
{
    test::TestEnv env;
    GeburtRecord first;
    first.MELD_DAT = QStringLiteral("15.12.2026");
    first.LOM = QStringLiteral("276000912345678");
    first.RASSE = QStringLiteral("01");
    first.GESCHL_R = 2;
    first.TIERNAME = QStringLiteral("Käthe");
    first.TIERNAMENR = QStringLiteral("20");
    first.GEB_VERL = 3;
    GeburtRecord second;
    second.status = 3;
    second.errorText = QStringLiteral("Ohrmarke unbekannt");
    second.ET_KALB = -1;
    const QString path =
        env.writeFile(QStringLiteral("GEBURT14.DAT"), encodeRecord(first) + encodeRecord(second));

    const DumpResult result = dump({path});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, QString());
    EXPECT_EQ(
        result.out,
        QStringLiteral("status;MELD_DAT;LOM;LOM_MUT;GEB_DATR;RASSE;MEHRLING;GESCHL_R;sendDate;errorText;"
                       "TIERNAME;TIERNAMENR;GEB_VERL;VERBLEIB;ET_KALB\n"
                       "0;15.12.2026;276000912345678;;;01;0;2;;;Käthe;20;3;0;0\n"
                       "3;;;;;;0;0;;Ohrmarke unbekannt;;;0;0;-1\n"));
}

TEST(Dump, FileNameIsMatchedWithoutRegardToCase)
{
    test::TestEnv env;
    TodRecord tod;
    tod.TOD_ART = 2;
    const DumpResult result = dump({env.writeFile(QStringLiteral("dir/tod15.dat"), encodeRecord(tod))});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out,
              QStringLiteral("status;MELD_DAT;LOM;TOD_DAT;sendDate;errorText;TOD_ART\n0;;;;;;2\n"));
}

TEST(Dump, PartialRecordWarnsAndShowsTheWholeRecords)
{
    test::TestEnv env;
    ZugangRecord zugang;
    zugang.LOM = QStringLiteral("DE0101");
    const QString path =
        env.writeFile(QStringLiteral("ZUGANG14.DAT"), encodeRecord(zugang) + QByteArray(100, 'x'));
    const DumpResult result = dump({path});
    // The damage is told as the main window tells it, and the exit status says the data is damaged.
    EXPECT_EQ(result.exitCode, damagedDataExitCode);
    EXPECT_TRUE(result.err.contains(QStringLiteral("file size is not a multiple of 316 bytes")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(path + QStringLiteral(": endet mit einem unvollständigen Satz: 100 Byte "
                                                          "hinter dem letzten vollständigen Satz")))
        << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("status;MELD_DAT;LOM;ZUGA_DAT;sendDate;errorText\n0;;DE0101;;;\n"));
}

TEST(Dump, StoredPinsAreNotShown)
{
    test::TestEnv env;
    BetriebRecord farm;
    farm.BNR15 = QStringLiteral("01 234 567 8901");
    farm.folderId = 1;
    farm.isDefault = -1;
    farm.NAME = QStringLiteral("Hof Müller");
    farm.storedPin = QByteArray("\x91\xF2"
                                "secret",
                                8);
    const DumpResult result = dump({env.writeFile(QStringLiteral("BETRIEBE.DAT"), encodeRecord(farm))});
    EXPECT_EQ(result.exitCode, 0);
    const QStringList lines = result.out.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(1), QStringLiteral("01 234 567 8901;;1;0;-1;Hof Müller;;;;;;;;***;0"));
    EXPECT_FALSE(result.out.contains(QStringLiteral("secret")));
}

// Every record file's header is the field list of its byte table, reserved bytes left out.
TEST(Dump, HeaderOfEveryRecordFile)
{
    test::TestEnv env;
    for (const RecordType &type : recordTypes()) {
        QStringList expected;
        for (const test::LayoutRow &row : test::layoutRows) {
            if (type.recordName == QLatin1String(row.record) && QLatin1String(row.type) != QLatin1String("-"))
                expected.append(QString::fromLatin1(row.field));
        }
        for (const QString &fileName : type.fileNames) {
            SCOPED_TRACE(fileName.toStdString());
            const DumpResult result = dump({env.writeFile(QStringLiteral("all/") + fileName, {})});
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(result.out, expected.join(QLatin1Char(';')) + QLatin1Char('\n'));
        }
    }
    // the files of a farm folder, BETRIEBE.DAT, SETUP.DAT and namen.dat are all known
    for (const char *name : {"GEBURT14.DAT", "GEBURT15.DAT", "ZUGANG14.DAT", "ZUGANG15.DAT", "ABGANG14.DAT",
                             "ABGANG15.DAT", "TOD14.DAT", "TOD15.DAT", "SCHLACHTUN14.DAT", "SCHLACHTUN15.DAT",
                             "BESTAND14.DAT", "VBS14.DAT", "NBS14.DAT", "ENDE14.DAT", "LOMSERIE14.DAT",
                             "GRUPPEN14.DAT", "BETRIEBE.DAT", "SETUP.DAT", "namen.dat"}) {
        EXPECT_NE(recordTypeForFile(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_EQ(recordTypeForFile(QStringLiteral("VBS14.DAT"))->recordName,
              QStringLiteral("VorbesitzerRecord"));
    EXPECT_EQ(recordTypeForFile(QStringLiteral("ENDE14.DAT"))->recordName, QStringLiteral("VerbleibRecord"));
}

TEST(Dump, UnknownNameMissingFileAndWrongArguments)
{
    test::TestEnv env;
    const DumpResult unknown = dump({env.writeFile(QStringLiteral("GEBURT16.DAT"), {})});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("unknown record file: GEBURT16.DAT")))
        << unknown.err.toStdString();
    EXPECT_EQ(unknown.out, QString());

    const DumpResult missing = dump({env.path(QStringLiteral("SETUP.DAT"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("SETUP.DAT"))) << missing.err.toStdString();

    EXPECT_EQ(dump({}).exitCode, 2);
}

TEST(Dump, SeparatorsAndLineBreaksInsideValuesKeepOneLinePerRecord)
{
    test::TestEnv env;
    GruppeRecord group;
    group.groupName = QStringLiteral("Mast;\"alt\"\r\nneu");
    group.LOM = QStringLiteral("276000912345678");
    const QString path = env.writeFile(QStringLiteral("GRUPPEN14.DAT"), encodeRecord(group));
    const DumpResult result = dump({path});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, QStringLiteral("groupName;LOM\n\"Mast;\"\"alt\"\"\r\nneu\";276000912345678\n"));
}
