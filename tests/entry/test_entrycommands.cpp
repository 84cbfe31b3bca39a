#include "entry/entrycommands.h"
#include "entry/tgeburt.h"
#include "entry/tmovement.h"
#include "entry/tschlachtung.h"
#include "entryfixture.h"

#include <QListWidget>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

using Button = Prompter::Button;

class EntryCommands : public EntryTest
{
};

TEST_F(EntryCommands, FarmKindDecidesWhoMayRecordBirthsAndSlaughters)
{
    struct Case {
        int farmKind;
        bool slaughter;
        bool opens;
        QString refusal; // empty: no message
    } cases[] = {
        {2, false, false, "Als Schlachtbetrieb können Sie keine Geburten melden"},
        {0, false, true, {}},
        {1, false, true, {}},
        {0, true, false, "Als Landwirt können Sie keine Schlachtung melden"},
        {1, true, false, "Als Viehhändler können Sie keine Schlachtung melden"},
        {2, true, true, {}},
        // Only a slaughterhouse records slaughters: a farm of an unknown kind opens nothing either.
        {3, true, false, {}},
        {-1, true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.farmKind);
        state.farmKind = c.farmKind;
        bool opened = false;
        const QString window = c.slaughter ? "TSchlachtung" : "TGeburt";
        // Closes a window that must not open, so the test fails instead of waiting.
        QTimer guard;
        if (c.opens) {
            whenShown(window, [&opened](QDialog &dialog) {
                opened = true;
                dialog.reject();
            });
        } else {
            QObject::connect(&guard, &QTimer::timeout, [&opened] {
                if (QWidget *modal = QApplication::activeModalWidget()) {
                    opened = true;
                    modal->close();
                }
            });
            guard.start(10);
        }
        if (!c.refusal.isEmpty())
            prompter.answer(Button::Ok, c.refusal);
        const bool written = c.slaughter ? newSlaughter(state, {}, nullptr) : newBirth(state, {}, nullptr);
        EXPECT_FALSE(written);
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(prompter.messages().size(), c.refusal.isEmpty() ? 0 : 1);
        if (!c.refusal.isEmpty()) {
            ASSERT_EQ(prompter.messages().size(), 1);
            EXPECT_EQ(prompter.messages()[0].kind, Prompter::Kind::Information);
        }
        prompter.clear();
    }
    EXPECT_TRUE(stored<GeburtRecord>(FarmFile::Geburt14).isEmpty());
}

TEST_F(EntryCommands, NewArrivalIsWrittenOnOk)
{
    whenShown("TZugang", [](QDialog &dialog) {
        typeInto(dialog, "MaskEdit1", "DE 01 234 56789");
        click(dialog, "BitBtn1");
    });
    EXPECT_TRUE(newArrival(state, nullptr));
    ASSERT_EQ(stored<ZugangRecord>(FarmFile::Zugang14).size(), 1);
    EXPECT_EQ(stored<ZugangRecord>(FarmFile::Zugang14)[0].ZUGA_DAT, "15.12.2026");
}

TEST_F(EntryCommands, DepartureAndRebookingTakeTheirGroupForms)
{
    put(FarmFile::Gruppen14, QList<GruppeRecord>{{"Mast", calfA}, {"Zucht", cowM}, {"Mast", calfB}});
    EntryView stock{EntryView::List::Animals, {calfA, calfB, cowM}, {}, calfA};
    QStringList listed;
    QList<Qt::CheckState> checks;
    const auto readList = [&listed, &checks](QDialog &dialog) {
        auto *list = child<QListWidget>(dialog, "CheckListBox1");
        listed.clear();
        checks.clear();
        for (int i = 0; i < list->count(); ++i) {
            listed.append(list->item(i)->text());
            checks.append(list->item(i)->checkState());
        }
        click(dialog, "BitBtn2");
    };
    whenShown("Tgruppenabgang", readList);
    EXPECT_FALSE(departureCommand(state, stock, nullptr));
    EXPECT_EQ(listed, (QStringList{"DE 01 234 56789", "DE 05 612 34567", "DE 08 000 00001"}));

    whenShown("TGruppenUmbuchung", readList);
    rebookingCommand(state, stock, nullptr);
    EXPECT_EQ(listed.size(), 3);
    EXPECT_EQ(checks, (QList<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Checked}));

    const EntryView groups{EntryView::List::Groups, {}, "Mast", {}};
    whenShown("TGruppenUmbuchung", readList);
    rebookingCommand(state, groups, nullptr);
    EXPECT_EQ(listed, (QStringList{"DE 01 234 56789", "DE 05 612 34567"}));
    EXPECT_EQ(checks, (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked}));

    whenShown("Tgruppenabgang", readList);
    departureCommand(state, groups, nullptr);
    EXPECT_EQ(listed, (QStringList{"DE 01 234 56789", "DE 05 612 34567"}));

    const EntryView noGroup{EntryView::List::Groups, {}, {}, {}};
    prompter.answer(Button::Ok, "Es wurde keine Gruppe gewählt")
        .answer(Button::Ok, "Es wurde keine Gruppe gewählt");
    EXPECT_FALSE(departureCommand(state, noGroup, nullptr));
    EXPECT_FALSE(rebookingCommand(state, noGroup, nullptr));

    // One selected animal: the single departure with it filled in.
    const EntryView one{EntryView::List::Animals, {calfA}, {}, calfA};
    QString shown;
    whenShown("TAbgang", [&shown](QDialog &dialog) {
        shown = child<QLineEdit>(dialog, "Maskedit1")->text();
        click(dialog, "BitBtn2");
    });
    EXPECT_FALSE(departureCommand(state, one, nullptr));
    EXPECT_EQ(shown, "DE 01 234 56789");
}

TEST_F(EntryCommands, EditingByRecordNumberWritesBackInPlace)
{
    ZugangRecord a;
    a.LOM = calfA;
    a.ZUGA_DAT = "01.12.2026";
    ZugangRecord b = a;
    b.LOM = calfB;
    put(FarmFile::Zugang14, QList<ZugangRecord>{a, b});
    whenShown("TZugang", [](QDialog &dialog) {
        EXPECT_EQ(child<QLineEdit>(dialog, "MaskEdit1")->text(), "DE 05 612 34567");
        setDate(dialog, "DateTimePicker1", QDate(2026, 12, 2));
        click(dialog, "BitBtn1");
    });
    EXPECT_TRUE(editMessage(state, EntryKind::Arrival, 1, nullptr));
    const QList<ZugangRecord> arrivals = stored<ZugangRecord>(FarmFile::Zugang14);
    ASSERT_EQ(arrivals.size(), 2);
    EXPECT_EQ(arrivals[0].ZUGA_DAT, "01.12.2026");
    EXPECT_EQ(arrivals[1].ZUGA_DAT, "02.12.2026");

    SchlachtungRecord s;
    s.LOM = calfA;
    s.SCHL_DAT = "10.12.2026";
    s.SCHL_NR = "815";
    s.SCHL_KAT = 3;
    s.SCHL_GEW = "99.5";
    put(FarmFile::Schlachtung14, QList<SchlachtungRecord>{s});
    whenShown("TSchlachtung", [](QDialog &dialog) {
        EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->currentIndex(), 2);
        typeInto(dialog, "MaskEdit4", "816");
        click(dialog, "BitBtn2");
    });
    EXPECT_TRUE(editMessage(state, EntryKind::Slaughter, 0, nullptr));
    const QList<SchlachtungRecord> slaughters = stored<SchlachtungRecord>(FarmFile::Schlachtung14);
    ASSERT_EQ(slaughters.size(), 1);
    EXPECT_EQ(slaughters[0].SCHL_NR, "816");
    EXPECT_EQ(slaughters[0].SCHL_GEW, "99.5");

    // A record number beyond the file: the read error is shown, nothing opens.
    prompter.answer(Button::Ok);
    EXPECT_FALSE(editMessage(state, EntryKind::Death, 4, nullptr));
    EXPECT_EQ(prompter.messages().size(), 1);
}

TEST_F(EntryCommands, AnimalsDroppedOnAFarmAreRebookedThere)
{
    BetriebRecord here;
    here.NAME = "Hof Petersen";
    here.folderId = 1;
    BetriebRecord there;
    there.NAME = "Weide Ahrens";
    there.folderId = 2;
    RecordFile<BetriebRecord>(state.farmListPath()).rebuild({here, there});
    const FarmFiles target = openFarmFiles(state.appFolder, state.batchDir, 2);

    whenShown("TGruppenUmbuchung", [](QDialog &dialog) {
        EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->currentText().left(12), "Weide Ahrens");
        click(dialog, "BitBtn1");
    });
    EXPECT_TRUE(rebookDropped(state, {calfA, calfB}, 1, nullptr));
    EXPECT_EQ(stored<AbgangRecord>(FarmFile::Abgang14).size(), 2);
    EXPECT_EQ(RecordFile<ZugangRecord>(target.path(FarmFile::Zugang14)).readAll().size(), 2);

    whenShown("TUmbuchung", [](QDialog &dialog) {
        EXPECT_EQ(child<QLineEdit>(dialog, "MaskEdit1")->text(), "DE 08 000 00001");
        click(dialog, "BitBtn2");
    });
    EXPECT_TRUE(rebookDropped(state, {cowM}, 1, nullptr));
    EXPECT_EQ(RecordFile<ZugangRecord>(target.path(FarmFile::Zugang14)).readAll().size(), 3);
}

} // namespace
