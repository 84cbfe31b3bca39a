// bovalo-tool sync names the training register in its first line, and without any client of the
// register it says what to fetch and writes nothing.

#include "exchangefixture.h"
#include "toolrun.h"

#include "exchange/registerclient.h"
#include "store/movementrecords.h"

#include <QDir>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

class SyncClient : public ExchangeFixture
{
protected:
    ToolRun sync() { return runTool(app(), {QStringLiteral("sync")}); }
};

} // namespace

TEST_F(SyncClient, TheTrainingRegisterIsNamedInTheFirstLine)
{
    for (ClientForm form : {ClientForm::TwoArchives, ClientForm::Complete}) {
        installClient(form);
        const ToolRun run = sync();
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(trainingRegisterNotice))
            << run.out.toStdString();
    }
}

TEST_F(SyncClient, WithoutAClientItSaysWhatToFetchAndWritesNothing)
{
    QFile::remove(app(QStringLiteral("Client/hitbatch-complete.jar")));
    AbgangRecord departure;
    departure.LOM = kCow;
    departure.ABGA_DAT = QStringLiteral("12.12.2026");
    add(FarmFile::Abgang14, departure);
    auto before = treeOf(app());
    const ToolRun run = sync();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.out.contains(QString::fromUtf8(trainingRegisterNotice)));
    EXPECT_TRUE(
        run.err.startsWith(QStringLiteral("Der Batch-Client des Registers wurde nicht gefunden. Es wurde "
                                          "nichts gesendet.")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(app(QStringLiteral("Client/HitBatch/hitbatch-complete.jar"))))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromLatin1(registerClientDownload)));
    // Opening the installation leaves the (empty) file of the writer lock, as every command does,
    // whether or not the farm's opening made it already.
    auto after = treeOf(app());
    before.remove(QStringLiteral("DATEN/SCHREIBER.LCK"));
    EXPECT_EQ(after.take(QStringLiteral("DATEN/SCHREIBER.LCK")), QByteArray());
    EXPECT_EQ(after, before) << "nothing is written";
}
