// The main window's side of the reporting deadline: the status bar, the question at start and
// close, the setting in the settings window, and bovalo-tool deadlines.

#include "admin/teinstellungen.h"
#include "app/tmainform.h"
#include "farmfixture.h"
#include "platform/settings.h"
#include "scriptedprompter.h"
#include "toolrun.h"
#include "widgets.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Today is 15.12.2026: 08.12. lies seven days back (in time), 07.12. eight (late).
void lateFarm(Installation &inst)
{
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    inst.write(1, "GEBURT14.DAT",
               QList<GeburtRecord>{birth(0, "07.12.2026", "276000123456789", "276000123450001"),
                                   birth(0, "08.12.2026", "276000123456790", "276000123450001")});
    // Status 3, 14 days old: a message that ended in an error still counts as late, and it is the
    // oldest here.
    inst.write(1, "ABGANG14.DAT",
               QList<AbgangRecord>{movement<AbgangRecord>(3, "01.12.2026", "276000123450002")});
    // 44 days old but in the archive file with status 1, so it must not be counted; otherwise the
    // oldest date would be 01.11.
    inst.write(1, "ZUGANG15.DAT",
               QList<ZugangRecord>{movement<ZugangRecord>(1, "01.11.2026", "276000123450003")});
}

// An empty text means that nothing is late. A missing label gives one too, but is reported as a
// failure first.
QString statusText(TMainForm &form)
{
    auto *label = form.findChild<QLabel *>("lateMessagesLabel");
    EXPECT_NE(label, nullptr);
    return label ? label->text() : QString();
}

StartOptions reminding(const Installation &inst)
{
    StartOptions options = inst.options();
    options.remindOfLateMessages = true;
    return options;
}

// The whole text, given to the prompter together with the answer. It holds for lateFarm() with the
// deadline of 7 days: the birth of 07.12. and the departure of 01.12., the older of the two.
const QString twoLateQuestion = QStringLiteral(
    "2 Meldungen sind noch nicht an HIT gemeldet, obwohl ihr Ereignis mehr als 7 Tage "
    "zurückliegt (die älteste vom 01.12.2026).\nBewegungen sind innerhalb von 7 Tagen nach dem "
    "Ereignis zu melden. Sollen die Meldungen jetzt gesendet werden?");

} // namespace

TEST(LateMessages, TheStatusBarNamesThemAndFollowsTheSetting)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst(env);
    lateFarm(inst);
    TMainForm form(inst.options());
    ASSERT_FALSE(form.startupFailed());
    form.firstActivation();
    EXPECT_EQ(statusText(form), "2 Meldungen älter als 7 Tage, die älteste vom 01.12.2026");

    // The settings window changes the deadline; the status bar follows at once.
    whenModal([](QDialog &dialog) {
        auto *days = dialog.findChild<QSpinBox *>("deadlineDays");
        ASSERT_NE(days, nullptr);
        EXPECT_EQ(days->value(), 7);
        // With 10 days the birth, 8 days old, drops out and the departure, 14 days old, stays. One
        // message also changes the wording: singular, and no mention of an oldest.
        days->setValue(10);
        dialog.findChild<QPushButton *>("BitBtn1")->click();
    });
    // openSettings() runs the dialog modally and returns once it is closed, so the steps above had
    // to be registered beforehand.
    form.openSettings();
    EXPECT_EQ(platform::reportingDeadlineDays(), 10);
    EXPECT_EQ(statusText(form), "1 Meldung älter als 10 Tage, vom 01.12.2026");

    // A message sent away (here: deleted) leaves the bar.
    inst.write(1, "ABGANG14.DAT", QList<AbgangRecord>{});
    // The file was changed behind the window's back, so the bar follows only after a reload. The
    // births are 7 and 8 days old, within the 10 days now set, so nothing is left.
    form.reloadFarm();
    EXPECT_EQ(statusText(form), "");
}

TEST(LateMessages, TheSettingsWindowShowsTheStoredDeadlineAndStandardSetsSeven)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst(env);
    inst.setHideDeparted(0); // writes SETUP.DAT
    // A value other than the standard 7, so the field can only show 3 if it reads the setting.
    ASSERT_TRUE(platform::setReportingDeadlineDays(3));
    TEinstellungen dialog(inst.folder() + "/SETUP.DAT");
    dialog.show();
    auto *days = dialog.findChild<QSpinBox *>("deadlineDays");
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->value(), 3);
    // BitBtn2 puts the standard value into the field only; BitBtn1 stores it.
    dialog.findChild<QPushButton *>("BitBtn2")->click();
    EXPECT_EQ(days->value(), 7);
    EXPECT_EQ(platform::reportingDeadlineDays(), 3); // nothing saved before OK
    dialog.findChild<QPushButton *>("BitBtn1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(platform::reportingDeadlineDays(), 7);
}

TEST(LateMessages, StartAndCloseAskOnlyWhenSomethingIsLateAndLaterSendsNothing)
{
    struct Case {
        const char *name;
        bool late;
    } cases[] = {{"late messages", true}, {"everything in time", false}};
    for (const Case &c : cases) {
        TestEnv env;
        ScriptedPrompter prompter;
        Installation inst(env);
        if (c.late) {
            lateFarm(inst);
        } else {
            inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
            inst.write(1, "GEBURT14.DAT", QList<GeburtRecord>{birth(0, "08.12.2026", "276000123456790")});
        }
        // The messages as they were; the window adds the files a farm lacks, and its stock export.
        const QMap<QString, QByteArray> before = treeOf(inst.farmFolder(1));
        if (c.late)
            prompter.answer(Prompter::Button::Later, twoLateQuestion);
        TMainForm form(reminding(inst));
        ASSERT_FALSE(form.startupFailed());
        form.show();
        form.firstActivation();
        EXPECT_EQ(prompter.pending(), 0) << c.name;
        if (c.late) {
            ASSERT_EQ(prompter.messages().size(), 1);
            EXPECT_EQ(prompter.messages().first().buttons, Prompter::Buttons::SendNowLater);
            EXPECT_EQ(prompter.messages().first().kind, Prompter::Kind::Confirmation);
            prompter.answer(Prompter::Button::Later, twoLateQuestion);
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(form.close()) << c.name;
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(prompter.messages().size(), c.late ? 2 : 0) << c.name;
        // "Später" opened no send window and changed nothing.
        const QMap<QString, QByteArray> after = treeOf(inst.farmFolder(1));
        // Walks the files that existed before, so added files don't matter. value() gives an empty
        // array for a missing file, so the loss of a file with content fails as well.
        for (auto file = before.cbegin(); file != before.cend(); ++file)
            EXPECT_EQ(after.value(file.key()), file.value()) << c.name << " " << file.key().toStdString();
    }
}

// A trader's second farm with late messages is named at start, though the program opens the default
// farm, whose messages are in time; with late messages of its own, the question names both.
TEST(LateMessages, TheOtherFarmsOfTheInstallationAreNamed)
{
    for (const bool currentLate : {false, true}) {
        SCOPED_TRACE(currentLate);
        TestEnv env;
        ScriptedPrompter prompter;
        Installation inst(env);
        inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
        inst.addFarm("09 123 456 7891", "Händlerstall Lindenau", 2);
        // 01.12. is 14 days back and late, 14.12. one day and in time. The second farm's arrival
        // of 02.12., 13 days back, is late in both rounds.
        inst.write(
            1, "GEBURT14.DAT",
            QList<GeburtRecord>{birth(0, currentLate ? "01.12.2026" : "14.12.2026", "276000123456790")});
        inst.write(2, "ZUGANG14.DAT",
                   QList<ZugangRecord>{movement<ZugangRecord>(0, "02.12.2026", "276000123450002")});
        // Only late messages of the open farm bring the question with Later; if they belong to
        // another farm alone, the window just informs and offers Ok.
        prompter.answer(currentLate ? Prompter::Button::Later : Prompter::Button::Ok);
        TMainForm form(reminding(inst));
        ASSERT_FALSE(form.startupFailed());
        form.firstActivation();
        ASSERT_EQ(prompter.messages().size(), 1);
        const QString text = prompter.messages().first().text;
        EXPECT_EQ(prompter.messages().first().kind,
                  currentLate ? Prompter::Kind::Confirmation : Prompter::Kind::Information);
        EXPECT_TRUE(text.contains("Händlerstall Lindenau (09 123 456 7891): 1 Meldung"))
            << text.toStdString();
        EXPECT_EQ(text.contains("Hof Lindenau (09 123 456 7890)"), false) << text.toStdString();
        // hide() and not close(), since closing would ask again and no further answer is queued.
        form.hide();
    }
}

TEST(LateMessages, WithoutTheReminderTheWindowAsksNothing)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst(env);
    lateFarm(inst);
    // The same late farm as in the tests above, but with options that don't remind. No answer is
    // queued, as neither start nor close may ask.
    TMainForm form(inst.options());
    form.show();
    form.firstActivation();
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST(LateMessages, TheToolListsThemOldestFirst)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst(env);
    lateFarm(inst);
    inst.addFarm("05 766 012 3456", "Zweithof", 2);

    // Without --farm the first farm is listed. Each line gives kind, ear tag, date, age and state,
    // separated by tabs; status 3 appears as Fehler and status 0 as wird gesendet.
    ToolRun run = runTool(inst.folder(), {"deadlines"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "Abgang\tDE 01 234 50002\t01.12.2026\t14 Tage\tFehler\n"
                       "Geburt\tDE 01 234 56789\t07.12.2026\t8 Tage\twird gesendet\n"
                       "2 Meldungen älter als 7 Tage, die älteste vom 01.12.2026\n");

    run = runTool(inst.folder(), {"deadlines", "--days", "10"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Abgang\tDE 01 234 50002\t01.12.2026\t14 Tage\tFehler\n"
                       "1 Meldung älter als 10 Tage, vom 01.12.2026\n");

    // The installation's setting counts when --days is not given.
    ASSERT_TRUE(platform::setReportingDeadlineDays(20));
    run = runTool(inst.folder(), {"deadlines"});
    EXPECT_EQ(run.out, "Keine Meldung älter als 20 Tage\n");

    // The given --days takes precedence over the 20 stored above, and --farm picks the second
    // farm, which has no messages.
    run = runTool(inst.folder(), {"deadlines", "--farm", "05 766 012 3456", "--days", "1"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Keine Meldung älter als 1 Tag\n");

    // A missing value, zero, a word and a surplus argument are all usage errors: exit code 2 and
    // nothing on standard output, so a caller can't mistake it for a result.
    for (const QStringList &wrong :
         {QStringList{"deadlines", "--days"}, QStringList{"deadlines", "--days", "0"},
          QStringList{"deadlines", "--days", "x"}, QStringList{"deadlines", "extra"}}) {
        run = runTool(inst.folder(), wrong);
        EXPECT_EQ(run.exitCode, 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}
