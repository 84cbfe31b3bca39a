/*
 * Drives TMainForm through start-up, reload, farm switch and the farm list, and checks the stock
 * export HITbestd.csv and the import of waiting rows that go with them. A form is built from
 * options() and then needs firstActivation() before a test works with it. Answers have to be
 * queued on prompter before the step that raises the question, which for start-up means before the
 * form is built. Results are read from the farm folders and record files as well as from the form.
 */
#include "transfer/export.h"
#include "transfer/texportieren.h"
#include "transferfixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QListWidget>
#include <QTreeView>

using namespace bovalo;
using namespace bovalo::test;

TEST_F(TransferTest, EveryReloadWritesTheStockExportIntoTheFarmFolder)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{animal(calfA, "03.04.2025")});
    put(FarmFile::Bestand14, QList<BestandRecord>{animal(cowN, "01.02.2020")}, 2);
    TMainForm form(options());
    ASSERT_FALSE(form.startupFailed());
    form.firstActivation();
    const QByteArray first = readAll(farmFolder(1) + "/HITbestd.csv");
    // The line break in front shows that the animal starts a line of its own below the header,
    // with the ear tag as first column and the date as second.
    EXPECT_TRUE(first.contains("\r\nDE 01 234 56789;03.04.2025;")) << first.toStdString();

    put(FarmFile::Bestand14, QList<BestandRecord>{animal(calfB, "03.04.2025")});
    form.reloadFarm();
    EXPECT_TRUE(readAll(farmFolder(1) + "/HITbestd.csv").contains("DE 05 612 34567"));
    // The other farm's folder gets its export when that farm is loaded.
    EXPECT_FALSE(QFileInfo::exists(farmFolder(2) + "/HITbestd.csv"));
    // onFarmChosen takes a position counted from 0, not a folder number: 1 is the second farm,
    // whose folder is 2.
    form.onFarmChosen(1);
    EXPECT_TRUE(readAll(farmFolder(2) + "/HITbestd.csv").contains("DE 09 134 56789"));
}

TEST_F(TransferTest, TheExportMenuEntryOpensTheExportWindow)
{
    TMainForm form(options());
    form.firstActivation();
    QAction *action = form.findChild<QAction *>("Export1");
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    QDir().mkpath(env.path("out"));
    // Stays false if no window opens, as the checks inside the callback would then be skipped
    // without failing.
    bool opened = false;
    whenModal([&](QDialog &dialog) {
        opened = true;
        // The trailing underscore is needed because export is a C++ keyword.
        auto *export_ = qobject_cast<TExportieren *>(&dialog);
        ASSERT_NE(export_, nullptr);
        export_->setFolder(env.path("out"));
        // The second entry of the list stands for the births, written to HITgeb.csv.
        dialog.findChild<QListWidget *>("CheckListBox1")->item(1)->setCheckState(Qt::Checked);
        // The message reports 1 although the farm has no births and the file holds only its
        // header, so the number does not count rows.
        prompter.answer(Prompter::Button::Ok, exportCountMessage(1));
        export_->BitBtn1Click();
    });
    action->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(readAll(env.path("out/HITgeb.csv")),
              "LOM;DATUM;LOMMUTT;RASSE;MEHRLING;GESCHL;DATUMSEND;DATUMEIN\r\n");
}

namespace
{

const QString zugangHeader = QStringLiteral("BNR15;LOM;ZUGA_DAT\r\n");

// Returns the second column of the list, the ear tags, for the given node. It selects that node in
// the form and leaves it selected, so a check of currentNode() has to come before this call.
QStringList listed(TMainForm &form, TreeNode node)
{
    form.selectNode(node);
    QAbstractItemModel *model = form.findChild<QTreeView *>("ListView1")->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows.append(model->index(r, 1).data().toString());
    return rows;
}

} // namespace

TEST_F(TransferTest, FilesDroppedWhileTheProgramRunsAreOfferedAtF5)
{
    // The form is started while the import folders are empty, so the question can only come from
    // the later reload.
    TMainForm form(options());
    form.firstActivation();
    EXPECT_TRUE(prompter.messages().isEmpty());
    dropFile("Weidlon/Zugang.in", zugangHeader + "276012345678901;DE 05 612 34567;01.12.2026\r\n");
    prompter.answer(Prompter::Button::Yes,
                    QStringLiteral("Für diesen Betrieb liegen Meldungen aus Weidlon für Windows vor.\n"
                                   "Sollen diese nun importiert werden ?"));
    form.reloadAndImport();
    // After an import the form stands on the outbox node. This is checked first because listed()
    // moves the selection.
    EXPECT_EQ(form.currentNode(), TreeNode::Ausgang);
    EXPECT_TRUE(listed(form, TreeNode::AusgangZugang).contains(QStringLiteral("DE 05 612 34567")));
    EXPECT_FALSE(importFileExists("Weidlon/Zugang.in"));
}

TEST_F(TransferTest, StartUpAndFarmSwitchImportTheFarmsOwnRows)
{
    // Row 1 belongs to farm 1 and row 2 to farm 2. The import at start-up takes only the first and
    // leaves the second in the file; the import after the switch takes that one, and the file, now
    // without rows, is removed.
    dropFile("Holdi/Zugang.in", zugangHeader + "276012345678901;DE 05 612 34567;01.12.2026\r\n" +
                                    "276057660123456;DE 01 234 56789;02.12.2026\r\n");
    prompter.answer(Prompter::Button::Yes); // at start-up, for farm 1
    TMainForm form(options());
    form.firstActivation();
    EXPECT_EQ(stored<ZugangRecord>(FarmFile::Zugang14, 1).size(), 1);
    EXPECT_TRUE(listed(form, TreeNode::AusgangZugang).contains(QStringLiteral("DE 05 612 34567")));

    prompter.answer(Prompter::Button::Yes); // after the switch to farm 2
    form.onFarmChosen(1);
    EXPECT_EQ(form.state().folderId, 2);
    const QList<ZugangRecord> second = stored<ZugangRecord>(FarmFile::Zugang14, 2);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.first().LOM, calfA);
    EXPECT_TRUE(listed(form, TreeNode::AusgangZugang).contains(QStringLiteral("DE 01 234 56789")));
    EXPECT_FALSE(importFileExists("Holdi/Zugang.in"));
}

TEST_F(TransferTest, ClosingTheFarmListImportsForTheFarmThenCurrent)
{
    // 057660123456 is the number of farm 2 without the leading 276.
    dropFile("Weidlon/Tod.in",
             QStringLiteral("BNR15;LOM;TOD_DAT\r\n") + "057660123456;DE 01 234 56789;02.12.2026\r\n");
    TMainForm form(options());
    form.firstActivation();
    EXPECT_TRUE(prompter.messages().isEmpty()); // the file belongs to farm 2
    // The farm list is closed after farm 2 was chosen in it (double-click on its line).
    whenModal([](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>("ListBox1");
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem *> items = list->findItems(QStringLiteral("Zweithof"), Qt::MatchContains);
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items.first());
        // The signal is emitted directly, which spares finding the line's position for a mouse
        // event. The item is made current first, as a real double-click would do.
        Q_EMIT list->itemDoubleClicked(items.first());
    });
    // Queued before openFarmAdministration(), because both the farm list and the import question
    // that follows it run inside that call.
    prompter.answer(Prompter::Button::Yes);
    form.openFarmAdministration();
    EXPECT_EQ(form.state().folderId, 2);
    EXPECT_EQ(stored<TodRecord>(FarmFile::Tod14, 2).size(), 1);
}

TEST_F(TransferTest, AStockExportThatCannotBeWrittenIsReported)
{
    // The export cannot open a folder as a file, so writing fails whatever rights the user running
    // the test has.
    QDir().mkpath(farmFolder(1) + "/HITbestd.csv"); // a folder in the file's place
    prompter.answer(Prompter::Button::Ok);
    TMainForm form(options());
    form.firstActivation();
    // Exactly one message: the failed export is reported once during the whole start-up.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages().first().kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages().first().text.contains("HITbestd.csv"))
        << prompter.texts().join(' ').toStdString();
    EXPECT_FALSE(form.lists().farms.isEmpty()); // the lists are there all the same
}
