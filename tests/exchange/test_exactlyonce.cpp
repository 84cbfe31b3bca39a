// Exactly once: whatever goes wrong during a batch run (a fault at any write point of its takeover,
// the program killed at any write point, answers lost, a second writer), after one clean run every
// message the register holds is in the archive exactly once and no longer open, every other message
// is open exactly once, and the register holds nothing twice.

#include "exchangefixture.h"
#include "lockholder.h"
#include "messagerecords.h"
#include "runhelpers.h"
#include "toolrun.h"

#include "common/durable.h"
#include "exchange/takeover.h"
#include "store/farmbackup.h"
#include "store/farmcommit.h"
#include "store/messagekind.h"
#include "store/movementrecords.h"
#include "store/spacecheck.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

const QString kCalf = QStringLiteral("276000576609001");
const QString kOrphan = QStringLiteral("276000576609002"); // its mother is unknown: refused

class ExactlyOnce : public ExchangeFixture
{
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        installClient();
        faults::reset();
    }
    void TearDown() override
    {
        faults::reset();
        spacefaults::reset();
        ExchangeFixture::TearDown();
    }

    // Two births, two departures and an arrival: three the register accepts, two it refuses.
    struct Message {
        MessageKind kind;
        const char *art; // the register's kind
        QString lom;
        QString date;
        QString mother = {}; // of a birth
    };
    static QList<Message> messages()
    {
        return {{MessageKind::Birth, "GEBURT", kCalf, QStringLiteral("01.12.2026"), kCow},
                {MessageKind::Birth, "GEBURT", kOrphan, QStringLiteral("01.12.2026"),
                 QStringLiteral("276000576699999")},
                {MessageKind::Departure, "ABGANG", kCow, QStringLiteral("12.12.2026")},
                {MessageKind::Departure, "ABGANG", kDead, QStringLiteral("12.12.2026")},
                {MessageKind::Arrival, "ZUGANG", kBull, QStringLiteral("10.12.2026")}};
    }

    // The messages above as open messages of the farm.
    void addMessages()
    {
        for (const Message &m : messages()) {
            visitMessageKind(m.kind, [&]<class R>(std::type_identity<R>) {
                R record = messageOn<R>(m.lom, m.date, StatusPending);
                if constexpr (std::is_same_v<R, GeburtRecord>) {
                    record.LOM_MUT = m.mother;
                    record.RASSE = QStringLiteral("01");
                    record.GESCHL_R = 2;
                }
                add(messageKindInfo(m.kind).openFile, record);
            });
        }
    }

    // How often the register holds this farm's message.
    int registered(const Message &m) const
    {
        const QString key = QString::fromLatin1(m.art) + QLatin1Char(';') + m.lom + QLatin1Char(';') +
                            kFarmRegister + QLatin1Char(';') + m.date + QLatin1Char(';');
        int n = 0;
        for (const QString &line : registerMovements())
            n += line.startsWith(key) ? 1 : 0;
        return n;
    }

    // How often the farm's file (open or archive) holds the message.
    int held(FarmFile file, const Message &m) const
    {
        return visitMessageKind(m.kind, [&]<class R>(std::type_identity<R>) {
            const QList<R> all = records<R>(file);
            return int(std::count_if(all.begin(), all.end(),
                                     [&](const R &r) { return r.LOM == m.lom && eventDate(r) == m.date; }));
        });
    }

    // The invariant after any fault followed by one clean run.
    void expectExactlyOnce(const std::string &where) const
    {
        SCOPED_TRACE(where);
        for (const Message &m : messages()) {
            SCOPED_TRACE(m.lom.toStdString());
            const int inRegister = registered(m);
            ASSERT_LE(inRegister, 1) << "the register holds the message twice";
            const int archived = held(messageKindInfo(m.kind).archiveFile, m);
            const int open = held(messageKindInfo(m.kind).openFile, m);
            if (inRegister == 1) {
                EXPECT_EQ(archived, 1) << "registered, so in the archive exactly once";
                EXPECT_EQ(open, 0) << "registered, so no longer open";
            } else {
                EXPECT_EQ(open, 1) << "not registered, so open exactly once";
                EXPECT_EQ(archived, 0);
            }
        }
        for (const QString &name : QDir(state.files.farmFolder()).entryList(QDir::Files)) {
            EXPECT_FALSE(name.endsWith(QLatin1String(".NEW")) || name.endsWith(QLatin1String(".PEN")))
                << name.toStdString() << " left behind";
        }
        EXPECT_FALSE(QFileInfo::exists(commitJournalPath(app())));
    }

    ToolRun tool(const QStringList &args, const QByteArray &killAt = {}) const
    {
        return runTool(app(), args, {{}, killAt});
    }

    // A run of the real client up to its end, its answers not yet taken over.
    PendingRun clientFinished()
    {
        ClientProcess process;
        NoDialUpMonitor monitor;
        auto run = std::make_unique<BatchRun>(state, process, monitor);
        run->setPollInterval(100);
        run->begin();
        EXPECT_TRUE(run->launch(kPin));
        EXPECT_TRUE(waitForEnd(*run));
        EXPECT_EQ(run->state(), BatchRun::State::Succeeded) << run->failureMessage().toStdString();
        const std::optional<PendingRun> pending = pendingTakeover(state.files);
        EXPECT_TRUE(pending.has_value());
        // Taken before the run goes: a run that ends unaccepted takes its answers over.
        copyTree(app(), env.path(QStringLiteral("afterClient")));
        return pending.value_or(PendingRun());
    }
};

} // namespace

TEST_F(ExactlyOnce, TakeoverSurvivesAFaultAtEveryWritePoint)
{
    addMessages();
    const PendingRun pending = clientFinished();
    const QString snapshot = env.path(QStringLiteral("afterClient"));
    const QMap<QString, QByteArray> before = treeOf(snapshot + QStringLiteral("/DATEN/1"));

    // The clean takeover: its write points and the files it leaves.
    copyTree(snapshot, app());
    faults::reset();
    const TakeoverResult clean = takeOver(batch(), state.files, pending, true);
    const int points = faults::count();
    ASSERT_GE(points, 10);
    RecordProperty("takeover_write_points", points);
    EXPECT_EQ(clean.report.accepted.size(), 3);
    EXPECT_EQ(clean.report.refused.size(), 2);
    const QMap<QString, QByteArray> after = treeOf(state.files.farmFolder());
    expectExactlyOnce("clean takeover");

    for (const int error : {ENOSPC, EIO}) {
        for (int n = 1; n <= points; ++n) {
            const std::string where =
                "fault at write point " + std::to_string(n) + " errno " + std::to_string(error);
            SCOPED_TRACE(where);
            copyTree(snapshot, app());
            faults::failAt(n, error);
            try {
                takeOver(batch(), state.files, pending, true);
                ADD_FAILURE() << "the fault did not stop the takeover";
            } catch (const IoError &failure) {
                EXPECT_TRUE(failure.message().contains(systemErrorText(error)))
                    << failure.message().toStdString();
                // The files of the farm, the journal, the note of the verdicts, and the backup saved
                // before the commit.
                static const QRegularExpression names(
                    QStringLiteral("\\.(DAT|PEN|JNL|TXT|zip): |^Ordner .+: "));
                EXPECT_TRUE(names.match(failure.message()).hasMatch()) << failure.message().toStdString();
            }
            faults::reset();
            // Every file of the farm is its old or its new content, never a mix.
            const QMap<QString, QByteArray> now = treeOf(state.files.farmFolder());
            for (auto it = now.begin(); it != now.end(); ++it) {
                if (it.key().endsWith(QLatin1String(".NEW")))
                    continue;
                EXPECT_TRUE(it.value() == before.value(it.key()) || it.value() == after.value(it.key()))
                    << it.key().toStdString() << " is neither old nor new";
            }
            // The next start completes the step: the same files as a clean takeover.
            recoverInstallation(app(), batch());
            EXPECT_EQ(treeOf(state.files.farmFolder()), after);
        }
    }
}

// A takeover whose commit fails (a folder stands where a new file must go) is retried by every
// start: the backups made before the run all stay, and the run adds one, however often it is
// retried. Without room on the disk it is not even begun.
TEST_F(ExactlyOnce, RetriedTakeoversKeepEveryEarlierBackupAndAddOne)
{
    addMessages();
    QStringList earlier;
    for (int i = 0; i < 5; ++i) {
        env.writeFile(QStringLiteral("inst/DATEN/1/NOTIZ.TXT"), QByteArray::number(i));
        earlier << backupFarm(app(), 1, BackupCause::Import);
    }
    QFile::remove(app(QStringLiteral("DATEN/1/NOTIZ.TXT")));
    clientFinished();
    // The installation as the client left it: the run's answers waiting to be taken over.
    copyTree(env.path(QStringLiteral("afterClient")), app());
    // Every takeover writes the note of its verdicts; a folder in the way of its new file fails the
    // commit before its journal.
    const QString blocked = takeoverNotePath(state.files) + QLatin1String(durable::newSuffix);
    ASSERT_TRUE(QDir().mkpath(blocked));
    for (int start = 1; start <= 25; ++start) {
        SCOPED_TRACE(start);
        EXPECT_THROW(recoverInstallation(app(), batch()), IoError);
        ASSERT_TRUE(pendingTakeover(state.files).has_value());
    }
    QList<BackupInfo> backups = listBackups(app(), 1);
    for (const QString &path : earlier)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    ASSERT_EQ(backups.size(), 6);
    EXPECT_EQ(backups.first().cause, BackupCause::Takeover);
    const QString runBackup = backups.first().path;

    spacefaults::pretendFree(spaceNeededFor(state.files.farmFolder()) - 1);
    QDir(blocked).removeRecursively();
    try {
        recoverInstallation(app(), batch());
        ADD_FAILURE() << "taken over without room";
    } catch (const IoError &refused) {
        EXPECT_TRUE(
            refused.message().startsWith(QStringLiteral("Für die Übernahme der Registerdaten wird etwa ")))
            << refused.message().toStdString();
    }
    spacefaults::reset();
    ASSERT_TRUE(pendingTakeover(state.files).has_value());

    // With the way free the takeover completes, saved by that one backup.
    recoverInstallation(app(), batch());
    expectExactlyOnce("after the retries");
    backups = listBackups(app(), 1);
    ASSERT_EQ(backups.size(), 6);
    EXPECT_EQ(backups.first().path, runBackup);
}

TEST_F(ExactlyOnce, SyncKilledAtEveryWritePointHealsOnTheNextRun)
{
    addMessages();
    const QString start = env.path(QStringLiteral("start"));
    copyTree(app(), start);
    int killed = 0;
    for (int n = 1; n < 200; ++n) {
        const std::string where = "killed at write point " + std::to_string(n);
        copyTree(start, app());
        const ToolRun first = tool({QStringLiteral("sync")}, QByteArray::number(n));
        if (first.exitCode != -1)
            break; // past the last write point: the run went through
        ++killed;
        const ToolRun restart = tool({QStringLiteral("sync")});
        // 1 when the restart sent the messages itself (two are refused), 0 when it only took over.
        EXPECT_TRUE(restart.exitCode == 0 || restart.exitCode == 1) << where << restart.err.toStdString();
        expectExactlyOnce(where);
    }
    EXPECT_GE(killed, 10) << "the run has write points of its own";
    RecordProperty("sync_write_points_killed", killed);
}

TEST_F(ExactlyOnce, AnswersLostAfterTheRegisterRecordedHealWithoutDuplicates)
{
    addMessages();
    // The register takes the messages, but their answers never reach the farm (a power cut
    // before the takeover note existed, a program without it): the farm still has them as new.
    const QString farm = env.path(QStringLiteral("farmBefore"));
    copyTree(state.files.farmFolder(), farm);
    ASSERT_EQ(tool({QStringLiteral("sync")}).exitCode, 1);
    copyTree(farm, state.files.farmFolder());

    // Sent again, the register answers each with a hint: it holds them identically already.
    const ToolRun again = tool({QStringLiteral("sync")});
    EXPECT_EQ(again.exitCode, 1) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("akzeptiert: Geburt von DE 05 766 09001 am 01.12.2026 "
                                                  "(Hinweis: Meldung liegt bereits identisch vor)")))
        << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("akzeptiert: Abgang von DE 05 766 00200 am 12.12.2026 "
                                                  "(Hinweis: Meldung liegt bereits identisch vor)")));
    EXPECT_TRUE(again.out.contains(QStringLiteral("akzeptiert: Zugang von DE 05 766 00300 am 10.12.2026 "
                                                  "(Hinweis: Meldung liegt bereits identisch vor)")));
    expectExactlyOnce("after the lost answers");
}

TEST_F(ExactlyOnce, DownloadsThatDoNotComeAreNamedAndFailTheRun)
{
    addMessages();
    setFaults("refuse bestand\nomit nachbes.out\n");
    const ToolRun run = tool({QStringLiteral("sync")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("BESTAND.OUT")) &&
                run.err.contains(QStringLiteral("abgelehnt")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("NACHBES.OUT")) &&
                run.err.contains(QStringLiteral("nicht vorhanden")));
    // The verdicts are settled all the same.
    EXPECT_TRUE(run.out.contains(QStringLiteral("akzeptiert: Geburt von DE 05 766 09001 am 01.12.2026")));
    expectExactlyOnce("downloads missing");
}

TEST_F(ExactlyOnce, TestModeChangesNoMessageOfTheFarm)
{
    addMessages();
    const QStringList openFiles = {QStringLiteral("GEBURT14.DAT"), QStringLiteral("ABGANG14.DAT"),
                                   QStringLiteral("ZUGANG14.DAT"), QStringLiteral("TOD14.DAT"),
                                   QStringLiteral("SCHLACHTUN14.DAT")};
    QMap<QString, QByteArray> open;
    for (const QString &name : openFiles)
        open.insert(name, env.readFile(QStringLiteral("inst/DATEN/1/") + name));
    const ToolRun run = tool({QStringLiteral("sync"), QStringLiteral("--test")});
    EXPECT_TRUE(run.out.contains(QStringLiteral("Testmodus"))) << run.out.toStdString();
    for (auto it = open.begin(); it != open.end(); ++it)
        EXPECT_EQ(env.readFile(QStringLiteral("inst/DATEN/1/") + it.key()), it.value())
            << it.key().toStdString();
    // The real register never saw them; a real run sends them.
    for (const Message &m : messages())
        EXPECT_EQ(registered(m), 0);
    EXPECT_EQ(tool({QStringLiteral("sync")}).exitCode, 1);
    expectExactlyOnce("after the test and a real run");
}

TEST_F(ExactlyOnce, ASecondWriterIsToldWhoHoldsTheInstallation)
{
    addMessages();
    LockHolder holder(app());
    ASSERT_TRUE(holder.held());
    const ToolRun run = tool({QStringLiteral("sync")});
    EXPECT_EQ(run.exitCode, lockHeldExitCode);
    EXPECT_TRUE(run.err.contains(otherWriterPrefix)) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(batch(QStringLiteral("HitBatch.ini"))));
    EXPECT_FALSE(QFileInfo::exists(pendingTakeoverPath(state.files)));
    for (const Message &m : messages())
        EXPECT_EQ(registered(m), 0) << "nothing was sent";
    holder.release();
    EXPECT_EQ(tool({QStringLiteral("sync")}).exitCode, 1);
    expectExactlyOnce("after the lock was free");
}

TEST_F(ExactlyOnce, AClientThatEndsAtOnceIsNoticedAtOnce)
{
    addMessages();
    // A Java that cannot start the client: it complains and ends.
    const QString java =
        env.writeFile(QStringLiteral("fakejava/bin/java"),
                      "#!/bin/sh\necho 'Error: Unable to access jarfile HitBatch.jar' >&2\nexit 1\n");
    QFile::setPermissions(java, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ClientProcess process;
    NoDialUpMonitor monitor;
    BatchRun run(state, process, monitor);
    run.setJavaHome(env.path(QStringLiteral("fakejava")));
    run.setPollInterval(100);
    run.begin();
    ASSERT_TRUE(run.launch(kPin));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitForEnd(run, 20000));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(run.state(), BatchRun::State::Failed);
    EXPECT_TRUE(run.failureMessage().contains(QStringLiteral("Exit-Status 1")))
        << run.failureMessage().toStdString();
    EXPECT_TRUE(run.failureMessage().contains(QStringLiteral("Unable to access jarfile")));
    EXPECT_FALSE(QFileInfo::exists(batch(QStringLiteral("HitBatch.ini"))));
    EXPECT_FALSE(QFileInfo::exists(pendingTakeoverPath(state.files)));
    expectExactlyOnce("client never ran");
}
