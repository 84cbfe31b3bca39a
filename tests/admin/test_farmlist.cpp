/*
 * Tests the farm list window against three farms on disk and the application state that names the
 * current one. Each test builds the window over that state, selects a row, and uses a button, a
 * menu action or a double click. The results are checked in three places that must agree: the farm
 * list with its folders, the state with its open farm files, and the window's lines and labels.
 * Where the window opens the farm dialog, a runner set beforehand fills it in, except in the last
 * test, which lets it run modally.
 */
#include "admin/tbetrieb.h"
#include "admin/tlbetriebe.h"
#include "adminfixture.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

using Button = Prompter::Button;

// Three farms with their folders; Hof Brandt is the default farm, Hof Claasen the current one.
class FarmList : public AdminTest
{
protected:
    // Each farm has its own mix of kind, name mode and marks, so a value taken from the wrong farm
    // shows up. The default farm and the current farm differ on purpose.
    FarmList()
    {
        BetriebRecord albers = makeFarm("01 234 567 8901", "Hof Albers", 1);
        BetriebRecord brandt = makeFarm("02 345 678 9012", "Hof Brandt", 2, -1);
        BetriebRecord claasen = makeFarm("03 456 789 0123", "Hof Claasen", 3);
        albers.farmKind = 1;
        albers.nameMode = 2;
        claasen.farmKind = 2;
        writeFarms({albers, brandt, claasen});
        makeFolders(1, 3);
        // A file in every folder lets the delete tests see which folder was emptied and which was
        // left alone.
        for (int id = 1; id <= 3; ++id)
            env.writeFile(QString("DATEN/%1/GEBURT14.DAT").arg(id), QByteArray(342, 'x'));
        // The farm is taken before its files are opened, since the files to open are those of the
        // current farm's folder.
        state.takeFarm(claasen);
        state.openFarmFiles();
    }

    QListWidget *list(TLBetriebe &window) { return child<QListWidget>(window, "ListBox1"); }
    QStringList lines(TLBetriebe &window)
    {
        QStringList result;
        for (int row = 0; row < list(window)->count(); ++row)
            result.append(list(window)->item(row)->text());
        return result;
    }
    QString label(TLBetriebe &window, const char *name) { return child<QLabel>(window, name)->text(); }
    bool enabled(TLBetriebe &window, const char *name) { return child<QWidget>(window, name)->isEnabled(); }
    void select(TLBetriebe &window, int row) { list(window)->setCurrentRow(row); }
    void trigger(TLBetriebe &window, const char *action) { child<QAction>(window, action)->trigger(); }
};

TEST_F(FarmList, ShowsOneFixedColumnLinePerFarmAndTheDefaultAndCurrentFarm)
{
    TLBetriebe window(state);
    EXPECT_EQ(window.windowTitle(), "Betriebe");
    const QFontMetrics metrics(list(window)->font());
    // Equal widths for the narrowest and the widest letters mean a fixed-pitch font. The columns
    // are lined up with blanks, so another font would shift them.
    EXPECT_EQ(metrics.horizontalAdvance("iiiiii"), metrics.horizontalAdvance("MMMMMM"))
        << QFontInfo(list(window)->font()).family().toStdString();
    const QStringList shown = lines(window);
    ASSERT_EQ(shown.size(), 3);
    // Name and farm number under their captions; the record number goes with the item, unseen.
    EXPECT_EQ(shown[0], "Hof Albers" + QString(24, ' ') + "01 234 567 8901");
    // The item carries the farm's position in the list, counted from 0, not its folder id, which
    // is 3 here.
    EXPECT_EQ(list(window)->item(2)->data(Qt::UserRole).toInt(), 2);
    const QString captions = label(window, "farmListCaptions");
    EXPECT_EQ(captions.indexOf("Name"), shown[0].indexOf("Hof Albers"));
    // The name takes 10 characters and 24 blanks follow, so the number starts at index 34; its
    // caption has to start there too.
    EXPECT_EQ(captions.indexOf("Betriebsnummer"), shown[0].indexOf("01 234 567 8901"));
    EXPECT_EQ(label(window, "Label3"), "Hof Brandt");
    EXPECT_EQ(label(window, "Label5"), "Hof Claasen");
}

TEST_F(FarmList, DefaultLabelTakesTheLastMarkedFarmAndAnyNonZeroMark)
{
    // Without a mark the label says so. A 1 counts just like a -1, and with two marked farms the
    // later one wins, as in the third case.
    struct Case {
        int marks[3];
        const char *expected;
    } cases[] = {
        {{0, 0, 0}, "(nicht gewählt)"},
        {{0, 0, 1}, "Hof Claasen"},
        {{-1, 0, -1}, "Hof Claasen"},
        {{-1, 0, 0}, "Hof Albers"},
    };
    for (const Case &c : cases) {
        QList<BetriebRecord> farms = storedFarms();
        for (int n = 0; n < 3; ++n)
            farms[n].isDefault = c.marks[n];
        writeFarms(farms);
        // A new window for every case, built after the list was written, so that it reads the
        // changed marks.
        TLBetriebe window(state);
        EXPECT_EQ(label(window, "Label3"), c.expected) << c.marks[0] << c.marks[1] << c.marks[2];
    }
}

TEST_F(FarmList, ButtonsAndMenuFollowTheSelection)
{
    TLBetriebe window(state);
    // With nothing selected, editing and deleting have no farm to work on, while adding one
    // remains possible.
    EXPECT_FALSE(enabled(window, "BitBtn1"));
    EXPECT_TRUE(enabled(window, "BitBtn2"));
    EXPECT_FALSE(enabled(window, "BitBtn3"));
    EXPECT_TRUE(enabled(window, "BitBtn4"));
    EXPECT_FALSE(child<QAction>(window, "Bearbeiten1")->isEnabled());
    EXPECT_FALSE(child<QAction>(window, "AlsStandard1")->isEnabled());
    select(window, 1);
    EXPECT_TRUE(enabled(window, "BitBtn1"));
    EXPECT_TRUE(enabled(window, "BitBtn3"));
    EXPECT_TRUE(child<QAction>(window, "Bearbeiten1")->isEnabled());
    EXPECT_TRUE(child<QAction>(window, "AlsStandard1")->isEnabled());
}

TEST_F(FarmList, DeleteStaysDisabledWithOneFarm)
{
    writeFarms({makeFarm("01 234 567 8901", "Hof Albers", 1)});
    TLBetriebe window(state);
    select(window, 0);
    EXPECT_TRUE(enabled(window, "BitBtn1"));
    // The last farm cannot be deleted, even when selected. A deletion makes the first remaining
    // farm current, so one has to remain.
    EXPECT_FALSE(enabled(window, "BitBtn3"));
}

TEST_F(FarmList, MarkingTheSecondFarmAsDefaultClearsTheOthers)
{
    QList<BetriebRecord> farms = storedFarms();
    // Both other farms start with a mark, once as -1 and once as 1, and the farm to be marked has
    // none.
    farms[0].isDefault = -1;
    farms[1].isDefault = 0;
    farms[2].isDefault = 1;
    writeFarms(farms);
    const QByteArray before = farmListBytes();

    TLBetriebe window(state);
    select(window, 1);
    trigger(window, "AlsStandard1");

    const QList<BetriebRecord> stored = storedFarms();
    EXPECT_EQ(stored[0].isDefault, 0);
    EXPECT_EQ(stored[1].isDefault, -1);
    EXPECT_EQ(stored[2].isDefault, 0);
    EXPECT_EQ(label(window, "Label3"), "Hof Brandt");
    // Nothing but the marks changed.
    QByteArray expected = before;
    const int size = BetriebRecord::recordSize;
    // Record n starts at n * size, and its mark is the two-byte number at offset 56. Cleared marks
    // are 00 00; -1 is FF FF in two's complement.
    expected[56] = 0;
    expected[57] = 0;
    expected[size + 56] = char(0xFF);
    expected[size + 57] = char(0xFF);
    expected[2 * size + 56] = 0;
    expected[2 * size + 57] = 0;
    EXPECT_EQ(farmListBytes(), expected);
    EXPECT_EQ(state.folderId, 3); // marking does not change the current farm
}

TEST_F(FarmList, DoubleClickChoosesTheFarmAndBindsItsFiles)
{
    TLBetriebe window(state);
    window.show();
    // The clicks below go to a position inside the list, so the window must be on screen and laid
    // out before the row's rectangle is asked for.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QListWidget *box = list(window);
    const QRect rect = box->visualItemRect(box->item(0));
    // The double click follows a single click on the same row, as it does with a real mouse.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, rect.center());

    EXPECT_EQ(state.folderId, 1);
    EXPECT_EQ(state.farmNumber, "01 234 567 8901");
    EXPECT_EQ(state.farmKind, 1);
    EXPECT_EQ(state.nameMode, 2);
    EXPECT_EQ(state.files.folderId(), 1);
    EXPECT_EQ(state.files.path(FarmFile::Geburt15), data("1/GEBURT15.DAT"));
    // The fixture wrote GEBURT14.DAT alone into this folder, so choosing the farm must have
    // created this file.
    EXPECT_TRUE(QFileInfo::exists(data("1/GEBURT15.DAT")));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(FarmList, DeleteAsksAndNoKeepsEverything)
{
    const QByteArray before = farmListBytes();
    TLBetriebe window(state);
    select(window, 1);
    prompter.answer(Button::No, "Wollen Sie diesen Betrieb wirklich löschen ?");
    click(window, "BitBtn3");
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].kind, Prompter::Kind::Warning);
    // The question offers Yes and No as a warning, since a deletion takes the farm's folder along
    // with its record.
    EXPECT_EQ(prompter.messages()[0].buttons, Prompter::Buttons::YesNo);
    EXPECT_EQ(farmListBytes(), before);
    EXPECT_TRUE(QFileInfo::exists(data("2/GEBURT14.DAT")));
    EXPECT_EQ(state.folderId, 3);
    EXPECT_EQ(lines(window).size(), 3);
}

TEST_F(FarmList, DeleteRemovesTheRecordAndFolderAndTheFirstFarmBecomesCurrent)
{
    // Deleting the current farm and deleting another one: either way the first farm is current.
    struct Case {
        int current; // folder id of the current farm before
        int row;
        QStringList remaining;
        int removedFolder;
    } cases[] = {
        {3, 2, {"Hof Albers", "Hof Brandt"}, 3},
        {3, 0, {"Hof Brandt", "Hof Claasen"}, 1},
    };
    const QList<BetriebRecord> original = storedFarms();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        // The previous case deleted a record and a folder, so the list, the folders and their
        // files are set up again.
        writeFarms(original);
        makeFolders(1, 3);
        for (int id = 1; id <= 3; ++id)
            env.writeFile(QString("DATEN/%1/GEBURT14.DAT").arg(id), QByteArray(342, 'x'));
        // The folder ids run from 1 to 3 in list order, so the farm with id 3 is at index 2.
        state.takeFarm(original[c.current - 1]);
        state.openFarmFiles();

        TLBetriebe window(state);
        select(window, c.row);
        prompter.answer(Button::Yes);
        click(window, "BitBtn3");

        const QList<BetriebRecord> farms = storedFarms();
        QStringList names;
        for (const BetriebRecord &farm : farms)
            names.append(farm.NAME);
        EXPECT_EQ(names, c.remaining);
        EXPECT_FALSE(QFileInfo::exists(data(QString::number(c.removedFolder))));
        // No temporary list may stay behind once the records are rewritten.
        EXPECT_FALSE(QFileInfo::exists(data("BETRIEBE.TMP")));
        for (const BetriebRecord &farm : farms)
            EXPECT_TRUE(QFileInfo::exists(data(QString::number(farm.folderId) + "/GEBURT14.DAT")));

        // In the second case the current farm, Hof Claasen, still exists, and yet the state must
        // switch to Hof Brandt, the first one left.
        EXPECT_EQ(state.folderId, farms[0].folderId);
        EXPECT_EQ(state.farmNumber, farms[0].BNR15);
        EXPECT_EQ(state.files.folderId(), farms[0].folderId);
        EXPECT_TRUE(QFileInfo::exists(state.files.path(FarmFile::Geburt15)));

        const QStringList shown = lines(window);
        ASSERT_EQ(shown.size(), 2);
        // The lines are numbered anew after a deletion. A position kept from before would make the
        // next edit or deletion hit the wrong record.
        EXPECT_EQ(list(window)->item(1)->data(Qt::UserRole).toInt(), 1);
        EXPECT_EQ(label(window, "Label5"), c.remaining[0]);
        EXPECT_EQ(window.result(), 0); // deleting does not close the list
        prompter.clear();
    }
}

TEST_F(FarmList, DeleteLeavesHiddenFilesAndSubfoldersAndTheirFolder)
{
    env.writeFile("DATEN/2/.versteckt", "h");
    env.writeFile("DATEN/2/Unterordner/datei.txt", "s");
    TLBetriebe window(state);
    select(window, 1);
    prompter.answer(Button::Yes);
    click(window, "BitBtn3");
    // The record goes even though the folder cannot be removed completely: the plain file is
    // deleted, the hidden file and the subfolder stay, and so does the folder that holds them.
    EXPECT_EQ(storedFarms().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(data("2/GEBURT14.DAT")));
    EXPECT_TRUE(QFileInfo::exists(data("2/.versteckt")));
    EXPECT_TRUE(QFileInfo::exists(data("2/Unterordner/datei.txt")));
}

TEST_F(FarmList, DeleteNeverRemovesAFolderThatAnotherFarmStillNames)
{
    QList<BetriebRecord> farms = storedFarms();
    // Both records now name folder 3, which is also the folder of the current farm.
    farms[1].folderId = 3; // a damaged list: Hof Brandt and Hof Claasen name the same folder
    writeFarms(farms);
    TLBetriebe window(state);
    select(window, 1);
    prompter.answer(Button::Yes);
    click(window, "BitBtn3");
    EXPECT_EQ(storedFarms().size(), 2);
    // Hof Brandt's record is gone, but the folder it named still belongs to Hof Claasen and keeps
    // its files.
    EXPECT_TRUE(QFileInfo::exists(data("3/GEBURT14.DAT")));
}

TEST_F(FarmList, AddOpensTheFarmDialogForANewFarmAndKeepsTheCurrentFarm)
{
    TLBetriebe window(state);
    bool wasNew = false;
    // The runner takes the place of the modal run, so the dialog is filled in during the click on
    // the add button. It has to show the dialog itself.
    window.setFarmDialogRunner([&](TBetrieb &dialog) {
        // Recorded here and checked after the click, so the test also fails when the runner is not
        // called at all.
        wasNew = child<QLabel>(dialog, "Label12")->text() == "-1" && dialog.input().name.isEmpty();
        dialog.show();
        typeInto(dialog, "MaskEdit1", "041234567890");
        typeInto(dialog, "Edit2", "Hof Dierks");
        click(dialog, "BitBtn1");
        EXPECT_TRUE(dialog.saved());
    });
    click(window, "BitBtn2");
    EXPECT_TRUE(wasNew);
    ASSERT_EQ(lines(window).size(), 4);
    EXPECT_TRUE(lines(window)[3].startsWith("Hof Dierks"));
    // Folders 1 to 3 are taken, so the new farm gets 4.
    EXPECT_EQ(storedFarms()[3].folderId, 4);
    EXPECT_EQ(state.folderId, 3);
    EXPECT_EQ(label(window, "Label5"), "Hof Claasen");
}

TEST_F(FarmList, EditingTheCurrentFarmUpdatesTheStateAndClosesTheList)
{
    TLBetriebe window(state);
    select(window, 2);
    QString shownNumber;
    window.setFarmDialogRunner([&](TBetrieb &dialog) {
        // Read before anything is typed: it shows that the dialog was opened with the record of
        // the selected row.
        shownNumber = dialog.farmNumber();
        dialog.show();
        QTest::mouseClick(child<QRadioButton>(dialog, "RadioButton2"), Qt::LeftButton);
        typeInto(dialog, "MaskEdit1", "059876543210");
        click(dialog, "BitBtn1");
    });
    trigger(window, "Bearbeiten1");
    EXPECT_EQ(shownNumber, "03 456 789 0123");
    EXPECT_EQ(storedFarms()[2].BNR15, "05 987 654 3210");
    // The state holds its own number and kind of the current farm, so they must be refreshed after
    // the edit. The folder stays 3, because an edit does not move a farm.
    EXPECT_EQ(state.farmNumber, "05 987 654 3210");
    EXPECT_EQ(state.farmKind, 1);
    EXPECT_EQ(state.folderId, 3);
    EXPECT_EQ(state.files.folderId(), 3);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(FarmList, EditingAnotherFarmLeavesTheCurrentFarm)
{
    TLBetriebe window(state);
    select(window, 0);
    window.setFarmDialogRunner([&](TBetrieb &dialog) {
        dialog.show();
        typeInto(dialog, "Edit2", "Hof Albers-Hansen");
        click(dialog, "BitBtn1");
    });
    click(window, "BitBtn1");
    EXPECT_EQ(storedFarms()[0].NAME, "Hof Albers-Hansen");
    EXPECT_EQ(state.folderId, 3);
    EXPECT_EQ(state.farmNumber, "03 456 789 0123");
    // Still the kind of Hof Claasen; a 1 would mean that the edited farm had been taken over into
    // the state.
    EXPECT_EQ(state.farmKind, 2);
}

TEST_F(FarmList, FarmDialogRunsModallyFromTheList)
{
    TLBetriebe window(state);
    window.show();
    bool seen = false;
    // Registered before the click, because the click does not return until the modal dialog is
    // closed. No runner is set, so the list runs the dialog itself, and the OK at the end of the
    // callback is what closes it.
    whenModal<TBetrieb>([&](TBetrieb &dialog) {
        seen = true;
        typeInto(dialog, "MaskEdit1", "041234567890");
        typeInto(dialog, "Edit2", "Hof Dierks");
        click(dialog, "BitBtn1");
    });
    click(window, "BitBtn2");
    // Without this check a dialog that did not open modally would go unnoticed here.
    EXPECT_TRUE(seen);
    EXPECT_EQ(lines(window).size(), 4);
}

} // namespace
