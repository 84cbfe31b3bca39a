#include "testenv.h"

#include "store/farmfiles.h"
#include "store/farmrecords.h"
#include "store/recordfile.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace bovalo;

TEST(OpenFarmFiles, EmptyFarmFolderGetsAllSixteenFilesEmpty)
{
    test::TestEnv env;
    QDir().mkpath(env.path(QStringLiteral("app/DATEN/3")));
    const FarmFiles files =
        openFarmFiles(env.path(QStringLiteral("app")), env.path(QStringLiteral("batch")), 3);

    const QStringList expected = {QStringLiteral("ABGANG14.DAT"),     QStringLiteral("ABGANG15.DAT"),
                                  QStringLiteral("BESTAND14.DAT"),    QStringLiteral("ENDE14.DAT"),
                                  QStringLiteral("GEBURT14.DAT"),     QStringLiteral("GEBURT15.DAT"),
                                  QStringLiteral("GRUPPEN14.DAT"),    QStringLiteral("LOMSERIE14.DAT"),
                                  QStringLiteral("NBS14.DAT"),        QStringLiteral("SCHLACHTUN14.DAT"),
                                  QStringLiteral("SCHLACHTUN15.DAT"), QStringLiteral("TOD14.DAT"),
                                  QStringLiteral("TOD15.DAT"),        QStringLiteral("VBS14.DAT"),
                                  QStringLiteral("ZUGANG14.DAT"),     QStringLiteral("ZUGANG15.DAT")};
    QDir farm(env.path(QStringLiteral("app/DATEN/3")));
    EXPECT_EQ(farm.entryList(QDir::Files, QDir::Name), expected);
    for (int i = 0; i < farmFileCount; ++i) {
        const QFileInfo info(files.path(static_cast<FarmFile>(i)));
        EXPECT_TRUE(info.exists()) << info.filePath().toStdString();
        EXPECT_EQ(info.size(), 0) << info.filePath().toStdString();
        EXPECT_EQ(info.absolutePath(), farm.absolutePath());
    }
    EXPECT_TRUE(QFileInfo(env.path(QStringLiteral("app/Import"))).isDir());
    EXPECT_TRUE(QFileInfo(env.path(QStringLiteral("app/ADIS"))).isDir());
}

TEST(OpenFarmFiles, ExistingFilesKeepTheirContent)
{
    test::TestEnv env;
    const QByteArray birth(342, 'x');
    env.writeFile(QStringLiteral("app/DATEN/1/GEBURT14.DAT"), birth);
    openFarmFiles(env.path(QStringLiteral("app")), env.path(QStringLiteral("batch")), 1);
    EXPECT_EQ(env.readFile(QStringLiteral("app/DATEN/1/GEBURT14.DAT")), birth);
}

TEST(OpenFarmFiles, MissingSetupIsCreatedWithDefaults)
{
    test::TestEnv env;
    const FarmFiles files =
        openFarmFiles(env.path(QStringLiteral("app")), env.path(QStringLiteral("batch")), 1);
    EXPECT_EQ(files.setupPath(), env.path(QStringLiteral("app/SETUP.DAT")));
    ASSERT_EQ(QFileInfo(files.setupPath()).size(), 384);
    const SetupRecord setup = RecordFile<SetupRecord>(files.setupPath()).read(0);
    EXPECT_EQ(setup.primaryPort, QStringLiteral("2222"));
    EXPECT_EQ(setup.backupPort, QStringLiteral("2222"));
    EXPECT_EQ(setup.hangUpAtEnd, -1);
    EXPECT_EQ(setup.hideDeparted, 0);
    EXPECT_FALSE(setup.primaryServer.isEmpty());
    EXPECT_FALSE(setup.backupServer.isEmpty());
}

TEST(OpenFarmFiles, ExistingSetupIsNeverOverwritten)
{
    test::TestEnv env;
    SetupRecord own;
    own.primaryServer = QStringLiteral("test.example");
    own.primaryPort = QStringLiteral("4444");
    own.hideDeparted = 1;
    const QByteArray bytes = encodeRecord(own);
    env.writeFile(QStringLiteral("app/SETUP.DAT"), bytes);
    openFarmFiles(env.path(QStringLiteral("app")), env.path(QStringLiteral("batch")), 1);
    openFarmFiles(env.path(QStringLiteral("app")), env.path(QStringLiteral("batch")), 2);
    EXPECT_EQ(env.readFile(QStringLiteral("app/SETUP.DAT")), bytes);
}

TEST(OpenFarmFiles, FolderIdWithoutLeadingZeros)
{
    test::TestEnv env;
    const FarmFiles files =
        openFarmFiles(env.path(QStringLiteral("app")), env.path(QStringLiteral("batch")), 12);
    EXPECT_EQ(files.farmFolder(), env.path(QStringLiteral("app/DATEN/12")));
    EXPECT_EQ(files.path(FarmFile::Gruppen14), env.path(QStringLiteral("app/DATEN/12/GRUPPEN14.DAT")));
    EXPECT_EQ(files.tempPath(FarmFile::Gruppen14), env.path(QStringLiteral("app/DATEN/12/GRUPPEN.TMP")));
    EXPECT_EQ(FarmFiles::tempFileName(FarmFile::Schlachtung14), QStringLiteral("SCHLACHTUN.TMP"));
    EXPECT_TRUE(files.tempPath(FarmFile::Bestand14).isEmpty())
        << "the stock is never removed from by copying";
    EXPECT_TRUE(QFileInfo::exists(env.path(QStringLiteral("app/DATEN/12/GEBURT14.DAT"))));
    EXPECT_FALSE(QFileInfo::exists(env.path(QStringLiteral("app/DATEN/012"))));
    EXPECT_EQ(files.farmListPath(), env.path(QStringLiteral("app/DATEN/BETRIEBE.DAT")));
    EXPECT_EQ(files.batchIniPath(), env.path(QStringLiteral("batch/HitBatch.ini")));
}
