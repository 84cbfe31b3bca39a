// The settings window switches the daily scheduled exchange on and off, with a stand-in for
// systemctl; the main window hands it the installation and the tool.

#include "admin/teinstellungen.h"
#include "app/tmainform.h"
#include "farmfixture.h"
#include "platform/schedule.h"
#include "scriptedprompter.h"
#include "widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Writes a shell script that adds its arguments as one line to systemctl.log, prints "kein Bus"
// and ends with the given status. A later call replaces the script but not the log, so a test can
// switch from success to failure and go on counting calls.
void fakeSystemctl(const TestEnv &env, int status)
{
    const QString path = env.writeFile(
        "fake-systemctl", QByteArray("#!/bin/sh\necho \"$@\" >> \"") + env.path("systemctl.log").toUtf8() +
                              "\"\necho 'kein Bus'\nexit " + QByteArray::number(status) + "\n");
    // Without the right to execute, the script could not be started.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BOVALO_SYSTEMCTL", path.toUtf8());
}

struct ScheduleEnv {
    TestEnv env;
    // Must stay below env: members are initialised in the order of their declaration, and the
    // installation is built from env.
    Installation inst{env};
    ScheduleEnv()
    {
        inst.setHideDeparted(0);
        fakeSystemctl(env, 0);
    }
    // The variable belongs to the whole process and would otherwise reach the tests that run
    // later.
    ~ScheduleEnv() { qunsetenv("BOVALO_SYSTEMCTL"); }
    QString timer() const { return platform::userUnitFolder() + "/bovalo-sync.timer"; }
};

} // namespace

// Three windows are opened one after the other on the same installation: the first switches the
// run on, the second changes nothing, the third switches it off. Each is built anew, so what it
// shows must come from what was stored.
TEST(ScheduleSettings, TheSettingsWindowSwitchesTheDailyRun)
{
    ScheduleEnv s;
    ScriptedPrompter prompter;
    {
        TEinstellungen dialog(s.inst.folder() + "/SETUP.DAT");
        dialog.setScheduleTarget(s.inst.folder(), "/opt/bovalo/bovalo-tool");
        dialog.show();
        auto *enabled = dialog.findChild<QCheckBox *>("scheduleEnabled");
        auto *time = dialog.findChild<QTimeEdit *>("scheduleTime");
        ASSERT_NE(enabled, nullptr);
        ASSERT_NE(time, nullptr);
        EXPECT_TRUE(enabled->isEnabled());
        EXPECT_FALSE(enabled->isChecked());
        // With no schedule stored, the window offers 18:00.
        EXPECT_EQ(time->time(), QTime(18, 0));
        enabled->setChecked(true);
        time->setTime(QTime(7, 15));
        dialog.findChild<QPushButton *>("BitBtn1")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(platform::scheduleState().on);
    EXPECT_EQ(platform::scheduleState().time, QTime(7, 15));
    QFile timer(s.timer());
    ASSERT_TRUE(timer.open(QIODevice::ReadOnly));
    // The chosen time 07:15 is written with seconds, as a daily calendar entry for the timer.
    EXPECT_TRUE(timer.readAll().contains("OnCalendar=*-*-* 07:15:00\n"));
    timer.close();
    // systemd has to read its unit files again before it can enable a timer that was just written,
    // so the order of the two calls is checked as well.
    EXPECT_EQ(s.env.readFile("systemctl.log"),
              "--user daemon-reload\n--user enable --now bovalo-sync.timer\n");

    {
        // Shown as stored; OK without a change asks systemd nothing.
        TEinstellungen dialog(s.inst.folder() + "/SETUP.DAT");
        dialog.setScheduleTarget(s.inst.folder(), "/opt/bovalo/bovalo-tool");
        dialog.show();
        EXPECT_TRUE(dialog.findChild<QCheckBox *>("scheduleEnabled")->isChecked());
        EXPECT_EQ(dialog.findChild<QTimeEdit *>("scheduleTime")->time(), QTime(7, 15));
        dialog.findChild<QPushButton *>("BitBtn1")->click();
        // The log still holds the two lines of the first window, so pressing OK here made no call.
        EXPECT_EQ(s.env.readFile("systemctl.log").count('\n'), 2);
        // Off, and a systemctl that fails is shown; the window closes, the units are gone.
        fakeSystemctl(s.env, 1);
    }
    {
        TEinstellungen dialog(s.inst.folder() + "/SETUP.DAT");
        dialog.setScheduleTarget(s.inst.folder(), "/opt/bovalo/bovalo-tool");
        dialog.show();
        dialog.findChild<QCheckBox *>("scheduleEnabled")->setChecked(false);
        // The answer has to be waiting before the click, because the message appears while the
        // click is being handled.
        prompter.answer(Prompter::Button::Ok);
        dialog.findChild<QPushButton *>("BitBtn1")->click();
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].kind, Prompter::Kind::Warning);
        // The message passes on what the failing command printed, here the script's "kein Bus".
        EXPECT_TRUE(prompter.messages()[0].text.contains("kein Bus"))
            << prompter.messages()[0].text.toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The units are removed even though systemctl failed, so the schedule counts as off.
    EXPECT_FALSE(platform::scheduleState().on);
    EXPECT_FALSE(QFileInfo::exists(s.timer()));
}

TEST(ScheduleSettings, WithoutAnInstallationTheScheduleCannotBeChanged)
{
    ScheduleEnv s;
    ScriptedPrompter prompter;
    TEinstellungen dialog(s.inst.folder() + "/SETUP.DAT");
    dialog.show();
    // This window was never given a schedule target, so the box is disabled and OK leaves
    // systemctl alone.
    EXPECT_FALSE(dialog.findChild<QCheckBox *>("scheduleEnabled")->isEnabled());
    dialog.findChild<QPushButton *>("BitBtn1")->click();
    EXPECT_TRUE(s.env.readFile("systemctl.log").isEmpty());
}

TEST(ScheduleSettings, TheMainWindowHandsOverItsInstallationAndTool)
{
    ScheduleEnv s;
    ScriptedPrompter prompter;
    s.inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    TMainForm form(s.inst.options());
    form.firstActivation();
    // Set up before openSettings(), which returns only after this handler has closed the window.
    whenModal<TEinstellungen>([](TEinstellungen &dialog) {
        dialog.findChild<QCheckBox *>("scheduleEnabled")->setChecked(true);
        dialog.findChild<QPushButton *>("BitBtn1")->click();
    });
    form.openSettings();
    QFile service(platform::userUnitFolder() + "/bovalo-sync.service");
    ASSERT_TRUE(service.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(service.readAll());
    EXPECT_TRUE(text.contains("WorkingDirectory=" + s.inst.folder() + "\n")) << text.toStdString();
    // The quotes keep a path with blanks together as one word in ExecStart. Both paths come from
    // the installation the main window was started with, not from the settings window.
    EXPECT_TRUE(text.contains("ExecStart=\"" + s.inst.folder() + "/bovalo-tool\" sync --scheduled\n"))
        << text.toStdString();
}
