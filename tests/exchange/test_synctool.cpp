// bovalo-tool sync: the whole run without windows, in an installation folder, against the real
// substitute client.

#include "exchangefixture.h"
#include "toolrun.h"

#include "store/farmbackup.h"
#include "store/movementrecords.h"

#include <QProcess>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

class SyncTool : public ExchangeFixture
{
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        installClient();
    }

    ToolRun sync(const QStringList &args, const QByteArray &input = {})
    {
        return runTool(app(), QStringList{QStringLiteral("sync")} + args, {input, {}});
    }

    void addDeparture(const QString &lom, const QString &date)
    {
        AbgangRecord r;
        r.LOM = lom;
        r.ABGA_DAT = date;
        add(FarmFile::Abgang14, r);
    }
};

} // namespace

TEST_F(SyncTool, SendsAndPrintsTheVerdicts)
{
    addDeparture(kCow, QStringLiteral("12.12.2026"));
    const ToolRun ok = sync({});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_TRUE(ok.out.contains(QStringLiteral("Konfigurationsdatei erstellen\n")));
    EXPECT_TRUE(ok.out.contains(QStringLiteral("Batchclient aufrufen\n")));
    EXPECT_TRUE(ok.out.contains(QStringLiteral("Übertragung beendet\n")));
    EXPECT_TRUE(ok.out.contains(QStringLiteral("akzeptiert: Abgang von DE 05 766 00200 am 12.12.2026\n")))
        << ok.out.toStdString();
    EXPECT_FALSE(ok.out.contains(kPin) || ok.err.contains(kPin));
    EXPECT_TRUE(records<AbgangRecord>(FarmFile::Abgang14).isEmpty());
    EXPECT_FALSE(records<AbgangRecord>(FarmFile::Abgang15).isEmpty());
    EXPECT_FALSE(QFile::exists(batch(QStringLiteral("HitBatch.ini"))));

    addDeparture(kDead, QStringLiteral("12.12.2026"));
    const ToolRun refused = sync({QStringLiteral("--farm"), kFarm});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.contains(
        QStringLiteral("abgelehnt: Abgang von DE 05 766 00302 am 12.12.2026 ( Tier ist zu "
                       "diesem Datum nicht im Bestand des Betriebes)")))
        << refused.out.toStdString();
    EXPECT_EQ(records<AbgangRecord>(FarmFile::Abgang14).at(0).status, StatusRejected);
}

TEST_F(SyncTool, PinFromStandardInputAndFailures)
{
    makeInstallation(kFarm, 0, 0, QString());
    const ToolRun noPin = sync({});
    EXPECT_EQ(noPin.exitCode, 1);
    EXPECT_TRUE(noPin.err.contains(QStringLiteral("keine PIN")));
    EXPECT_EQ(sync({}, kPin.toLatin1() + "\n").exitCode, 0);

    const ToolRun wrong = sync({}, "111111\n");
    EXPECT_EQ(wrong.exitCode, 1);
    // A refused log-in says so with the client's own protocol line, not as a connection problem.
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("Anmeldung abgelehnt"))) << wrong.err.toStdString();
    EXPECT_TRUE(
        wrong.err.contains(QStringLiteral("101: Anmeldung abgelehnt, Betriebsnummer oder PIN falsch")));
    EXPECT_FALSE(QFileInfo::exists(batch(QStringLiteral("HitBatch.ini"))));
    EXPECT_FALSE(wrong.err.contains(QStringLiteral("111111")));

    setFaults("hang\n");
    const ToolRun hung = sync({QStringLiteral("--timeout"), QStringLiteral("3")}, kPin.toLatin1() + "\n");
    EXPECT_EQ(hung.exitCode, 1);
    EXPECT_TRUE(hung.err.contains(QStringLiteral("abgebrochen")));
    setFaults("");

    EXPECT_EQ(sync({QStringLiteral("--bogus")}, kPin.toLatin1() + "\n").exitCode, 2);
    EXPECT_EQ(sync({QStringLiteral("--timeout"), QStringLiteral("x")}).exitCode, 2);
    EXPECT_EQ(sync({QStringLiteral("--farm"), QStringLiteral("01 111 111 1111")}).exitCode, 1);
}

TEST_F(SyncTool, TestModeUsesTheTestRegister)
{
    addDeparture(kCow, QStringLiteral("12.12.2026"));
    const ToolRun run = sync({QStringLiteral("--test")});
    EXPECT_EQ(run.exitCode, 1) << "the test register does not know the cow";
    EXPECT_TRUE(run.out.contains(QStringLiteral("abgelehnt: Abgang von DE 05 766 00200")));
    EXPECT_TRUE(QFile::exists(app(QStringLiteral("Client/register-test/farms.txt"))));
    EXPECT_EQ(registerMovements(), QString::fromUtf8(kRegisterMovements).split('\n', Qt::SkipEmptyParts));
}

// Before the register's answers replace the farm's copies, the farm as it was is saved; restoring
// that backup brings back the farm before the run, message for message.
TEST_F(SyncTool, TheTakeoverSavesTheFarmBeforeItFirst)
{
    addDeparture(kCow, QStringLiteral("12.12.2026"));
    const QMap<QString, QByteArray> before = treeOf(state.files.farmFolder());
    const ToolRun ok = sync({});
    ASSERT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    const QList<BackupInfo> backups = listBackups(app(), 1);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(backups[0].cause, BackupCause::Takeover);
    EXPECT_EQ(backups[0].made.date(), QDate(2026, 12, 15));
    EXPECT_TRUE(records<AbgangRecord>(FarmFile::Abgang14).isEmpty());

    const ToolRun restore = runTool(app(), {QStringLiteral("restore"), backups[0].path});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    QMap<QString, QByteArray> restored = treeOf(state.files.farmFolder());
    // The note of the run is no part of a farm's backup; it went with the takeover.
    EXPECT_FALSE(restored.contains(QStringLiteral("SENDUNG.PEN")));
    QMap<QString, QByteArray> expected = before;
    expected.remove(QStringLiteral("SENDUNG.PEN"));
    EXPECT_EQ(restored, expected);
    ASSERT_EQ(records<AbgangRecord>(FarmFile::Abgang14).size(), 1);
    EXPECT_EQ(records<AbgangRecord>(FarmFile::Abgang14).at(0).LOM, kCow);

    // Each run saves once more; a test-mode run as well (it replaces the copies too).
    EXPECT_NE(sync({QStringLiteral("--test")}).exitCode, -1);
    EXPECT_EQ(listBackups(app(), 1).size(), 3);
}
