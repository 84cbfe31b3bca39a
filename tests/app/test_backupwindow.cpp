// "Datensicherung": the farm's backups listed with date, cause and size, saved on demand and
// restored after a confirmation, from the main window's menu.

#include "admin/tdatensicherung.h"
#include "app/tmainform.h"
#include "common/clock.h"
#include "farmfixture.h"
#include "lockholder.h"
#include "scriptedprompter.h"
#include "store/farmbackup.h"
#include "widgets.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Each call of now() is one second later than the one before, starting at 09:00:00, so backups
// made in a row get different and predictable times. Every call counts: one more reading of the
// clock anywhere in between shifts all later times the tests expect.
class TickingClock : public Clock
{
public:
    QDate today() const override { return QDate(2026, 12, 15); }
    QDateTime now() const override { return QDateTime(today(), QTime(9, 0, 0)).addSecs(m_seconds++); }

private:
    mutable int m_seconds = 0;
};

// A farm with one birth in its outbox file, and a state that points to it. The members depend on
// their order, since inst writes into env.
struct BackupFarm {
    TestEnv env;
    Installation inst{env};
    AppState state;
    BackupFarm()
    {
        // Installed before any backup is made, so that the first one can get 09:00:00.
        Clock::install(std::make_unique<TickingClock>());
        inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
        inst.write(1, "GEBURT14.DAT", QList<GeburtRecord>{birth(0, "10.12.2026", "276000123456789")});
        state.appFolder = inst.folder();
        state.folderId = 1;
        state.farmNumber = "09 123 456 7890";
    }
    // The clock is shared by the whole process; a standing one is put back so that the next test
    // does not inherit the ticking.
    ~BackupFarm() { Clock::install(std::make_unique<FixedClock>(QDate(2026, 12, 15))); }
    QByteArray births() const { return env.readFile("inst/DATEN/1/GEBURT14.DAT"); }
};

QStringList rows(TDatensicherung &dialog)
{
    auto *list = dialog.findChild<QTreeWidget *>("BackupList");
    EXPECT_NE(list, nullptr);
    QStringList lines;
    // EXPECT_NE does not end the function, so the loop itself has to guard against a missing list;
    // the result is then empty.
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        lines << item->text(0) + " | " + item->text(1);
    }
    return lines;
}

// The current item is the backup that "RestoreButton" acts on. Rows count from the newest, which
// is row 0.
void choose(TDatensicherung &dialog, int row)
{
    auto *list = dialog.findChild<QTreeWidget *>("BackupList");
    list->setCurrentItem(list->topLevelItem(row));
}

// The click returns only after the slot has run, with all the boxes it shows, so their answers
// must be queued before. A missing button ends this helper, not the calling test.
void click(TDatensicherung &dialog, const char *name)
{
    auto *button = dialog.findChild<QPushButton *>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

} // namespace

TEST(BackupWindow, ListsSavesAndRestoresAfterTheConfirmation)
{
    BackupFarm farm;
    ScriptedPrompter prompter;
    // This backup holds one birth and the next one two, so the bytes of the file tell which state
    // a restore brought back.
    backupFarm(farm.state.appFolder, 1, BackupCause::Takeover); // 09:00:00
    const QByteArray beforeImport = farm.births();
    farm.inst.write(1, "GEBURT14.DAT",
                    QList<GeburtRecord>{birth(0, "10.12.2026", "276000123456789"),
                                        birth(0, "11.12.2026", "276000123456790")});
    backupFarm(farm.state.appFolder, 1, BackupCause::Import); // 09:00:01
    const QByteArray afterImport = farm.births();

    TDatensicherung dialog(farm.state);
    dialog.show();
    EXPECT_EQ(rows(dialog), QStringList({"15.12.2026 09:00:01 | Import",
                                         "15.12.2026 09:00:00 | Stand vor der Übernahme der Registerdaten"}));
    auto *list = dialog.findChild<QTreeWidget *>("BackupList");
    EXPECT_EQ(list->topLevelItem(0)->text(2), backupSizeText(dialog.backups().at(0).size));
    EXPECT_TRUE(list->topLevelItem(0)->text(2).endsWith(" KB"));

    click(dialog, "BackupButton");
    // The new backup takes the next second and goes to the top, which moves the one from before
    // the takeover from row 1 to row 2, where both restores below choose it.
    EXPECT_EQ(rows(dialog).value(0), "15.12.2026 09:00:02 | Manuelle Sicherung");

    // "Nein" changes nothing.
    choose(dialog, 2);
    const QString question =
        "Sollen die Daten des Betriebes auf den Stand vom 15.12.2026 09:00:00 (Stand vor der Übernahme der "
        "Registerdaten) zurückgesetzt werden?\nDer jetzige Stand wird vorher gesichert.";
    prompter.answer(Prompter::Button::No, question);
    click(dialog, "RestoreButton");
    EXPECT_EQ(farm.births(), afterImport);
    EXPECT_FALSE(dialog.restored());
    // Still three: after "Nein" no backup of the present state is made either, and no second is
    // used up.
    EXPECT_EQ(rows(dialog).size(), 3);

    // "Ja" restores, after saving the state of now.
    choose(dialog, 2);
    // Two boxes follow each other, the question and then the report of success, and the answers
    // are queued in that order.
    prompter.answer(Prompter::Button::Yes, question)
        .answer(Prompter::Button::Ok,
                "Die Daten des Betriebes wurden auf den Stand vom 15.12.2026 09:00:00 zurückgesetzt.");
    click(dialog, "RestoreButton");
    EXPECT_EQ(farm.births(), beforeImport);
    EXPECT_TRUE(dialog.restored());
    // The fourth backup, hence 09:00:03. It is made before the old data is put back, so this
    // restore can itself be undone.
    EXPECT_EQ(rows(dialog).value(0), "15.12.2026 09:00:03 | Vor Wiederherstellung");
    EXPECT_EQ(prompter.pending(), 0);
}

TEST(BackupWindow, ARestoreBesideAnotherWriterIsRefusedWithItsMessage)
{
    BackupFarm farm;
    ScriptedPrompter prompter;
    backupFarm(farm.state.appFolder, 1, BackupCause::Manual);
    // Emptied after the backup: if the restore went through in spite of the lock, the birth would
    // be back in the file.
    farm.inst.write(1, "GEBURT14.DAT", QList<GeburtRecord>{});
    TDatensicherung dialog(farm.state);
    dialog.show();
    // Taken only after the backup and the dialog are ready, so that the restore is the step that
    // meets the other writer.
    LockHolder holder(farm.state.appFolder);
    ASSERT_TRUE(holder.held());
    // Queued without texts; the messages are examined afterwards. The question still comes first,
    // and the refusal only after "Ja".
    prompter.answer(Prompter::Button::Yes);
    prompter.answer(Prompter::Button::Ok);
    click(dialog, "RestoreButton");
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(prompter.messages()[1].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages()[1].text.startsWith(otherWriterPrefix))
        << prompter.texts().join("|").toStdString();
    EXPECT_TRUE(farm.births().isEmpty());
    EXPECT_FALSE(dialog.restored());
    // The refused restore leaves no backup of the present state behind.
    EXPECT_EQ(rows(dialog).size(), 1);
}

TEST(BackupWindow, TheMainWindowShowsTheRestoredFarm)
{
    BackupFarm farm;
    ScriptedPrompter prompter;
    TMainForm form(farm.inst.options());
    ASSERT_FALSE(form.startupFailed());
    form.firstActivation();
    backupFarm(farm.state.appFolder, 1, BackupCause::Manual);
    farm.inst.write(1, "GEBURT14.DAT", QList<GeburtRecord>{});
    // The window must show no birth before the restore, otherwise the one counted at the end would
    // prove nothing.
    form.reloadFarm();
    EXPECT_TRUE(form.lists().messages(MessageKind::Birth, false).isEmpty());

    // Set up before the action is triggered, because trigger() does not return while the dialog is
    // open. The closing accept() is what lets the test go on.
    whenModal<TDatensicherung>([&prompter](TDatensicherung &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Datensicherung");
        prompter.answer(Prompter::Button::Yes).answer(Prompter::Button::Ok);
        click(dialog, "RestoreButton");
        dialog.accept();
    });
    QAction *action = form.findChild<QAction *>("Datensicherung1");
    ASSERT_NE(action, nullptr);
    action->trigger();
    // The test does not call reloadFarm() again, so the main window has to read the restored files
    // by itself once the dialog is closed.
    EXPECT_EQ(form.lists().messages(MessageKind::Birth, false).size(), 1);
    EXPECT_EQ(form.currentNode(), TreeNode::Ausgang);
}

namespace
{

// Stands still at a moment of any day, where TickingClock is bound to one date. Backups on
// different days need a new clock each.
class StandingClock : public Clock
{
public:
    explicit StandingClock(QDateTime moment) : m_moment(std::move(moment)) {}
    QDate today() const override { return m_moment.date(); }
    QDateTime now() const override { return m_moment; }

private:
    QDateTime m_moment;
};

} // namespace

// The window tells the rule of what is kept, and for each backup why it is kept, or that the next
// backup removes it.
TEST(BackupWindow, TellsWhatIsKeptAndWhy)
{
    BackupFarm farm;
    ScriptedPrompter prompter;
    int n = 0;
    // Seen from 15.12.2026 all three are older than 7 days, so the rule of one backup a week
    // applies. 26.11. lies in week 48, 02.12. and 03.12. both in week 49, where only the later one
    // is kept.
    for (const QDateTime &moment :
         {QDateTime(QDate(2026, 11, 26), QTime(10, 0)), QDateTime(QDate(2026, 12, 2), QTime(10, 0)),
          QDateTime(QDate(2026, 12, 3), QTime(10, 0))}) {
        Clock::install(std::make_unique<StandingClock>(moment));
        // The files hold one, two and three births in turn, so no two backups have the same
        // content.
        farm.inst.write(1, "GEBURT14.DAT",
                        QList<GeburtRecord>(++n, birth(0, "10.12.2026", "276000123456789")));
        backupFarm(farm.state.appFolder, 1, BackupCause::Import);
    }
    // Moved on only after the backups are made; the dialog judges their age from this moment.
    Clock::install(std::make_unique<StandingClock>(QDateTime(QDate(2026, 12, 15), QTime(8, 0))));

    TDatensicherung dialog(farm.state);
    dialog.show();
    auto *rule = dialog.findChild<QLabel *>("KeepingRule");
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->text(), keepingRuleText("09 123 456 7890"));
    // The comparison above takes its text from the program itself; this literal notices when the
    // wording of the rule changes.
    EXPECT_TRUE(
        rule->text().contains("alle Sicherungen der letzten 7 Tage, davor für 12 Wochen die letzte jeder "
                              "Woche und bis zu einem Jahr zurück die letzte jedes Monats"))
        << rule->text().toStdString();
    auto *list = dialog.findChild<QTreeWidget *>("BackupList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->headerItem()->text(3), "Aufbewahrt");
    // Being the newest is named before any other reason: this backup of 03.12. is also the last of
    // week 49, which the list says only once a newer one exists.
    EXPECT_EQ(list->topLevelItem(0)->text(3), "neueste Sicherung");
    EXPECT_EQ(list->topLevelItem(1)->text(3), "wird mit der nächsten Sicherung entfernt");
    EXPECT_EQ(list->topLevelItem(2)->text(3), "letzte der Woche 48/2026");

    // "Jetzt sichern" removes it, as the list said.
    click(dialog, "BackupButton");
    // Three again: the manual backup is added and the one of 02.12. is removed.
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Manuelle Sicherung");
    EXPECT_EQ(list->topLevelItem(0)->text(3), "neueste Sicherung");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "03.12.2026 10:00:00");
    EXPECT_EQ(list->topLevelItem(1)->text(3), "letzte der Woche 49/2026");
    EXPECT_EQ(list->topLevelItem(2)->text(3), "letzte der Woche 48/2026");
    EXPECT_EQ(prompter.pending(), 0);
}

// A backup carried off to a stick brings the farm back when the disk with the farm's own backups is
// lost; a file that is no backup, or a stick that is not there, is named and changes nothing.
TEST(BackupWindow, ACopyElsewhereRestoresTheFarmWhenItsOwnBackupsAreGone)
{
    BackupFarm farm;
    ScriptedPrompter prompter;
    backupFarm(farm.state.appFolder, 1, BackupCause::Takeover); // 09:00:00
    const QByteArray saved = farm.births();
    const QString stick = farm.env.path("stick");
    QDir().mkpath(stick);

    TDatensicherung dialog(farm.state);
    dialog.show();
    QStringList offered;
    // Stands in for the folder dialog. The start folder is noted before the count is looked at, so
    // the first call sees a size of 1 and returns a folder that does not exist, and later calls
    // return the stick.
    dialog.chooseCopyFolder = [&](const QString &start) {
        offered << start;
        return offered.size() == 1 ? farm.env.path("nicht-eingesteckt") : stick;
    };
    prompter.answer(Prompter::Button::Ok);
    click(dialog, "CopyButton");
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith("Der Ordner "))
        << prompter.texts().join("|").toStdString();

    // The name is made of the farm number without its spaces and the time of the backup, not the
    // time of copying.
    const QString copy = stick + "/Bovalo_091234567890_2026-12-15_090000.zip";
    prompter.answer(Prompter::Button::Ok,
                    "Die Sicherung vom 15.12.2026 09:00:00 wurde nach " + copy + " kopiert.");
    click(dialog, "CopyButton");
    // A choice is remembered even when copying to it failed. value(1) gives an empty text instead
    // of crashing if the dialog never asked a second time.
    EXPECT_EQ(offered.value(1), farm.env.path("nicht-eingesteckt")) << "the last place is offered again";
    QFile original(dialog.backups().at(0).path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(farm.env.readFile("stick/Bovalo_091234567890_2026-12-15_090000.zip"), original.readAll());

    // The disk with the farm's backups is lost, and the farm changed since.
    ASSERT_TRUE(QDir(backupFolder(farm.state.appFolder, 1)).removeRecursively());
    // Two births now, so the present state differs from the saved one and a restore can be told
    // from no change.
    farm.inst.write(1, "GEBURT14.DAT",
                    QList<GeburtRecord>{birth(0, "10.12.2026", "276000123456789"),
                                        birth(0, "11.12.2026", "276000123456790")});
    const QByteArray changed = farm.births();

    // The ending is right and only the content is wrong, so the refusal can't come from the file
    // name.
    farm.env.writeFile("stick/notiz.zip", "keine Sicherung");
    dialog.chooseArchive = [&](const QString &) { return stick + "/notiz.zip"; };
    // One answer is enough: a file that is no backup is refused before the question about
    // restoring is asked.
    prompter.answer(Prompter::Button::Ok,
                    "Die Datei " + stick + "/notiz.zip ist keine Sicherung von Bovalo.");
    click(dialog, "RestoreFromFileButton");
    EXPECT_EQ(farm.births(), changed);

    dialog.chooseArchive = [&](const QString &start) {
        // The search starts where the last copy was put and the last file was chosen.
        EXPECT_EQ(start, stick);
        return copy;
    };
    // The question names the cause as well as the time, though the file name carries only the
    // time.
    prompter
        .answer(
            Prompter::Button::Yes,
            "Sollen die Daten des Betriebes auf den Stand vom 15.12.2026 09:00:00 (Stand vor der Übernahme "
            "der Registerdaten) zurückgesetzt werden?\nDer jetzige Stand wird vorher gesichert.")
        .answer(Prompter::Button::Ok,
                "Die Daten des Betriebes wurden auf den Stand vom 15.12.2026 09:00:00 zurückgesetzt.");
    click(dialog, "RestoreFromFileButton");
    EXPECT_EQ(farm.births(), saved);
    EXPECT_TRUE(dialog.restored());
    // Only the cause is compared, since the time depends on how often the clock was read before.
    // The row also shows that a backup can be made again after the whole backup folder was
    // removed.
    EXPECT_EQ(rows(dialog).value(0).section(" | ", 1), "Vor Wiederherstellung");
    EXPECT_EQ(prompter.pending(), 0);
}
