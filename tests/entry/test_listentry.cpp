#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/listentry.h"
#include "entry/tlistentry.h"
#include "entryfixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

using Button = Prompter::Button;

BestandRecord present(const QString &lom)
{
    BestandRecord record;
    record.LOM = lom;
    record.GEB_DATR = "01.01.2024";
    record.DAT_EIN = "01.01.2024";
    record.TIER_EIN = 1;
    return record;
}

QStringList lines(QWidget &dialog, const char *name)
{
    QStringList result;
    auto *list = child<QListWidget>(dialog, name);
    for (int i = 0; list && i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

class ListEntry : public EntryTest
{
protected:
    void add(TBewegungsmeldungen &dialog, int kind, const QString &lom, const QDate &date)
    {
        choose(dialog, "ComboBox1", kind);
        typeInto(dialog, "MaskEdit1", lom);
        setDate(dialog, "DateTimePicker1", date);
        click(dialog, "Button1");
    }
};

TEST_F(ListEntry, AddsChecksAndKeepsKindAndDateForTheNextAnimal)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{present(calfA), present(calfB)});
    TBewegungsmeldungen dialog(state);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Bewegungsmeldungen");
    add(dialog, 0, "DE 01 234 56789", QDate(2026, 12, 10));
    EXPECT_EQ(lines(dialog, "ListBox1"),
              QStringList{padRight("Abgang von", 12) + padRight("DE 01 234 56789", 17) + " am 10.12.2026"});
    // Both lists show a whole line, the date included.
    for (const char *name : {"ListBox1", "ListBox2"}) {
        auto *list = child<QListWidget>(dialog, name);
        EXPECT_LE(list->fontMetrics().horizontalAdvance(lines(dialog, "ListBox1").at(0)),
                  list->viewport()->width())
            << name;
    }
    EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->currentText(), "Abgang");
    EXPECT_EQ(child<QDateEdit>(dialog, "DateTimePicker1")->date(), QDate(2026, 12, 10));
    EXPECT_TRUE(child<QLineEdit>(dialog, "MaskEdit1")->text().isEmpty());
    EXPECT_EQ(focused(dialog), "MaskEdit1");

    struct Case {
        const char *name;
        int kind;
        QString lom;
        QDate date;
        QList<std::pair<Button, QString>> answers;
        const char *focus; // nullptr: added
    };
    const Case cases[] = {
        {"same departure twice",
         0,
         "DE 01 234 56789",
         QDate(2026, 12, 11),
         {{Button::Ok, "Für dieses Tier haben Sie bereits eine Abgangsmeldung eingetragen !"}},
         "MaskEdit1"},
        {"no kind",
         -1,
         "DE 05 612 34567",
         QDate(2026, 12, 11),
         {{Button::Ok, "Keine Bewegungsart gewählt !"}},
         "ComboBox1"},
        {"no kind after an accepted future date",
         -1,
         "DE 05 612 34567",
         QDate(2026, 12, 20),
         {{Button::Ignore, "Datum liegt in der Zukunft"}, {Button::Ok, "Keine Bewegungsart gewählt !"}},
         "ComboBox1"},
        {"departure of an animal not there that day",
         0,
         "DE 09 134 56789",
         QDate(2026, 12, 11),
         {{Button::Ok, "Es befand sich zu diesem Datum kein Tier mit dieser Ohrmarke im Bestand !"}},
         "MaskEdit1"},
        {"arrival of an animal on the farm",
         1,
         "DE 05 612 34567",
         QDate(2026, 12, 11),
         {{Button::Ok, "Es ist bereits ein Tier mit dieser Ohrmarke vorhanden !"}},
         "MaskEdit1"},
        {"arrival", 1, "DE 09 134 56789", QDate(2026, 12, 11), {}, nullptr},
        {"same arrival twice",
         1,
         "DE 09 134 56789",
         QDate(2026, 12, 12),
         {{Button::Ok, "Für dieses Tier haben Sie bereits eine Zugangsmeldung eingetragen !"}},
         "MaskEdit1"},
        {"arrival of an animal on the farm, accepted",
         1,
         "DE 05 612 34567",
         QDate(2026, 12, 11),
         {{Button::Ignore, "Es ist bereits ein Tier mit dieser Ohrmarke vorhanden !"}},
         nullptr},
    };
    int arrivals = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &[button, text] : c.answers)
            prompter.answer(button, text);
        add(dialog, c.kind, c.lom, c.date);
        EXPECT_EQ(prompter.pending(), 0);
        if (c.focus) {
            EXPECT_EQ(focused(dialog), c.focus);
            EXPECT_FALSE(child<QLineEdit>(dialog, "MaskEdit1")->text().isEmpty());
        } else {
            ++arrivals;
        }
        EXPECT_EQ(lines(dialog, "ListBox1").size(), 1);
        EXPECT_EQ(lines(dialog, "ListBox2").size(), arrivals);
        prompter.clear();
    }
    EXPECT_EQ(prompter.messages().size(), 0);
    ASSERT_EQ(dialog.entries().arrivals.size(), 2);
    EXPECT_EQ(prompter.messages().size(), 0);
}

TEST_F(ListEntry, ChangingAnEntryAndDiscardingIt)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{present(calfA), present(calfB)});
    TBewegungsmeldungen dialog(state);
    dialog.show();
    add(dialog, 0, "DE 01 234 56789", QDate(2026, 12, 10));
    add(dialog, 0, "DE 05 612 34567", QDate(2026, 12, 10));

    // Selecting an entry loads it; changing it without changing the ear tag is allowed.
    auto *departures = child<QListWidget>(dialog, "ListBox1");
    departures->setCurrentRow(0);
    dialog.ListBox1Click();
    EXPECT_EQ(child<QPushButton>(dialog, "Button1")->text(), "Ändern");
    EXPECT_EQ(child<QLineEdit>(dialog, "MaskEdit1")->text(), "DE 01 234 56789");
    EXPECT_EQ(dialog.editState(), 1);
    setDate(dialog, "DateTimePicker1", QDate(2026, 12, 9));
    click(dialog, "Button1");
    EXPECT_EQ(child<QPushButton>(dialog, "Button1")->text(), "Hinzufügen");
    ASSERT_EQ(dialog.entries().departures.size(), 2);
    EXPECT_EQ(dialog.entries().departures[1].lom, calfA);
    EXPECT_EQ(dialog.entries().departures[1].date, QDate(2026, 12, 9));

    // "Verwerfen" on a selected entry removes it.
    departures->setCurrentRow(0);
    dialog.ListBox1Click();
    click(dialog, "Button2");
    EXPECT_EQ(dialog.entries().departures.size(), 1);
    EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->currentIndex(), -1);
    EXPECT_EQ(dialog.editState(), 0);
}

TEST_F(ListEntry, OkWritesDeparturesAndArrivalsAndGroupsTheArrivals)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{present(calfA)});
    put(FarmFile::Gruppen14, QList<GruppeRecord>{{"Zugänge 15.12.2026", cowM}});
    TBewegungsmeldungen dialog(state);
    dialog.show();
    add(dialog, 0, "DE 01 234 56789", QDate(2026, 12, 10));
    add(dialog, 1, "DE 08 000 00001", QDate(2026, 12, 11));
    // A foreign animal keeps its full register form.
    add(dialog, 1, "AT 123456189", QDate(2026, 12, 12));
    whenShown("TTiergruppe", [](QDialog &group) { click(group, "BitBtn1"); });
    click(dialog, "BitBtn1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    const QList<AbgangRecord> departures = stored<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(departures.size(), 1);
    EXPECT_EQ(departures[0].LOM, calfA);
    EXPECT_EQ(departures[0].ABGA_DAT, "10.12.2026");
    EXPECT_EQ(departures[0].MELD_DAT, "15.12.2026");
    const QList<ZugangRecord> arrivals = stored<ZugangRecord>(FarmFile::Zugang14);
    ASSERT_EQ(arrivals.size(), 2);
    EXPECT_EQ(arrivals[0].LOM, cowM);
    EXPECT_EQ(arrivals[0].ZUGA_DAT, "11.12.2026");
    EXPECT_EQ(arrivals[1].LOM, "040000123456189");
    EXPECT_EQ(arrivals[1].ZUGA_DAT, "12.12.2026");
    // cowM was in the group already; only the other arrival joins it.
    const QList<GruppeRecord> groups = stored<GruppeRecord>(FarmFile::Gruppen14);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[1].groupName, "Zugänge 15.12.2026");
    EXPECT_EQ(groups[1].LOM, "040000123456189");
}

TEST_F(ListEntry, OnlyDeparturesShowNoGroupDialogAndCancelWritesNothing)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{present(calfA)});
    {
        TBewegungsmeldungen dialog(state);
        dialog.show();
        add(dialog, 0, "DE 01 234 56789", QDate(2026, 12, 10));
        click(dialog, "BitBtn2");
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(stored<AbgangRecord>(FarmFile::Abgang14).isEmpty());
    }
    TBewegungsmeldungen dialog(state);
    dialog.show();
    add(dialog, 0, "DE 01 234 56789", QDate(2026, 12, 10));
    click(dialog, "BitBtn1"); // a group dialog would block here
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stored<AbgangRecord>(FarmFile::Abgang14).size(), 1);
    EXPECT_TRUE(stored<GruppeRecord>(FarmFile::Gruppen14).isEmpty());
}

TEST_F(ListEntry, AThousandEntriesAreCheckedFromOneReadingOfTheFiles)
{
    QList<BestandRecord> stock;
    QList<AbgangRecord> pendingDepartures;
    for (int i = 0; i < 5000; ++i) {
        BestandRecord record = present(lomnumeric(QString("01%1").arg(10000000 + i), "DE", false));
        stock.append(record);
        AbgangRecord departure;
        departure.status = StatusRejected;
        departure.LOM = record.LOM;
        pendingDepartures.append(departure);
    }
    put(FarmFile::Bestand14, stock);
    put(FarmFile::Abgang14, pendingDepartures);
    const EntryData data = EntryData::load(state.files);
    MovementList list;
    QElapsedTimer timer;
    timer.start();
    const EntryAsk never = [](const EntryMessage &message) {
        ADD_FAILURE() << message.text.toStdString();
        return Button::Ok;
    };
    for (int i = 0; i < 1000; ++i) {
        const QString lom = stock[i * 5].LOM;
        ASSERT_FALSE(
            list.check(MovementList::Kind::Departure, lom, QDate(2026, 12, 10), -1, -1, data, never));
        list.departures.append({lom, QDate(2026, 12, 10)});
    }
    // Only the duplicate check grows with the list; the files are not read again.
    EXPECT_LT(timer.elapsed(), 10000);
}

class Combination : public EntryTest
{
};

TEST_F(Combination, ChecksTheDatesAndWritesArrivalAndDeparture)
{
    struct Case {
        const char *name;
        QDate arrival;
        QDate departure;
        QList<std::pair<Button, QString>> answers;
        const char *focus;
    };
    const QString future = "Datum liegt in der Zukunft";
    const Case cases[] = {
        {"arrival in the future",
         QDate(2026, 12, 20),
         QDate(2026, 12, 20),
         {{Button::Ok, future}},
         "DateTimePicker1"},
        {"departure in the future",
         QDate(2026, 12, 10),
         QDate(2026, 12, 20),
         {{Button::Ok, future}},
         "DateTimePicker2"},
        // A future arrival accepted: the departure date and the order are still checked.
        {"future arrival accepted, departure before it",
         QDate(2026, 12, 20),
         QDate(2026, 12, 10),
         {{Button::Ignore, future}, {Button::Ok, "Abgangsdatum liegt vor Zugangsdatum"}},
         "DateTimePicker2"},
        {"arrival before the register",
         QDate(1999, 1, 1),
         QDate(2026, 12, 10),
         {{Button::Ok, "Datum liegt vor dem 01.10.1999"}},
         "DateTimePicker1"},
        {"departure before the register",
         QDate(2005, 3, 10),
         QDate(1999, 1, 1),
         {{Button::Ok, "Datum liegt vor dem 01.10.1999"}},
         "DateTimePicker2"},
        {"departure before arrival",
         QDate(2005, 3, 12),
         QDate(2005, 3, 10),
         {{Button::Ok, "Abgangsdatum liegt vor Zugangsdatum"}},
         "DateTimePicker2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tzugaabga dialog(state);
        dialog.show();
        typeInto(dialog, "MaskEdit1", "DE 01 234 56789");
        setDate(dialog, "DateTimePicker1", c.arrival);
        setDate(dialog, "DateTimePicker2", c.departure);
        for (const auto &[button, text] : c.answers)
            prompter.answer(button, text);
        click(dialog, "BitBtn1");
        EXPECT_EQ(prompter.pending(), 0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(focused(dialog), c.focus);
        prompter.clear();
    }
    EXPECT_TRUE(stored<AbgangRecord>(FarmFile::Abgang14).isEmpty());

    Tzugaabga dialog(state);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Zugangs-Abgangs-Kombi");
    EXPECT_EQ(child<QDateEdit>(dialog, "DateTimePicker2")->date(), QDate(2026, 12, 15));
    typeInto(dialog, "MaskEdit1", "DE 01 234 5678");
    prompter.answer(Button::Ok, lomcheck("DE 01 234 5678"));
    click(dialog, "BitBtn1");
    EXPECT_EQ(focused(dialog), "MaskEdit1");
    typeInto(dialog, "MaskEdit1", "DE 01 234 56789");
    setDate(dialog, "DateTimePicker1", QDate(2005, 3, 10));
    setDate(dialog, "DateTimePicker2", QDate(2005, 3, 12));
    click(dialog, "BitBtn1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QList<ZugangRecord> arrivals = stored<ZugangRecord>(FarmFile::Zugang14);
    const QList<AbgangRecord> departures = stored<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(arrivals.size(), 1);
    ASSERT_EQ(departures.size(), 1);
    EXPECT_EQ(arrivals[0].LOM, calfA);
    EXPECT_EQ(arrivals[0].ZUGA_DAT, "10.03.2005");
    EXPECT_EQ(arrivals[0].MELD_DAT, "15.12.2026");
    EXPECT_EQ(departures[0].LOM, calfA);
    EXPECT_EQ(departures[0].ABGA_DAT, "12.03.2005");
    EXPECT_EQ(departures[0].status, 0);
}

class Barcode : public EntryTest
{
protected:
    static void scan(TBarcodescan &dialog, const QString &keys)
    {
        auto *list = child<QListWidget>(dialog, "ListBox1");
        QTest::keyClicks(list, keys);
        QTest::keyClick(list, Qt::Key_Return);
    }
};

TEST_F(Barcode, ScansOnlyWhileReadingAndRefusesDuplicates)
{
    TBarcodescan dialog(state);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Barcode-Eingabe");
    auto *button = child<QPushButton>(dialog, "Button1");
    EXPECT_EQ(button->text(), "Einlesen");
    EXPECT_FALSE(child<QPushButton>(dialog, "Button2")->isEnabled());

    // Keys typed while idle do not reach the scan buffer.
    QTest::keyClicks(child<QListWidget>(dialog, "ListBox1"), "0000276000");
    click(dialog, "Button1");
    EXPECT_EQ(button->text(), "Fertig");
    EXPECT_FALSE(child<QPushButton>(dialog, "BitBtn1")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(dialog, "ComboBox1")->isEnabled());
    scan(dialog, "0000276000123456789");
    scan(dialog, "0000276000123456789");    // again: nothing added
    scan(dialog, "00x0027600a01100b00001"); // letters between the digits are ignored
    EXPECT_EQ(dialog.animals(), (QStringList{"DE 01 234 56789", "DE 01 100 00001"}));
    prompter.answer(Button::Ok, "Ungültiges Format der LOM");
    scan(dialog, "0000276000123");
    EXPECT_EQ(dialog.animals().size(), 2);
    click(dialog, "Button1");
    EXPECT_EQ(button->text(), "Einlesen");
    EXPECT_TRUE(child<QPushButton>(dialog, "BitBtn1")->isEnabled());

    // Discarding the selected animal asks first.
    auto *list = child<QListWidget>(dialog, "ListBox1");
    list->setCurrentRow(0);
    EXPECT_TRUE(child<QPushButton>(dialog, "Button2")->isEnabled());
    prompter.answer(Button::No, "Markiertes Tier löschen ?");
    click(dialog, "Button2");
    EXPECT_EQ(dialog.animals().size(), 2);
    prompter.answer(Button::Yes, "Markiertes Tier löschen ?");
    click(dialog, "Button2");
    EXPECT_EQ(dialog.animals(), QStringList{"DE 01 100 00001"});
    EXPECT_FALSE(child<QPushButton>(dialog, "Button2")->isEnabled());
}

TEST_F(Barcode, OkChecksEveryAnimalAndWritesRegisterForms)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{present(calfA)});
    put(FarmFile::Gruppen14, QList<GruppeRecord>{{"Zugänge 15.12.2026", "276000110000001"}});
    TBarcodescan dialog(state);
    dialog.show();
    prompter.answer(Button::Ok, "Keine Bewegungsart gewählt");
    click(dialog, "BitBtn1");
    EXPECT_EQ(focused(dialog), "ComboBox1");
    choose(dialog, "ComboBox1", 1);
    prompter.answer(Button::Ok, "Es wurden keine Ohrmarken eingelesen");
    click(dialog, "BitBtn1");
    EXPECT_TRUE(stored<ZugangRecord>(FarmFile::Zugang14).isEmpty());

    click(dialog, "Button1");
    scan(dialog, "0000276000110000001");
    scan(dialog, "0000276000123456789");
    scan(dialog, "0000276000800000001");
    click(dialog, "Button1");
    // The second animal is on the farm: OK stops with it selected.
    prompter.answer(Button::Ok, "Es ist bereits ein Tier mit dieser Ohrmarke vorhanden !");
    click(dialog, "BitBtn1");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(child<QListWidget>(dialog, "ListBox1")->currentRow(), 1);
    EXPECT_TRUE(child<QPushButton>(dialog, "Button2")->isEnabled());
    EXPECT_TRUE(stored<ZugangRecord>(FarmFile::Zugang14).isEmpty());

    setDate(dialog, "DateTimePicker1", QDate(2026, 12, 14));
    prompter.answer(Button::Ignore, "Es ist bereits ein Tier mit dieser Ohrmarke vorhanden !");
    whenShown("TTiergruppe", [](QDialog &group) { click(group, "BitBtn1"); });
    click(dialog, "BitBtn1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QList<ZugangRecord> arrivals = stored<ZugangRecord>(FarmFile::Zugang14);
    ASSERT_EQ(arrivals.size(), 3);
    EXPECT_EQ(arrivals[0].LOM, "276000110000001");
    EXPECT_EQ(arrivals[1].LOM, calfA);
    EXPECT_EQ(arrivals[2].LOM, cowM);
    EXPECT_EQ(arrivals[2].ZUGA_DAT, "14.12.2026");
    // The first animal was a member already.
    const QList<GruppeRecord> groups = stored<GruppeRecord>(FarmFile::Gruppen14);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[1].LOM, calfA);
    EXPECT_EQ(groups[2].LOM, cowM);
}

TEST_F(Barcode, DeparturesAskAboutStockAndPendingMessages)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{present(calfA)});
    TodRecord death;
    death.LOM = calfA;
    put(FarmFile::Tod14, QList<TodRecord>{death});
    TBarcodescan dialog(state);
    dialog.show();
    choose(dialog, "ComboBox1", 0);
    click(dialog, "Button1");
    scan(dialog, "0000276000123456789");
    scan(dialog, "0000276000110000002");
    click(dialog, "Button1");
    prompter.answer(Button::Ignore, "Für diese Ohrmarke liegt bereits eine Verendungsmeldung vor !")
        .answer(Button::Ignore, "Es befindet sich kein Tier mit dieser Ohrmarke im Bestand !");
    click(dialog, "BitBtn1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QList<AbgangRecord> departures = stored<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(departures.size(), 2);
    EXPECT_EQ(departures[0].LOM, calfA);
    EXPECT_EQ(departures[0].ABGA_DAT, "15.12.2026");
    EXPECT_EQ(departures[1].LOM, "276000110000002");
}

} // namespace
