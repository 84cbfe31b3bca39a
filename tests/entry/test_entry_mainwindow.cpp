/*
 * Starts the entry commands from the main window, as menu actions, by editing a list row or for a
 * group of selected animals, and checks the files written and the list shown afterwards. A test
 * sets up farms and their files first, then starts the window, registers a handler for the dialog
 * it expects, and triggers the command. The handler fills the dialog and closes it while the
 * command is still running, so results can be compared directly after the trigger. The last test
 * holds the writer lock from outside to see which commands still open and what their OK does.
 */
#include "../app/farmfixture.h"
#include "app/tmainform.h"
#include "eartag/lomcoder.h"
#include "entryfixture.h"
#include "lockholder.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTreeView>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

using Button = Prompter::Button;

// The entry commands as the main window starts them: menu entries, double-click, group forms.
class EntryFromMainWindow : public ::testing::Test
{
protected:
    EntryFromMainWindow() : inst(env) {}

    // Farms and their files have to be in place before this call. firstActivation is called by
    // hand to run the step that follows the first showing of the window.
    std::unique_ptr<TMainForm> start()
    {
        auto form = std::make_unique<TMainForm>(inst.options());
        EXPECT_FALSE(form->startupFailed());
        form->firstActivation();
        return form;
    }

    // ASSERT_NE needs a function returning void and leaves just this helper, so the calling test
    // goes on after a missing action. The enabled state is checked because triggering a disabled
    // QAction does nothing, which would look like a command without effect.
    static void trigger(TMainForm &form, const char *action)
    {
        auto *entry = form.findChild<QAction *>(QLatin1String(action));
        ASSERT_NE(entry, nullptr) << action;
        EXPECT_TRUE(entry->isEnabled()) << action;
        entry->trigger();
    }

    // Counts the rows of the list beside the tree for the node that is currently selected.
    static int rows(TMainForm &form) { return form.findChild<QTreeView *>("ListView1")->model()->rowCount(); }

    // The order of these members matters: inst is built from env, so env must be constructed
    // before it and destroyed after it.
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst;
};

TEST_F(EntryFromMainWindow, NewMessagesAreWrittenAndTheirListIsShown)
{
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    auto form = start();
    // The handler is registered before the trigger, because the command does not return until the
    // dialog is closed. The date keeps its default.
    whenShown("TGeburt", [](QDialog &dialog) {
        typeInto(dialog, "MaskEdit1", "DE 01 234 56789");
        typeInto(dialog, "MaskEdit2", "DE 08 000 00001");
        choose(dialog, "ComboBox1", 0);
        choose(dialog, "ComboBox2", 0);
        click(dialog, "BitBtn1");
    });
    trigger(*form, "Geburt1");
    // After a successful save the window moves to the list of outgoing messages of that kind.
    EXPECT_EQ(form->currentNode(), TreeNode::AusgangGeburt);
    EXPECT_EQ(rows(*form), 1);
    ASSERT_EQ(inst.read<GeburtRecord>(1, "GEBURT14.DAT").size(), 1);
    // Row 0 of the breed box is stored as code "01".
    EXPECT_EQ(inst.read<GeburtRecord>(1, "GEBURT14.DAT")[0].RASSE, "01");

    whenShown("TVerendung", [](QDialog &dialog) {
        typeInto(dialog, "MaskEdit1", "DE 05 612 34567");
        click(dialog, "BitBtn1");
    });
    trigger(*form, "Verendung1");
    EXPECT_EQ(form->currentNode(), TreeNode::AusgangVerendung);
    EXPECT_EQ(rows(*form), 1);

    // Cancel: nothing written, the list stays.
    whenShown("TZugang", [](QDialog &dialog) { click(dialog, "BitBtn2"); });
    trigger(*form, "Zugang1");
    // A cancelled entry must not move the window to the arrivals list.
    EXPECT_EQ(form->currentNode(), TreeNode::AusgangVerendung);
    EXPECT_TRUE(inst.read<ZugangRecord>(1, "ZUGANG14.DAT").isEmpty());

    // A farm cannot record slaughters.
    prompter.answer(Button::Ok, "Als Landwirt können Sie keine Schlachtung melden");
    trigger(*form, "Schlachtung1");
}

TEST_F(EntryFromMainWindow, DoubleClickEditsTheOpenMessageInPlace)
{
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    inst.write(1, "ZUGANG14.DAT",
               QList<ZugangRecord>{movement<ZugangRecord>(0, "01.12.2026", calfA),
                                   movement<ZugangRecord>(0, "03.12.2026", calfB)});
    auto form = start();
    form->selectNode(TreeNode::AusgangZugang);
    ASSERT_EQ(rows(*form), 2);
    form->selectRow(1);
    // The list may be sorted differently from the file, so the position in the file is asked for
    // and not taken to be row 1.
    const qsizetype record = form->shownRecordNumber();
    QString shown;
    whenShown("TZugang", [&shown](QDialog &dialog) {
        shown = child<QLineEdit>(dialog, "MaskEdit1")->text();
        setDate(dialog, "DateTimePicker1", QDate(2026, 12, 4));
        click(dialog, "BitBtn1");
    });
    form->onEditRecord();
    const QList<ZugangRecord> arrivals = inst.read<ZugangRecord>(1, "ZUGANG14.DAT");
    ASSERT_EQ(arrivals.size(), 2);
    // The record changed in the file must be the one the dialog showed.
    EXPECT_EQ(lomdisplay(arrivals[record].LOM, "DE", true), shown);
    EXPECT_EQ(arrivals[record].ZUGA_DAT, "04.12.2026");
    // With two records, 1 - record is the other one, and its date must be untouched: if record 1
    // was edited, record 0 still has 01.12., otherwise record 1 still has 03.12.
    EXPECT_EQ(arrivals[1 - record].ZUGA_DAT, record == 1 ? "01.12.2026" : "03.12.2026");
    // The list is refreshed after the save, and the selection has to stay on the edited row.
    EXPECT_EQ(form->selectedRows(), QList<int>{1});

    // Archive records are not edited.
    form->selectNode(TreeNode::GesendetZugang);
    // No handler is registered here, because no dialog is expected to open.
    form->onEditRecord();
}

TEST_F(EntryFromMainWindow, SeveralSelectedAnimalsLeaveTogether)
{
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    inst.write(1, "BESTAND14.DAT",
               QList<BestandRecord>{animal(calfA, "01.03.2021"), animal(calfB, "01.03.2022"),
                                    animal(cowM, "01.03.2020")});
    auto form = start();
    form->selectNode(TreeNode::Tierdaten);
    auto *view = form->findChild<QTreeView *>("ListView1");
    ASSERT_EQ(rows(*form), 3);
    // Select without Clear adds to the selection, so the rows pile up; Rows extends the selection
    // across the columns.
    for (int row = 0; row < 3; ++row)
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QStringList listed;
    whenShown("Tgruppenabgang", [&listed](QDialog &dialog) {
        auto *list = child<QListWidget>(dialog, "CheckListBox1");
        for (int i = 0; i < list->count(); ++i)
            listed.append(list->item(i)->text());
        click(dialog, "BitBtn1");
    });
    trigger(*form, "Abgang1");
    // Sorting keeps the order of the list box out of the comparison.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"DE 01 234 56789", "DE 05 612 34567", "DE 08 000 00001"}));
    // One OK writes a departure for each of the three animals.
    EXPECT_EQ(inst.read<AbgangRecord>(1, "ABGANG14.DAT").size(), 3);
    EXPECT_EQ(form->currentNode(), TreeNode::AusgangAbgang);
    EXPECT_EQ(rows(*form), 3);
}

TEST_F(EntryFromMainWindow, SelectedAnimalsAreRebookedToAnotherFarm)
{
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    inst.addFarm("09 123 456 7891", "Weide Lindenau", 2);
    inst.write(1, "BESTAND14.DAT",
               QList<BestandRecord>{animal(calfA, "01.03.2021"), animal(calfB, "01.03.2022")});
    auto form = start();
    form->selectNode(TreeNode::Tierdaten);
    auto *view = form->findChild<QTreeView *>("ListView1");
    for (int row = 0; row < 2; ++row)
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A drop on the farm selector starts the same command.
    EXPECT_TRUE(form->acceptsAnimalDrop(view));
    whenShown("TGruppenUmbuchung", [](QDialog &dialog) {
        auto *targets = child<QComboBox>(dialog, "ComboBox1");
        // Of the two farms just one is offered, because animals cannot be rebooked to the farm
        // they are on.
        ASSERT_EQ(targets->count(), 1);
        targets->setCurrentIndex(0);
        click(dialog, "BitBtn1");
    });
    trigger(*form, "Umbuchung1");
    // A rebooking is a pair of messages: a departure at the old farm and an arrival at the new
    // one. Two animals give two records in each file, and none among the arrivals of farm 1.
    EXPECT_EQ(inst.read<AbgangRecord>(1, "ABGANG14.DAT").size(), 2);
    EXPECT_EQ(inst.read<ZugangRecord>(2, "ZUGANG14.DAT").size(), 2);
    EXPECT_TRUE(inst.read<ZugangRecord>(1, "ZUGANG14.DAT").isEmpty());
    EXPECT_EQ(form->currentNode(), TreeNode::AusgangAbgang);
}

TEST_F(EntryFromMainWindow, ASlaughterhouseRecordsNoBirths)
{
    // The last argument makes this a slaughterhouse; the farms in the other tests leave it out.
    inst.addFarm("09 123 456 7890", "Schlachthof Nord", 1, 2);
    auto form = start();
    prompter.answer(Button::Ok, "Als Schlachtbetrieb können Sie keine Geburten melden");
    trigger(*form, "Geburt1");
    // The flag proves that the dialog opened; without it, a command that did nothing would pass
    // unnoticed.
    bool slaughterShown = false;
    whenShown("TSchlachtung", [&slaughterShown](QDialog &dialog) {
        slaughterShown = true;
        click(dialog, "BitBtn1");
    });
    trigger(*form, "Schlachtung1");
    EXPECT_TRUE(slaughterShown);
    // The birth command showed its message only.
    EXPECT_EQ(prompter.texts().value(0),
              QStringLiteral("Als Schlachtbetrieb können Sie keine Geburten melden"));
    EXPECT_EQ(prompter.pending(), 0);
}

// While another program holds the writer lock, no writing command starts: the message says why and
// no window opens; once the lock is free the same command opens its window again.
// Another program writes the installation (the evening run, bovalo-tool): the entry windows open
// all the same, since they hold no lock while open. Their OK says who writes, writes nothing and
// keeps what was typed; once the other program is done, the same OK stores the message. The farm
// administration, which writes as it goes, does not start.
TEST_F(EntryFromMainWindow, WhileAnotherProgramWritesTheEntriesWaitForTheirOk)
{
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    inst.addFarm("09 123 456 7891", "Weide Lindenau", 2);
    auto form = start();
    // Closes any window a command opens, and notes which.
    QStringList opened;
    // An open dialog blocks the trigger, but its event loop still serves timers. The timer can
    // therefore close the dialog from outside, and the loop over the commands goes on.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&opened] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(widget);
            if (dialog && dialog->isVisible()) {
                // The name is noted before the dialog is rejected, so the list keeps the order in
                // which the commands opened their windows.
                opened.append(dialog->objectName());
                dialog->reject();
            }
        }
    });

    // The order matches the list of dialog names compared below.
    const char *const entries[] = {"Geburt1",
                                   "Zugang1",
                                   "Abgang1",
                                   "Verendung1",
                                   "Umbuchung1",
                                   "Barcodeeingabe1",
                                   "BewegungenListeneingabe1",
                                   "ZugangsAbgangsKombi1"};
    LockHolder other(inst.folder());
    // Without the lock held by the other side the rest would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(other.held());
    guard.start(50);
    for (const char *command : entries) {
        SCOPED_TRACE(command);
        trigger(*form, command);
    }
    EXPECT_EQ(opened, (QStringList{"TGeburt", "TZugang", "TAbgang", "TVerendung", "TUmbuchung",
                                   "TBarcodescan", "TBewegungsmeldungen", "Tzugaabga"}));
    // Opening an entry window must not mention the lock; that comes with OK.
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.texts().join(" | ").toStdString();

    prompter.answer(Button::Ok);
    trigger(*form, "Betriebsverwaltung1");
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().first().text.startsWith(otherWriterPrefix))
        << prompter.messages().first().text.toStdString();
    // The count is still the eight entry windows from before.
    EXPECT_EQ(opened.size(), 8) << "the farm administration did not open";
    // The timer has to stop here, or it would close the next dialog while its handler is still
    // working in it.
    guard.stop();

    // OK while the other program writes: said, nothing written, the entries kept; OK again after it.
    prompter.clear();
    bool keptOpen = false;
    QString keptLom;
    whenShown("TZugang", [&](QDialog &dialog) {
        typeInto(dialog, "MaskEdit1", "DE 05 612 34567");
        // One answer is queued for two clicks: the first OK reports the other writer, and the
        // second must save without a message.
        prompter.answer(Button::Ok);
        click(dialog, "BitBtn1");
        keptOpen = dialog.isVisible();
        keptLom = child<QLineEdit>(dialog, "MaskEdit1")->text();
        EXPECT_TRUE(inst.read<ZugangRecord>(1, "ZUGANG14.DAT").isEmpty());
        // The lock is released while the dialog is still open, so the second OK works with the
        // entries typed before the refusal.
        other.release();
        click(dialog, "BitBtn1");
    });
    trigger(*form, "Zugang1");
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(keptLom, "DE 05 612 34567");
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().first().text.startsWith(otherWriterPrefix));
    // Exactly one record: the refused OK left nothing behind that the second one could double.
    ASSERT_EQ(inst.read<ZugangRecord>(1, "ZUGANG14.DAT").size(), 1);
    EXPECT_EQ(form->currentNode(), TreeNode::AusgangZugang);
}

} // namespace
