#include "transfer/export.h"
#include "transferfixture.h"

using namespace bovalo;
using namespace bovalo::test;

namespace
{

class ExportToolTest : public TransferTest
{
protected:
    ExportToolTest()
    {
        put(FarmFile::Bestand14, QList<BestandRecord>{animal(calfA, "03.04.2025")});
        put(FarmFile::Bestand14, QList<BestandRecord>{animal(cowN, "01.02.2020")}, 2);
        QDir().mkpath(env.path("out"));
    }
};

} // namespace

TEST_F(ExportToolTest, WritesTheItemsFilesLikeTheWindow)
{
    const ToolRun run = runTool(folder(), {"export", "--dir", env.path("out"), "deaths", "stock"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Es wurden 2 Datei(en) exportiert\n"));
    exportItem(state.files, stockExport, env.path("."));
    EXPECT_EQ(readAll(env.path("out/HITbestd.csv")), readAll(env.path("HITbestd.csv")));
    EXPECT_EQ(readAll(env.path("out/HITtod.csv")), "LOM;DATUM;DATUMSEND;DATUMEIN\r\n");
}

TEST_F(ExportToolTest, DefaultsToTheCurrentDirectoryAndTakesAnotherFarm)
{
    const ToolRun run = runTool(folder(), {"export", "--farm", "057660123456", "stock"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(readAll(folder() + "/HITbestd.csv").contains("DE 09 134 56789"));

    // A relative --dir is taken from the current directory.
    QDir().mkpath(folder() + "/sub");
    EXPECT_EQ(runTool(folder(), {"export", "--dir", "sub", "births"}).exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(folder() + "/sub/HITgeb.csv"));
}

TEST_F(ExportToolTest, WrongCommandLinesAndFailures)
{
    const QList<QStringList> wrong = {
        {"export"},
        {"export", "cows"},
        {"export", "--dir"},
        {"export", "--farm"},
        {"export", "stock", "--bogus"},
    };
    for (const QStringList &args : wrong) {
        const ToolRun run = runTool(folder(), args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("usage: bovalo-tool export")) << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
    }
    const ToolRun missing = runTool(folder(), {"export", "--dir", env.path("none"), "stock"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("Verzeichnis nicht gefunden")) << missing.err.toStdString();
    EXPECT_EQ(runTool(env.path(), {"export", "stock"}).exitCode, 1); // no installation there
}
