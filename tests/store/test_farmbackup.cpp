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
#include "store/spacecheck.h"
#include "testenv.h"
#include "toolrun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <functional>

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
        spacefaults::reset();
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

TEST_F(FarmBackup, BackupsInOneSecondGetTheirOwnNames)
{
    Clock::install(std::make_unique<StoppedClock>(QDateTime(QDate(2026, 12, 16), QTime(9, 0, 0))));
    QStringList same;
    for (int i = 0; i < 3; ++i)
        same << QFileInfo(backupFarm(app, 1, BackupCause::Manual)).fileName();
    EXPECT_EQ(same,
              QStringList({"2026-12-16_090000.zip", "2026-12-16_090000_01.zip", "2026-12-16_090000_02.zip"}));
    EXPECT_EQ(archiveNames(), same);
}

// What is kept, at the edges of the rule: today is Tuesday 15.12.2026; each case lists backups
// newest first and names why the last of them is kept.
TEST(BackupKeeping, TheRuleAtItsEdges)
{
    const QDate today(2026, 12, 15);
    struct Made {
        QDate day;
        bool whole = true;
        QByteArray run = {};
    };
    struct Case {
        const char *what;
        QList<Made> made; // after a backup of today, 10:00, unless alone
        KeptBecause expected;
        bool alone = false;
    };
    const QByteArray pending = "0123456789abcdef0123456789abcdef";
    const Case cases[] = {
        {"the sixth day back", {{QDate(2026, 12, 9)}}, KeptBecause::LastSevenDays},
        {"the seventh day back, alone in its week", {{QDate(2026, 12, 8)}}, KeptBecause::Week},
        {"the seventh day back, a newer one of its week kept",
         {{QDate(2026, 12, 9)}, {QDate(2026, 12, 8)}},
         KeptBecause::None},
        {"an older one of a week before, its month's newest kept",
         {{QDate(2026, 12, 6)}, {QDate(2026, 12, 2)}, {QDate(2026, 12, 1)}},
         KeptBecause::None},
        {"an older one of a week before, the newest of its month",
         {{QDate(2026, 12, 6)}, {QDate(2026, 12, 1)}, {QDate(2026, 11, 30)}},
         KeptBecause::Month},
        {"the last day of the twelve weeks", {{QDate(2026, 9, 16)}}, KeptBecause::Week},
        {"the first day after the twelve weeks, alone in its month",
         {{QDate(2026, 9, 15)}},
         KeptBecause::Month},
        {"after the twelve weeks, a newer one of its month kept",
         {{QDate(2026, 9, 16)}, {QDate(2026, 9, 15)}},
         KeptBecause::None},
        {"a year back, the newest of its month", {{QDate(2025, 12, 15)}}, KeptBecause::Month},
        {"a year and a day back", {{QDate(2025, 12, 14)}}, KeptBecause::None},
        {"the last whole state, when the later ones hold cut records",
         {{today, false}, {QDate(2026, 1, 3), false}, {QDate(2025, 6, 1), true}},
         KeptBecause::LastWhole,
         true},
        {"a whole state older than the last whole one",
         {{QDate(2025, 6, 1)}, {QDate(2025, 5, 1)}},
         KeptBecause::None},
        {"the backup of the takeover still pending",
         {{QDate(2024, 2, 2), true, pending}},
         KeptBecause::PendingTakeover},
        {"the backup of a takeover completed since", {{QDate(2024, 2, 2), true, "ffff"}}, KeptBecause::None},
        {"a moment after today (the clock was put back)",
         {{QDate(2026, 12, 21)}, {QDate(2026, 12, 20)}},
         KeptBecause::LastSevenDays,
         true},
        {"the only backup, years old", {{QDate(2020, 1, 1)}}, KeptBecause::Newest, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<BackupInfo> backups;
        if (!c.alone) {
            BackupInfo newest;
            newest.made = QDateTime(today, QTime(10, 0));
            newest.path = "/b/newest.zip";
            backups.append(newest);
        }
        for (const Made &made : c.made) {
            BackupInfo backup;
            backup.made = QDateTime(made.day, QTime(12, 0));
            backup.whole = made.whole;
            backup.run = made.run;
            backup.path = "/b/" + made.day.toString(Qt::ISODate) + ".zip";
            backups.append(backup);
        }
        const QList<KeptBecause> kept = keptBackups(backups, today, pending);
        ASSERT_EQ(kept.size(), backups.size());
        EXPECT_EQ(static_cast<int>(kept.last()), static_cast<int>(c.expected));
        EXPECT_NE(kept.first(), KeptBecause::None) << "the newest is always kept";
    }

    // The archive a restore brings back stays, however old.
    BackupInfo old;
    old.made = QDateTime(QDate(2019, 5, 5), QTime(8, 0));
    old.path = "/b/old.zip";
    BackupInfo newest;
    newest.made = QDateTime(today, QTime(10, 0));
    newest.path = "/b/newest.zip";
    EXPECT_EQ(keptBackups({newest, old}, today, {}, "/b/old.zip").last(), KeptBecause::Restoring);
    EXPECT_EQ(keptBackups({newest, old}, today).last(), KeptBecause::None);

    BackupInfo week;
    week.made = QDateTime(QDate(2026, 12, 6), QTime(12, 0));
    EXPECT_EQ(keptText(KeptBecause::Week, week), "letzte der Woche 49/2026");
    EXPECT_EQ(keptText(KeptBecause::Month, week), "letzte im Dezember 2026");
    EXPECT_EQ(keptText(KeptBecause::LastSevenDays, week), "aus den letzten 7 Tagen");
    EXPECT_EQ(keptText(KeptBecause::None, week), "wird mit der nächsten Sicherung entfernt");
}

// A backup a day for more than a year: each new backup removes what the rule no longer keeps,
// and a restore of an old archive put back into the folder keeps it.
TEST_F(FarmBackup, SavingRemovesWhatTheRuleNoLongerKeeps)
{
    const QDate first(2025, 11, 1);
    const QDate last(2026, 12, 15);
    QString firstArchive;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        Clock::install(std::make_unique<StoppedClock>(QDateTime(day, QTime(12, 0))));
        env.writeFile("inst/DATEN/1/NOTIZ.TXT", day.toString(Qt::ISODate).toLatin1());
        const QString made = backupFarm(app, 1, BackupCause::Manual);
        if (day == first) {
            firstArchive = env.path("first.zip");
            ASSERT_TRUE(QFile::copy(made, firstArchive));
        }
    }
    QStringList kept;
    for (const BackupInfo &backup : listBackups(app, 1))
        kept << backup.made.date().toString("dd.MM.yyyy");
    // The seven days; before them the newest of each week (its Sunday) for twelve weeks, and the
    // newest of each month (its last day) up to a year back; nothing of November 2025.
    const QStringList expected = {
        "15.12.2026", "14.12.2026", "13.12.2026", "12.12.2026", "11.12.2026", "10.12.2026", "09.12.2026",
        "06.12.2026", "30.11.2026", "29.11.2026", "22.11.2026", "15.11.2026", "08.11.2026", "01.11.2026",
        "31.10.2026", "25.10.2026", "18.10.2026", "11.10.2026", "04.10.2026", "30.09.2026", "27.09.2026",
        "20.09.2026", "31.08.2026", "31.07.2026", "30.06.2026", "31.05.2026", "30.04.2026", "31.03.2026",
        "28.02.2026", "31.01.2026", "31.12.2025",
    };
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(archiveNames().size(), expected.size());

    // An old archive put back is kept by its own restore, though the rule would remove it.
    ASSERT_TRUE(QFile::copy(firstArchive, backupFolder(app, 1) + "/2025-11-01_120000.zip"));
    restoreBackup(app, backupFolder(app, 1) + "/2025-11-01_120000.zip", "test");
    EXPECT_TRUE(QFileInfo::exists(backupFolder(app, 1) + "/2025-11-01_120000.zip"));
    EXPECT_EQ(env.readFile("inst/DATEN/1/NOTIZ.TXT"), "2025-11-01");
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

// A takeover retried while other steps change the farm between its retries (an import at each
// start, say) still saves the farm once for its run: the run's note names it.
TEST_F(FarmBackup, ATakeoverSavesTheFarmOnceForItsRun)
{
    QStringList earlier;
    for (int day = 1; day <= 5; ++day) {
        Clock::install(std::make_unique<StoppedClock>(QDateTime(QDate(2026, 12, 9 + day), QTime(8, 0))));
        env.writeFile("inst/DATEN/1/NOTIZ.TXT", QByteArray::number(day));
        earlier << backupFarm(app, 1, BackupCause::Import);
    }
    Clock::install(std::make_unique<TickingClock>(QDateTime(QDate(2026, 12, 15), QTime(10, 30, 0))));
    env.writeFile("inst/DATEN/1/NOTIZ.TXT", "vor dem Lauf");
    env.writeFile("inst/DATEN/1/SENDUNG.PEN", "BOVALO-SENDUNG 1\nrun=1\nENDE\n");
    const auto absolute = [](const QString &path) { return QFileInfo(path).absoluteFilePath(); };
    const QString runBackup = absolute(backupFarm(app, 1, BackupCause::Takeover));
    for (int retry = 1; retry <= 25; ++retry) {
        SCOPED_TRACE(retry);
        if (retry % 5 == 0) {
            env.writeFile("inst/DATEN/1/NOTIZ.TXT", "retry " + QByteArray::number(retry));
            backupFarm(app, 1, BackupCause::Import);
        }
        EXPECT_EQ(absolute(backupFarm(app, 1, BackupCause::Takeover)), runBackup);
    }
    for (const QString &path : earlier)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    const QList<BackupInfo> backups = listBackups(app, 1);
    EXPECT_EQ(std::count_if(backups.begin(), backups.end(),
                            [](const BackupInfo &backup) { return backup.cause == BackupCause::Takeover; }),
              1);
    EXPECT_EQ(backups.size(), 5 + 1 + 5);

    // The pending run's backup is kept whatever its age; the next run saves anew.
    const QList<KeptBecause> kept = keptBackups(backups, QDate(2028, 1, 1), pendingRunOf(app, 1));
    for (qsizetype i = 0; i < backups.size(); ++i) {
        SCOPED_TRACE(backups[i].path.toStdString());
        const KeptBecause expected = backups[i].cause == BackupCause::Takeover ? KeptBecause::PendingTakeover
                                     : i == 0                                  ? KeptBecause::Newest
                                                                               : KeptBecause::None;
        EXPECT_EQ(kept[i], expected);
    }
    env.writeFile("inst/DATEN/1/SENDUNG.PEN", "BOVALO-SENDUNG 1\nrun=2\nENDE\n");
    EXPECT_NE(absolute(backupFarm(app, 1, BackupCause::Takeover)), runBackup);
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

namespace
{

// An archive's entries and comment, to build a changed copy of a backup.
struct ZipContent {
    QList<std::pair<QString, QByteArray>> entries;
    QByteArray comment;
};

ZipContent readZip(const QString &path)
{
    ZipContent content;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return content;
    int length = 0;
    const char *comment = zip_get_archive_comment(archive, &length, ZIP_FL_ENC_RAW);
    content.comment = QByteArray(comment, length);
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        QByteArray data(static_cast<qsizetype>(stat.size), '\0');
        zip_file_t *file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        content.entries.append({QString::fromUtf8(stat.name), data});
    }
    zip_discard(archive);
    return content;
}

void writeZip(const QString &path, const ZipContent &content)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const auto &[name, data] : content.entries) {
        zip_source_t *source = zip_source_buffer(archive, data.constData(), data.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    zip_set_archive_comment(archive, content.comment.constData(),
                            static_cast<zip_uint16_t>(content.comment.size()));
    ASSERT_EQ(zip_close(archive), 0);
}

QByteArray withoutLine(QByteArray comment, const QByteArray &key)
{
    QList<QByteArray> lines = comment.split('\n');
    lines.removeIf([&key](const QByteArray &line) { return line.startsWith(key + '='); });
    return lines.join('\n');
}

} // namespace

// A restore checks the archive before it changes anything: every record file there, whole
// records readable as the farm check reads them, the content its digest names, and this farm's.
TEST_F(FarmBackup, AnArchiveThatIsIncompleteBrokenOrOfAnotherFarmIsRefused)
{
    BetriebRecord listed;
    listed.BNR15 = "05 766 012 3456";
    listed.NAME = "Hof Sonnenwiese";
    listed.folderId = 1;
    RecordFile<BetriebRecord>(app + "/DATEN/BETRIEBE.DAT").rebuild({listed});
    const QString genuine = backupFarm(app, 1, BackupCause::Manual);
    const ZipContent original = readZip(genuine);
    ASSERT_TRUE(original.comment.contains("\nBetrieb=057660123456\n")) << original.comment.toStdString();
    ASSERT_TRUE(original.comment.contains("\nInhalt="));

    using Change = std::function<void(ZipContent &)>;
    const auto dropRecordFiles = [](ZipContent &zip) {
        zip.entries.removeIf([](const auto &entry) { return entry.first.endsWith(".DAT"); });
    };
    const auto cutBirths = [](ZipContent &zip) {
        for (auto &entry : zip.entries) {
            if (entry.first == "GEBURT14.DAT")
                entry.second.chop(100);
        }
    };
    struct Case {
        const char *what;
        Change change;
        QStringList message; // what the message must name
        int forFolderId = 0;
    };
    const Case cases[] = {
        {"no record files, with the comment of the backup",
         dropRecordFiles,
         {"Der Sicherung fehlen Dateien des Betriebes: GEBURT14.DAT, ZUGANG14.DAT,", "SCHLACHTUN15.DAT."}},
        {"no record files, a comment without a digest",
         [&](ZipContent &zip) {
             dropRecordFiles(zip);
             zip.comment = withoutLine(zip.comment, "Inhalt");
         },
         {"Der Sicherung fehlen Dateien des Betriebes: GEBURT14.DAT"}},
        {"one record file missing",
         [](ZipContent &zip) { zip.entries.removeIf([](const auto &e) { return e.first == "TOD15.DAT"; }); },
         {"fehlen Dateien des Betriebes: TOD15.DAT."}},
        {"a record cut, without a digest",
         [&](ZipContent &zip) {
             cutBirths(zip);
             zip.comment = withoutLine(zip.comment, "Inhalt");
         },
         {"beschädigte Dateien", "GEBURT14.DAT: endet mit einem unvollständigen Satz: 242 Byte"}},
        {"a record cut, with the backup's digest",
         cutBirths,
         {"GEBURT14.DAT: endet mit einem unvollständigen Satz"}},
        {"a status no program writes",
         [&](ZipContent &zip) {
             for (auto &entry : zip.entries) {
                 if (entry.first == "GEBURT14.DAT")
                     entry.second[0] = 9;
             }
             zip.comment = withoutLine(zip.comment, "Inhalt");
         },
         {"GEBURT14.DAT, Satz 1: Status 9 gibt es nicht"}},
        {"whole records, but not what was saved",
         [](ZipContent &zip) {
             for (auto &entry : zip.entries) {
                 if (entry.first == "GEBURT14.DAT")
                     entry.second[0] = 3;
             }
         },
         {"nicht die, die gesichert wurden"}},
        {"of another farm in the same folder",
         [](ZipContent &zip) { zip.comment.replace("Betrieb=057660123456", "Betrieb=057660123457"); },
         {"Die Sicherung ist vom Betrieb 057660123457; im Betriebsordner 1 wird jetzt der Betrieb "
          "057660123456 "
          "geführt."}},
        {"of another farm's folder",
         [](ZipContent &) {},
         {"gehört zu einem anderen Betrieb (Betriebsordner 1"},
         2},
    };

    changeFarm();
    const QMap<QString, QByteArray> before = treeOf(farm());
    const QStringList archivesBefore = archiveNames();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZipContent changed = original;
        c.change(changed);
        const QString path = env.path("changed.zip");
        writeZip(path, changed);
        QString message;
        try {
            restoreBackup(app, path, "test", c.forFolderId);
            ADD_FAILURE() << "restored";
        } catch (const IoError &refused) {
            message = refused.message();
        }
        for (const QString &part : c.message)
            EXPECT_TRUE(message.contains(part)) << message.toStdString();
        EXPECT_TRUE(message.contains("Es wurde nichts wiederhergestellt.")) << message.toStdString();
        EXPECT_EQ(treeOf(farm()), before);
        EXPECT_EQ(archiveNames(), archivesBefore) << "nothing saved either";
    }

    // Backups made before digests were BLAKE2b name a bare SHA-256 of the same files: checked too.
    ZipContent older = original;
    QCryptographicHash sha(QCryptographicHash::Sha256);
    for (const auto &[name, data] : older.entries) {
        if (name == "SICHERUNG.TXT")
            continue;
        sha.addData(name.toUtf8() + '\0' + QByteArray::number(data.size()) + '\0');
        sha.addData(data);
    }
    older.comment = withoutLine(withoutLine(older.comment, "Inhalt"), "Betrieb") +
                    "Inhalt=" + sha.result().toHex() + '\n';
    ZipContent olderChanged = older;
    for (auto &entry : olderChanged.entries) {
        if (entry.first == "GEBURT14.DAT")
            entry.second[0] = 3;
    }
    writeZip(env.path("older.zip"), olderChanged);
    EXPECT_THROW(restoreBackup(app, env.path("older.zip"), "test", 1), IoError);
    EXPECT_EQ(treeOf(farm()), before);

    // The genuine archive, and an older backup that holds every file whole as its digest says.
    writeZip(env.path("older.zip"), older);
    EXPECT_EQ(restoreBackup(app, env.path("older.zip"), "test", 1), 1);
    changeFarm();
    EXPECT_EQ(restoreBackup(app, genuine, "test", 1), 1);
    EXPECT_FALSE(QFileInfo::exists(farm() + "/NOTIZ.TXT"));
}

// Each step that writes a farm first asks for room on the disk: about twice the farm's size.
TEST_F(FarmBackup, WithoutRoomOnTheDiskNothingIsSavedOrRestored)
{
    const QString archive = backupFarm(app, 1, BackupCause::Manual);
    changeFarm();
    const QMap<QString, QByteArray> before = treeOf(farm());
    const qint64 farmBytes = farmFolderSize(farm());
    ASSERT_GT(farmBytes, 0);
    EXPECT_EQ(spaceNeededFor(farm()), 2 * farmBytes + spaceReserve);
    EXPECT_EQ(spaceNeededFor(farm(), 1000), 2 * farmBytes + 1000 + spaceReserve);

    spacefaults::pretendFree(spaceNeededFor(farm()) - 1);
    try {
        backupFarm(app, 1, BackupCause::Manual);
        ADD_FAILURE() << "saved without room";
    } catch (const IoError &refused) {
        EXPECT_TRUE(refused.message().startsWith("Für die Sicherung wird etwa "))
            << refused.message().toStdString();
        EXPECT_TRUE(
            refused.message().contains(" frei. Es wurde nichts geändert.\nBitte schaffen Sie dort Platz"))
            << refused.message().toStdString();
    }
    try {
        restoreBackup(app, archive, "test");
        ADD_FAILURE() << "restored without room";
    } catch (const IoError &refused) {
        EXPECT_TRUE(refused.message().startsWith("Für die Wiederherstellung wird etwa "))
            << refused.message().toStdString();
    }
    EXPECT_EQ(treeOf(farm()), before);
    EXPECT_EQ(archiveNames().size(), 1);

    // Room for exactly what the backup needs is enough.
    spacefaults::pretendFree(spaceNeededFor(farm()));
    EXPECT_NO_THROW(backupFarm(app, 1, BackupCause::Manual));
    spacefaults::reset();
    EXPECT_EQ(spaceText(512), "512 Byte");
    EXPECT_EQ(spaceText(3 * 1024 * 1024 + 512 * 1024), "3,5 MB");

    // bovalo-tool through the same seam.
    qputenv("BOVALO_FAULT_FREE_SPACE", "1000");
    const ToolRun run = runTool(app, {"restore", archive});
    qunsetenv("BOVALO_FAULT_FREE_SPACE");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Für die Wiederherstellung wird etwa")) << run.err.toStdString();
    EXPECT_EQ(treeOf(farm()), before);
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
