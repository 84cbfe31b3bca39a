// Scheduled sending on Linux: the systemd units as files (the program's and the package's), checked
// by systemd-analyze where it is installed, and switching the schedule on and off with a stand-in
// for systemctl; bovalo-tool schedule.

#include "platform/schedule.h"
#include "platform/settings.h"
#include "testenv.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// What syncServiceUnit must return for the folder "/home/bauer/Bovalo 50%/". The closing slash is
// dropped and the percent sign doubled, since systemd reads a single one as the start of a
// specifier. The program path is quoted, so it may contain spaces.
const QString expectedService =
    QStringLiteral("[Unit]\n"
                   "Description=Bovalo: Meldungen an HIT senden und Antworten empfangen (zeitgesteuert)\n"
                   "\n"
                   "[Service]\n"
                   "Type=oneshot\n"
                   "WorkingDirectory=/home/bauer/Bovalo 50%%\n"
                   "ExecStart=\"/opt/bovalo/bin/bovalo-tool\" sync --scheduled\n"
                   "TimeoutStartSec=3h\n");

// The time stands twice, in the description and in OnCalendar. Replacing "06:30" therefore changes
// both, while replacing "06:30:00" changes only the calendar line. Persistent=true lets systemd
// make up for a run missed while the machine was off.
const QString expectedTimer = QStringLiteral("[Unit]\n"
                                             "Description=Bovalo: täglicher Versand an HIT um 06:30 Uhr\n"
                                             "\n"
                                             "[Timer]\n"
                                             "OnCalendar=*-*-* 06:30:00\n"
                                             "Persistent=true\n"
                                             "Unit=bovalo-sync.service\n"
                                             "\n"
                                             "[Install]\n"
                                             "WantedBy=timers.target\n");

// A file that cannot be opened yields "(missing)", so a failed comparison shows that the file was
// absent instead of looking like an empty one.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(missing)");
}

// A stand-in for systemctl that notes its arguments and answers with the given status.
QString fakeSystemctl(const TestEnv &env, int status, const char *say = "")
{
    // The script appends its arguments to systemctl.log as one line per call, prints the given
    // text and exits with the given status. The text sits in single quotes inside the script and
    // must not contain one itself.
    const QString path = env.writeFile(
        "fake-systemctl", QByteArray("#!/bin/sh\necho \"$@\" >> \"") + env.path("systemctl.log").toUtf8() +
                              "\"\necho '" + say + "'\nexit " + QByteArray::number(status) + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BOVALO_SYSTEMCTL", path.toUtf8());
    return path;
}

// systemd's own check of unit files; empty when it has nothing to say.
QString verifyUnits(const QStringList &files)
{
    QProcess verify;
    // Warnings go to standard error, so both channels are read as one.
    verify.setProcessChannelMode(QProcess::MergedChannels);
    verify.start(QStringLiteral("systemd-analyze"), QStringList{QStringLiteral("verify")} + files);
    EXPECT_TRUE(verify.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(verify.readAll()).trimmed();
    // Text is returned even when the exit status is 0. Comparing the result with an empty string
    // thus demands both success and silence.
    return verify.exitCode() == 0 ? said : QStringLiteral("exit %1: %2").arg(verify.exitCode()).arg(said);
}

class Schedule : public ::testing::Test
{
protected:
    void TearDown() override { qunsetenv("BOVALO_SYSTEMCTL"); }
    QString unit(const char *name) const { return platform::userUnitFolder() + "/" + name; }
    TestEnv env;
};

} // namespace

TEST_F(Schedule, TheUnitsOfTheProgramAreTheTemplatesFilledIn)
{
    // The input ends in a slash and contains a percent sign, the two things the expected text
    // shows changed.
    EXPECT_EQ(platform::syncServiceUnit("/home/bauer/Bovalo 50%/", "/opt/bovalo/bin/bovalo-tool"),
              expectedService);
    EXPECT_EQ(platform::syncTimerUnit(QTime(6, 30)), expectedTimer);
    // Quotation marks within the program path are escaped with a backslash, as the path itself
    // stands in quotation marks.
    EXPECT_TRUE(platform::syncServiceUnit("/a", "/b/bovalo \"x\"")
                    .contains("ExecStart=\"/b/bovalo \\\"x\\\"\" sync"));
    EXPECT_EQ(platform::userUnitFolder(), env.systemRoot() + "/etc/systemd/user");
}

TEST_F(Schedule, SystemdTakesTheUnitsOfTheProgramAndOfThePackage)
{
    if (QStandardPaths::findExecutable("systemd-analyze").isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed (Debian package systemd)";
    // The program's units, for this test's tool (systemd checks that the program exists).
    const QString folder = env.path("units");
    QDir().mkpath(folder);
    env.writeFile("units/bovalo-sync.service",
                  platform::syncServiceUnit(env.path("inst"), QStringLiteral(BOVALO_TOOL_PATH)).toUtf8());
    env.writeFile("units/bovalo-sync.timer", platform::syncTimerUnit(QTime(23, 59)).toUtf8());
    // The timer names the service in its Unit line, so both files are checked in one call.
    EXPECT_EQ(verifyUnits({folder + "/bovalo-sync.timer", folder + "/bovalo-sync.service"}), QString());

    // The package's units: the user's ~/Bovalo, the tool in /usr/bin, 18:00.
    const QString service = readText(QStringLiteral(BOVALO_PACKAGE_UNITS) + "/bovalo-sync.service");
    const QString timer = readText(QStringLiteral(BOVALO_PACKAGE_UNITS) + "/bovalo-sync.timer");
    // The package cannot know the user, so it uses %h, which systemd replaces with the home
    // directory. The line breaks on both sides make the match cover the whole line.
    EXPECT_TRUE(service.contains("\nWorkingDirectory=%h/Bovalo\n")) << service.toStdString();
    EXPECT_TRUE(service.contains("\nExecStart=/usr/bin/bovalo-tool sync --scheduled\n"))
        << service.toStdString();
    // Apart from the time, the package's timer must equal the program's. The constant is copied
    // first because replace changes the string it is called on.
    EXPECT_EQ(timer, QString(expectedTimer).replace("06:30", "18:00"));
    // Checked with a tool that exists here in place of /usr/bin/bovalo-tool.
    env.writeFile(
        "package/bovalo-sync.service",
        QString(service).replace("/usr/bin/bovalo-tool", QStringLiteral(BOVALO_TOOL_PATH)).toUtf8());
    env.writeFile("package/bovalo-sync.timer", timer.toUtf8());
    EXPECT_EQ(verifyUnits({env.path("package/bovalo-sync.timer"), env.path("package/bovalo-sync.service")}),
              QString());

    // A time systemd cannot read is caught.
    env.writeFile("units/bovalo-sync.timer", QString(expectedTimer).replace("06:30:00", "25:30:00").toUtf8());
    // Shows that verifyUnits does report a problem, which gives the empty results above their
    // meaning: hour 25 lies outside 0 to 23.
    EXPECT_NE(verifyUnits({folder + "/bovalo-sync.timer"}), QString());
}

TEST_F(Schedule, SwitchedOnAndOffThroughSystemctl)
{
    fakeSystemctl(env, 0);
    // Before anything is written the schedule is off, and 18:00 is offered as the default time.
    EXPECT_FALSE(platform::scheduleState().on);
    EXPECT_EQ(platform::scheduleState().time, QTime(18, 0));

    // An empty string means success; otherwise the text describes the problem.
    EXPECT_EQ(platform::switchScheduleOn(env.path("inst"), "/opt/bovalo/bovalo-tool", QTime(6, 30)),
              QString());
    EXPECT_EQ(readText(unit("bovalo-sync.timer")), expectedTimer);
    EXPECT_EQ(readText(unit("bovalo-sync.service")),
              platform::syncServiceUnit(env.path("inst"), "/opt/bovalo/bovalo-tool"));
    EXPECT_TRUE(platform::scheduleState().on);
    EXPECT_EQ(platform::scheduleState().time, QTime(6, 30));
    // The reload comes first so that systemd knows the new files when the timer is enabled. The
    // timer is enabled, not the service, because the timer starts the service.
    EXPECT_EQ(env.readFile("systemctl.log"), "--user daemon-reload\n--user enable --now bovalo-sync.timer\n");

    EXPECT_EQ(platform::switchScheduleOff(), QString());
    EXPECT_FALSE(QFileInfo::exists(unit("bovalo-sync.timer")));
    EXPECT_FALSE(QFileInfo::exists(unit("bovalo-sync.service")));
    EXPECT_FALSE(platform::scheduleState().on);
    // The timer file is gone by now, so the time must have been remembered somewhere else.
    EXPECT_EQ(platform::scheduleState().time, QTime(6, 30)); // kept for the next time
    // The log grows over the whole test, so the two lines from switching on stand before the new
    // ones. Here the timer is disabled first and the reload follows.
    EXPECT_EQ(env.readFile("systemctl.log"),
              "--user daemon-reload\n--user enable --now bovalo-sync.timer\n"
              "--user disable --now bovalo-sync.timer\n--user daemon-reload\n");

    // Off again: nothing to ask systemd.
    EXPECT_EQ(platform::switchScheduleOff(), QString());
    EXPECT_TRUE(env.readFile("systemctl.log")
                    .endsWith("--user disable --now bovalo-sync.timer\n--user daemon-reload\n"));
}

TEST_F(Schedule, ASystemctlThatFailsIsReportedAndTheUnitsStay)
{
    fakeSystemctl(env, 1, "Failed to connect to bus: No medium found");
    // The units are written before systemd is asked, so a refusal leaves them in place. The
    // message says so and quotes what systemctl printed.
    const QString problem =
        platform::switchScheduleOn(env.path("inst"), "/opt/bovalo/bovalo-tool", QTime(7, 0));
    EXPECT_TRUE(problem.startsWith("Der Zeitplan ist eingetragen, aber systemd hat ihn nicht übernommen"))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains("Failed to connect to bus")) << problem.toStdString();
    EXPECT_TRUE(QFileInfo::exists(unit("bovalo-sync.timer")));
    // The state is still on although systemctl failed, so it does not hang on systemctl's success.
    EXPECT_TRUE(platform::scheduleState().on);
    EXPECT_FALSE(platform::switchScheduleOn(env.path("inst"), "/x", QTime()).isEmpty());
}

TEST_F(Schedule, TheToolSwitchesItAndSaysHowItStands)
{
    fakeSystemctl(env, 0);
    QDir().mkpath(env.path("inst/DATEN"));
    ToolRun run = runTool(env.path("inst"), {"schedule"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Zeitgesteuerter Versand: aus\n");

    // The steps below build on a schedule that is on, so failure stops the test.
    run = runTool(env.path("inst"), {"schedule", "on", "--time", "05:45"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "Zeitgesteuerter Versand: täglich um 05:45 Uhr\n");
    // The tool enters its own absolute path as the program to start, hence the absolute form of
    // the path in the expected unit.
    EXPECT_EQ(readText(unit("bovalo-sync.service")),
              platform::syncServiceUnit(env.path("inst"),
                                        QFileInfo(QStringLiteral(BOVALO_TOOL_PATH)).absoluteFilePath()));
    EXPECT_TRUE(readText(unit("bovalo-sync.timer")).contains("OnCalendar=*-*-* 05:45:00\n"));

    run = runTool(env.path("inst"), {"schedule", "on"});
    EXPECT_EQ(run.out, "Zeitgesteuerter Versand: täglich um 05:45 Uhr\n"); // the time chosen before

    run = runTool(env.path("inst"), {"schedule", "off"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Zeitgesteuerter Versand: aus\n");
    EXPECT_FALSE(QFileInfo::exists(unit("bovalo-sync.timer")));

    // Four kinds of wrong usage: a time past 23:59, an unknown word, a time given with off, and
    // --time without a value. They end with status 2, while a failing systemctl gives 1 further
    // down.
    for (const QStringList &wrong :
         {QStringList{"schedule", "on", "--time", "24:00"}, QStringList{"schedule", "maybe"},
          QStringList{"schedule", "off", "--time", "05:00"}, QStringList{"schedule", "on", "--time"}}) {
        run = runTool(env.path("inst"), wrong);
        EXPECT_EQ(run.exitCode, 2) << wrong.join(' ').toStdString();
    }
    fakeSystemctl(env, 1, "no bus");
    run = runTool(env.path("inst"), {"schedule", "on"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no bus")) << run.err.toStdString();
}

// The Debian package's install rules put the units where systemd looks for user units.
TEST_F(Schedule, ThePackageInstallsTheUnitsForEveryUser)
{
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // Runs only the package component of the install rules, with a prefix in the test's own
    // folder, so nothing is put into the system's /usr.
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {"--install", BOVALO_BINARY_DIR, "--component", "package", "--prefix", env.path("usr")});
    ASSERT_TRUE(install.waitForFinished(300000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    for (const char *name : {"bovalo-sync.service", "bovalo-sync.timer"}) {
        SCOPED_TRACE(name);
        const QString installed = readText(env.path("usr/lib/systemd/user/") + name);
        EXPECT_EQ(installed, readText(QStringLiteral(BOVALO_PACKAGE_UNITS) + "/" + name));
        // If both files were missing, readText would return "(missing)" twice and the comparison
        // above would hold. This line makes sure that real unit text was read.
        EXPECT_TRUE(installed.startsWith("[Unit]\n"));
    }
    // Off until switched on: the package enables nothing.
    EXPECT_FALSE(QFileInfo::exists(env.path("usr/lib/systemd/user/timers.target.wants")));
}
