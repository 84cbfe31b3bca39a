/*
 * Checks the parts of the installation one at a time, without a wizard: listing the program tree,
 * copying one file over another, writing and parsing setup.inf text, and turning a program group
 * into desktop entries. A SetupInf links the last two: setupInfText writes it, parseSetupInf
 * returns it and createGroupEntries takes it. The tests that touch files each build their own
 * TestEnv. Results are mostly compared exactly, including order and permissions, so a changed log
 * line or file format has to be changed here too.
 */
#include "installer/installation.h"
#include "installer/programgroup.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::installer;
using bovalo::test::TestEnv;

TEST(ProgramTreeWalk, ListsBreadthFirstAndEndsOnFoldersItCannotRead)
{
    TestEnv env;
    env.writeFile("medium/Bovalo/b/deep/x.txt", "x");
    env.writeFile("medium/Bovalo/A.txt", "a");
    env.writeFile("medium/Bovalo/c/y.txt", "y");
    QDir().mkpath(env.path("medium/Bovalo/empty"));
    // A link back up the tree is listed as a file, not walked into.
    QFile::link(env.path("medium/Bovalo"), env.path("medium/Bovalo/c/loop"));

    InstallLog log(env.path("log"));
    ProgramTree tree = Installation::walkProgramTree(env.path("medium"), log);
    EXPECT_TRUE(tree.complete);
    EXPECT_EQ(tree.folders, QStringList({"Bovalo", "Bovalo/b", "Bovalo/c", "Bovalo/empty", "Bovalo/b/deep"}));
    // Files come in the order their folders are read: Bovalo gives A.txt, Bovalo/b only the folder
    // deep, Bovalo/c gives loop and y.txt, and deep comes last with x.txt. Nothing below loop is
    // listed, so a link cannot make the walk endless.
    EXPECT_EQ(tree.files,
              QStringList({"Bovalo/A.txt", "Bovalo/c/loop", "Bovalo/c/y.txt", "Bovalo/b/deep/x.txt"}));
    // The log mixes both lists in reading order: deep is found while b is read, which puts it
    // before the files of c. The start folder is logged with 18, folders found below it with 19,
    // files with 20.
    EXPECT_EQ(log.lines(),
              QStringList({"18 V: Bovalo", "20 D: Bovalo/A.txt", "19 V: Bovalo/b", "19 V: Bovalo/c",
                           "19 V: Bovalo/empty", "19 V: Bovalo/b/deep", "20 D: Bovalo/c/loop",
                           "20 D: Bovalo/c/y.txt", "20 D: Bovalo/b/deep/x.txt"}));

    // A medium without the program folder: the folder is still listed, and the walk says so.
    InstallLog missingLog(env.path("log2"));
    tree = Installation::walkProgramTree(env.path("nothing"), missingLog);
    // The start folder is listed before it is read, so a non-empty folder list does not mean that
    // the walk succeeded; only complete tells that.
    EXPECT_FALSE(tree.complete);
    EXPECT_EQ(tree.folders, QStringList{"Bovalo"});
    EXPECT_TRUE(tree.files.isEmpty());
    EXPECT_EQ(missingLog.lines(), QStringList({"18 V: Bovalo", "Fehler beim Lesen von Verzeichnis Bovalo"}));
}

TEST(FileCopy, ReplacesTheDestinationKeepingDateAndPermissions)
{
    TestEnv env;
    const QString from = env.writeFile("from/program", "new program");
    // The source lacks write permission for its owner, so the copy has to end up read-only too,
    // which gives clearWriteProtection something to change.
    QFile::setPermissions(from, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const QDateTime date(QDate(2025, 11, 30), QTime(23, 59, 58));
    {
        QFile file(from);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
    }
    // The old content is longer than the new, so overwriting without truncating would leave a tail
    // behind.
    const QString to = env.writeFile("to/program", "old program, longer than the new one");
    QFile::setPermissions(to, QFile::ReadOwner);

    // An empty string means success; the failing copies below return a non-empty one.
    EXPECT_EQ(copyFileReplacing(from, to), QString());
    EXPECT_EQ(env.readFile("to/program"), "new program");
    EXPECT_EQ(QFileInfo(to).lastModified(), date);
    EXPECT_FALSE(QFile::permissions(to) & QFile::WriteOwner);
    EXPECT_EQ(clearWriteProtection(to), 0);
    // Only the owner's write permission is added, the others stay as copied. Qt reports the
    // current user's rights as separate User flags, which match the Owner flags because the test
    // owns the file.
    EXPECT_EQ(QFile::permissions(to), QFile::ReadOwner | QFile::ReadUser | QFile::WriteOwner |
                                          QFile::WriteUser | QFile::ExeOwner | QFile::ExeUser |
                                          QFile::ReadOther | QFile::ExeOther);
    // Hidden files are listed as well, so a temporary file left beside the destination would be
    // noticed.
    EXPECT_EQ(QDir(env.path("to")).entryList(QDir::Files | QDir::Hidden), QStringList{"program"});

    EXPECT_NE(copyFileReplacing(env.path("from/missing"), env.path("to/missing")), QString());
    // The source is a folder here, which has to fail like a missing file.
    EXPECT_NE(copyFileReplacing(env.path("from"), env.path("to/folder")), QString());
    EXPECT_FALSE(QFileInfo::exists(env.path("to/missing")));
    EXPECT_EQ(clearWriteProtection(env.path("to/missing")), ENOENT);
}

TEST(SetupInf, IsWrittenAndReadBack)
{
    const SetupInf group = bovaloGroup("/home/anna/Programme mit Leerzeichen");
    const QByteArray text = setupInfText(group);
    EXPECT_EQ(text, "[App]\nAppName=\"Bovalo\"\n[Group]\nName=Bovalo\n"
                    "Entry=Bovalo, /home/anna/Programme mit Leerzeichen/Bovalo/bovalo\n"
                    "Entry=Bovalo Hilfe, /home/anna/Programme mit Leerzeichen/Bovalo/Hilfe/index.html\n"
                    "Entry=InstantUpdate, /home/anna/Programme mit Leerzeichen/Bovalo/instup\n");
    // Only AppName is quoted in the text, and parsing takes the quotes off. Titles and targets may
    // contain spaces because the comma separates them.
    const SetupInf read = parseSetupInf(text);
    EXPECT_EQ(read.appName, "Bovalo");
    EXPECT_EQ(read.groupName, "Bovalo");
    ASSERT_EQ(read.entries.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.entries.at(i).title, group.entries.at(i).title);
        EXPECT_EQ(read.entries.at(i).target, group.entries.at(i).target);
    }
    // Windows line ends, other sections and lines without a comma are taken in their stride.
    const SetupInf windows =
        parseSetupInf("[App]\r\nAppName=\"X\"\r\n[Other]\r\nEntry=No, /not/this\r\n[GROUP]\r\nname=G\r\n"
                      "Entry=broken\r\nEntry=Eins, C:\\a\\b.exe\r\n");
    // Section and key match in any case, and the carriage return is cut from the value.
    EXPECT_EQ(windows.groupName, "G");
    // One of three Entry lines remains: the first belongs to [Other], and "broken" has no comma.
    ASSERT_EQ(windows.entries.size(), 1);
    EXPECT_EQ(windows.entries.at(0).title, "Eins");
    EXPECT_EQ(windows.entries.at(0).target, "C:\\a\\b.exe");
}

TEST(ProgramGroup, MakesMenuEntriesForTargetsThatExist)
{
    TestEnv env;
    const QString folder = env.path("Meine \"Programme\" $HOME 100%/Bovalo");
    const QString program = env.writeFile("Meine \"Programme\" $HOME 100%/Bovalo/bovalo", "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    env.writeFile("Meine \"Programme\" $HOME 100%/Bovalo/Hilfe/index.html", "<html></html>");

    // bovaloGroup appends "/Bovalo/..." itself, so it gets the parent of folder.
    const GroupResult result = createGroupEntries(bovaloGroup(QFileInfo(folder).absolutePath()), "<svg/>");
    const QString applications = env.systemRoot() + "/share/applications";
    EXPECT_EQ(result.created,
              QStringList({applications + "/bovalo.desktop", applications + "/bovalo-bovalo-hilfe.desktop"}));
    // No instup file was written above, so this entry has no target and lands in skipped.
    ASSERT_EQ(result.skipped.size(), 1);
    EXPECT_TRUE(result.skipped.first().startsWith("InstantUpdate, "));
    const QString icon = env.systemRoot() + "/share/icons/hicolor/scalable/apps/bovalo.svg";
    EXPECT_EQ(env.readFile("system/share/icons/hicolor/scalable/apps/bovalo.svg"), "<svg/>");

    // Two layers of escaping apply in Exec: a quote or dollar sign gets a backslash inside the
    // quoted argument, and that backslash is doubled for the desktop file's string value. A
    // percent sign is doubled because a single one starts a field code. Path below takes the
    // folder unescaped.
    const QString escapedFolder = env.path("Meine \\\\\"Programme\\\\\" \\\\$HOME 100%%/Bovalo");
    EXPECT_EQ(QString::fromUtf8(env.readFile("system/share/applications/bovalo.desktop")),
              "[Desktop Entry]\nType=Application\nName=Bovalo\nComment=Bovalo\n"
              "Exec=\"" +
                  escapedFolder + "/bovalo\"\nPath=" + folder + "\nIcon=" + icon +
                  "\nTerminal=false\nCategories=Office;\n");
    EXPECT_TRUE(QString::fromUtf8(env.readFile("system/share/applications/bovalo-bovalo-hilfe.desktop"))
                    .contains("\nExec=xdg-open \"" + escapedFolder + "/Hilfe/index.html\"\n"));

    // A target with a line break cannot be written into a menu entry.
    SetupInf broken{"Bovalo", "Bovalo", {{"Zweizeilig", program + "\nExec=evil"}}};
    EXPECT_TRUE(createGroupEntries(broken, "<svg/>").created.isEmpty());
}
