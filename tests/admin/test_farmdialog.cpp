/*
 * Drives the farm dialog through its named controls and compares the result with the farm list on
 * disk. Tests type into the fields, queue the answers to the expected message boxes, and then
 * click OK, because the boxes come up during that click. Afterwards they look at the dialog's own
 * state, the messages, the decoded records and often the raw bytes of the list. The raw bytes
 * matter since the list is shared by all farms: saving one must leave the others, and the bytes no
 * field covers, as they were.
 */
#include "admin/tbetrieb.h"
#include "adminfixture.h"
#include "common/scramble.h"
#include "platform/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

using Button = Prompter::Button;

// The base fixture creates DATEN but no farm list, so a test that does not call writeFarms() also
// covers saving the first farm.
class FarmDialog : public AdminTest
{
protected:
    // A dialog for a new farm, shown, with the farm number and name typed.
    std::unique_ptr<TBetrieb> newFarmDialog(const QString &digits, const QString &name)
    {
        // The dialog has to be shown because the tests check with isVisible() whether OK or Cancel
        // closed it. The PIN and the address stay empty unless a test fills them.
        auto dialog = std::make_unique<TBetrieb>(state);
        dialog->setupNewFarm();
        dialog->show();
        typeInto(*dialog, "MaskEdit1", digits);
        typeInto(*dialog, "Edit2", name);
        return dialog;
    }

    // Asks the dialog for its own focus widget, which Qt keeps even while the window is not the
    // active one, so the result does not depend on the desktop. Without a focus widget the name is
    // empty.
    static QString focused(TBetrieb &dialog)
    {
        return dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
    }
};

TEST_F(FarmDialog, ShowsItsControlsForANewFarm)
{
    TBetrieb dialog(state);
    EXPECT_EQ(dialog.windowTitle(), "Betrieb");
    EXPECT_TRUE(child<QRadioButton>(dialog, "RadioButton1")->isChecked());
    // No name mode is chosen at first; saved like this, the record gets nameMode -1.
    EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->count(), 4);
    EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->itemText(2),
              "Namenseingabe über die Liste Schleswig-Hostein");
    // The hidden Label12 holds the farm's position in the list, with -1 for a farm that is not in
    // it yet.
    EXPECT_EQ(child<QLabel>(dialog, "Label12")->text(), "-1");
    // isHidden() is used because the dialog is not shown here: isVisible() would be false for
    // every control and prove nothing.
    EXPECT_TRUE(child<QLabel>(dialog, "Label12")->isHidden());
    EXPECT_TRUE(child<QLabel>(dialog, "Label14")->isHidden());
    EXPECT_TRUE(child<QPushButton>(dialog, "BitBtn1")->isDefault());
    EXPECT_EQ(child<QCheckBox>(dialog, "CheckBox1")->text(), "Standardbetrieb");
    EXPECT_EQ(child<QLabel>(dialog, "pinHintLabel7")->text(), "Unberechtigter !");
    // The mask keeps the groups of the register farm number.
    typeInto(dialog, "MaskEdit1", "061234567890");
    // Twelve digits are split 2-3-3-4, which with three blanks gives the 15 characters stored in
    // BNR15.
    EXPECT_EQ(child<QLineEdit>(dialog, "MaskEdit1")->text(), "06 123 456 7890");
    // The field takes digits and drops the letters between them, leaving five.
    typeInto(dialog, "MaskEdit2", "2a4b7c6d8");
    EXPECT_EQ(child<QLineEdit>(dialog, "MaskEdit2")->text(), "24768");
}

TEST_F(FarmDialog, ChecksFarmNumberAndPinInTheirOrder)
{
    const QString formMessage = "Die Betriebsnummer muß der Form \"12 123 456 7890\" entsprechen !";
    const QString invalidNumber = "Die Betriebsnummer ist ungültig !";
    const QString invalidPin = "Die Pin ist ungültig";
    // The cases go through the checks in order. An incomplete number fails on its form, even when
    // the PIN is wrong as well. A complete one then fails on its first two digits: 00 and 17 are
    // refused, while 01, 06 and 16 pass. The PIN comes last: it may be empty, but five digits are
    // too few, and a letter or a blank is refused even at six characters or more. Six and twenty
    // digits are accepted.
    struct Case {
        const char *digits;
        const char *pin;
        QString message; // empty: saved
        const char *focus;
    } cases[] = {
        {"171234567890", "", invalidNumber, "MaskEdit1"},
        {"001234567890", "", invalidNumber, "MaskEdit1"},
        {"06123456789", "", formMessage, "MaskEdit1"},
        {"", "", formMessage, "MaskEdit1"},
        {"06123456789", "12", formMessage, "MaskEdit1"}, // the first failure ends the checks
        {"061234567890", "12345", invalidPin, "Edit9"},
        {"061234567890", "12a456", invalidPin, "Edit9"},
        {"061234567890", "123 456", invalidPin, "Edit9"},
        {"061234567890", "", {}, nullptr},
        {"161234567890", "123456", {}, nullptr},
        {"011234567890", "12345678901234567890", {}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.digits) + " / " + c.pin);
        // Each case starts without a list. All use the same farm name, so a farm saved by an
        // earlier case would be reported as a duplicate and would upset the count of one record
        // below.
        QFile::remove(state.farmListPath());
        auto dialog = newFarmDialog(c.digits, "Hof Petersen");
        typeInto(*dialog, "Edit9", c.pin);
        if (!c.message.isEmpty())
            prompter.answer(Button::Ok, c.message);
        click(*dialog, "BitBtn1");
        // Zero pending answers show that the expected message really came up; a check that was
        // skipped would leave its answer in the queue.
        EXPECT_EQ(prompter.pending(), 0);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompter.messages().last().kind, Prompter::Kind::Error);
            EXPECT_FALSE(dialog->saved());
            EXPECT_TRUE(dialog->isVisible());
            // The focus must be on the field that failed. The saved cases have nullptr here and do
            // not reach this line.
            EXPECT_EQ(focused(*dialog), c.focus);
            EXPECT_FALSE(QFileInfo::exists(state.farmListPath()));
        } else {
            EXPECT_TRUE(dialog->saved());
            EXPECT_FALSE(dialog->isVisible());
            const QList<BetriebRecord> farms = storedFarms();
            ASSERT_EQ(farms.size(), 1);
            EXPECT_EQ(farms[0].BNR15, dialog->farmNumber());
            EXPECT_EQ(farms[0].BNR15.size(), 15);
            // Recomputed with the key of this installation, so the test does not depend on a fixed
            // key. The case without a PIN takes the same path.
            EXPECT_EQ(farms[0].storedPin, scrambleAdd(c.pin, platform::pinKey()));
        }
        // Drops this case's messages, so that last() in the next one cannot find an old message.
        prompter.clear();
    }
}

TEST_F(FarmDialog, PinIsScrambledWithTheInstallationsKey)
{
    // The key is set before the dialog saves, so the expected bytes can be computed from a known
    // key.
    ASSERT_TRUE(platform::writeInstallationValue("PinKey", "Qx7#pz"));
    auto dialog = newFarmDialog("031234567890", "Hof Ahrens");
    typeInto(*dialog, "Edit9", "482913");
    click(*dialog, "BitBtn1");
    ASSERT_TRUE(dialog->saved());
    const BetriebRecord farm = storedFarms().at(0);
    EXPECT_EQ(farm.storedPin, scrambleAdd("482913", "Qx7#pz"));
    // Guards against a scrambling that changes nothing: the comparison above would still hold
    // then, with the PIN in plain text on disk.
    EXPECT_NE(farm.storedPin, QByteArray("482913"));
    EXPECT_TRUE(farm.legacyPin.isEmpty());

    // Opened again, the dialog holds the PIN, masked until "Anzeigen" is ticked.
    TBetrieb edit(state);
    // The record was read back from disk, so showing the PIN again proves that the scrambling can
    // be undone with the same key.
    edit.setupFarm(farm, 0);
    auto *pin = child<QLineEdit>(edit, "Edit9");
    EXPECT_EQ(pin->text(), "482913");
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
    // text() gives the content whatever the echo mode, while displayText() gives what the user
    // sees. Both are needed to tell a masked PIN from a missing one.
    EXPECT_NE(pin->displayText(), "482913");
    click(edit, "showPinCheckBox");
    EXPECT_EQ(pin->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(pin->displayText(), "482913");
    click(edit, "showPinCheckBox");
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
}

TEST_F(FarmDialog, StoredKindOutsideTheThreeAsksForAFarmKind)
{
    BetriebRecord farm = makeFarm("05 123 456 7890", "Hof Lange", 1);
    // 7 belongs to none of the radio buttons. The dialog must ask for a kind instead of quietly
    // saving one the user did not choose.
    farm.farmKind = 7;
    writeFarms({farm});
    const QByteArray before = farmListBytes();

    TBetrieb dialog(state);
    dialog.setupFarm(farm, 0);
    dialog.show();
    prompter.answer(Button::Ok, "Keine Betriebsart gewählt");
    click(dialog, "BitBtn1");
    EXPECT_FALSE(dialog.saved());
    EXPECT_EQ(focused(dialog), "RadioButton1");
    EXPECT_EQ(farmListBytes(), before);

    // Choosing one lets the farm be saved.
    QTest::mouseClick(child<QRadioButton>(dialog, "RadioButton3"), Qt::LeftButton);
    click(dialog, "BitBtn1");
    EXPECT_TRUE(dialog.saved());
    EXPECT_EQ(dialog.farmKind(), 2);
    EXPECT_EQ(storedFarms().at(0).farmKind, 2);
}

TEST_F(FarmDialog, DuplicateNumberAndNameAreReportedForEveryFarmAndNothingIsWritten)
{
    writeFarms({makeFarm("01 111 111 1111", "Hof Albers", 1), makeFarm("02 222 222 2222", "Hof Brandt", 2),
                makeFarm("03 333 333 3333", "Hof Brandt", 3)});
    makeFolders(1, 3);
    const QByteArray before = farmListBytes();

    // The number is taken by the first farm and the name by the second and the third. That makes
    // three messages, the number first, then one for each farm with the name.
    auto dialog = newFarmDialog("011111111111", "Hof Brandt");
    child<QCheckBox>(*dialog, "CheckBox1")->setChecked(true);
    prompter.answer(Button::Ok, "Betriebsnummer bereits vorhanden")
        .answer(Button::Ok, "Name bereits vorhanden")
        .answer(Button::Ok, "Name bereits vorhanden");
    click(*dialog, "BitBtn1");
    EXPECT_FALSE(dialog->saved());
    // The name was reported last, so it has the focus; further down, where the number alone is
    // taken, the focus is on the number.
    EXPECT_EQ(focused(*dialog), "Edit2");
    EXPECT_EQ(farmListBytes(), before);
    // Folder 4 would have been the next free one. Its absence shows that the duplicates are
    // checked before a folder is made.
    EXPECT_FALSE(QFileInfo::exists(data("4")));

    // Only the number taken: one message, the focus on the number.
    prompter.clear();
    // The same dialog goes on after the refusal, now with a name no farm has.
    typeInto(*dialog, "Edit2", "Hof Dierks");
    prompter.answer(Button::Ok, "Betriebsnummer bereits vorhanden");
    click(*dialog, "BitBtn1");
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(focused(*dialog), "MaskEdit1");
    EXPECT_EQ(farmListBytes(), before);
}

TEST_F(FarmDialog, NewFarmIsAppendedWithTheNextFreeFolder)
{
    writeFarms({makeFarm("01 111 111 1111", "Hof Albers", 1), makeFarm("02 222 222 2222", "Hof Brandt", 2)});
    // Folders 1 and 2 exist and are listed, so the new farm must get 3.
    makeFolders(1, 2);
    const QByteArray before = farmListBytes();

    auto dialog = newFarmDialog("091234567890", "Hof Carstens");
    typeInto(*dialog, "Edit3", "Dorfstraße 4");
    typeInto(*dialog, "MaskEdit2", "24768");
    typeInto(*dialog, "Edit5", "Rendsburg");
    typeInto(*dialog, "Edit8", "hof@carstens.example");
    QTest::mouseClick(child<QRadioButton>(*dialog, "RadioButton2"), Qt::LeftButton);
    child<QComboBox>(*dialog, "ComboBox1")->setCurrentIndex(2);
    click(*dialog, "BitBtn1");

    ASSERT_TRUE(dialog->saved());
    EXPECT_EQ(dialog->folderId(), 3);
    // Label14 shows the folder given to a new farm; after an edit it stays empty.
    EXPECT_EQ(child<QLabel>(*dialog, "Label14")->text(), "3");
    EXPECT_EQ(dialog->farmNumber(), "09 123 456 7890");
    EXPECT_EQ(dialog->nameMode(), 2);
    EXPECT_EQ(dialog->farmKind(), 1);
    EXPECT_TRUE(QFileInfo(data("3")).isDir());

    const QByteArray after = farmListBytes();
    ASSERT_EQ(after.size(), 3 * BetriebRecord::recordSize);
    // The old list must be an exact prefix of the new one. This also covers the marker bytes that
    // writeFarms() puts where no field lies, which a comparison of decoded records would miss.
    EXPECT_EQ(after.left(before.size()), before);
    const BetriebRecord farm = storedFarms().at(2);
    EXPECT_EQ(farm.folderId, 3);
    EXPECT_EQ(farm.BNR15, "09 123 456 7890");
    EXPECT_EQ(farm.NAME, "Hof Carstens");
    EXPECT_EQ(farm.address1, "Dorfstraße 4");
    EXPECT_EQ(farm.PLZ, "24768");
    EXPECT_EQ(farm.ORT, "Rendsburg");
    EXPECT_EQ(farm.email, "hof@carstens.example");
    EXPECT_EQ(farm.farmKind, 1);
    EXPECT_EQ(farm.nameMode, 2);
    EXPECT_EQ(farm.isDefault, 0);
    EXPECT_TRUE(farm.storedPin.isEmpty());
    // A new record has nothing in its reserved bytes.
    EXPECT_EQ(after.mid(2 * BetriebRecord::recordSize + 332, 62), QByteArray(62, '\0'));
}

TEST_F(FarmDialog, FolderOfAListedFarmIsNotGivenAgainWhenItIsMissing)
{
    writeFarms({makeFarm("01 111 111 1111", "Hof Albers", 1), makeFarm("02 222 222 2222", "Hof Brandt", 2)});
    // Folder 2 is missing on disk but still named in the list. Giving it out again would make two
    // farms share one folder, so the new farm gets 3.
    makeFolders(1, 1); // the folder of Hof Brandt has gone
    auto dialog = newFarmDialog("091234567890", "Hof Carstens");
    click(*dialog, "BitBtn1");
    ASSERT_TRUE(dialog->saved());
    EXPECT_EQ(dialog->folderId(), 3);
    EXPECT_EQ(storedFarms().at(2).nameMode, -1); // saved without a calf-name choice
}

TEST_F(FarmDialog, NewFarmIsRefusedWhenEveryFolderIsTaken)
{
    // This farm carries the default mark and the new one asks for it. If the mark were moved
    // before a folder is found, the byte comparison below would show it.
    writeFarms({makeFarm("01 111 111 1111", "Hof Albers", 1, -1)});
    // The list names folder 1 alone; 2 to 127 are taken merely by existing on disk. 127 is the
    // highest number given out, so nothing is left.
    makeFolders(1, 127);
    const QByteArray before = farmListBytes();

    auto dialog = newFarmDialog("091234567890", "Hof Carstens");
    child<QCheckBox>(*dialog, "CheckBox1")->setChecked(true);
    // Queued without a text, as the test checks just a part of the message afterwards.
    prompter.answer(Button::Ok);
    click(*dialog, "BitBtn1");
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages()[0].text.contains("kein weiterer Betrieb"));
    EXPECT_FALSE(dialog->saved());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(farmListBytes(), before); // the default mark of the other farm stays too
    EXPECT_FALSE(QFileInfo::exists(data("128")));
}

TEST_F(FarmDialog, EditKeepsFolderIdAndTheBytesItDoesNotEdit)
{
    // Folder ids 4 and 9 differ from the positions 0 and 1, so mixing up the two numbers would
    // fail the test. The folders are not created: an edit does not need them.
    BetriebRecord first = makeFarm("01 111 111 1111", "Hof Albers", 4);
    BetriebRecord second = makeFarm("02 222 222 2222", "Hof Brandt", 9, -1);
    second.legacyPin = scrambleAdd("777888", platform::pinKey());
    second.phone = "04331 1234";
    second.nameMode = 3;
    writeFarms({first, second});
    const QByteArray before = farmListBytes();

    TBetrieb dialog(state);
    // The second argument is the farm's position in the list, which tells the dialog which record
    // to overwrite.
    dialog.setupFarm(storedFarms().at(1), 1);
    dialog.show();
    EXPECT_EQ(child<QLabel>(dialog, "Label12")->text(), "1");
    EXPECT_EQ(child<QLineEdit>(dialog, "MaskEdit1")->text(), "02 222 222 2222");
    EXPECT_EQ(child<QLineEdit>(dialog, "Edit6")->text(), "04331 1234");
    EXPECT_TRUE(child<QCheckBox>(dialog, "CheckBox1")->isChecked());
    EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->currentIndex(), 3);
    // The stored PIN is empty, so the PIN of earlier versions is shown.
    EXPECT_EQ(child<QLineEdit>(dialog, "Edit9")->text(), "777888");

    // Same name as before and another farm's number: an edit is not checked for duplicates.
    typeInto(dialog, "Edit2", "Hof Brandt-Meyer");
    click(dialog, "BitBtn1");
    ASSERT_TRUE(dialog.saved());
    EXPECT_EQ(dialog.folderId(), 9);
    EXPECT_EQ(child<QLabel>(dialog, "Label14")->text(), "");

    const QByteArray after = farmListBytes();
    ASSERT_EQ(after.size(), before.size());
    const int size = BetriebRecord::recordSize;
    // The record before the edited one must stay the same byte for byte.
    EXPECT_EQ(after.left(size), before.left(size));
    const QByteArray oldRecord = before.mid(size), newRecord = after.mid(size);
    // Three ranges of the edited record must survive: bytes 16 to 46, 332 to 393 and 396 to 399.
    // An edit therefore has to start from the stored bytes and not from an empty record.
    EXPECT_EQ(newRecord.mid(16, 31), oldRecord.mid(16, 31));
    EXPECT_EQ(newRecord.mid(332, 62), oldRecord.mid(332, 62));
    EXPECT_EQ(newRecord.mid(396, 4), oldRecord.mid(396, 4));
    const BetriebRecord saved = storedFarms().at(1);
    EXPECT_EQ(saved.folderId, 9);
    EXPECT_EQ(saved.NAME, "Hof Brandt-Meyer");
    EXPECT_EQ(saved.phone, "04331 1234");
    EXPECT_EQ(saved.nameMode, 3);
    EXPECT_EQ(saved.isDefault, -1);
    // Saving moves the PIN: it was read from legacyPin, is now scrambled into storedPin, and the
    // old field is emptied.
    EXPECT_TRUE(saved.legacyPin.isEmpty());
    EXPECT_EQ(saved.storedPin, scrambleAdd("777888", platform::pinKey()));
}

TEST_F(FarmDialog, DefaultFarmTakesTheMarkFromTheOthers)
{
    // One farm is marked with -1 and another with 1. Both values count as a mark, so both have to
    // be cleared.
    writeFarms({makeFarm("01 111 111 1111", "Hof Albers", 1, -1),
                makeFarm("02 222 222 2222", "Hof Brandt", 2),
                makeFarm("03 333 333 3333", "Hof Claasen", 3, 1)});
    makeFolders(1, 3);
    const QByteArray before = farmListBytes();

    auto dialog = newFarmDialog("041234567890", "Hof Dierks");
    child<QCheckBox>(*dialog, "CheckBox1")->setChecked(true);
    click(*dialog, "BitBtn1");
    ASSERT_TRUE(dialog->saved());

    const QList<BetriebRecord> farms = storedFarms();
    ASSERT_EQ(farms.size(), 4);
    EXPECT_EQ(farms[0].isDefault, 0);
    EXPECT_EQ(farms[1].isDefault, 0);
    EXPECT_EQ(farms[2].isDefault, 0);
    // A mark set by the dialog is written as -1.
    EXPECT_EQ(farms[3].isDefault, -1);
    // Only the mark changed in the other records.
    const QByteArray after = farmListBytes();
    for (int n = 0; n < 3; ++n) {
        QByteArray expected = before.mid(n * BetriebRecord::recordSize, BetriebRecord::recordSize);
        // The mark is the two-byte number at offset 56 of each record. With these bytes set to
        // zero, the old record must equal the new one.
        expected[56] = 0;
        expected[57] = 0;
        EXPECT_EQ(after.mid(n * BetriebRecord::recordSize, BetriebRecord::recordSize), expected) << n;
    }
}

TEST_F(FarmDialog, CancelWritesNothing)
{
    auto dialog = newFarmDialog("041234567890", "Hof Dierks");
    click(*dialog, "BitBtn2");
    EXPECT_FALSE(dialog->saved());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(QFileInfo::exists(state.farmListPath()));
    // Folder 1 would be the lowest free number, so its absence shows that a cancelled dialog does
    // not reserve a folder.
    EXPECT_FALSE(QFileInfo::exists(data("1")));
}

TEST_F(FarmDialog, UnreadableFarmListShowsTheErrorAndKeepsTheDialogOpen)
{
    // Opening a directory as a file fails whatever rights the user has, which makes this a
    // dependable read error.
    QDir().mkpath(state.farmListPath()); // a folder where the farm list should be
    auto dialog = newFarmDialog("041234567890", "Hof Dierks");
    prompter.answer(Button::Ok);
    click(*dialog, "BitBtn1");
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith("BETRIEBE.DAT"))
        << prompter.messages()[0].text.toStdString();
    EXPECT_FALSE(dialog->saved());
    EXPECT_TRUE(dialog->isVisible());
    // The list is needed to find a free folder, so a failed read must not leave a new folder
    // behind.
    EXPECT_FALSE(QFileInfo::exists(data("1")));
}

} // namespace
