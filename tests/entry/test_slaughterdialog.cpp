#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/slaughter.h"
#include "entry/tschlachtung.h"
#include "entryfixture.h"

#include <QLabel>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

using Button = Prompter::Button;

class SlaughterDialog : public EntryTest
{
protected:
    SlaughterDialog() { state.farmKind = 2; }

    std::unique_ptr<TSchlachtung> filledDialog()
    {
        auto dialog = std::make_unique<TSchlachtung>(state);
        dialog->show();
        typeInto(*dialog, "MaskEdit1", "DE 01 234 56789");
        setDate(*dialog, "DateTimePicker1", QDate(2026, 12, 14));
        choose(*dialog, "ComboBox1", 5);
        typeInto(*dialog, "MaskEdit4", "4711");
        typeInto(*dialog, "MaskEdit2", "3125");
        typeInto(*dialog, "MaskEdit3", "5800");
        return dialog;
    }
};

TEST(SlaughterWeights, NormalisedStoredAndShown)
{
    struct Case {
        const char *field;      // the five positions as typed
        const char *normalised; // after leaving the field
        const char *value;      // stored
    } cases[] = {
        {"    5", "  0,5", "0.5"},  {"12   ", " 12,0", "12.0"}, {"123 4", "123,4", "123.4"},
        {" 1 , ", "  1,0", "1.0"},  {"   , ", "", ""},          {"", "", ""},
        {"9 9,9", " 99,9", "99.9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(normalizeWeight(c.field), c.normalised);
        EXPECT_EQ(weightValue(normalizeWeight(c.field)), c.value);
    }
    EXPECT_EQ(weightField("123.4"), "123,4");
    EXPECT_EQ(weightField("0.5"), "  0,5");
    EXPECT_EQ(weightField(""), "");
}

TEST_F(SlaughterDialog, WeightFieldsAreNormalisedWhenLeft)
{
    TSchlachtung dialog(state);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Schlachtung");
    EXPECT_EQ(child<QLabel>(dialog, "headingLabel")->text(), "Schlachtung");
    auto *carcass = child<QLineEdit>(dialog, "MaskEdit2");
    QTest::keyClicks(carcass, "12");
    leave(dialog, "MaskEdit2", "MaskEdit3");
    EXPECT_EQ(weightFieldText(carcass), " 12,0");
    EXPECT_EQ(carcass->displayText(), "_12,0 KG");
    auto *live = child<QLineEdit>(dialog, "MaskEdit3");
    live->setCursorPosition(4);
    QTest::keyClicks(live, "5");
    leave(dialog, "MaskEdit3", "MaskEdit2");
    EXPECT_EQ(weightFieldText(live), "  0,5");
    auto *number = child<QLineEdit>(dialog, "MaskEdit4");
    QTest::keyClicks(number, "12a3");
    EXPECT_EQ(delspaces(number->displayText()), "123");
}

TEST_F(SlaughterDialog, ChecksInTheirOrder)
{
    const QString future = "Datum liegt in der Zukunft";
    struct Case {
        const char *name;
        std::function<void(TSchlachtung &)> change;
        QList<std::pair<Button, QString>> answers;
        const char *focus;
    };
    const Case cases[] = {
        {"invalid ear tag",
         [](TSchlachtung &d) { typeInto(d, "MaskEdit1", "DE 01"); },
         {{Button::Ok, lomcheck("DE 01")}},
         "MaskEdit1"},
        {"future corrected",
         [](TSchlachtung &d) { setDate(d, "DateTimePicker1", QDate(2026, 12, 17)); },
         {{Button::Ok, future}},
         "DateTimePicker1"},
        {"before the register",
         [](TSchlachtung &d) { setDate(d, "DateTimePicker1", QDate(1999, 1, 1)); },
         {{Button::Ok, "Datum liegt vor dem 01.10.1999"}},
         "DateTimePicker1"},
        // A future date accepted still needs category, number and a weight.
        {"future ignored, no category",
         [](TSchlachtung &d) {
             setDate(d, "DateTimePicker1", QDate(2026, 12, 17));
             choose(d, "ComboBox1", -1);
         },
         {{Button::Ignore, future}, {Button::Ok, "Es wurde keine Kategorie gewählt"}},
         "ComboBox1"},
        {"no number",
         [](TSchlachtung &d) { typeInto(d, "MaskEdit4", ""); },
         {{Button::Ok, "Es wurde keine Schlachtnummer eingegeben"}},
         "MaskEdit4"},
        {"no weight",
         [](TSchlachtung &d) {
             typeInto(d, "MaskEdit2", "");
             typeInto(d, "MaskEdit3", "");
         },
         {{Button::Ok, "Es wurde weder Lebend- noch Schlachtgewicht eingegeben"}},
         "MaskEdit2"},
        {"carcass below 10",
         [](TSchlachtung &d) {
             auto *carcass = child<QLineEdit>(d, "MaskEdit2");
             carcass->clear();
             carcass->setCursorPosition(4);
             QTest::keyClicks(carcass, "5");
         },
         {{Button::Ok, "Das Schlachtgewicht muß mindestens 10 KG betragen"}},
         "MaskEdit2"},
        {"live below 10",
         [](TSchlachtung &d) { typeInto(d, "MaskEdit3", "9"); },
         {{Button::Ok, "Das Lebendgewicht muß mindestens 10 KG betragen"}},
         "MaskEdit3"},
        {"only a live weight", [](TSchlachtung &d) { typeInto(d, "MaskEdit2", ""); }, {}, nullptr},
        {"all fine", {}, {}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(FarmFile::Schlachtung14, QList<SchlachtungRecord>{});
        auto dialog = filledDialog();
        if (c.change)
            c.change(*dialog);
        for (const auto &[button, text] : c.answers)
            prompter.answer(button, text);
        click(*dialog, "BitBtn2");
        EXPECT_EQ(prompter.pending(), 0);
        EXPECT_EQ(prompter.messages().size(), c.answers.size());
        const QList<SchlachtungRecord> written = stored<SchlachtungRecord>(FarmFile::Schlachtung14);
        if (c.focus) {
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(focused(*dialog), c.focus);
            EXPECT_TRUE(written.isEmpty());
        } else {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(written.size(), 1);
        }
        prompter.clear();
    }
}

TEST_F(SlaughterDialog, WritesNewAndEditedSlaughtersFieldByField)
{
    {
        auto dialog = filledDialog();
        click(*dialog, "BitBtn2");
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
    }
    QList<SchlachtungRecord> written = stored<SchlachtungRecord>(FarmFile::Schlachtung14);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0].status, 0);
    EXPECT_EQ(written[0].MELD_DAT, "15.12.2026");
    EXPECT_EQ(written[0].LOM, calfA);
    EXPECT_EQ(written[0].SCHL_DAT, "14.12.2026");
    EXPECT_EQ(written[0].SCHL_NR, "4711");
    EXPECT_EQ(written[0].SCHL_GEW, "312.5");
    EXPECT_EQ(written[0].SCHL_LEB, "580.0");
    EXPECT_EQ(written[0].SCHL_KAT, 6);

    // Edit: a record without carcass weight shows it empty and keeps it empty; the fields the
    // dialog does not set stay.
    SchlachtungRecord other = written[0];
    other.LOM = calfB;
    SchlachtungRecord edited = written[0];
    edited.SCHL_GEW = "";
    edited.SCHL_LEB = "250.0";
    edited.ZUGA_DAT = "01.06.2026";
    edited.errorText = "Schlachtnummer fehlt";
    edited.MELD_DAT = "02.12.2026";
    put(FarmFile::Schlachtung14, QList<SchlachtungRecord>{other, edited});
    {
        TSchlachtung dialog(state, cowN);
        dialog.fillForEdit(edited, 1);
        dialog.show();
        EXPECT_EQ(child<QLineEdit>(dialog, "MaskEdit1")->text(), "DE 01 234 56789");
        EXPECT_TRUE(child<QLineEdit>(dialog, "MaskEdit1")->isEnabled());
        EXPECT_EQ(weightFieldText(child<QLineEdit>(dialog, "MaskEdit2")), "   , ");
        EXPECT_EQ(weightFieldText(child<QLineEdit>(dialog, "MaskEdit3")), "250,0");
        EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->currentIndex(), 5);
        EXPECT_EQ(child<QDateEdit>(dialog, "DateTimePicker1")->date(), QDate(2026, 12, 14));
        choose(dialog, "ComboBox1", 0);
        click(dialog, "BitBtn2");
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    written = stored<SchlachtungRecord>(FarmFile::Schlachtung14);
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0].LOM, calfB);
    EXPECT_EQ(written[1].SCHL_KAT, 1);
    EXPECT_EQ(written[1].SCHL_GEW, "");
    EXPECT_EQ(written[1].SCHL_LEB, "250.0");
    EXPECT_EQ(written[1].ZUGA_DAT, "01.06.2026");
    EXPECT_EQ(written[1].errorText, "Schlachtnummer fehlt");
    EXPECT_EQ(written[1].MELD_DAT, "15.12.2026");
}

TEST_F(SlaughterDialog, SelectedAnimalIsTakenAndCancelWritesNothing)
{
    TSchlachtung dialog(state, calfB);
    dialog.show();
    EXPECT_EQ(child<QLineEdit>(dialog, "MaskEdit1")->text(), "DE 05 612 34567");
    EXPECT_FALSE(child<QLineEdit>(dialog, "MaskEdit1")->isEnabled());
    EXPECT_EQ(child<QDateEdit>(dialog, "DateTimePicker1")->date(), QDate(2026, 12, 15));
    click(dialog, "BitBtn1");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(stored<SchlachtungRecord>(FarmFile::Schlachtung14).isEmpty());
}

} // namespace
