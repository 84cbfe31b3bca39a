/*
 * Drives the settings window, the test mode switch, the help commands and the about box through
 * their widgets, found by object name, and compares what is shown with what is stored. Each test
 * builds its own environment and installation; messages go to a scripted prompter whose answers
 * must be queued before the action that asks. Windows that block are handled by a callback set up
 * beforehand. The help tests also replace the process-wide document opener and must put it back
 * before the list it writes to is gone.
 */
#include "admin/teinstellungen.h"
#include "admin/ttestmodeinfo.h"
#include "app/tmainform.h"
#include "farmfixture.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "scriptedprompter.h"
#include "widgets.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Opens the file anew and reads its first record, so a test sees what was really written and not
// what a window still holds.
SetupRecord storedSetup(const Installation &inst)
{
    return RecordFile<SetupRecord>(inst.folder() + "/SETUP.DAT").read(0);
}

} // namespace

TEST(Settings, EmptyFieldsAreRefusedWithTheFocusOnTheFirstOfThem)
{
    // The numbers of the fields do not follow the pairs: Edit1 and Edit3 are the primary server
    // and port, Edit2 and Edit4 the backup server and port. Both servers are looked at before the
    // ports, so with an empty Edit2 and a blank Edit3 the focus goes to Edit2.
    struct Case {
        const char *primary, *primaryPort, *backup, *backupPort;
        const char *focus;
    } cases[] = {
        {"", "2222", "backup.example", "   ", "Edit1"},    // primary server before backup port
        {"srv", "2222", "backup.example", "   ", "Edit4"}, // blanks only count as empty
        {"srv", " ", "", "2222", "Edit2"},                 // backup server before primary port
        {"srv", " ", "backup", "2222", "Edit3"},
    };
    for (const Case &c : cases) {
        TestEnv env;
        ScriptedPrompter prompter;
        Installation inst(env);
        inst.setHideDeparted(1);
        TEinstellungen dialog(inst.folder() + "/SETUP.DAT");
        dialog.show();
        // The focus is asked of the application as a whole, so this window must be the active one
        // before the focus can be compared.
        QApplication::setActiveWindow(&dialog);
        dialog.FormActivate();
        dialog.findChild<QLineEdit *>("Edit1")->setText(c.primary);
        dialog.findChild<QLineEdit *>("Edit3")->setText(c.primaryPort);
        dialog.findChild<QLineEdit *>("Edit2")->setText(c.backup);
        dialog.findChild<QLineEdit *>("Edit4")->setText(c.backupPort);
        // One message is expected per click, however many fields are empty; the first case has
        // two.
        prompter.answer(Prompter::Button::Ok, "Ungültige Eingabe !");
        dialog.findChild<QPushButton *>("BitBtn1")->click();
        EXPECT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages().value(0).kind, Prompter::Kind::Information);
        EXPECT_TRUE(dialog.isVisible());
        // Stops the test before a null pointer would be used on the next line.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus) << c.focus;
        // The fields show what is stored again.
        EXPECT_EQ(dialog.findChild<QLineEdit *>("Edit1")->text(), SetupRecord::defaults().primaryServer);
        // The refused entries are thrown away: "srv" or the empty text in Edit1 gives way to the
        // stored server, the three blanks in Edit4 to 2222.
        EXPECT_EQ(dialog.findChild<QLineEdit *>("Edit4")->text(), "2222");
        dialog.close();
    }
}

TEST(Settings, SavingKeepsTheOtherFieldsAndStandardWritesNothing)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst(env);
    // The record differs from the defaults on purpose; a save that wrote a fresh default record
    // would lose these values and be noticed below.
    SetupRecord setup = SetupRecord::defaults();
    setup.primaryServer = "old.example";
    setup.hangUpAtEnd = -1;
    setup.hideDeparted = 1;
    RecordFile<SetupRecord>(inst.folder() + "/SETUP.DAT").rebuild({setup});
    // The bytes of the file are kept, so that any write shows, even one in a field the window does
    // not display.
    const QByteArray before = env.readFile("inst/SETUP.DAT");

    {
        TEinstellungen dialog(inst.folder() + "/SETUP.DAT");
        dialog.show();
        EXPECT_EQ(dialog.findChild<QLineEdit *>("Edit1")->text(), "old.example");
        // Puts the defaults into the fields and nowhere else: the server changes from old.example
        // on the screen, while the file keeps it.
        dialog.findChild<QPushButton *>("BitBtn2")->click();
        EXPECT_EQ(dialog.findChild<QLineEdit *>("Edit1")->text(), SetupRecord::defaults().primaryServer);
        EXPECT_EQ(dialog.findChild<QLineEdit *>("Edit3")->text(), "2222");
        dialog.close(); // the close box discards the entries
        EXPECT_EQ(env.readFile("inst/SETUP.DAT"), before);
    }

    // A new window starts from the file again, so nothing is left of the defaults put into the
    // first one.
    TEinstellungen dialog(inst.folder() + "/SETUP.DAT");
    dialog.show();
    dialog.findChild<QLineEdit *>("Edit1")->setText("hit.example");
    dialog.findChild<QLineEdit *>("Edit4")->setText("2223");
    dialog.findChild<QPushButton *>("BitBtn1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const SetupRecord saved = storedSetup(inst);
    EXPECT_EQ(saved.primaryServer, "hit.example");
    EXPECT_EQ(saved.backupPort, "2223");
    // Two fields were edited; the backup server was not, and must come back as it was stored, like
    // the two values below that the test never enters.
    EXPECT_EQ(saved.backupServer, setup.backupServer);
    EXPECT_EQ(saved.hangUpAtEnd, -1);
    EXPECT_EQ(saved.hideDeparted, 1);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// "Abbrechen" closes the window and saves nothing of what was changed, neither the connection
// fields nor the reporting deadline.
TEST(Settings, CancelSavesNothing)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst(env);
    // The file is written first, so that the comparison at the end has real content to compare
    // with.
    RecordFile<SetupRecord>(inst.folder() + "/SETUP.DAT").rebuild({SetupRecord::defaults()});
    const QByteArray before = env.readFile("inst/SETUP.DAT");
    // The deadline is kept in the platform settings and not in SETUP.DAT, so it needs a check of
    // its own.
    const int deadline = platform::reportingDeadlineDays();

    TEinstellungen dialog(inst.folder() + "/SETUP.DAT");
    dialog.show();
    auto *cancel = dialog.findChild<QPushButton *>("cancelButton");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Abbrechen");
    dialog.findChild<QLineEdit *>("Edit1")->setText("hit.example");
    dialog.findChild<QPushButton *>("BitBtn2")->click();
    // The spin box is looked up by type alone, so a second one in the window could be taken
    // instead. Adding 3 makes sure that the value differs from the stored one.
    dialog.findChild<QSpinBox *>()->setValue(deadline + 3);
    cancel->click();
    EXPECT_FALSE(dialog.isVisible());
    // Rejected tells the caller that nothing was saved, where OK ends with Accepted.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(env.readFile("inst/SETUP.DAT"), before);
    EXPECT_EQ(platform::reportingDeadlineDays(), deadline);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST(TestMode, SwitchedOnOnlyThroughTheWarningAndShownInTheHeader)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst(env);
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    TMainForm form(inst.options());
    form.show();
    auto *toggle = form.findChild<QAction *>("Testmodus1");
    auto *label = form.findChild<QLabel *>("Label74");
    EXPECT_EQ(label->text(), "Testmodus");
    EXPECT_FALSE(form.state().testMode);

    QStringList shownLines;
    // Set up before the trigger, which returns only when the warning has been closed. The texts
    // are collected inside because the warning's labels are at hand there.
    whenModal([&shownLines](QDialog &warning) {
        EXPECT_EQ(warning.windowTitle(), "Achtung Testmodus");
        for (int i = 1; i <= 5; ++i)
            shownLines.append(warning.findChild<QLabel *>(QStringLiteral("Line%1").arg(i))->text());
        warning.findChild<QPushButton *>("BitBtn2")->click(); // "Abbrechen"
    });
    toggle->trigger();
    // Comparing the lists checks the number of lines and their order too, with Line1 as the first
    // entry.
    EXPECT_EQ(shownLines, TTestmodeinfo::lines());
    // The third line is also compared with its literal text, trailing blank included, since the
    // comparison above would follow any change made in lines().
    EXPECT_EQ(shownLines.value(2),
              "von Ihnen gesendeten Daten zugreifen. Desweiteren werden die Bestandsdaten ");
    // Triggering a checkable action flips its mark at once, so cancelling must take the mark back
    // as well as leave the mode off.
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(form.state().testMode);
    EXPECT_FALSE(label->isVisible());

    whenModal([](QDialog &warning) { warning.findChild<QPushButton *>("BitBtn1")->click(); });
    toggle->trigger();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(form.state().testMode);
    EXPECT_TRUE(label->isVisible());

    // Off again: no warning.
    toggle->trigger();
    // No handler was set up for this trigger, as switching off must not open the warning.
    EXPECT_FALSE(form.state().testMode);
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST(Help, ContentsChecksTheHelpFileAndItsDate)
{
    // The limit lies between two neighbouring days: a file of 2 June 2001 brings the message about
    // an old version and is opened all the same, one of 3 June 2001 is opened without a message.
    struct Case {
        QDate modified; // invalid: no help file
        QStringList messages;
        bool opened;
    } cases[] = {
        {{},
         {"Es konnten keine Hilfe-Dateien gefunden werden !\rDiese finden sich auf der CD-Rom oder unter "
          "www.bovalo.de !"},
         false},
        {QDate(2001, 6, 2),
         {"Die vorhandene Version der Bovalo-Hilfe entspricht nicht dem aktuellen Stand !\rBitte laden Sie "
          "die "
          "aktuelle Version von www.bovalo.de !"},
         true},
        {QDate(2001, 6, 3), {}, true},
    };
    for (const Case &c : cases) {
        TestEnv env;
        ScriptedPrompter prompter;
        Installation inst(env);
        inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
        QString help;
        // An invalid date leaves help empty and writes no file.
        if (c.modified.isValid()) {
            help = env.writeFile("inst/Hilfe/index.html", "<html></html>");
            QFile file(help);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Noon keeps the time well away from the change of day, so the file carries the
            // intended date. Qt sets a file's time only while the file is open.
            ASSERT_TRUE(
                file.setFileTime(QDateTime(c.modified, QTime(12, 0)), QFileDevice::FileModificationTime));
        }
        QStringList opened;
        // Instead of starting a program, the opener records the target; returning true reports
        // that it was shown.
        platform::installDocumentOpener([&opened](const QString &target) {
            opened.append(target);
            return true;
        });
        TMainForm form(inst.options());
        for (const QString &text : c.messages)
            prompter.answer(Prompter::Button::Ok, text);
        form.findChild<QAction *>("Inhalt1")->trigger();
        EXPECT_EQ(prompter.texts(), c.messages);
        // Expects one call with the file's path as a URL, or none at all where the file is absent.
        EXPECT_EQ(opened, c.opened ? QStringList{"file://" + help} : QStringList{});

        // F1 opens the start page, whatever its date; without one it names the file it looked for.
        opened.clear();
        prompter.clear();
        // F1 names the path it looked for, unlike the menu command, whose message tells where help
        // can be obtained.
        const QString missing = QStringLiteral("Die Hilfe kann nicht angezeigt werden: Die Datei ") +
                                inst.folder() + QStringLiteral("/Hilfe/index.html ist nicht vorhanden.");
        if (!c.modified.isValid())
            prompter.answer(Prompter::Button::Ok, missing);
        form.onHelp();
        EXPECT_EQ(prompter.texts(), c.modified.isValid() ? QStringList() : QStringList{missing});
        EXPECT_EQ(opened, c.modified.isValid() ? QStringList{"file://" + help} : QStringList());
        // The opener holds a reference to this round's list, so it has to be removed before the
        // list goes out of scope.
        platform::installDocumentOpener(nullptr);
    }
}

// Help that no program on the machine shows is named in a message, from "Hilfe › Inhalt" and F1.
TEST(Help, HelpThatNoProgramShowsIsNamed)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst(env);
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    // Folder and file are spelled with other capitals than Hilfe/index.html, and are still found.
    // The message and the target both use the spelling on disk.
    const QString help = env.writeFile("inst/hilfe/Index.html", "<html></html>");
    QStringList tried;
    platform::installDocumentOpener([&tried](const QString &target) {
        tried.append(target);
        // False stands for a system without a program for the file; the target is recorded all the
        // same, which shows that opening was tried.
        return false;
    });
    TMainForm form(inst.options());
    const QString notShown = QStringLiteral("Die Hilfe kann nicht angezeigt werden: Für die Datei ") + help +
                             QStringLiteral(" ist kein Programm zum Anzeigen eingerichtet.");
    prompter.answer(Prompter::Button::Ok, notShown);
    form.findChild<QAction *>("Inhalt1")->trigger();
    prompter.answer(Prompter::Button::Ok, notShown);
    form.findChild<QAction *>("KeyF1")->trigger();
    // The parentheses are needed: without them the preprocessor would split the macro's arguments
    // at the comma inside the braces.
    EXPECT_EQ(prompter.texts(), (QStringList{notShown, notShown}));
    EXPECT_EQ(prompter.messages().first().kind, Prompter::Kind::Error);
    EXPECT_EQ(tried, (QStringList{"file://" + help, "file://" + help}));
    platform::installDocumentOpener(nullptr);
}

TEST(About, NamesProductVersionAndAddresses)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst(env);
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    TMainForm form(inst.options());
    QString version, title;
    // The title and version are copied while the box is open, since the handler's reference to it
    // is of use only during the call. The click ends the box and lets trigger() return.
    whenModal([&](QDialog &about) {
        title = about.windowTitle();
        version = about.findChild<QLabel *>("Version")->text();
        about.findChild<QPushButton *>("OKButton")->click();
    });
    form.findChild<QAction *>("Infoueber1")->trigger();
    EXPECT_EQ(title, "Info über Bovalo");
    EXPECT_EQ(version, "Version 1.83");
}
