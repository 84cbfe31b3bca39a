// The medium as the build lays it out (the install rules of component "medium"), installed
// unattended by its own Install program into a temporary folder and system root.
#include "exchange/registerclient.h"
#include "installer/programgroup.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using bovalo::test::TestEnv;

namespace
{

// status is the exit code only if the program ended normally; -1 stands for a failed start, a
// timeout or a crash.
struct ProcessResult {
    int status = -1;
    QString output;
};

// Runs a program to its end and collects its output. Arguments go over as a list without a shell,
// so spaces in paths need no quoting. A program still running at the timeout is killed when
// process is destroyed on return.
ProcessResult runProgram(const QString &program, const QStringList &arguments, const QString &folder,
                         int timeoutMs = 120000)
{
    QProcess process;
    // Error output is merged in, so the assertions can print it when a run fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // This is also false if the program could not be started; errorString tells the cases apart.
    if (!process.waitForFinished(timeoutMs))
        return {-1, QString::fromLocal8Bit(process.readAll()) + process.errorString()};
    // exitCode means nothing after a crash, so it is used for a normal exit only.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

} // namespace

TEST(Medium, InstallsUnattendedIntoAFreshFolderAndTheProgramStartsThere)
{
    TestEnv env;
    const QString medium = env.path("medium");
    // "cmake --install" copies what is already built and builds nothing itself, so the build has
    // to be complete before this test runs.
    ProcessResult laidOut =
        runProgram(QStringLiteral(CMAKE_COMMAND),
                   {"--install", BOVALO_BINARY_DIR, "--component", "medium", "--prefix", medium}, env.path());
    // Everything below needs the medium, so the test stops here if laying it out failed.
    ASSERT_EQ(laidOut.status, 0) << laidOut.output.toStdString();
    for (const char *item :
         {"Install", "Bovalo/bovalo", "Bovalo/bovalo-tool", "Bovalo/rassen.dat", "Bovalo/laender.dat",
          "Bovalo/namen.dat", "Bovalo/Hilfe/index.html", "Bovalo/Hilfe/kontext2.html",
          "Bovalo/Hilfe/kontext3.html", "Bovalo/Hilfe/hilfe.css", "Bovalo/Hilfe/erster-start.html",
          "Bovalo/Hilfe/meldungen.html", "Übungsregister/Client/HitBatch/hitbatch-complete.jar",
          "Übungsregister/Client/register/farms.txt", "Übungsregister/Client/register/animals.txt",
          "Übungsregister/Client/register/movements.txt", "Jre/jre-setup", "Inst/winhset"})
        EXPECT_TRUE(QFileInfo::exists(medium + "/" + item)) << item;
    // Only the folder is required; it may be empty.
    EXPECT_TRUE(QFileInfo(medium + "/WinSys").isDir());
    // The program tree holds the folder of the register's client, but no client: the substitute
    // lies apart, as the training register.
    EXPECT_TRUE(QFileInfo(medium + "/Bovalo/Client/HitBatch").isDir());
    EXPECT_TRUE(QDir(medium + "/Bovalo/Client").entryList({"*.jar"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(medium + "/Bovalo/Client/HitBatch").isEmpty());
    EXPECT_TRUE(bovalo::isTrainingArchive(medium + "/Übungsregister/Client/HitBatch/hitbatch-complete.jar"));

    const QString target = env.path("Programme");
    // The target folder does not exist yet, so the installer has to create it.
    ProcessResult installed = runProgram(medium + "/Install", {"--silent", "--dir", target}, env.path());
    EXPECT_EQ(installed.status, 0) << installed.output.toStdString();
    EXPECT_TRUE(installed.output.contains("Programm erfolgreich kopiert !"))
        << installed.output.toStdString();
    const QString program = target + "/Bovalo";
    EXPECT_TRUE(QFileInfo(program + "/bovalo").isExecutable());
    // Follows from the empty HitBatch folder on the medium: installing must not bring in the
    // training client from its separate folder.
    EXPECT_EQ(bovalo::registerClient(program + "/", program + "/Client/HitBatch"),
              bovalo::RegisterClient::Missing);
    // The copy keeps the modification time of the file on the medium.
    EXPECT_EQ(QFileInfo(program + "/bovalo").lastModified(),
              QFileInfo(medium + "/Bovalo/bovalo").lastModified());
    EXPECT_TRUE(env.readFile("system/BVINST.LOG").endsWith("Installation Beendet\n"));

    // The group helper made the menu entries of the targets that exist.
    const QString applications = env.systemRoot() + "/share/applications";
    const QString entry = QString::fromUtf8(env.readFile("system/share/applications/bovalo.desktop"));
    // The leading line break pins Exec to the start of a line. The path is compared unescaped,
    // which works as long as the temporary folder has no characters that Exec escapes.
    EXPECT_TRUE(entry.contains("\nExec=\"" + program + "/bovalo\"\nPath=" + program + "\n"))
        << entry.toStdString();
    EXPECT_TRUE(QFileInfo::exists(applications + "/bovalo-bovalo-hilfe.desktop"));
    EXPECT_FALSE(QFileInfo::exists(applications + "/bovalo-instantupdate.desktop"));
    EXPECT_TRUE(QFileInfo::exists(env.systemRoot() + "/share/icons/hicolor/scalable/apps/bovalo.svg"));

    // The installed tool reads the installed reference list.
    ProcessResult dump = runProgram(program + "/bovalo-tool", {"dump", "namen.dat"}, program);
    EXPECT_EQ(dump.status, 0) << dump.output.toStdString();
    // A successful exit alone would also fit an empty dump, so more than ten lines are asked for.
    EXPECT_GT(dump.output.count('\n'), 10);

    // The installed program starts in its folder: it makes its data folder and records itself.
    QProcess bovalo;
    bovalo.setWorkingDirectory(program);
    bovalo.start(program + "/bovalo", {});
    ASSERT_TRUE(bovalo.waitForStarted());
    // The wait ends as soon as the folder appears; 60 seconds is only the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(program + "/DATEN").isDir(); }, 60000));
    // Catches a program that makes its folder and then exits; its output is shown in that case.
    EXPECT_EQ(bovalo.state(), QProcess::Running) << bovalo.readAll().toStdString();
    // The program would keep running, so it is killed, and waitForFinished collects it before env
    // and the folders in use go out of scope.
    bovalo.kill();
    bovalo.waitForFinished();
}
