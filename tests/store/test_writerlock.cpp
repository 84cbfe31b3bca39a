// The writer lock where flock does not do the whole job: a file system that refuses locks, and a
// network share that two computers use at once.

#include "common/ioerror.h"
#include "store/farmfiles.h"
#include "store/farmrecords.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/writerlock.h"
#include "testenv.h"
#include "toolrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>

using namespace bovalo;
using namespace bovalo::test;
using namespace std::chrono_literals;

namespace
{

// bovalo-tool run with the seams of a test build set in its environment (NAME=value).
ToolRun runToolWith(const QString &folder, const QStringList &args, const QStringList &settings)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &setting : settings)
        environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BOVALO_TOOL_PATH), args);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(180000)) << "bovalo-tool did not end";
    ToolRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// An installation with one farm (folder 1) holding one open birth.
class LockTest : public ::testing::Test
{
protected:
    LockTest()
    {
        QDir().mkpath(app + QStringLiteral("/DATEN"));
        const FarmFiles files = openFarmFiles(app, app + QStringLiteral("/Client/HitBatch"), 1);
        BetriebRecord farm;
        farm.BNR15 = QStringLiteral("05 766 012 3456");
        farm.NAME = QStringLiteral("Hof Sonnenwiese");
        farm.folderId = 1;
        farm.isDefault = -1;
        RecordFile<BetriebRecord>(app + QStringLiteral("/DATEN/BETRIEBE.DAT")).rebuild({farm});
        GeburtRecord calf;
        calf.LOM = QStringLiteral("276000576600101");
        calf.GEB_DATR = QStringLiteral("01.12.2026");
        RecordFile<GeburtRecord>(files.path(FarmFile::Geburt14)).rebuild({calf});
        env.writeFile(QStringLiteral("inst/rassen.dat"), "Holstein-Schwarzbunt\r\n");
    }
    ~LockTest() override { lockseam::reset(); }

    // The note another computer leaves in the lock file while it holds the lock (its flock does not
    // reach this computer).
    void otherComputerHolds(const QString &host, const QDateTime &renewed) const
    {
        QFile file(WriterLock::lockPath(app));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("bovalo-tool sync\n4711\n" + host + "\n15.12.2026 10:30\n" +
                    renewed.toString(Qt::ISODate) + "\n")
                       .toUtf8());
    }
    QByteArray note() const { return env.readFile(QStringLiteral("inst/DATEN/SCHREIBER.LCK")); }

    TestEnv env;
    QString app = env.path(QStringLiteral("inst"));
};

} // namespace

// flock refused by the file system (an NFS mount without its lock service, a FUSE file system):
// the German message names the folder and what to do, and nothing is written, not even the lock file.
TEST_F(LockTest, AFileSystemWithoutLocksIsNamedAndNothingIsWritten)
{
    const QString data = QDir::toNativeSeparators(app + QStringLiteral("/DATEN"));
    for (const int error : {ENOLCK, EOPNOTSUPP}) {
        SCOPED_TRACE(error);
        QFile::remove(WriterLock::lockPath(app));
        const QMap<QString, QByteArray> before = treeOf(app);
        lockseam::setLockError(error);
        QString message;
        try {
            const WriterLock lock(app, QStringLiteral("Bovalo"));
            ADD_FAILURE() << "the lock was taken";
        } catch (const WriterLockHeld &) {
            ADD_FAILURE() << "told as another writer";
        } catch (const IoError &failure) {
            message = failure.message();
        }
        lockseam::reset();
        EXPECT_EQ(message, lockUnsupportedText(app + QStringLiteral("/DATEN")));
        EXPECT_TRUE(message.startsWith(QStringLiteral("Die Daten im Ordner ") + data +
                                       QStringLiteral(" können nicht gesperrt werden")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("lokales Laufwerk"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("Systemfehler"))) << message.toStdString();
        EXPECT_EQ(treeOf(app), before);
    }
}

// The same through a step that writes, in a program of its own: bovalo-tool backup ends with status 1
// (not 3: nobody holds the lock) and the message, and the installation is as it was.
TEST_F(LockTest, AWritingCommandOnSuchAFileSystemSaysSoAndWritesNothing)
{
    QFile::remove(WriterLock::lockPath(app));
    const QMap<QString, QByteArray> before = treeOf(app);
    const ToolRun run =
        runToolWith(app, {QStringLiteral("backup")}, {QStringLiteral("BOVALO_LOCK_ERROR=%1").arg(ENOLCK)});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("unterstützt keine Dateisperren"))) << run.err.toStdString();
    EXPECT_EQ(treeOf(app), before);
}

// What a note in the lock of a network share tells a computer that found flock free.
TEST(LockNoteRule, AnotherComputersFreshNoteHoldsTheLock)
{
    const QDateTime now(QDate(2026, 12, 15), QTime(10, 30, 0), Qt::UTC);
    const struct {
        const char *what;
        const char *host;
        qint64 renewedSecondsAgo; // negative: the other clock runs ahead
        bool renewed;
        bool holds;
    } cases[] = {
        {"another computer, renewed just now", "stall-pc", 0, true, true},
        {"another computer, renewed within the time", "stall-pc", 119, true, true},
        {"another computer, not renewed for the time: died or cut off", "stall-pc", 120, true, false},
        {"another computer, long gone", "stall-pc", 86400, true, false},
        {"another computer whose clock runs a minute ahead", "stall-pc", -60, true, true},
        {"another computer whose clock runs far ahead", "stall-pc", -600, true, false},
        {"another computer's note without renewal (written by an older version)", "stall-pc", 0, false,
         false},
        {"this computer: flock found its holder gone", "buero-pc", 0, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LockNote note;
        note.who = QStringLiteral("Bovalo");
        note.pid = 4711;
        note.host = QString::fromLatin1(c.host);
        if (c.renewed)
            note.renewed = now.addSecs(-c.renewedSecondsAgo);
        EXPECT_EQ(noteHoldsLock(note, QStringLiteral("buero-pc"), now, 120s), c.holds);
    }
    const std::optional<LockNote> parsed =
        parseLockNote("Bovalo\n4711\nstall-pc\n15.12.2026 10:30\n2026-12-15T10:29:30Z\n");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->host, QStringLiteral("stall-pc"));
    EXPECT_EQ(parsed->pid, 4711);
    EXPECT_EQ(parsed->renewed, now.addSecs(-30));
    EXPECT_FALSE(parseLockNote(QByteArray()));
}

// Two computers on one share: the office computer is refused while the stable's note is fresh, and
// takes the lock once the note is older than the time within which a holder renews it.
TEST_F(LockTest, ASecondComputerIsRefusedWhileTheHoldersNoteIsFresh)
{
    lockseam::setNetworkFileSystem(true);
    lockseam::setHostName(QStringLiteral("buero-pc"));
    otherComputerHolds(QStringLiteral("stall-pc"), QDateTime::currentDateTimeUtc());
    const QByteArray held = note();
    try {
        const WriterLock lock(app, QStringLiteral("Bovalo"));
        ADD_FAILURE() << "the office computer took the lock the stable holds";
    } catch (const WriterLockHeld &refused) {
        EXPECT_TRUE(refused.message().contains(QStringLiteral("„bovalo-tool sync“ bearbeitet (Prozess 4711 "
                                                              "auf stall-pc")))
            << refused.message().toStdString();
    }
    EXPECT_EQ(note(), held) << "the holder's note stays";

    // The stable's computer went off without letting go: its note grows old.
    otherComputerHolds(QStringLiteral("stall-pc"),
                       QDateTime::currentDateTimeUtc().addSecs(-WriterLock::staleAfter.count() - 1));
    {
        const WriterLock lock(app, QStringLiteral("Bovalo"));
        const std::optional<LockNote> mine = parseLockNote(note());
        ASSERT_TRUE(mine);
        EXPECT_EQ(mine->host, QStringLiteral("buero-pc"));
        EXPECT_EQ(mine->pid, QCoreApplication::applicationPid());
        EXPECT_LT(mine->renewed.secsTo(QDateTime::currentDateTimeUtc()), 5);
    }
    EXPECT_EQ(note(), QByteArray()) << "a holder that lets go leaves no note";
}

// The holder renews its note while it holds the lock, so a long step is not taken for a dead one;
// the other computer is refused all along and gets the lock when the holder lets go.
TEST_F(LockTest, TheHolderRenewsItsNoteWhileItHoldsTheLock)
{
    lockseam::setNetworkFileSystem(true);
    lockseam::setTimes(200ms, 1500ms);
    lockseam::setHostName(QStringLiteral("stall-pc"));
    std::optional<WriterLock> stable;
    stable.emplace(app, QStringLiteral("bovalo-tool sync"));
    const QDateTime first = parseLockNote(note())->renewed;
    QThread::msleep(3000); // twice the time after which a note counts as stale
    const QByteArray renewed = note();
    const std::optional<LockNote> later = parseLockNote(renewed);
    ASSERT_TRUE(later);
    EXPECT_GE(first.secsTo(later->renewed), 2);
    EXPECT_EQ(later->host, QStringLiteral("stall-pc"));

    // What the office computer sees: the note, not the stable's flock. (Here both are one process,
    // so the note is put back as the stable wrote it after this process let its flock go.)
    stable.reset();
    env.writeFile(QStringLiteral("inst/DATEN/SCHREIBER.LCK"), renewed);
    lockseam::setHostName(QStringLiteral("buero-pc"));
    EXPECT_THROW(WriterLock(app, QStringLiteral("Bovalo")), WriterLockHeld);
}

// Two programs on two computers: bovalo-tool on the office computer finds the stable's fresh note
// on the share, ends with status 3 naming the stable, and writes nothing; once the stable let go
// (its note cleared) the same command runs.
TEST_F(LockTest, TwoProgramsOnTwoComputers)
{
    otherComputerHolds(QStringLiteral("stall-pc"), QDateTime::currentDateTimeUtc());
    const QMap<QString, QByteArray> before = treeOf(app);
    const QStringList office = {QStringLiteral("BOVALO_HOST_NAME=buero-pc"),
                                QStringLiteral("BOVALO_NETWORK_FS=1")};
    const ToolRun refused = runToolWith(app, {QStringLiteral("backup")}, office);
    EXPECT_EQ(refused.exitCode, lockHeldExitCode) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("auf stall-pc"))) << refused.err.toStdString();
    EXPECT_EQ(treeOf(app), before);

    // On a local disk the note alone keeps nobody out: flock is the lock there.
    const QStringList local = {QStringLiteral("BOVALO_HOST_NAME=buero-pc"),
                               QStringLiteral("BOVALO_NETWORK_FS=0")};
    const ToolRun alone = runToolWith(app, {QStringLiteral("backup")}, local);
    EXPECT_EQ(alone.exitCode, 0) << alone.err.toStdString();

    QFile(WriterLock::lockPath(app)).resize(0);
    const ToolRun run = runToolWith(app, {QStringLiteral("backup")}, office);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(note(), QByteArray());
}
