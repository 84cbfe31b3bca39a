/*
 * Drives the birth entry dialog through its widgets, the way a user would, and then reads the
 * birth file back to see what was stored. A test first writes the stock, series, name or birth
 * files the dialog works from, then opens it, usually through filledDialog, which leaves a birth
 * that passes the checks. It spoils or changes something, queues the expected messages with their
 * answers on the prompter, and clicks OK, Cancel or the button for another calf. Afterwards it
 * compares the messages, the focused field, the dialog result and the stored records. The breed
 * loaded last outlives a single dialog, so the fixture resets it before a test starts.
 */
#include "common/durable.h"
#include "common/helpopener.h"
#include "eartag/lomcoder.h"
#include "entry/tgeburt.h"
#include "entryfixture.h"
#include "platform/shell.h"
#include "store/referencelists.h"

#include <QLabel>
#include <QListWidget>
#include <QToolButton>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

using Button = Prompter::Button;

// Short form for an animal that was born on the farm and is still there: the birth date doubles as
// the arrival date, and DAT_AUS stays unset. The sex is 1 for male and 2 for female, as in the
// stored births.
BestandRecord stockAnimal(const QString &lom, const QString &born, int sex)
{
    BestandRecord record;
    record.LOM = lom;
    record.GEB_DATR = born;
    record.GESCHL_R = sex;
    record.TIER_EIN = 1;
    record.DAT_EIN = born;
    return record;
}

// Both bounds are full 15-digit numbers including the country prefix. With imports at 0 the series
// may be used for births; the values 1 and 3 used below make the dialog object to a calf from it.
LomSerieRecord series(const QString &low, const QString &high, int imports)
{
    LomSerieRecord record;
    record.LOMS_UG = low;
    record.LOMS_OG = high;
    record.LOMS_DAT = QStringLiteral("01.01.2020");
    record.LOMS_IMP = imports;
    return record;
}

// A birth already in the file, with cowM as mother. The breed code "01" stands for the first entry
// of the breed list, because codes count from 1. The status decides whether the duplicate check
// sees the record.
GeburtRecord pendingBirth(const QString &lom, int status = StatusPending)
{
    GeburtRecord record;
    record.status = status;
    record.MELD_DAT = QStringLiteral("01.12.2026");
    record.LOM = lom;
    record.LOM_MUT = cowM;
    record.GEB_DATR = QStringLiteral("30.11.2026");
    record.RASSE = QStringLiteral("01");
    record.GESCHL_R = 2;
    return record;
}

// The mother typed by filledDialog is not in the stock register unless a test puts her there. With
// an empty register the dialog accepts that without a message, so tests about other things need no
// stock.
class BirthDialog : public EntryTest
{
protected:
    // The last loaded breed is kept outside the dialog object. Without the reset, a test that
    // edits a birth would preselect its breed in later tests, and their expectation of an empty
    // breed box would depend on the test order.
    BirthDialog() { TGeburt::resetLastLoadedBreed(); }

    // A new birth, shown, with every mandatory field filled validly.
    std::unique_ptr<TGeburt> filledDialog(const QString &selected = {})
    {
        auto dialog = std::make_unique<TGeburt>(state, selected);
        dialog->show();
        typeInto(*dialog, "MaskEdit1", "DE 01 234 56789");
        // The field is disabled when the selected animal was taken as the mother, and then it
        // already holds her number.
        if (child<QLineEdit>(*dialog, "MaskEdit2")->isEnabled())
            typeInto(*dialog, "MaskEdit2", "DE 08 000 00001");
        // Five days before today, so the date passes both the check for the future and the one for
        // the start of the register.
        setDate(*dialog, "DateTimePicker1", QDate(2026, 12, 10));
        choose(*dialog, "ComboBox1", 2); // Fleckvieh
        choose(*dialog, "ComboBox2", 1); // weiblich
        return dialog;
    }
};

TEST_F(BirthDialog, NewBirthShowsItsDefaultsAndTakesAGermanStockAnimalAsMother)
{
    // This cow has neither an arrival nor a departure date, and she still counts as being on the
    // farm.
    BestandRecord cow;
    cow.LOM = cowM;
    cow.GESCHL_R = 2;
    cow.GEB_DATR = "01.03.2020";
    put(FarmFile::Bestand14, QList<BestandRecord>{cow});
    TGeburt dialog(state, cowM);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Geburt");
    EXPECT_EQ(child<QLabel>(dialog, "headingLabel")->text(), "Geburtsmeldung");
    EXPECT_EQ(child<QDateEdit>(dialog, "DateTimePicker1")->date(), QDate(2026, 12, 15));
    auto *breeds = child<QComboBox>(dialog, "ComboBox1");
    // The breed list has 99 slots of which 0, 1 and 5 are filled, so the rows are 0, 1 and 2, and
    // row 2 belongs to slot 5. A row number is therefore not a breed code.
    ASSERT_EQ(breeds->count(), 3); // the non-empty entries, in code order
    EXPECT_EQ(breeds->itemText(2), "Fleckvieh");
    // Breed and sex start without a choice, so that the mandatory checks can notice when the user
    // skipped them.
    EXPECT_EQ(breeds->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(dialog, "ComboBox2")->currentIndex(), -1);
    // The optional details start on their first entry instead, which is a valid value to store, so
    // they need no check.
    for (const char *name : {"ComboBox3", "ComboBox4", "ComboBox5", "ComboBox6"})
        EXPECT_EQ(child<QComboBox>(dialog, name)->currentIndex(), 0) << name;
    EXPECT_EQ(child<QComboBox>(dialog, "ComboBox5")->count(), 10);
    EXPECT_EQ(child<QComboBox>(dialog, "ComboBox4")->itemText(2),
              "zwei und mehr Helfer / mechanische Hilfsmittel");
    auto *mother = child<QLineEdit>(dialog, "MaskEdit2");
    EXPECT_EQ(mother->text(), "DE 08 000 00001");
    // A mother taken from the selection is locked against typing.
    EXPECT_FALSE(mother->isEnabled());

    // A foreign stock animal is not taken as the mother.
    TGeburt foreign(state, "040000123456189");
    // The country prefix is 040 here, not the German 276. Since nothing is pre-filled, the field
    // has to stay open for typing.
    foreign.show();
    EXPECT_TRUE(child<QLineEdit>(foreign, "MaskEdit2")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(foreign, "MaskEdit2")->isEnabled());
}

// "Hilfe" on a wrong ear tag opens the ear tag page of the installation's help; OK opens nothing.
// Either way the birth is not saved and the ear tag field waits for the correction.
TEST_F(BirthDialog, HelpOnAWrongEarTagOpensTheEarTagPage)
{
    env.writeFile("Hilfe/index.html", "<html></html>");
    env.writeFile("Hilfe/kontext2.html", "<html></html>");
    QStringList opened;
    // The recorder takes the place of the real opener, so no browser starts during the test.
    // Returning true reports the page as opened.
    platform::installDocumentOpener([&opened](const QString &target) {
        opened.append(target);
        return true;
    });
    // The handler captures the fixture and the recorder above captures a local list, so both have
    // to be removed again before the test ends.
    installHelpOpener([this](int context) { platform::openHelpPage(state.appFolder, context); });
    for (const Button answer : {Button::Help, Button::Ok}) {
        opened.clear();
        auto dialog = filledDialog();
        // One digit short: nine digits follow the country code where a full number has ten.
        typeInto(*dialog, "MaskEdit1", "DE 01 234 5678");
        // The expected text comes from lomcheck itself, so the test follows the wording and checks
        // that the dialog passes that result on unchanged.
        prompter.answer(answer, lomcheck("DE 01 234 5678"));
        click(*dialog, "BitBtn1");
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages().first().buttons, Prompter::Buttons::OkHelp);
        EXPECT_EQ(opened, answer == Button::Help ? QStringList{"file://" + env.path("Hilfe/kontext2.html")}
                                                 : QStringList());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(focused(*dialog), "MaskEdit1");
        EXPECT_TRUE(stored<GeburtRecord>(FarmFile::Geburt14).isEmpty());
        // The message count is compared with 1 in both rounds, so the first round's message must
        // not remain.
        prompter.clear();
    }
    // Both handlers refer to objects that end with this test. Left installed, a later help request
    // would call into destroyed objects.
    installHelpOpener({});
    platform::installDocumentOpener({});
}

// Only a female the stock register shows on the farm today is pre-filled as the mother.
TEST_F(BirthDialog, TheSelectedAnimalIsTheMotherOnlyWhenAFemaleOnTheFarm)
{
    // Builds one stay of cowM. An empty departure date means that the stay is still open.
    const auto stay = [](int sex, const QString &in, const QString &out) {
        BestandRecord record;
        record.LOM = cowM;
        record.GESCHL_R = sex;
        record.GEB_DATR = "01.03.2020";
        record.DAT_EIN = in;
        record.TIER_EIN = 1;
        record.DAT_AUS = out;
        return record;
    };
    // The cases turn on sex and on whether a stay covers today, 15.12.2026. An arrival on 16.12.
    // is one day too late. An animal may have several stays: the one closed in 2022 does not
    // matter once another has been open since 01.06.2024.
    struct Case {
        const char *name;
        QList<BestandRecord> stock;
        bool mother;
    } cases[] = {
        {"female on the farm", {stay(2, "01.03.2020", "")}, true},
        {"female that left years ago", {stay(2, "01.03.2020", "10.05.2022")}, false},
        {"left, then came back", {stay(2, "01.03.2020", "10.05.2022"), stay(2, "01.06.2024", "")}, true},
        {"male", {stay(1, "01.03.2020", "")}, false},
        {"arrives only tomorrow", {stay(2, "16.12.2026", "")}, false},
        {"not in the stock register", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(FarmFile::Bestand14, c.stock);
        TGeburt dialog(state, cowM);
        dialog.show();
        auto *mother = child<QLineEdit>(dialog, "MaskEdit2");
        EXPECT_EQ(mother->text(), c.mother ? "DE 08 000 00001" : "");
        // A refused selection leaves the field empty and open, so the user can still type a
        // mother.
        EXPECT_EQ(mother->isEnabled(), !c.mother);
    }
}

// Runs one table of cases through the OK button. A case starts from the valid birth, changes the
// entries or the files, and lists the messages that must follow. Answering OK to a message means
// going back to correct the entry; Ignore, where it is offered, lets the checks continue.
TEST_F(BirthDialog, ChecksRunInTheirOrderWithOkAndIgnore)
{
    const QString future = "Datum liegt in der Zukunft";
    const QString inImportSeries = "Die Ohrmarke ist nicht für Geburten vorgesehen !";
    // This is raised when series are stored and none contains the number. With no series stored at
    // all, the calf passes without a message.
    const QString inNoSeries = "Die Ohrmarke ist in keiner der\ngespeicherten Ohrmarkenserien enthalten !";
    const QString calfKnown = "Es ist bereits ein Tier mit dieser Ohrmarke vorhanden !";
    const QString motherMale = "Die Mutter wäre laut Tierbestand männlich !";
    // The birth is on 10.12.2026. A mother born on 01.01.2026 is then 11 months old and too young;
    // one born on 01.01.2020 is nearly seven years old and passes.
    const QString motherYoung = "Die Mutter war am Geburtstag jünger als 18 Monate !";
    // This is raised when the register holds animals but not this one. The cases with an empty
    // register save without it.
    const QString motherMissing = "Diese Ohrmarke ist nicht im Tierbestand vorhanden !";
    // A pending birth with the same calf number blocks the new one. A rejected one does not, so a
    // calf can be reported again after a rejection.
    const QString duplicate = "Für diese Ohrmarke liegt bereits eine Geburtsmeldung vor !";
    const QList<BestandRecord> oldMother = {stockAnimal(cowM, "01.01.2020", 2)};

    struct Case {
        const char *name;
        std::function<void(TGeburt &)> change;
        QList<BestandRecord> stock;
        QList<LomSerieRecord> series;
        QList<GeburtRecord> births;
        // The order matters, because the answers are used up in the order in which the dialog
        // asks.
        QList<std::pair<Button, QString>> answers; // the messages in order and the answer given
        const char *focus;                         // nullptr: saved
    };
    // The calf number 276000123456789 lies inside 276000100000000 to 276000199999999 and also
    // inside the narrower series from 276000120000000 to 276000129999999, but below
    // 276000500000000. That is why one case raises two series messages and another reports no
    // matching series. With two messages, a single OK is enough to stop the save, even if the
    // other one is ignored.
    const Case cases[] = {
        {"calf number invalid",
         [](TGeburt &d) { typeInto(d, "MaskEdit1", "DE 01 234 5678"); },
         {},
         {},
         {},
         {{Button::Ok, lomcheck("DE 01 234 5678")}},
         "MaskEdit1"},
        {"mother missing",
         [](TGeburt &d) { typeInto(d, "MaskEdit2", ""); },
         {},
         {},
         {},
         {{Button::Ok, lomcheck("")}},
         "MaskEdit2"},
        {"future date corrected",
         [](TGeburt &d) { setDate(d, "DateTimePicker1", QDate(2026, 12, 17)); },
         {},
         {},
         {},
         {{Button::Ok, future}},
         "DateTimePicker1"},
        {"future date ignored, then no breed",
         [](TGeburt &d) {
             // This is two days after today. The 16.12. passes without a message in the next case,
             // so the check leaves one day of slack.
             setDate(d, "DateTimePicker1", QDate(2026, 12, 17));
             // Removing the breed as well shows that Ignore continues with the following check
             // instead of saving at once.
             choose(d, "ComboBox1", -1);
         },
         {},
         {},
         {},
         {{Button::Ignore, future}, {Button::Ok, "Es wurde keine Rasse gewählt"}},
         "ComboBox1"},
        {"tomorrow is no future",
         [](TGeburt &d) { setDate(d, "DateTimePicker1", QDate(2026, 12, 16)); },
         {},
         {},
         {},
         {},
         nullptr},
        {"date before the register",
         [](TGeburt &d) { setDate(d, "DateTimePicker1", QDate(1999, 9, 30)); },
         {},
         {},
         {},
         {{Button::Ok, "Datum liegt vor dem 01.10.1999"}},
         "DateTimePicker1"},
        {"no sex",
         [](TGeburt &d) { choose(d, "ComboBox2", -1); },
         {},
         {},
         {},
         {{Button::Ok, "Es wurde kein Geschlecht gewählt"}},
         "ComboBox2"},
        {"import series corrected",
         {},
         {},
         {series("276000100000000", "276000199999999", 1)},
         {},
         {{Button::Ok, inImportSeries}},
         "MaskEdit1"},
        {"import series ignored",
         {},
         {},
         {series("276000100000000", "276000199999999", 1)},
         {},
         {{Button::Ignore, inImportSeries}},
         nullptr},
        // Every reserved series is named; OK on the first still shows the second, and the stock is not read.
        {"two import series",
         {},
         oldMother,
         {series("276000100000000", "276000199999999", 1), series("276000120000000", "276000129999999", 3)},
         {},
         {{Button::Ok, inImportSeries}, {Button::Ignore, inImportSeries}},
         "MaskEdit1"},
        {"birth series", {}, {}, {series("276000100000000", "276000199999999", 0)}, {}, {}, nullptr},
        {"in no series",
         {},
         {},
         {series("276000500000000", "276000599999999", 0)},
         {},
         {{Button::Ok, inNoSeries}},
         "MaskEdit1"},
        {"calf already in stock",
         {},
         {stockAnimal(calfA, "01.01.2026", 1), oldMother[0]},
         {},
         {},
         {{Button::Ok, calfKnown}},
         "MaskEdit1"},
        {"mother male",
         {},
         {stockAnimal(cowM, "01.01.2020", 1)},
         {},
         {},
         {{Button::Ok, motherMale}},
         "MaskEdit2"},
        {"mother young",
         {},
         {stockAnimal(cowM, "01.01.2026", 2)},
         {},
         {},
         {{Button::Ok, motherYoung}},
         "MaskEdit2"},
        // Found but young, accepted: the mother counts as found.
        {"mother young ignored",
         {},
         {stockAnimal(cowM, "01.01.2026", 2)},
         {},
         {},
         {{Button::Ignore, motherYoung}},
         nullptr},
        {"mother not in stock",
         {},
         {stockAnimal(cowN, "01.01.2020", 2)},
         {},
         {},
         {{Button::Ok, motherMissing}},
         "MaskEdit2"},
        {"mother in stock", {}, oldMother, {}, {}, {}, nullptr},
        {"pending birth", {}, {}, {}, {pendingBirth(calfA)}, {{Button::Ok, duplicate}}, "MaskEdit1"},
        {"rejected birth does not count", {}, {}, {}, {pendingBirth(calfA, StatusRejected)}, {}, nullptr},
        {"future date ignored, later checks still run",
         [](TGeburt &d) { setDate(d, "DateTimePicker1", QDate(2026, 12, 17)); },
         {stockAnimal(cowN, "01.01.2020", 2)},
         {},
         {},
         {{Button::Ignore, future}, {Button::Ignore, motherMissing}},
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The three files are rewritten for each case, also with empty lists. Otherwise a birth
        // saved by one case would still be there in the next and be reported as a duplicate of the
        // same calf.
        put(FarmFile::Bestand14, c.stock);
        put(FarmFile::LomSerie14, c.series);
        put(FarmFile::Geburt14, c.births);
        auto dialog = filledDialog();
        // Cases that need no change leave the function empty, and calling an empty std::function
        // would throw.
        if (c.change)
            c.change(*dialog);
        // The answers must be queued before the click, because the checks and their messages run
        // inside it.
        for (const auto &[button, text] : c.answers)
            prompter.answer(button, text);
        click(*dialog, "BitBtn1");
        // Nothing pending means that the expected messages came; the count below shows that no
        // further message did.
        EXPECT_EQ(prompter.pending(), 0);
        EXPECT_EQ(prompter.messages().size(), c.answers.size());
        if (c.focus) {
            EXPECT_TRUE(dialog->isVisible());
            // The focus has to land on the field to be corrected. After an ignored and a refused
            // message it belongs to the refused one.
            EXPECT_EQ(focused(*dialog), c.focus);
        } else {
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
        }
        // A failed check writes nothing; OK after the checks passed writes the birth.
        EXPECT_EQ(stored<GeburtRecord>(FarmFile::Geburt14).size(), c.births.size() + (c.focus ? 0 : 1));
        prompter.clear();
    }
}

TEST_F(BirthDialog, NewBirthIsWrittenFieldByField)
{
    auto dialog = filledDialog();
    // These four boxes store their row number unchanged, for example row 3 of ComboBox4 as
    // GEB_VERL 3 and row 9, the last of ten, as VERBLEIB 9. Breed and sex are converted instead.
    choose(*dialog, "ComboBox3", 1);
    choose(*dialog, "ComboBox4", 3);
    choose(*dialog, "ComboBox5", 9);
    choose(*dialog, "ComboBox6", 1);
    // The surrounding blanks must not reach the file.
    typeInto(*dialog, "Edit1", "  Berta  ");
    click(*dialog, "BitBtn1");
    ASSERT_EQ(dialog->result(), QDialog::Accepted);

    const QList<GeburtRecord> births = stored<GeburtRecord>(FarmFile::Geburt14);
    ASSERT_EQ(births.size(), 1);
    const GeburtRecord &b = births[0];
    EXPECT_EQ(b.status, 0);
    // The message date is today, not the date of birth.
    EXPECT_EQ(b.MELD_DAT, "15.12.2026");
    EXPECT_EQ(b.LOM, calfA);
    EXPECT_EQ(b.LOM_MUT, cowM);
    EXPECT_EQ(b.GEB_DATR, "10.12.2026");
    // Row 2 of the box is slot 5 of the breed list, and codes count from 1, so 5 + 1 is stored as
    // the two-digit text "06".
    EXPECT_EQ(b.RASSE, "06");
    // The sex is the row number plus 1: row 1 gives 2.
    EXPECT_EQ(b.GESCHL_R, 2);
    EXPECT_EQ(b.MEHRLING, 1);
    EXPECT_EQ(b.GEB_VERL, 3);
    EXPECT_EQ(b.VERBLEIB, 9);
    EXPECT_EQ(b.ET_KALB, 1);
    EXPECT_EQ(b.TIERNAME, "Berta");
    EXPECT_EQ(b.TIERNAMENR, "0"); // a name typed freely
    // An empty send date and error text mark a message that has not been sent yet.
    EXPECT_TRUE(b.sendDate.isEmpty());
    EXPECT_TRUE(b.errorText.isEmpty());
}

// Twins: "Weiteres Kalb" stores the first calf as one of a multiple birth and keeps mother, date,
// breed and the optional details for the second; the calf's own fields are empty again.
TEST_F(BirthDialog, AnotherCalfKeepsTheBirthAndStoresBothAsTwins)
{
    auto dialog = filledDialog();
    // A value other than the default, so that keeping it for the second calf can be told apart
    // from resetting it.
    choose(*dialog, "ComboBox4", 2);
    typeInto(*dialog, "Edit1", "Berta");
    click(*dialog, "nextCalfButton");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->calvesStored(), 1);
    // The text is trimmed because an emptied ear tag field may still hold blanks.
    EXPECT_TRUE(child<QLineEdit>(*dialog, "MaskEdit1")->text().trimmed().isEmpty());
    EXPECT_EQ(child<QComboBox>(*dialog, "ComboBox2")->currentIndex(), -1);
    EXPECT_TRUE(child<QLineEdit>(*dialog, "Edit1")->text().isEmpty());
    EXPECT_EQ(child<QLineEdit>(*dialog, "MaskEdit2")->text(), "DE 08 000 00001");
    EXPECT_EQ(child<QComboBox>(*dialog, "ComboBox1")->currentIndex(), 2);
    EXPECT_EQ(child<QComboBox>(*dialog, "ComboBox4")->currentIndex(), 2);

    typeInto(*dialog, "MaskEdit1", "DE 05 612 34567");
    // Row 0 is stored as 1, so the twins differ in sex and a value carried over from the first
    // calf would show.
    choose(*dialog, "ComboBox2", 0);
    click(*dialog, "BitBtn1");
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // The first calf was written by its own button and the second by OK, so the file order is the
    // order of entry.
    const QList<GeburtRecord> births = stored<GeburtRecord>(FarmFile::Geburt14);
    ASSERT_EQ(births.size(), 2);
    EXPECT_EQ(births[0].LOM, calfA);
    EXPECT_EQ(births[0].TIERNAME, "Berta");
    EXPECT_EQ(births[0].GESCHL_R, 2);
    EXPECT_EQ(births[1].LOM, calfB);
    EXPECT_EQ(births[1].GESCHL_R, 1);
    for (const GeburtRecord &b : births) {
        EXPECT_EQ(b.LOM_MUT, cowM);
        EXPECT_EQ(b.GEB_DATR, "10.12.2026");
        EXPECT_EQ(b.RASSE, "06");
        // ComboBox3 was not touched in this test. The button for another calf is what marks both
        // records as part of a multiple birth.
        EXPECT_EQ(b.MEHRLING, 1);
        EXPECT_EQ(b.GEB_VERL, 2);
    }

    // A calf that does not pass its checks is not stored, and the dialog keeps it.
    auto again = filledDialog();
    // The number is one digit short, so the check fails before anything is stored.
    typeInto(*again, "MaskEdit1", "DE 01 234 5678");
    prompter.answer(Prompter::Button::Ok);
    click(*again, "nextCalfButton");
    // The count belongs to this dialog and starts at 0; the two calves stored before do not enter
    // into it.
    EXPECT_EQ(again->calvesStored(), 0);
    EXPECT_EQ(child<QLineEdit>(*again, "MaskEdit1")->text(), "DE 01 234 5678");
    EXPECT_EQ(stored<GeburtRecord>(FarmFile::Geburt14).size(), 2);
}

TEST_F(BirthDialog, NameModesGovernTheNameField)
{
    // A row holds a group, a number and a name. Mode 2 offers group 1, mode 3 offers group 3, and
    // mode 1 offers both. The number is what ends up in TIERNAMENR.
    RecordFile<NamenRecord>(env.path("namen.dat"))
        .rebuild({{1, 11, "Anna"}, {3, 31, "Bella"}, {1, 12, "Clara"}, {3, 32, "Dora"}});
    struct Case {
        int mode;
        bool editable;
        bool picker;
        QStringList offered;
        // In mode 1 the second name offered is Bella with number 31, in mode 2 Clara with 12, and
        // in mode 3 Dora with 32.
        QString storedNumber; // after choosing the second offered name (or typing when none)
    } cases[] = {
        {0, false, false, {}, "0"},
        {1, true, true, {"Anna", "Bella", "Clara", "Dora"}, "31"},
        {2, false, true, {"Anna", "Clara"}, "12"},
        {3, false, true, {"Bella", "Dora"}, "32"},
        {-1, true, true, {}, ""}, // an unset mode leaves the field open and stores no list number
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        state.nameMode = c.mode;
        // The file is emptied so that record 0 below is the one from this round, and so that the
        // same calf number is not reported as a duplicate.
        put(FarmFile::Geburt14, QList<GeburtRecord>{});
        auto dialog = filledDialog();
        EXPECT_EQ(child<QLineEdit>(*dialog, "Edit1")->isEnabled(), c.editable);
        EXPECT_EQ(child<QToolButton>(*dialog, "SpeedButton1")->isEnabled(), c.picker);
        if (c.picker) {
            QStringList offered;
            // The handler must be registered before the click that opens the picker: it runs
            // during that click, and the collected names are compared right after it.
            whenShown("TNameWahl", [&offered, &c](QDialog &picker) {
                auto *list = child<QListWidget>(picker, "ListBox1");
                for (int i = 0; i < list->count(); ++i)
                    offered.append(list->item(i)->text());
                auto *ok = child<QAbstractButton>(picker, "BitBtn1");
                // OK stays disabled until a name is highlighted, so it cannot close the picker
                // without a choice.
                EXPECT_FALSE(ok->isEnabled());
                if (list->count() >= 2) {
                    list->setCurrentRow(1);
                    EXPECT_TRUE(ok->isEnabled());
                    QTest::mouseClick(ok, Qt::LeftButton);
                } else {
                    // With an empty list OK cannot be used, so the picker is left through Cancel.
                    click(picker, "BitBtn2");
                }
            });
            click(*dialog, "SpeedButton1");
            EXPECT_EQ(offered, c.offered);
        }
        if (c.offered.size() >= 2) {
            EXPECT_EQ(child<QLineEdit>(*dialog, "Edit1")->text(), c.offered[1]);
        }
        click(*dialog, "BitBtn1");
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        // value(0) returns a default record if the file is empty, so a missing birth fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(stored<GeburtRecord>(FarmFile::Geburt14).value(0).TIERNAMENR, c.storedNumber);
    }
}

TEST_F(BirthDialog, TypingAfterChoosingANameMakesItAFreeName)
{
    RecordFile<NamenRecord>(env.path("namen.dat")).rebuild({{1, 11, "Anna"}});
    auto dialog = filledDialog();
    whenShown("TNameWahl", [](QDialog &picker) {
        auto *list = child<QListWidget>(picker, "ListBox1");
        list->setCurrentRow(0);
        click(picker, "BitBtn1");
    });
    click(*dialog, "SpeedButton1");
    // The keys are added behind the chosen name, giving "Anna" + "lena". The text no longer
    // matches the list entry, so its number 11 must give way to "0", the mark of a free name.
    QTest::keyClicks(child<QLineEdit>(*dialog, "Edit1"), "lena");
    click(*dialog, "BitBtn1");
    const GeburtRecord b = stored<GeburtRecord>(FarmFile::Geburt14).value(0);
    EXPECT_EQ(b.TIERNAME, "Annalena");
    EXPECT_EQ(b.TIERNAMENR, "0");
}

// Only OK (or a double click) takes the highlighted name; Cancel, Escape and the close box choose
// nothing, and the name typed before stays empty as after Cancel.
TEST_F(BirthDialog, ClosingTheNamePickerWithoutOkChoosesNothing)
{
    RecordFile<NamenRecord>(env.path("namen.dat")).rebuild({{1, 11, "Anna"}, {1, 12, "Clara"}});
    // The three ways out are the Cancel button, the Escape key and the window's close box.
    const std::function<void(QDialog &)> closings[] = {
        [](QDialog &picker) { click(picker, "BitBtn2"); },
        [](QDialog &picker) { QTest::keyClick(&picker, Qt::Key_Escape); },
        [](QDialog &picker) { picker.close(); },
    };
    for (const auto &closing : closings) {
        auto dialog = filledDialog();
        whenShown("TNameWahl", [&closing](QDialog &picker) {
            // A name is highlighted before closing. If a closing path took the highlighted row by
            // mistake, "Clara" would appear in the name field.
            child<QListWidget>(picker, "ListBox1")->setCurrentRow(1);
            closing(picker);
        });
        click(*dialog, "SpeedButton1");
        EXPECT_TRUE(child<QLineEdit>(*dialog, "Edit1")->text().isEmpty());

        // The picker is shown again, with nothing highlighted, and OK still takes a name.
        whenShown("TNameWahl", [](QDialog &picker) {
            auto *list = child<QListWidget>(picker, "ListBox1");
            EXPECT_TRUE(list->selectedItems().isEmpty());
            list->setCurrentRow(0);
            click(picker, "BitBtn1");
        });
        click(*dialog, "SpeedButton1");
        EXPECT_EQ(child<QLineEdit>(*dialog, "Edit1")->text(), "Anna");
        // The dialog is dropped without saving, so the next round starts with the birth file
        // unchanged.
        dialog->reject();
    }
}

TEST_F(BirthDialog, EditingKeepsWhatTheDialogDoesNotSetAndIsNotItsOwnDuplicate)
{
    GeburtRecord other = pendingBirth(calfB);
    GeburtRecord edited = pendingBirth(calfA, StatusRejected);
    // The record has to be pending, because rejected births are left out of the duplicate check
    // and the test could then not show that a birth ignores itself.
    edited.status = StatusPending;
    edited.RASSE = "02";
    edited.TIERNAME = "Hanna";
    edited.TIERNAMENR = "17";
    edited.sendDate = "02.12.2026";
    edited.errorText = "Tier unbekannt";
    edited.GEB_VERL = 4;
    // The edited birth is second in the file, so a write to the wrong position would damage the
    // record of calfB.
    put(FarmFile::Geburt14, QList<GeburtRecord>{other, edited});

    {
        TGeburt dialog(state);
        // The 1 is the record's position in the file. Saving replaces that record instead of
        // adding one, and the duplicate check leaves it out.
        dialog.geburtladen(edited, 1);
        dialog.show();
        EXPECT_EQ(child<QLineEdit>(dialog, "MaskEdit1")->text(), "DE 01 234 56789");
        // Code "02" leads back to slot 1 of the breed list, the reverse of the conversion on
        // saving.
        EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->currentText(), "Holstein-Rotbunt");
        EXPECT_EQ(child<QComboBox>(dialog, "ComboBox2")->currentIndex(), 1);
        EXPECT_EQ(child<QComboBox>(dialog, "ComboBox4")->currentIndex(), 4);
        EXPECT_EQ(child<QDateEdit>(dialog, "DateTimePicker1")->date(), QDate(2026, 11, 30));
        choose(dialog, "ComboBox6", 1);
        click(dialog, "BitBtn1"); // no duplicate message for the record itself
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    const QList<GeburtRecord> births = stored<GeburtRecord>(FarmFile::Geburt14);
    ASSERT_EQ(births.size(), 2);
    EXPECT_EQ(births[0].LOM, calfB);
    EXPECT_EQ(births[1].LOM, calfA);
    EXPECT_EQ(births[1].ET_KALB, 1);
    EXPECT_EQ(births[1].RASSE, "02");
    // Breed, name number, send date and error text have to survive the edit, although just one
    // detail was changed.
    EXPECT_EQ(births[1].TIERNAMENR, "17");
    EXPECT_EQ(births[1].sendDate, "02.12.2026");
    EXPECT_EQ(births[1].errorText, "Tier unbekannt");
    // The message date is the exception: saving moves it from 01.12. to today.
    EXPECT_EQ(births[1].MELD_DAT, "15.12.2026");

    // Changed to the number of the other pending birth: that one is a duplicate.
    TGeburt dialog(state);
    dialog.geburtladen(births[1], 1);
    dialog.show();
    // This is the number of record 0. The exemption from the duplicate check covers the edited
    // record itself and no other.
    typeInto(dialog, "MaskEdit1", "DE 05 612 34567");
    prompter.answer(Button::Ok, "Für diese Ohrmarke liegt bereits eine Geburtsmeldung vor !");
    click(dialog, "BitBtn1");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(focused(dialog), "MaskEdit1");

    // The loaded breed is preselected in the next new birth as well.
    TGeburt next(state);
    next.show();
    // No birth was loaded into this dialog. The breed comes from the value remembered by the
    // earlier loading, which the fixture's constructor resets.
    EXPECT_EQ(child<QComboBox>(next, "ComboBox1")->currentText(), "Holstein-Rotbunt");
}

TEST_F(BirthDialog, LoadingABirthWithoutADateSaysSoAndKeepsTheDate)
{
    GeburtRecord record = pendingBirth(calfA);
    // February has no 31st day, so the text cannot be read as a date.
    record.GEB_DATR = "31.02.2026";
    TGeburt dialog(state);
    prompter.answer(
        Button::Ok,
        "Eine Geburtsmeldung enthält kein oder ein ungültiges Datum ! Sie kann nicht importiert werden.");
    const QDate before = child<QDateEdit>(dialog, "DateTimePicker1")->date();
    dialog.geburtladen(record, -1);
    EXPECT_EQ(child<QDateEdit>(dialog, "DateTimePicker1")->date(), before);
    // A record that could not be loaded must not switch the dialog to editing.
    EXPECT_FALSE(dialog.editing());
}

// A write that fails after OK keeps the dialog open with everything typed and names the file; the
// open births stay as they were, and the next OK writes the birth once.
TEST_F(BirthDialog, AFailedWriteKeepsTheDialogOpenWithItsEntries)
{
    // One birth is already stored, so the byte comparison also shows that a failed write leaves
    // older records intact.
    put(FarmFile::Geburt14, QList<GeburtRecord>{pendingBirth(calfB)});
    const QString births = path(FarmFile::Geburt14);
    // A file that cannot be opened yields an empty array, which differs from the content saved
    // before, so a lost file is noticed too.
    const auto bytes = [&births] {
        QFile file(births);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    auto dialog = filledDialog();
    typeInto(*dialog, "Edit1", "Berta");

    for (const int failing : {1, 2}) { // the write of the record, then its flush to the disk
        SCOPED_TRACE(failing);
        // The number selects which of the file operations fails; 1 and 2 stop the save at
        // different stages.
        faults::failAt(failing, ENOSPC);
        prompter.answer(Button::Ok, "GEBURT14.DAT: kein Speicherplatz mehr");
        click(*dialog, "BitBtn1");
        // The fault is removed before the file is read back and before the next round starts
        // counting.
        faults::reset();
        EXPECT_EQ(prompter.pending(), 0);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(child<QLineEdit>(*dialog, "MaskEdit1")->text(), "DE 01 234 56789");
        EXPECT_EQ(child<QLineEdit>(*dialog, "MaskEdit2")->text(), "DE 08 000 00001");
        EXPECT_EQ(child<QDateEdit>(*dialog, "DateTimePicker1")->date(), QDate(2026, 12, 10));
        EXPECT_EQ(child<QComboBox>(*dialog, "ComboBox1")->currentText(), "Fleckvieh");
        EXPECT_EQ(child<QComboBox>(*dialog, "ComboBox2")->currentIndex(), 1);
        EXPECT_EQ(child<QLineEdit>(*dialog, "Edit1")->text(), "Berta");
        // Both failures must leave the file byte for byte as it was, even when the record had been
        // written and just the flush failed.
        EXPECT_EQ(bytes(), before);
    }

    // The messages of the failed attempts are dropped, so the last check can require that the
    // successful save says nothing.
    prompter.clear();
    click(*dialog, "BitBtn1");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The local variable has the same name as the fixture's function, so the call needs this-> to
    // reach the function.
    const QList<GeburtRecord> stored = this->stored<GeburtRecord>(FarmFile::Geburt14);
    // Two records are the old birth and one new one; a trace of the failed attempts would make it
    // more.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].LOM, calfA);
    EXPECT_EQ(stored[1].TIERNAME, "Berta");
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.texts().join(" | ").toStdString();
}

TEST_F(BirthDialog, CancelWritesNothingAndTheEarTagIsShownInDisplayForm)
{
    auto dialog = filledDialog();
    auto *calf = child<QLineEdit>(*dialog, "MaskEdit1");
    // Lower case and no blanks: the field accepts this form and rewrites it when the focus leaves.
    typeInto(*dialog, "MaskEdit1", "de0123456789");
    // Typing alone does not reformat the text. The field's exit handler does, and it needs a real
    // change of focus.
    leave(*dialog, "MaskEdit1", "DateTimePicker1");
    EXPECT_EQ(calf->text(), "DE 01 234 56789");
    click(*dialog, "BitBtn2");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(stored<GeburtRecord>(FarmFile::Geburt14).isEmpty());
}

} // namespace
