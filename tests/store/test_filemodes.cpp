// Who may read what the program writes: every kind of file and folder it creates gets the usual
// rights less the umask, a replaced file keeps its rights, the farm list (PINs) is the owner's only,
// and an archive of farm files is never more open than the files it holds.

#include "admin/farms.h"
#include "common/durable.h"
#include "common/savefile.h"
#include "store/farmbackup.h"
#include "store/farmcommit.h"
#include "store/farmfiles.h"
#include "store/farmrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"
#include "store/writerlock.h"
#include "testenv.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// The process's umask for the life of the object.
class Umask
{
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_old;
};

mode_t modeOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 07777; // no such file: matches no expected mode
    return info.st_mode & 07777;
}

std::string octal(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode));
    return text;
}

const mode_t umasks[] = {077, 022};

struct Creation {
    const char *what;
    // Creates the thing in the installation app and returns its path.
    std::function<QString(const QString &app)> create;
    mode_t rights; // before the umask
    bool umaskApplies = true;
};

FarmInput farmInput()
{
    FarmInput input;
    input.farmNumber = QStringLiteral("05 766 012 3456");
    input.name = QStringLiteral("Hof Sonnenwiese");
    input.pin = QStringLiteral("135790");
    input.nameMode = 1;
    return input;
}

} // namespace

TEST(FileModes, EveryKindOfFileAndFolderIsCreatedWithTheUsualRightsLessTheUmask)
{
    const QString farm = QStringLiteral("/DATEN/1");
    const Creation creations[] = {
        {"farm folder", [&](const QString &app) { return app + farm; }, 0777},
        {"import folder", [](const QString &app) { return app + QStringLiteral("/Import"); }, 0777},
        {"record file bound with its farm",
         [&](const QString &app) { return app + farm + QStringLiteral("/GEBURT14.DAT"); }, 0666},
        {"settings file", [](const QString &app) { return app + QStringLiteral("/SETUP.DAT"); }, 0666},
        {"record file made by an append",
         [&](const QString &app) {
             const QString path = app + farm + QStringLiteral("/GRUPPEN14.DAT");
             QFile::remove(path);
             RecordFile<GruppeRecord>(path).append(GruppeRecord());
             return path;
         },
         0666},
        {"file a farm commit makes",
         [&](const QString &app) {
             const QString path = app + farm + QStringLiteral("/GEBURT14.DAT.20261215-103000.BAK");
             FarmCommit commit(app);
             commit.replace(path, QByteArray("alt"));
             commit.commit();
             return path;
         },
         0666},
        {"record file rebuilt where none was",
         [&](const QString &app) {
             const QString path = app + farm + QStringLiteral("/BESTAND14.DAT");
             QFile::remove(path);
             RecordFile<BestandRecord>(path).rebuild({BestandRecord()});
             return path;
         },
         0666},
        {"file saved for the user (export, PDF)",
         [](const QString &app) {
             const QString path = app + QStringLiteral("/HITgeb.csv");
             saveFileAtomically(path, "LOM\r\n");
             return path;
         },
         0666},
        {"batch client input",
         [](const QString &app) {
             const QString path = app + QStringLiteral("/Geburt.in");
             durable::writeScratchFile(path, "x\r\n");
             return path;
         },
         0666},
        {"writer lock",
         [](const QString &app) {
             {
                 const WriterLock lock(app, QStringLiteral("Test"));
             }
             return WriterLock::lockPath(app);
         },
         0666},
        {"backup folder",
         [](const QString &app) {
             backupFarm(app, 1, BackupCause::Manual);
             return backupFolder(app, 1);
         },
         0777},
        {"backup of the farm", [](const QString &app) { return backupFarm(app, 1, BackupCause::Manual); },
         0666},
        {"farm list, which holds PINs",
         [](const QString &app) {
             const FarmSaveResult saved = saveFarm(farmInput(), app + QStringLiteral("/DATEN"), "ABCDEF");
             EXPECT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
             return app + QStringLiteral("/DATEN/BETRIEBE.DAT");
         },
         0600},
    };
    for (const mode_t mask : umasks) {
        SCOPED_TRACE("umask " + octal(mask));
        TestEnv env;
        const QString app = env.path(QStringLiteral("inst"));
        const Umask umask(mask);
        QDir().mkpath(app + QStringLiteral("/DATEN"));
        openFarmFiles(app, app + QStringLiteral("/Client/HitBatch"), 1);
        for (const Creation &creation : creations) {
            SCOPED_TRACE(creation.what);
            const QString path = creation.create(app);
            EXPECT_EQ(octal(modeOf(path)), octal(creation.rights & ~mask));
        }
    }
}

// A backup holds the farm's files: where the farmer closed one of them to others, the backup is
// closed to them as well, whatever the umask would allow.
TEST(FileModes, ABackupIsNeverMoreOpenThanTheFarmFilesItHolds)
{
    TestEnv env;
    const QString app = env.path(QStringLiteral("inst"));
    const Umask umask(022);
    QDir().mkpath(app + QStringLiteral("/DATEN"));
    openFarmFiles(app, app + QStringLiteral("/Client/HitBatch"), 1);
    ASSERT_EQ(::chmod(QFile::encodeName(app + QStringLiteral("/DATEN/1/GEBURT14.DAT")).constData(), 0640), 0);
    EXPECT_EQ(octal(modeOf(backupFarm(app, 1, BackupCause::Manual))), octal(0640));
    ASSERT_EQ(::chmod(QFile::encodeName(app + QStringLiteral("/DATEN/1/TOD14.DAT")).constData(), 0600), 0);
    EXPECT_EQ(octal(modeOf(backupFarm(app, 1, BackupCause::Manual))), octal(0600));
}

// A replaced file keeps the rights its owner gave it, whatever the umask: rebuilt, changed in a
// commit, a record edited.
TEST(FileModes, AReplacedFileKeepsItsRights)
{
    const struct {
        const char *how;
        std::function<void(const QString &app, const QString &path)> replace;
    } replacements[] = {
        {"rebuilt",
         [](const QString &, const QString &path) {
             RecordFile<GruppeRecord>(path).rebuild({GruppeRecord(), GruppeRecord()});
         }},
        {"record overwritten",
         [](const QString &, const QString &path) {
             GruppeRecord changed;
             changed.groupName = QStringLiteral("Weide");
             RecordFile<GruppeRecord>(path).overwrite(0, changed);
         }},
        {"record appended in a commit",
         [](const QString &app, const QString &path) {
             FarmCommit commit(app);
             commit.append(path, GruppeRecord());
             commit.commit();
         }},
        {"record removed by copying",
         [](const QString &, const QString &path) {
             RecordFile<GruppeRecord>(path).deleteRecord(
                 QFileInfo(path).absolutePath() + QStringLiteral("/GRUPPEN.TMP"), 0);
         }},
    };
    for (const mode_t mask : umasks) {
        for (const mode_t rights : {mode_t(0640), mode_t(0600), mode_t(0664)}) {
            for (const auto &replacement : replacements) {
                SCOPED_TRACE("umask " + octal(mask) + ", file " + octal(rights) + ", " + replacement.how);
                TestEnv env;
                const QString app = env.path(QStringLiteral("inst"));
                const QString path = app + QStringLiteral("/DATEN/1/GRUPPEN14.DAT");
                QDir().mkpath(QFileInfo(path).absolutePath());
                RecordFile<GruppeRecord>(path).rebuild({GruppeRecord()});
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), rights), 0);
                const Umask umask(mask);
                replacement.replace(app, path);
                EXPECT_EQ(octal(modeOf(path)), octal(rights));
            }
        }
    }
}

// The helper for archives of farm files: whatever the umask allows, group and others get no more
// than the most closed of the files named.
TEST(FileModes, AnArchiveIsNeverMoreOpenThanTheFilesItHolds)
{
    const struct {
        mode_t first;
        mode_t second;
        mode_t mask;
        mode_t expected;
    } cases[] = {
        {0644, 0644, 022, 0644}, // as open as the farm files
        {0644, 0600, 022, 0600}, // one private file makes the archive private
        {0640, 0664, 022, 0640}, // group may read: so may it in the archive
        {0666, 0666, 022, 0644}, // the umask still counts
        {0644, 0644, 077, 0600}, // and closes more than the files do
        {0604, 0640, 002, 0600}, // each right must be in every file
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(octal(c.first) + " and " + octal(c.second) + " under umask " + octal(c.mask));
        TestEnv env;
        const QString first = env.writeFile(QStringLiteral("farm/GEBURT14.DAT"), "a");
        const QString second = env.writeFile(QStringLiteral("farm/ZUGANG14.DAT"), "b");
        ASSERT_EQ(::chmod(QFile::encodeName(first).constData(), c.first), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(second).constData(), c.second), 0);
        const Umask umask(c.mask);
        const QString archive = env.path(QStringLiteral("Sicherung/2026-12-15_103000.zip"));
        QDir().mkpath(QFileInfo(archive).absolutePath());
        durable::replaceFile(archive, "PK", durable::Access::limitedTo({first, second}));
        EXPECT_EQ(octal(modeOf(archive)), octal(c.expected));
        // Written again (a backup of the same second): no more open than before or than the files.
        ASSERT_EQ(::chmod(QFile::encodeName(archive).constData(), 0666), 0);
        durable::replaceFile(archive, "PK2", durable::Access::limitedTo({first, second}));
        EXPECT_EQ(octal(modeOf(archive) & 077), octal(c.first & c.second & 077));
    }
}

// A farm list found readable by others is closed when the window starts and when bovalo-tool opens
// the installation; its content stays as it is.
TEST(FileModes, AFarmListFoundOpenIsClosedAtStart)
{
    TestEnv env;
    const QString app = env.path(QStringLiteral("inst"));
    const QString data = app + QStringLiteral("/DATEN");
    QDir().mkpath(data);
    ASSERT_TRUE(saveFarm(farmInput(), data, "ABCDEF").error.isEmpty());
    const QString list = data + QStringLiteral("/BETRIEBE.DAT");
    const QByteArray content = env.readFile(QStringLiteral("inst/DATEN/BETRIEBE.DAT"));

    ASSERT_EQ(::chmod(QFile::encodeName(list).constData(), 0644), 0);
    prepareFarmList(data); // what the window's start does
    EXPECT_EQ(octal(modeOf(list)), "0600");

    ASSERT_EQ(::chmod(QFile::encodeName(list).constData(), 0664), 0);
    env.writeFile(QStringLiteral("inst/rassen.dat"), "Holstein-Schwarzbunt\r\n");
    runTool(app, {QStringLiteral("deadlines")});
    EXPECT_EQ(octal(modeOf(list)), "0600");
    EXPECT_EQ(env.readFile(QStringLiteral("inst/DATEN/BETRIEBE.DAT")), content);

    // Closed, not opened: an owner who took his own write right keeps it so.
    ASSERT_EQ(::chmod(QFile::encodeName(list).constData(), 0444), 0);
    prepareFarmList(data);
    EXPECT_EQ(octal(modeOf(list)), "0400");
}

// A file that holds PINs is written for its owner only, whatever the file it replaces allowed.
TEST(FileModes, AFileWithPinsIsTheOwnersOnly)
{
    const struct {
        mode_t before; // 0: no file yet
        mode_t after;
    } cases[] = {{0, 0600}, {0644, 0600}, {0666, 0600}, {0600, 0600}, {0400, 0400}};
    for (const auto &c : cases) {
        SCOPED_TRACE("before " + octal(c.before));
        TestEnv env;
        const QString path = env.path(QStringLiteral("BETRIEBE.DAT"));
        if (c.before != 0) {
            env.writeFile(QStringLiteral("BETRIEBE.DAT"), "alt");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
        }
        const Umask umask(022);
        durable::replaceFile(path, "neu", durable::Access::privateFile());
        EXPECT_EQ(octal(modeOf(path)), octal(c.after));
        EXPECT_EQ(env.readFile(QStringLiteral("BETRIEBE.DAT")), "neu");
    }
}
