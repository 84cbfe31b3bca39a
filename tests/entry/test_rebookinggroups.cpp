/*
 * Tests moving animals off a farm, either as a rebooking into another farm or as a plain group
 * departure, by driving the dialogs or calling the functions beneath them and then reading the
 * record files back. A rebooking ends as a departure in the current farm plus an arrival in the
 * target, so its tests look at both farms, after failures too. The fixtures share the state, which
 * holds the folders and the current farm's files, and a prompter that replaces the user. Answers
 * have to be queued on the prompter before the click that raises the question. Injected write
 * faults stay armed until they are reset, so a test resets them before it reads or retries.
 */
#include "common/durable.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/groups.h"
#include "entry/movements.h"
#include "entry/rebooking.h"
#include "entry/trebooking.h"
#include "entryfixture.h"
#include "store/farmbackup.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

using Button = Prompter::Button;

// The folder id names the farm's data folder and is independent of the record's position in the
// farm list, which counts from 0. The tests keep the two apart: folder 2 sits at record 1.
BetriebRecord farm(const QString &name, const QString &number, int folderId)
{
    BetriebRecord record;
    record.NAME = name;
    record.BNR15 = number;
    record.folderId = folderId;
    return record;
}

// Folder 1 is the current farm and folder 2 the usual target. Folder 3 is listed but not opened
// here, so a test can use it to show that an uninvolved farm stays untouched.
class Rebooking : public EntryTest
{
protected:
    Rebooking()
    {
        RecordFile<BetriebRecord>(state.farmListPath())
            .rebuild({farm("Hof Petersen", "01 234 567 8901", 1), farm("Weide Ahrens", "01 234 567 8902", 2),
                      farm("Stall Carstens", "01 234 567 8903", 3)});
        target = openFarmFiles(state.appFolder, state.batchDir, 2);
    }

    // Reads the target's arrivals from disk on each call, whereas stored() reads the files of the
    // current farm.
    QList<ZugangRecord> targetArrivals() const
    {
        return RecordFile<ZugangRecord>(target.path(FarmFile::Zugang14)).readAll();
    }

    FarmFiles target;
};

TEST_F(Rebooking, TargetFarmListLeavesOutTheCurrentFarm)
{
    const QList<BetriebRecord> farms = RecordFile<BetriebRecord>(state.farmListPath()).readAll();
    // The second argument is the folder id of the current farm, which is left out. The record
    // number still counts the full list: the first entry offered is record 1, not 0.
    const QList<TargetFarm> listed = targetFarms(farms, 1);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].text, "01 234 567 8902  Weide Ahrens");
    EXPECT_EQ(listed[0].recordNumber, 1);
    EXPECT_EQ(listed[1].text, "01 234 567 8903  Stall Carstens");
    EXPECT_EQ(listed[1].recordNumber, 2);
    // With the current farm as the sole entry there is nothing to rebook to, so the list is empty
    // rather than offering the farm to itself.
    EXPECT_TRUE(targetFarms({farm("Hof Petersen", "01 234 567 8901", 1)}, 1).isEmpty());
    // A farm without a number shows its name alone, one without a name its number.
    const QList<TargetFarm> partly =
        targetFarms({farm("", "01 234 567 8904", 4), farm("Weide Ahrens", "", 5)}, 1);
    ASSERT_EQ(partly.size(), 2);
    EXPECT_EQ(partly[0].text, "01 234 567 8904");
    EXPECT_EQ(partly[1].text, "Weide Ahrens");

    TUmbuchung dialog(state, calfA);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Umbuchung");
    auto *targets = child<QComboBox>(dialog, "ComboBox1");
    EXPECT_EQ(targets->count(), 2);
    // Nothing is preselected, so a target has to be chosen deliberately; the refusal below depends
    // on this.
    EXPECT_EQ(targets->currentIndex(), -1);
    // An animal handed to the constructor is shown in display form and locked. Without one, as in
    // the next test, the field is typed into.
    EXPECT_EQ(child<QLineEdit>(dialog, "MaskEdit1")->text(), "DE 01 234 56789");
    EXPECT_FALSE(child<QLineEdit>(dialog, "MaskEdit1")->isEnabled());
    // No target: refused, also after a future date was accepted.
    setDate(dialog, "DateTimePicker1", QDate(2026, 12, 20));
    // The order of the answers is the order of the checks: the date is questioned first, and
    // Ignore lets the run go on to the missing target. The fixture's day is 15.12.2026, so the
    // 20th lies in the future.
    prompter.answer(Button::Ignore, "Datum liegt in der Zukunft")
        .answer(Button::Ok, "Kein Zielbetrieb gewählt");
    click(dialog, "BitBtn2");
    EXPECT_EQ(focused(dialog), "ComboBox1");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(stored<AbgangRecord>(FarmFile::Abgang14).isEmpty());
}

TEST_F(Rebooking, WritesOneDepartureHereAndOneArrivalThere)
{
    TUmbuchung dialog(state);
    dialog.show();
    typeInto(dialog, "MaskEdit1", "DE 05 612 34567");
    setDate(dialog, "DateTimePicker1", QDate(2026, 12, 12));
    // Item 0 is the farm in folder 2, because the current farm takes no place in the box.
    choose(dialog, "ComboBox1", 0);
    click(dialog, "BitBtn2");
    ASSERT_EQ(dialog.result(), QDialog::Accepted);

    const QList<AbgangRecord> departures = stored<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(departures.size(), 1);
    EXPECT_EQ(departures[0].status, 0);
    // The reporting date is the current day, while the movement date below is the one picked in
    // the dialog. Both halves of the rebooking must carry the same pair.
    EXPECT_EQ(departures[0].MELD_DAT, "15.12.2026");
    EXPECT_EQ(departures[0].LOM, calfB);
    EXPECT_EQ(departures[0].ABGA_DAT, "12.12.2026");
    const QList<ZugangRecord> arrivals = targetArrivals();
    ASSERT_EQ(arrivals.size(), 1);
    EXPECT_EQ(arrivals[0].status, 0);
    EXPECT_EQ(arrivals[0].MELD_DAT, "15.12.2026");
    EXPECT_EQ(arrivals[0].LOM, calfB);
    EXPECT_EQ(arrivals[0].ZUGA_DAT, "12.12.2026");
    // The reverse halves must be absent: no arrival in the farm the animal left and no departure
    // in the one it joined. The third farm must not even gain an arrival file.
    EXPECT_TRUE(stored<ZugangRecord>(FarmFile::Zugang14).isEmpty());
    EXPECT_TRUE(RecordFile<AbgangRecord>(target.path(FarmFile::Abgang14)).readAll().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(state.dataFolder() + "/3/ZUGANG14.DAT"));
}

// The list shows farm number and name only; the chosen farm comes from the item's data, so a long
// name or digits in a name can never point the rebooking at another farm. Both dialogs alike.
TEST_F(Rebooking, TheTargetComesFromTheItemsDataNotItsText)
{
    RecordFile<BetriebRecord>(state.farmListPath())
        .rebuild({farm("Hof Petersen", "01 234 567 8901", 1),
                  farm("Hofgemeinschaft Weide 2 und 3", "01 234 567 8902", 2),
                  farm("Stall Carstens", "01 234 567 8903", 3)});
    const FarmFiles third = openFarmFiles(state.appFolder, state.batchDir, 3);
    struct Case {
        int item;
        const char *text;
        int recordNumber;
        const FarmFiles *farm;
        const char *earTag;
        QString lom;
    };
    // Three numbers are in play: item 0 holds record 1, which is folder 2, and item 1 holds record
    // 2, which is folder 3. The name in the first case contains the digits 2 and 3, so taking a
    // number from the text could hit a wrong folder.
    const QList<Case> cases = {
        {0, "01 234 567 8902  Hofgemeinschaft Weide 2 und 3", 1, &target, "DE 05 612 34567", calfB},
        {1, "01 234 567 8903  Stall Carstens", 2, &third, "DE 01 234 56789", calfA},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        const QString arrivalFile = c.farm->path(FarmFile::Zugang14);
        // An arrival file that does not exist yet counts as zero arrivals, so the check for one
        // more record works for either farm.
        const qsizetype before =
            QFileInfo::exists(arrivalFile) ? RecordFile<ZugangRecord>(arrivalFile).readAll().size() : 0;
        TUmbuchung dialog(state);
        dialog.show();
        auto *targets = child<QComboBox>(dialog, "ComboBox1");
        EXPECT_EQ(targets->itemText(c.item), QString::fromUtf8(c.text));
        EXPECT_EQ(targets->itemData(c.item), QVariant(c.recordNumber));
        typeInto(dialog, "MaskEdit1", c.earTag);
        setDate(dialog, "DateTimePicker1", QDate(2026, 12, 12));
        choose(dialog, "ComboBox1", c.item);
        click(dialog, "BitBtn2");
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        const QList<ZugangRecord> arrivals = RecordFile<ZugangRecord>(arrivalFile).readAll();
        ASSERT_EQ(arrivals.size(), before + 1);
        EXPECT_EQ(arrivals.last().LOM, c.lom);

        // Preselecting by record number finds the same item, in the group dialog too.
        TGruppenUmbuchung group(state, {calfA}, true);
        // Takes the record number, not the item index: record 1 must select item 0. It works
        // before the dialog is shown.
        group.selectTarget(c.recordNumber);
        EXPECT_EQ(child<QComboBox>(group, "ComboBox1")->currentIndex(), c.item);
        EXPECT_EQ(child<QComboBox>(group, "ComboBox1")->currentText(), QString::fromUtf8(c.text));
    }
}

TEST_F(Rebooking, ATargetThatCannotBeWrittenLeavesTheCurrentFarmUntouched)
{
    // The target's arrival file is a folder: it cannot be opened for writing.
    QFile::remove(target.path(FarmFile::Zugang14));
    // The file has to be removed first, since a folder cannot be created under a name that a file
    // still holds.
    ASSERT_TRUE(QDir().mkpath(target.path(FarmFile::Zugang14)));
    TUmbuchung dialog(state, calfA);
    dialog.show();
    dialog.selectTarget(1);
    EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->currentIndex(), 0);
    // No expected text is given here because the message is checked in parts below: it must name
    // the animal, the target farm and the half that failed.
    prompter.answer(Button::Ok);
    click(dialog, "BitBtn2");
    ASSERT_EQ(prompter.messages().size(), 1);
    const QString message = prompter.messages()[0].text;
    EXPECT_TRUE(message.contains("DE 01 234 56789")) << message.toStdString();
    EXPECT_TRUE(message.contains("Weide Ahrens")) << message.toStdString();
    EXPECT_TRUE(message.contains("Zugang")) << message.toStdString();
    EXPECT_EQ(prompter.messages()[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(dialog.isVisible());
    // The departure must not survive on its own, or the animal would have left this farm without
    // arriving anywhere.
    EXPECT_TRUE(stored<AbgangRecord>(FarmFile::Abgang14).isEmpty());
    prompter.clear();

    // A missing target folder is refused the same way.
    const FarmFiles gone(state.appFolder, state.batchDir, 3);
    const BetriebRecord third = farm("Stall Carstens", "01 234 567 8903", 3);
    QDir(gone.farmFolder()).removeRecursively();
    // Called without a dialog, the rebooking hands its failure back as text instead of prompting.
    const QString failure = rebook(state.files, third, calfA, QDate(2026, 12, 1));
    EXPECT_TRUE(failure.contains("Stall Carstens")) << failure.toStdString();
    EXPECT_TRUE(stored<AbgangRecord>(FarmFile::Abgang14).isEmpty());
    // A failed attempt must not bring the missing folder back as a side effect.
    EXPECT_FALSE(QFileInfo::exists(gone.farmFolder()));
}

// A departure that cannot be written names the current farm as the farm list names it.
TEST_F(Rebooking, ADepartureThatCannotBeWrittenNamesTheCurrentFarm)
{
    QFile::remove(path(FarmFile::Abgang14));
    ASSERT_TRUE(QDir().mkpath(path(FarmFile::Abgang14)));
    // Positions count from 0, so this is the farm in folder 2, the target of the rebooking. The
    // message must nevertheless name the current farm, because that is where the write fails.
    const BetriebRecord second = RecordFile<BetriebRecord>(state.farmListPath()).read(1);
    const QString failure = rebook(state.files, second, calfA, QDate(2026, 12, 12));
    EXPECT_TRUE(
        failure.startsWith("Die Umbuchung des Tieres DE 01 234 56789 ist fehlgeschlagen: der Abgang "
                           "im Betrieb Hof Petersen (01 234 567 8901) konnte nicht geschrieben werden ("))
        << failure.toStdString();
    // Neither half may remain: with the departure refused, the target gets no arrival.
    EXPECT_TRUE(RecordFile<ZugangRecord>(target.path(FarmFile::Zugang14)).readAll().isEmpty());
}

TEST_F(Rebooking, AnArrivalThatFailsAfterTheDepartureTakesTheDepartureBack)
{
    AbgangRecord earlier;
    earlier.LOM = cowM;
    earlier.ABGA_DAT = "01.12.2026";
    // An older departure is already on file, so taking back the new one has to remove exactly that
    // record and not empty or delete the file.
    put(FarmFile::Abgang14, QList<AbgangRecord>{earlier});

    const BetriebRecord second = RecordFile<BetriebRecord>(state.farmListPath()).read(1);
    // The departure's new file is written and flushed (two write points); the arrival's fails
    // (no space left).
    faults::failAt(3, ENOSPC);
    const QString failure = rebook(state.files, second, "DE 01 234 56789", QDate(2026, 12, 12));
    // Disarmed before the files are read back, so that the checks themselves cannot run into an
    // injected fault.
    faults::reset();
    EXPECT_TRUE(failure.contains("DE 01 234 56789")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("Weide Ahrens")) << failure.toStdString();
    // This wording would tell the user that the departure stays stored, which would be untrue once
    // it has been taken back.
    EXPECT_FALSE(failure.contains("bleibt gespeichert")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("der Zugang")) << failure.toStdString();
    const QList<AbgangRecord> departures = stored<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(departures.size(), 1);
    EXPECT_EQ(departures[0].LOM, cowM);
    // The size is compared as well as the records: exactly one record long means that no bytes of
    // the withdrawn departure are left behind at the end.
    EXPECT_EQ(QFileInfo(path(FarmFile::Abgang14)).size(), AbgangRecord::recordSize);
}

TEST_F(Rebooking, GroupRebookingHandlesEachCheckedAnimal)
{
    {
        // From a group: members unchecked; OK with nothing checked writes nothing.
        TGruppenUmbuchung dialog(state, {calfA, calfB}, false);
        dialog.show();
        auto *list = child<QListWidget>(dialog, "CheckListBox1");
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), "DE 01 234 56789");
        // The last constructor argument sets the initial check marks: false leaves the animals
        // unchecked, true checks them all, as in the next block.
        EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
        choose(dialog, "ComboBox1", 1);
        click(dialog, "BitBtn1");
        EXPECT_TRUE(stored<AbgangRecord>(FarmFile::Abgang14).isEmpty());
    }
    {
        // Checked: the invalid one is named and skipped, the others rebooked.
        TGruppenUmbuchung dialog(state, {calfA, "DE 01 234 5678", calfB}, true);
        dialog.show();
        choose(dialog, "ComboBox1", 0);
        // The second ear tag is one digit short. The expected text comes from the validator
        // itself, so the prompt must pass on its message unchanged.
        prompter.answer(Button::Ok, lomcheck("DE 01 234 5678"));
        click(dialog, "BitBtn1");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Counts the animals rebooked, not those checked: three checked less one invalid gives 2.
        EXPECT_EQ(dialog.written(), 2);
    }
    const QList<AbgangRecord> departures = stored<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(departures.size(), 2);
    EXPECT_EQ(departures[0].LOM, calfA);
    EXPECT_EQ(departures[1].LOM, calfB);
    const QList<ZugangRecord> arrivals = targetArrivals();
    ASSERT_EQ(arrivals.size(), 2);
    EXPECT_EQ(arrivals[1].LOM, calfB);

    // No target farm: the whole run ends at the first animal.
    TGruppenUmbuchung dialog(state, {cowM, cowN}, true);
    dialog.show();
    prompter.answer(Button::Ok, "Kein Zielbetrieb gewählt");
    click(dialog, "BitBtn1");
    EXPECT_EQ(prompter.pending(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(focused(dialog), "ComboBox1");
    // Still the two departures from the block above; neither of the two cows was added.
    EXPECT_EQ(stored<AbgangRecord>(FarmFile::Abgang14).size(), 2);
}

// A rebooking saves both farms once before it writes, also when it rebooks several animals; a
// farm that cannot be saved stops it before anything is written.
TEST_F(Rebooking, BothFarmsAreSavedOnceBeforeTheRebooking)
{
    // A file that cannot be opened yields a marker text, so in the comparisons a missing file
    // differs from an empty one.
    const auto readFile = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    };
    const QByteArray departuresBefore = readFile(state.files.path(FarmFile::Abgang14));
    {
        // Three animals in one run, so that one backup per animal would show up as three instead
        // of one.
        TGruppenUmbuchung dialog(state, {calfA, calfB, cowM}, true);
        dialog.show();
        choose(dialog, "ComboBox1", 0);
        click(dialog, "BitBtn1");
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.written(), 3);
    }
    const QList<BackupInfo> here = listBackups(state.appFolder, 1);
    const QList<BackupInfo> there = listBackups(state.appFolder, 2);
    ASSERT_EQ(here.size(), 1);
    ASSERT_EQ(there.size(), 1);
    EXPECT_EQ(here[0].cause, BackupCause::Rebooking);
    EXPECT_EQ(there[0].cause, BackupCause::Rebooking);
    EXPECT_TRUE(listBackups(state.appFolder, 3).isEmpty());
    // What was saved is the farm before the first animal left.
    restoreBackup(state.appFolder, here[0].path, "test");
    // Equal bytes prove the moment of the backup: had it been taken after the first write, the
    // restored file would contain a departure.
    EXPECT_EQ(readFile(state.files.path(FarmFile::Abgang14)), departuresBefore);

    // The backup folder cannot be made: nothing is rebooked.
    const qsizetype arrivalsThere = targetArrivals().size();
    // Only the current farm was restored, so the target keeps its three arrivals. They are the
    // baseline for the refused rebooking below.
    EXPECT_EQ(arrivalsThere, 3);
    QDir(state.dataFolder() + "/Sicherung").removeRecursively();
    QFile blocker(state.dataFolder() + "/Sicherung");
    // A plain file now holds the name of the backup folder, so the folder cannot be created. The
    // real folder had to be removed first to free the name.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TUmbuchung dialog(state, calfA);
    dialog.show();
    choose(dialog, "ComboBox1", 0);
    prompter.answer(Button::Ok);
    click(dialog, "BitBtn2");
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(
        prompter.messages()[0].text.startsWith("Vor der Umbuchung konnte der Betrieb nicht gesichert werden"))
        << prompter.messages()[0].text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    // The restore above put this file back to its first state, so the same bytes serve again to
    // show that nothing was written.
    EXPECT_EQ(readFile(state.files.path(FarmFile::Abgang14)), departuresBefore);
    EXPECT_EQ(targetArrivals().size(), arrivalsThere);
}

// These tests stay within the current farm: animals are put in stock, a group departure is run and
// the departure file is compared.
class GroupDeparture : public EntryTest
{
protected:
    // Replaces the stock with the given animals. A departure for an animal that is not in stock
    // raises a question, so tests that expect no questions list their animals here.
    void putStock(const QStringList &loms) const
    {
        QList<BestandRecord> stock;
        for (const QString &lom : loms) {
            BestandRecord record;
            record.LOM = lom;
            record.GEB_DATR = "01.01.2024";
            stock.append(record);
        }
        put(FarmFile::Bestand14, stock);
    }
    // The ear tags of the open departures, in file order.
    QStringList departedAnimals() const
    {
        QStringList loms;
        for (const AbgangRecord &record : stored<AbgangRecord>(FarmFile::Abgang14))
            loms.append(record.LOM);
        return loms;
    }
};

TEST_F(GroupDeparture, StopsAtTheFirstOkAndKeepsEarlierDepartures)
{
    BestandRecord a;
    a.LOM = calfA;
    a.GEB_DATR = "01.01.2024";
    BestandRecord b = a;
    b.LOM = calfB;
    BestandRecord c = a;
    c.LOM = cowM;
    put(FarmFile::Bestand14, QList<BestandRecord>{a, b, c});
    AbgangRecord earlier;
    earlier.LOM = calfB;
    // The second animal already has a departure, so the run meets the question in the middle: one
    // animal before it and one after it.
    put(FarmFile::Abgang14, QList<AbgangRecord>{earlier});

    {
        Tgruppenabgang dialog(state, {calfA, calfB, cowM});
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Abgangsmeldung");
        setDate(dialog, "DateTimePicker1", QDate(2026, 12, 14));
        // Ok ends the run at the animal in question, while Ignore, used further down, writes it
        // anyway. The first animal's departure stays on file and the third animal is not reached.
        prompter.answer(Button::Ok, "Für diese Ohrmarke liegt bereits eine Abgangsmeldung vor !");
        click(dialog, "BitBtn1");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.written(), 1);
        // The selection rests on the animal that stopped the run, here row 1, so the user sees
        // where it ended.
        EXPECT_EQ(child<QListWidget>(dialog, "CheckListBox1")->currentRow(), 1);
    }
    QList<AbgangRecord> departures = stored<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(departures.size(), 2);
    EXPECT_EQ(departures[1].LOM, calfA);
    EXPECT_EQ(departures[1].ABGA_DAT, "14.12.2026");
    EXPECT_EQ(departures[1].MELD_DAT, "15.12.2026");

    // Ignore goes on; an unchecked animal is left out; an animal not in stock is asked about.
    put(FarmFile::Abgang14, QList<AbgangRecord>{earlier});
    Tgruppenabgang dialog(state, {calfA, calfB, cowM, cowN});
    dialog.show();
    child<QListWidget>(dialog, "CheckListBox1")->item(2)->setCheckState(Qt::Unchecked);
    // Expected in list order: the second animal has a departure already and the fourth is not in
    // stock. The first is not asked about, because the file was reset above and its departure from
    // the first run is gone.
    prompter.answer(Button::Ignore, "Für diese Ohrmarke liegt bereits eine Abgangsmeldung vor !")
        .answer(Button::Ignore, "Es befindet sich kein Tier mit dieser Ohrmarke im Bestand !");
    click(dialog, "BitBtn1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    departures = stored<AbgangRecord>(FarmFile::Abgang14);
    // One earlier record plus three new ones. The second animal now has two departures, since
    // Ignore accepts the duplicate.
    ASSERT_EQ(departures.size(), 4);
    EXPECT_EQ(departures[1].LOM, calfA);
    EXPECT_EQ(departures[2].LOM, calfB);
    EXPECT_EQ(departures[3].LOM, cowN);
}

// A group departure stopped by a failing write and repeated writes only what is missing: the
// animals written before the stop get no second departure, and nothing is asked about them.
TEST_F(GroupDeparture, RepeatedAfterAStopWritesOnlyTheMissingDepartures)
{
    putStock({calfA, calfB, cowM});
    Tgruppenabgang dialog(state, {calfA, calfB, cowM});
    dialog.show();
    setDate(dialog, "DateTimePicker1", QDate(2026, 12, 14));

    // The first departure is one commit of eleven write points (new file written and flushed, its
    // folder, the journal written, flushed and renamed, its folder, the rename, its folder, the
    // journal removed, its folder); the second departure fails at its first.
    faults::failAt(12, ENOSPC);
    prompter.answer(Button::Ok, "ABGANG14.DAT: kein Speicherplatz mehr");
    click(dialog, "BitBtn1");
    faults::reset();
    EXPECT_EQ(prompter.pending(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.written(), 1);
    EXPECT_EQ(departedAnimals(), QStringList{calfA});

    // The same dialog is confirmed again with its date and check marks unchanged. The first animal
    // now has a departure for that day, so it is skipped and the run goes on with the two that are
    // missing.
    click(dialog, "BitBtn1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The count is still 1, the message about the failed write, so the repeat raised no question.
    EXPECT_EQ(prompter.messages().size(), 1) << prompter.texts().join(" | ").toStdString();
    EXPECT_EQ(departedAnimals(), (QStringList{calfA, calfB, cowM}));
    for (const AbgangRecord &record : stored<AbgangRecord>(FarmFile::Abgang14))
        EXPECT_EQ(record.ABGA_DAT, "14.12.2026");
}

TEST_F(GroupDeparture, AnAnimalListedTwiceGetsOneDeparture)
{
    putStock({calfA, calfB});
    // A pending departure on another day is no departure of this one: it is asked about as before.
    AbgangRecord other;
    // This animal is in none of the lists below, so its record stays first in the file and is
    // skipped when the results are compared.
    other.LOM = cowM;
    other.ABGA_DAT = "01.12.2026";
    put(FarmFile::Abgang14, QList<AbgangRecord>{other});
    // The last field lists the departures the run should add, in the order of first appearance:
    // the first, second and first animal again give two records, not three.
    struct Case {
        const char *name;
        QStringList loms;
        QStringList departed;
    } cases[] = {
        {"the same form twice", {calfA, calfB, calfA}, {calfA, calfB}},
        {"register and display form", {calfA, "DE 01 234 56789", calfB}, {calfA, calfB}},
        {"next to each other", {calfB, calfB}, {calfB}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case; otherwise departures left by the case before, with the same day,
        // would make the dialog skip those animals.
        put(FarmFile::Abgang14, QList<AbgangRecord>{other});
        Tgruppenabgang dialog(state, c.loms);
        dialog.show();
        setDate(dialog, "DateTimePicker1", QDate(2026, 12, 14));
        click(dialog, "BitBtn1");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.written(), c.departed.size());
        EXPECT_EQ(departedAnimals().mid(1), c.departed);
    }
    // Repeats are dropped silently. They must not raise the question about an existing departure,
    // even though the first mention has just been written.
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.texts().join(" | ").toStdString();
}

// The result has one flag per list position, not per animal, so a caller can match it to its rows.
// A later mention of the same animal gets false.
TEST(GroupDeparturesNeeded, OnePerAnimalAndNoneForThoseDepartedThatDay)
{
    const QDate day(2026, 12, 14);
    AbgangRecord same;
    same.LOM = calfA;
    same.ABGA_DAT = "14.12.2026";
    AbgangRecord otherDay = same;
    otherDay.LOM = calfB;
    otherDay.ABGA_DAT = "13.12.2026";
    AbgangRecord sent = same; // already sent: the register has it, a new departure is a new message
    sent.LOM = cowM;
    sent.status = StatusKnown;
    const QList<AbgangRecord> file{same, otherDay, sent};
    // In the first case the calf with an unsent departure on that day needs none; the calf whose
    // departure is dated a day earlier and the cow whose departure was already sent both do. The
    // second case mixes both spellings of one ear tag, and only its first mention counts. An empty
    // list gives an empty result.
    struct Case {
        QStringList loms;
        QList<bool> needed;
    } cases[] = {
        {{calfA, calfB, cowM}, {false, true, true}},
        {{cowN, cowN, "DE 09 134 56789"}, {true, false, false}},
        {{"DE 01 234 56789"}, {false}},
        {{}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(groupDeparturesNeeded(c.loms, day, file), c.needed) << c.loms.join(",").toStdString();
}

TEST_F(GroupDeparture, AnimalGroupDialog)
{
    GruppeRecord one{"Mast 2026", calfA};
    GruppeRecord two{"Mast 2026", calfB};
    GruppeRecord three{"Zucht", calfA};
    // Each record pairs a group name with one animal, so a name repeats once per member. The box
    // must list each name once: three records give two entries.
    put(FarmFile::Gruppen14, QList<GruppeRecord>{one, two, three});

    TTiergruppe dialog(state);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Tiergruppe");
    auto *names = child<QComboBox>(dialog, "ComboBox1");
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->itemText(0), "Mast 2026");
    EXPECT_EQ(names->itemText(1), "Zucht");
    // The proposed name contains the current day and is not among the existing groups; the box
    // accepts free text as well as a choice.
    EXPECT_EQ(names->currentText(), "Zugänge 15.12.2026");
    auto *keep = child<QCheckBox>(dialog, "CheckBox1");
    EXPECT_TRUE(keep->isChecked());
    // The check box governs the name field: switched off, no name can be entered; switched on
    // again, the field is usable.
    keep->click();
    EXPECT_FALSE(names->isEnabled());
    keep->click();
    EXPECT_TRUE(names->isEnabled());
    // Blanks alone count as no name, so the dialog refuses them and stays open.
    names->setEditText("   ");
    prompter.answer(Button::Ok, "Sie haben keine Gruppe gewählt !");
    click(dialog, "BitBtn1");
    EXPECT_TRUE(dialog.isVisible());
    names->setEditText("Mast 2026");
    click(dialog, "BitBtn1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.groupName(), "Mast 2026");
}

} // namespace
