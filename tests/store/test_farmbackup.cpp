// Backups of a farm folder: the round trip, the twenty kept, the cause recorded, a restore under a
// held lock and under a fault at each write point, and archives that are no backup.

#include "common/clock.h"
#include "common/durable.h"
#include "lockholder.h"
#include "store/farmbackup.h"
#include "store/farmcommit.h"
#include "store/farmfiles.h"
#include "store/farmrecords.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "testenv.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <zip.h>

#include <cerrno>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Moments that follow each other a second apart, so that every backup has its own name.
class TickingClock : public Clock
{
public:
    explicit TickingClock(QDateTime start) : m_next(std::move(start)) {}
    QDate today() const override { return m_next.date(); }
    QDateTime now() const override
    {
        const QDateTime moment = m_next;
        m_next = m_next.addSecs(1);
        return moment;
    }

private:
    mutable QDateTime m_next;
};

// A clock whose time stands still, so that backups fall into one second however slow the machine.
class StoppedClock : public Clock
{
public:
    explicit StoppedClock(QDateTime moment) : m_moment(std::move(moment)) {}
    QDate today() const override { return m_moment.date(); }
    QDateTime now() const override { return m_moment; }

private:
    QDateTime m_moment;
};

class FarmBackup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::install(std::make_unique<TickingClock>(QDateTime(QDate(2026, 12, 15), QTime(10, 30, 0))));
        QDir().mkpath(app + "/DATEN");
        files = openFarmFiles(app, app + "/Client/HitBatch", 1);
        openFarmFiles(app, app + "/Client/HitBatch", 2);
        GeburtRecord calf;
        calf.LOM = "276000576600101";
        calf.GEB_DATR = "01.12.2026";
        calf.RASSE = "01";
        RecordFile<GeburtRecord>(files.path(FarmFile::Geburt14)).rebuild({calf});
        ZugangRecord arrival;
        arrival.status = 1;
        arrival.LOM = "276000576600102";
        arrival.ZUGA_DAT = "01.02.2025";
        RecordFile<ZugangRecord>(files.path(FarmFile::Zugang15)).rebuild({arrival, arrival});
        env.writeFile("inst/DATEN/1/HITbestd.csv", "LOM;GEBURT\r\n276000576600102;01.01.2024\r\n");
    }
    void TearDown() override
    {
        faults::reset();
        Clock::install(std::make_unique<FixedClock>(QDate(2026, 12, 15)));
    }

    QString farm() const { return files.farmFolder(); }
    QStringList archiveNames() const
    {
        return QDir(backupFolder(app, 1)).entryList({"*"}, QDir::Files, QDir::Name);
    }
    // Changes the farm: a record more, a file gone, a file new.
    void changeFarm() const
    {
        GeburtRecord other;
        other.LOM = "276000576600199";
        other.GEB_DATR = "02.12.2026";
        RecordFile<GeburtRecord>(files.path(FarmFile::Geburt14)).append(other);
        QFile::remove(farm() + "/HITbestd.csv");
        env.writeFile("inst/DATEN/1/NOTIZ.TXT", "neu");
    }

    TestEnv env;
    QString app = env.path("inst");
    FarmFiles files;
};

} // namespace

TEST_F(FarmBackup, ARestoreBringsBackEveryFileByteForByte)
{
    const QMap<QString, QByteArray> original = treeOf(farm());
    // The note of a pending takeover and a new file of an unfinished step are not saved.
    env.writeFile("inst/DATEN/1/SENDUNG.PEN", "pending");
    env.writeFile("inst/DATEN/1/GEBURT14.DAT.NEW", "half");
    const QString archive = backupFarm(app, 1, BackupCause::Takeover);
    EXPECT_EQ(QFileInfo(archive).fileName(), "2026-12-15_103000.zip");
    EXPECT_EQ(QFileInfo(archive).absolutePath(), QFileInfo(app + "/DATEN/Sicherung/1").absoluteFilePath());
    QStringList entries;
    {
        int code = 0;
        zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
        ASSERT_NE(zip, nullptr);
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
            entries << QString::fromUtf8(zip_get_name(zip, static_cast<zip_uint64_t>(i), 0));
        zip_discard(zip);
    }
    entries.sort();
    QStringList expectedEntries = original.keys();
    expectedEntries << "SICHERUNG.TXT";
    expectedEntries.sort();
    EXPECT_EQ(entries, expectedEntries);

    changeFarm();
    env.writeFile("inst/DATEN/1/SENDUNG.PEN", "pending now");
    const QMap<QString, QByteArray> changed = treeOf(farm());
    EXPECT_EQ(restoreBackup(app, archive, "test"), 1);

    // Every file as it was; the note of the takeover still pending stays as it is now, the new
    // file of the unfinished step went with the recovery before the restore.
    QMap<QString, QByteArray> expected = original;
    expected["SENDUNG.PEN"] = "pending now";
    EXPECT_EQ(treeOf(farm()), expected);
    EXPECT_FALSE(QFileInfo::exists(commitJournalPath(app)));

    // The state before the restore was saved first: restoring it brings the change back.
    const QList<BackupInfo> backups = listBackups(app, 1);
    ASSERT_EQ(backups.size(), 2);
    EXPECT_EQ(backups[0].cause, BackupCause::BeforeRestore);
    EXPECT_EQ(backups[1].cause, BackupCause::Takeover);
    restoreBackup(app, backups[0].path, "test");
    QMap<QString, QByteArray> changedWithoutNew = changed;
    changedWithoutNew.remove("GEBURT14.DAT.NEW");
    EXPECT_EQ(treeOf(farm()), changedWithoutNew);
    // The other farm is untouched.
    EXPECT_TRUE(listBackups(app, 2).isEmpty());
}

TEST_F(FarmBackup, EachBackupNamesItsMomentCauseAndSize)
{
    const BackupCause causes[] = {BackupCause::Manual, BackupCause::Takeover, BackupCause::Import,
                                  BackupCause::Rebooking, BackupCause::BeforeRestore};
    int n = 0;
    for (BackupCause cause : causes) {
        // Each saves another state of the farm: an unchanged one is not saved twice.
        env.writeFile("inst/DATEN/1/NOTIZ.TXT", QByteArray::number(++n));
        backupFarm(app, 1, cause);
    }
    const QList<BackupInfo> backups = listBackups(app, 1);
    ASSERT_EQ(backups.size(), 5);
    const QStringList texts = {"Vor Wiederherstellung", "Umbuchung", "Import",
                               "Stand vor der Übernahme der Registerdaten", "Manuelle Sicherung"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(backupCauseText(backups[i].cause), texts[i]);
        EXPECT_EQ(backups[i].folderId, 1);
        EXPECT_EQ(backups[i].made, QDateTime(QDate(2026, 12, 15), QTime(10, 30, 4 - i)));
        EXPECT_EQ(backups[i].size, QFileInfo(backups[i].path).size());
        EXPECT_GT(backups[i].size, 100);
    }
    EXPECT_EQ(backupSizeText(1536), "1,5 KB");
    EXPECT_EQ(backupSizeText(3 * 1024 * 1024 + 512 * 1024), "3,5 MB");
}

TEST_F(FarmBackup, TheNewestTwentyAreKept)
{
    for (int i = 0; i < 25; ++i)
        backupFarm(app, 1, BackupCause::Manual);
    const QStringList names = archiveNames();
    ASSERT_EQ(names.size(), backupsKept);
    EXPECT_EQ(names.first(), "2026-12-15_103005.zip"); // the first five went
    EXPECT_EQ(names.last(), "2026-12-15_103024.zip");

    // A restore of the oldest keeps it, although the backup before the restore is one more.
    const QString oldest = backupFolder(app, 1) + "/" + names.first();
    restoreBackup(app, oldest, "test");
    EXPECT_TRUE(QFileInfo::exists(oldest));
    EXPECT_EQ(archiveNames().size(), backupsKept);
    EXPECT_FALSE(archiveNames().contains("2026-12-15_103006.zip"));

    // Two backups in the same second get their own names, in the order they were made.
    Clock::install(std::make_unique<StoppedClock>(QDateTime(QDate(2026, 12, 16), QTime(9, 0, 0))));
    QStringList same;
    for (int i = 0; i < 3; ++i)
        same << QFileInfo(backupFarm(app, 1, BackupCause::Manual)).fileName();
    EXPECT_EQ(same.size(), 3);
    EXPECT_EQ(same.at(1), same.at(0).chopped(4) + "_01.zip");
    EXPECT_EQ(same.at(2), same.at(0).chopped(4) + "_02.zip");
    EXPECT_EQ(archiveNames().mid(backupsKept - 3), same);
}

// A takeover whose commit fails is retried by every start and saves the farm each time: the same
// state is kept once, so twenty-five retries push no earlier backup out. A changed farm is saved
// anew, and a backup the user asks for is always made.
TEST_F(FarmBackup, AnUnchangedFarmIsSavedOnceByTheSteps)
{
    const QString first = backupFarm(app, 1, BackupCause::Import);
    changeFarm();
    const QString retried = backupFarm(app, 1, BackupCause::Takeover);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(QFileInfo(backupFarm(app, 1, BackupCause::Takeover)).absoluteFilePath(),
                  QFileInfo(retried).absoluteFilePath());
    QList<BackupInfo> backups = listBackups(app, 1);
    ASSERT_EQ(backups.size(), 2);
    EXPECT_EQ(backups[0].path, QFileInfo(retried).absoluteFilePath());
    EXPECT_EQ(backups[1].path, QFileInfo(first).absoluteFilePath());

    backupFarm(app, 1, BackupCause::Manual);
    EXPECT_EQ(listBackups(app, 1).size(), 3);
    RecordFile<GeburtRecord>(files.path(FarmFile::Geburt14)).rebuild({});
    backupFarm(app, 1, BackupCause::Rebooking);
    EXPECT_EQ(listBackups(app, 1).size(), 4);
}

TEST_F(FarmBackup, ARestoreUnderAHeldLockIsRefused)
{
    const QString archive = backupFarm(app, 1, BackupCause::Manual);
    changeFarm();
    const QMap<QString, QByteArray> changed = treeOf(farm());
    LockHolder holder(app);
    ASSERT_TRUE(holder.held());
    try {
        restoreBackup(app, archive, "test");
        ADD_FAILURE() << "the restore ran beside another writer";
    } catch (const WriterLockHeld &held) {
        EXPECT_TRUE(held.message().startsWith(otherWriterPrefix)) << held.message().toStdString();
    }
    EXPECT_EQ(treeOf(farm()), changed);
    EXPECT_EQ(archiveNames().size(), 1); // nor was anything saved
    try {
        backupFarmAsWriter(app, 1, "test");
        ADD_FAILURE() << "the backup ran beside another writer";
    } catch (const WriterLockHeld &) {
    }
    holder.release();
    restoreBackup(app, archive, "test");
    EXPECT_NE(treeOf(farm()), changed);
}

TEST_F(FarmBackup, ARestoreFailedAtEachWritePointLeavesTheFarmAsItWas)
{
    const QString archive = backupFarm(app, 1, BackupCause::Manual);
    const QMap<QString, QByteArray> saved = treeOf(farm());
    changeFarm();
    const QString start = env.path("start");
    copyTree(app, start);
    const QMap<QString, QByteArray> before = treeOf(farm());

    // The write points of the backup of the current state, which comes first.
    faults::reset();
    backupFarm(app, 1, BackupCause::Manual);
    const int backupPoints = faults::count();
    copyTree(start, app);
    faults::reset();
    restoreBackup(app, archive, "test");
    const int points = faults::count();
    ASSERT_EQ(treeOf(farm()), saved);
    ASSERT_GE(backupPoints, 4);           // written, flushed, renamed, its folder flushed
    ASSERT_GE(points, backupPoints + 10); // then the commit
    RecordProperty("restore_write_points", points);

    for (const int error : {ENOSPC, EIO}) {
        for (int n = 1; n <= points; ++n) {
            SCOPED_TRACE("fault at write point " + std::to_string(n) + " errno " + std::to_string(error));
            copyTree(start, app);
            faults::failAt(n, error);
            QString message;
            try {
                restoreBackup(app, archive, "test");
            } catch (const IoError &failure) {
                message = failure.message();
            }
            faults::reset();
            EXPECT_TRUE(message.contains(systemErrorText(error))) << message.toStdString();
            const QMap<QString, QByteArray> now = treeOf(farm());
            for (auto it = now.begin(); it != now.end(); ++it) {
                if (it.key().endsWith(".NEW"))
                    continue;
                EXPECT_TRUE(it.value() == before.value(it.key()) || it.value() == saved.value(it.key()))
                    << it.key().toStdString() << " is neither old nor restored";
            }
            for (const QString &name : archiveNames())
                EXPECT_TRUE(name.endsWith(".zip")) << name.toStdString() << " left in the backup folder";
            if (n <= backupPoints) {
                // The backup of the current state failed: nothing of the farm was touched.
                EXPECT_EQ(treeOf(farm()), before);
                EXPECT_FALSE(QFileInfo::exists(commitJournalPath(app)));
            }
            // The next writer finds the farm whole: as it was, or restored once the journal was
            // written.
            const bool journal = QFileInfo::exists(commitJournalPath(app));
            recoverCommits(app);
            const QMap<QString, QByteArray> recovered = treeOf(farm());
            EXPECT_TRUE(recovered == before || recovered == saved) << "the restore is whole or not at all";
            if (journal) {
                EXPECT_EQ(recovered, saved);
            }
        }
    }
}

TEST_F(FarmBackup, AnArchiveThatIsNoBackupIsRefused)
{
    const QMap<QString, QByteArray> farmBefore = treeOf(farm());
    // Not a ZIP at all; a ZIP without the comment; a backup whose entry names a path.
    env.writeFile("inst/DATEN/Sicherung/1/2026-01-01_000000.zip", "kein Archiv");
    const auto makeZip = [this](const QString &relative, const char *entry, const QByteArray &comment) {
        const QString path = env.path(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        int code = 0;
        zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(archive, nullptr);
        static const char data[] = "boese";
        zip_source_t *source = zip_source_buffer(archive, data, sizeof data - 1, 0);
        ASSERT_GE(zip_file_add(archive, entry, source, ZIP_FL_ENC_UTF_8), 0);
        if (!comment.isEmpty())
            zip_set_archive_comment(archive, comment.constData(), static_cast<zip_uint16_t>(comment.size()));
        ASSERT_EQ(zip_close(archive), 0);
    };
    makeZip("inst/DATEN/Sicherung/1/2026-01-02_000000.zip", "GEBURT14.DAT", {});
    makeZip("inst/DATEN/Sicherung/1/2026-01-03_000000.zip", "../../BETRIEBE.DAT",
            "Bovalo-Sicherung 1\nBetriebsordner=1\nAnlass=manual\nZeit=2026-01-03T00:00:00\n");
    makeZip("inst/DATEN/Sicherung/1/2026-01-04_000000.zip", "sub/GEBURT14.DAT",
            "Bovalo-Sicherung 1\nBetriebsordner=1\nAnlass=manual\nZeit=2026-01-04T00:00:00\n");

    EXPECT_FALSE(readBackupInfo(env.path("inst/DATEN/Sicherung/1/2026-01-01_000000.zip")));
    EXPECT_FALSE(readBackupInfo(env.path("inst/DATEN/Sicherung/1/2026-01-02_000000.zip")));
    // Only the two with the comment are listed as backups.
    EXPECT_EQ(listBackups(app, 1).size(), 2);
    for (const char *name : {"2026-01-01_000000.zip", "2026-01-02_000000.zip", "2026-01-03_000000.zip",
                             "2026-01-04_000000.zip"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(restoreBackup(app, backupFolder(app, 1) + "/" + name, "test"), IoError);
    }
    EXPECT_EQ(treeOf(farm()), farmBefore);
    EXPECT_FALSE(QFileInfo::exists(app + "/BETRIEBE.DAT"));
}

TEST_F(FarmBackup, TheToolSavesListsAndRestores)
{
    BetriebRecord first;
    first.BNR15 = "05 766 012 3456";
    first.NAME = "Hof Sonnenwiese";
    first.folderId = 1;
    first.isDefault = -1;
    BetriebRecord second = first;
    second.BNR15 = "05 766 012 3457";
    second.folderId = 2;
    second.isDefault = 0;
    RecordFile<BetriebRecord>(app + "/DATEN/BETRIEBE.DAT").rebuild({first, second});
    env.writeFile("inst/rassen.dat", "Holstein-Schwarzbunt\r\n");
    const QMap<QString, QByteArray> original = treeOf(farm());

    ToolRun run = runTool(app, {"backup"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_TRUE(run.out.startsWith("gesichert: ")) << run.out.toStdString();
    const QString archive = run.out.mid(11).trimmed();
    EXPECT_EQ(QFileInfo(archive).absolutePath(), QFileInfo(backupFolder(app, 1)).absoluteFilePath());
    const std::optional<BackupInfo> info = readBackupInfo(archive);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->cause, BackupCause::Manual);
    EXPECT_EQ(info->made.date(), QDate(2026, 12, 15)); // the test's day, shared with the tool

    run = runTool(app, {"backup", "--farm", "05 766 012 3457"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(listBackups(app, 2).size(), 1);

    changeFarm();
    run = runTool(app, {"backup", "--list"});
    ASSERT_EQ(run.exitCode, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    const QStringList fields = lines.first().split('\t');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0], info->made.toString("dd.MM.yyyy HH:mm:ss"));
    EXPECT_EQ(fields[1], "Manuelle Sicherung");
    EXPECT_EQ(fields[2], QString::number(QFileInfo(archive).size()));
    EXPECT_EQ(fields[3], archive);

    {
        LockHolder holder(app);
        run = runTool(app, {"restore", archive});
        EXPECT_EQ(run.exitCode, lockHeldExitCode);
        EXPECT_TRUE(run.err.startsWith(otherWriterPrefix)) << run.err.toStdString();
        run = runTool(app, {"backup"});
        EXPECT_EQ(run.exitCode, lockHeldExitCode);
    }
    EXPECT_NE(treeOf(farm()), original);

    run = runTool(app, {"restore", archive});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("wiederhergestellt: Betriebsordner 1, Stand vom "))
        << run.out.toStdString();
    EXPECT_EQ(treeOf(farm()), original);
    EXPECT_EQ(listBackups(app, 1).size(), 2); // with the state before the restore

    env.writeFile("keine.zip", "kein Archiv");
    EXPECT_EQ(runTool(app, {"restore", env.path("keine.zip")}).exitCode, 1);
    EXPECT_EQ(runTool(app, {"restore"}).exitCode, 2);
    EXPECT_EQ(runTool(app, {"backup", "extra"}).exitCode, 2);
    EXPECT_EQ(runTool(app, {"backup", "--farm"}).exitCode, 2);
}

TEST_F(FarmBackup, AnEmptyFarmFolderIsSavedAndRestoredToo)
{
    QDir().mkpath(app + "/DATEN/3");
    const QString archive = backupFarm(app, 3, BackupCause::Rebooking);
    env.writeFile("inst/DATEN/3/ZUGANG14.DAT", QByteArray(ZugangRecord::recordSize, '\0'));
    restoreBackup(app, archive, "test");
    EXPECT_TRUE(treeOf(app + "/DATEN/3").isEmpty());
    EXPECT_EQ(listBackups(app, 3).size(), 2);
}
