// bovalo-tool sync: the whole run without windows, in an installation folder, against the real
// substitute client.

#include "exchangefixture.h"
#include "toolrun.h"

#include "app/tmainform.h"
#include "exchange/batchclient.h"
#include "exchange/batchrun.h"
#include "exchange/registerclient.h"
#include "exchange/scheduledrun.h"
#include "platform/childprocess.h"
#include "platform/javaruntime.h"
#include "scriptedprompter.h"
#include "startedwindow.h"
#include "store/farmbackup.h"
#include "store/movementrecords.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Every case both ways the client may write its protocol: renamed into place at the end, or as the run
// goes, as the register's client does.
class SyncTool : public ExchangeFixture, public ::testing::WithParamInterface<ExchangeFixture::ProtocolWay>
{
protected:
    void SetUp() override
    {
        protocolWay = GetParam();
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

TEST_P(SyncTool, SendsAndPrintsTheVerdicts)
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
        QStringLiteral("abgelehnt: Abgang von DE 05 766 00302 am 12.12.2026 (Tier ist zu "
                       "diesem Datum nicht im Bestand des Betriebes)")))
        << refused.out.toStdString();
    EXPECT_EQ(records<AbgangRecord>(FarmFile::Abgang14).at(0).status, StatusRejected);
}

TEST_P(SyncTool, PinFromStandardInputAndFailures)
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

TEST_P(SyncTool, TestModeUsesTheTestRegister)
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
TEST_P(SyncTool, TheTakeoverSavesTheFarmBeforeItFirst)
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

// The scheduled run sends for every farm with a stored PIN and notes how it went; a failed run is
// shown at the program's next start, once.
TEST_P(SyncTool, TheScheduledRunCoversEveryFarmWithAPinAndAFailureIsShownOnce)
{
    env.writeFile(QStringLiteral("inst/rassen.dat"), "Holstein-Schwarzbunt\r\n");
    QList<BetriebRecord> farms = RecordFile<BetriebRecord>(state.farmListPath()).readAll();
    BetriebRecord withoutPin;
    withoutPin.BNR15 = QStringLiteral("05 766 012 3457");
    withoutPin.NAME = QStringLiteral("Jungviehhof");
    withoutPin.folderId = 2;
    RecordFile<BetriebRecord>(state.farmListPath()).rebuild({farms.first(), withoutPin});
    addDeparture(kCow, QStringLiteral("12.12.2026"));

    const ToolRun ok = sync({QStringLiteral("--scheduled")});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_TRUE(ok.out.startsWith(QStringLiteral("Betrieb 05 766 012 3456:\n"))) << ok.out.toStdString();
    EXPECT_TRUE(ok.out.contains(QStringLiteral("akzeptiert: Abgang von DE 05 766 00200 am 12.12.2026\n")));
    EXPECT_FALSE(ok.out.contains(QStringLiteral("3457")));
    std::optional<ScheduledRun> noted = readScheduledRun(app());
    ASSERT_TRUE(noted);
    EXPECT_FALSE(noted->failed());
    ASSERT_EQ(noted->farms.size(), 1);
    EXPECT_EQ(noted->farms[0].farmNumber, kFarm);
    EXPECT_EQ(noted->when.date(), QDate(2026, 12, 15));

    const StartOptions options = startOptionsIn(app());
    {
        ScriptedPrompter prompter; // a run that went well is not mentioned
        TMainForm form(options);
        form.firstActivation();
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    }

    // A wrong PIN: the run fails, and says why.
    farms[0].storedPin = scrambleAdd(cp1252::encode(QStringLiteral("111111")), platform::pinKey());
    RecordFile<BetriebRecord>(state.farmListPath()).rebuild({farms.first(), withoutPin});
    const ToolRun failed = sync({QStringLiteral("--scheduled")});
    EXPECT_EQ(failed.exitCode, 1);
    noted = readScheduledRun(app());
    ASSERT_TRUE(noted);
    EXPECT_TRUE(noted->failed());
    EXPECT_FALSE(noted->shown);
    ASSERT_EQ(noted->farms.size(), 1);
    EXPECT_TRUE(noted->farms[0].problem.contains(QStringLiteral("Anmeldung abgelehnt")))
        << noted->farms[0].problem.toStdString();

    {
        ScriptedPrompter prompter;
        prompter.answer(Prompter::Button::Ok);
        TMainForm form(options);
        form.firstActivation();
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].kind, Prompter::Kind::Warning);
        const QString text = prompter.messages()[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Der zeitgesteuerte Versand vom 15.12.2026 um ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Betrieb 05 766 012 3456: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Anmeldung abgelehnt"))) << text.toStdString();
    }
    EXPECT_TRUE(readScheduledRun(app())->shown);
    {
        ScriptedPrompter prompter; // shown once
        TMainForm form(options);
        form.firstActivation();
        EXPECT_TRUE(prompter.messages().isEmpty());
    }

    // No farm with a PIN: a failure as well.
    RecordFile<BetriebRecord>(state.farmListPath()).rebuild({withoutPin});
    EXPECT_EQ(sync({QStringLiteral("--scheduled")}).exitCode, 1);
    EXPECT_TRUE(readScheduledRun(app())->failed());
    EXPECT_TRUE(scheduledRunFailureText(*readScheduledRun(app())).contains(QStringLiteral("keine")));
}

// The client never outlives its program: bovalo-tool sync killed during a run (as by kill -9) takes its
// client with it within moments, and the next run goes through on its own.
TEST_P(SyncTool, TheClientEndsWithItsProgram)
{
    setFaults("hang\n");
    addDeparture(kCow, QStringLiteral("12.12.2026"));
    QProcess tool;
    tool.setWorkingDirectory(app());
    tool.start(QStringLiteral(BOVALO_TOOL_PATH), {QStringLiteral("sync")});
    ASSERT_TRUE(tool.waitForStarted());
    tool.closeWriteChannel();
    const QString marker = QStringLiteral("inst/Client/HitBatch/") + QLatin1String(clientMarkerName);
    qint64 client = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            client = env.readFile(marker).simplified().split(' ').value(0).toLongLong();
            return client > 0 && platform::processStartTime(client) != 0;
        },
        60000))
        << "the client did not start";
    tool.kill();
    ASSERT_TRUE(tool.waitForFinished(5000));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return platform::processStartTime(client) == 0; }, 5000))
        << "the client outlived its program";
    EXPECT_LT(clock.elapsed(), 5000);

    setFaults("");
    const ToolRun next = sync({});
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_FALSE(next.out.contains(QStringLiteral("früheren Sendung lief noch"))) << next.out.toStdString();
    EXPECT_TRUE(next.out.contains(QStringLiteral("akzeptiert: Abgang von DE 05 766 00200 am 12.12.2026\n")))
        << next.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(env.path(marker))) << "the note goes with the client";
}

// A client that outlived an earlier program (one that did not start it as this program does) is ended
// by the next run before that run takes over or clears any answer, and the run says so; the two never
// run side by side.
TEST_P(SyncTool, AClientLeftRunningIsEndedBeforeTheNextRun)
{
    // The leftover client hangs on a register of its own, writing its protocol as it goes.
    env.writeFile(QStringLiteral("inst/Client/leftover-register/faults.txt"), "protocol-live\nhang\n");
    writeHitBatchIni(batch(QStringLiteral("HitBatch.ini")),
                     hitBatchIniLines(kFarm, SetupRecord::defaults(), false, 0));
    const BatchClient clientFiles = findBatchClient(app() + QLatin1Char('/'), batch());
    QProcess leftover;
    leftover.setWorkingDirectory(batch());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HIT_SIM_REGISTER"), app(QStringLiteral("Client/leftover-register")));
    leftover.setProcessEnvironment(environment);
    leftover.start(platform::javaLauncher(platform::javaHome()), clientFiles.launchArguments()
                                                                     << QStringLiteral("HitBatch.ini"));
    ASSERT_TRUE(leftover.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return env.readFile(QStringLiteral("inst/Client/HitBatch/proto.hit"))
                .contains("Verbindung zum Register");
        },
        60000))
        << "the leftover client did not come up";
    noteRunningClient(batch(), leftover.processId());

    addDeparture(kCow, QStringLiteral("12.12.2026"));
    const ToolRun next = sync({});
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    const QString notice =
        QStringLiteral("Der Batch-Client einer früheren Sendung lief noch (Prozess %1); er "
                       "wurde beendet, bevor diese Sendung begann.\n")
            .arg(leftover.processId());
    // Right after the line that names the training register, before any step of the run.
    EXPECT_TRUE(next.out.startsWith(QString::fromUtf8(trainingRegisterNotice) + QLatin1Char('\n') + notice))
        << next.out.toStdString();
    EXPECT_TRUE(leftover.waitForFinished(1000));
    EXPECT_TRUE(next.out.contains(QStringLiteral("akzeptiert: Abgang von DE 05 766 00200 am 12.12.2026\n")))
        << next.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, SyncTool,
                         ::testing::Values(ExchangeFixture::ProtocolWay::Renamed,
                                           ExchangeFixture::ProtocolWay::Live),
                         [](const auto &info) { return std::string(protocolWayName(info.param)); });
