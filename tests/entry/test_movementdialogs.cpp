#include "common/durable.h"
#include "eartag/lomcoder.h"
#include "entry/tmovement.h"
#include "entryfixture.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

using Button = Prompter::Button;

template <class R> R pending(const QString &lom, int status = StatusPending)
{
    R record;
    record.status = status;
    record.MELD_DAT = "01.12.2026";
    record.LOM = lom;
    return record;
}

std::unique_ptr<TMovementDialog> makeDialog(MessageKind kind, const AppState &state,
                                            const QString &selected = {})
{
    switch (kind) {
    case MessageKind::Arrival:
        return std::make_unique<TZugang>(state);
    case MessageKind::Departure:
        return std::make_unique<TAbgang>(state, selected);
    default:
        break;
    }
    return std::make_unique<TVerendung>(state, selected);
}

const char *lomField(MessageKind kind)
{
    return kind == MessageKind::Departure ? "Maskedit1" : "MaskEdit1";
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MovementDialogs : public EntryTest
{
};

TEST_F(MovementDialogs, CaptionsHeadingsAndTheSelectedStockAnimal)
{
    struct Case {
        MessageKind kind;
        const char *caption;
        const char *heading;
        QString selected;
        QString shown; // the ear tag field of a new message
        bool locked;
    } cases[] = {
        {MessageKind::Arrival, "Zugang", "Zugangsmeldung", calfA, "", false},
        {MessageKind::Departure, "Abgang", "Abgangsmeldung", calfA, "DE 01 234 56789", true},
        {MessageKind::Departure, "Abgang", "Abgangsmeldung", "", "", false},
        {MessageKind::Death, "Verendung", "Verendung/Hausschlachtung", calfA, "DE 01 234 56789", true},
        {MessageKind::Death, "Verendung", "Verendung/Hausschlachtung", "   ", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption + (" / " + c.selected.toStdString()));
        auto dialog = makeDialog(c.kind, state, c.selected);
        dialog->show();
        EXPECT_EQ(dialog->windowTitle(), c.caption);
        EXPECT_EQ(child<QLabel>(*dialog, "headingLabel")->text(), c.heading);
        EXPECT_EQ(child<QLineEdit>(*dialog, lomField(c.kind))->text(), c.shown);
        EXPECT_EQ(child<QLineEdit>(*dialog, lomField(c.kind))->isEnabled(), !c.locked);
        EXPECT_EQ(child<QDateEdit>(*dialog, "DateTimePicker1")->date(), QDate(2026, 12, 15));
        if (c.locked) {
            EXPECT_EQ(focused(*dialog), "DateTimePicker1");
        }
        if (c.kind == MessageKind::Death) {
            auto *kind = child<QComboBox>(*dialog, "ComboBox4");
            EXPECT_EQ(kind->currentText(), "keine Angabe");
            EXPECT_EQ(kind->itemText(2), "Hausschlachtung");
            EXPECT_EQ(kind->itemText(3), "Tötung");
            EXPECT_EQ(kind->count(), 4);
        }
    }
}

TEST_F(MovementDialogs, ChecksInTheirOrder)
{
    const QString future = "Datum liegt in der Zukunft";
    const QString notInStock = "Es befindet sich kein Tier mit dieser Ohrmarke im Bestand !";
    const QString wasThere = "Zu diesem Datum war bereits ein Tier mit dieser Ohrmarke im Betrieb !";
    const QString pendingArrival = "Für diese Ohrmarke liegt bereits eine Zugangsmeldung vor !";
    const QString pendingDeparture = "Für diese Ohrmarke liegt bereits eine Abgangsmeldung vor !";
    const QString pendingDeath = "Für diese Ohrmarke liegt bereits eine Verendungsmeldung vor !";
    const QList<BestandRecord> present = {stockAnimal(calfA, "01.01.2024", "01.01.2024", 1, "")};
    const QList<BestandRecord> left = {stockAnimal(calfA, "01.01.2024", "01.01.2024", 1, "01.12.2026")};
    const auto A = MessageKind::Arrival;
    const auto D = MessageKind::Departure;
    const auto T = MessageKind::Death;

    struct Case {
        const char *name;
        MessageKind kind;
        QString lom;
        QDate date;
        QList<BestandRecord> stock;
        QList<ZugangRecord> arrivals;
        QList<AbgangRecord> departures;
        QList<TodRecord> deaths;
        QList<std::pair<Button, QString>> answers;
        const char *focus; // nullptr: accepted
    };
    const QDate day(2026, 12, 10);
    const Case cases[] = {
        {"invalid ear tag",
         D,
         "DE 01 234 5678",
         day,
         present,
         {},
         {},
         {},
         {{Button::Ok, lomcheck("DE 01 234 5678")}},
         "Maskedit1"},
        {"future corrected",
         T,
         "DE 01 234 56789",
         QDate(2026, 12, 17),
         present,
         {},
         {},
         {},
         {{Button::Ok, future}},
         "DateTimePicker1"},
        {"before the register",
         A,
         "DE 01 234 56789",
         QDate(1999, 9, 30),
         {},
         {},
         {},
         {},
         {{Button::Ok, "Datum liegt vor dem 01.10.1999"}},
         "DateTimePicker1"},
        // With an empty stock register a departure always asks, a death never does.
        {"departure, empty stock",
         D,
         "DE 01 234 56789",
         day,
         {},
         {},
         {},
         {},
         {{Button::Ok, notInStock}},
         "Maskedit1"},
        {"death, empty stock", T, "DE 01 234 56789", day, {}, {}, {}, {}, {}, nullptr},
        {"departure of a present animal", D, "DE 01 234 56789", day, present, {}, {}, {}, {}, nullptr},
        {"departure of an animal gone before today",
         D,
         "DE 01 234 56789",
         day,
         left,
         {},
         {},
         {},
         {{Button::Ignore, notInStock}},
         nullptr},
        {"death of an animal whose every record has left",
         T,
         "DE 01 234 56789",
         day,
         left,
         {},
         {},
         {},
         {{Button::Ok, notInStock}},
         "MaskEdit1"},
        {"death with one record still open",
         T,
         "DE 01 234 56789",
         day,
         left + present,
         {},
         {},
         {},
         {},
         nullptr},
        {"arrival while on the farm",
         A,
         "DE 01 234 56789",
         day,
         present,
         {},
         {},
         {},
         {{Button::Ok, wasThere}},
         "MaskEdit1"},
        {"arrival before the recorded birth",
         A,
         "DE 01 234 56789",
         QDate(2023, 6, 1),
         present,
         {},
         {},
         {},
         {},
         nullptr},
        {"arrival after leaving", A, "DE 01 234 56789", day, left, {}, {}, {}, {}, nullptr},
        // A first registration counts from birth whatever its arrival date says.
        {"first registration",
         A,
         "DE 01 234 56789",
         QDate(2024, 6, 1),
         {stockAnimal(calfA, "01.01.2024", "01.10.2026", 3, "")},
         {},
         {},
         {},
         {{Button::Ok, wasThere}},
         "MaskEdit1"},
        {"pending arrival",
         A,
         "DE 01 234 56789",
         day,
         {},
         {pending<ZugangRecord>(calfA)},
         {},
         {},
         {{Button::Ok, pendingArrival}},
         "MaskEdit1"},
        {"rejected arrival does not count",
         A,
         "DE 01 234 56789",
         day,
         {},
         {pending<ZugangRecord>(calfA, StatusRejected)},
         {},
         {},
         {},
         nullptr},
        {"arrival ignores pending departures",
         A,
         "DE 01 234 56789",
         day,
         {},
         {},
         {pending<AbgangRecord>(calfA)},
         {},
         {},
         nullptr},
        {"departure then death pending",
         D,
         "DE 01 234 56789",
         day,
         present,
         {},
         {pending<AbgangRecord>(calfA)},
         {pending<TodRecord>(calfA)},
         {{Button::Ignore, pendingDeparture}, {Button::Ok, pendingDeath}},
         "Maskedit1"},
        {"departure with a pending death",
         D,
         "DE 01 234 56789",
         day,
         present,
         {},
         {},
         {pending<TodRecord>(calfA)},
         {{Button::Ok, pendingDeath}},
         "Maskedit1"},
        {"death then departure pending",
         T,
         "DE 01 234 56789",
         day,
         present,
         {},
         {pending<AbgangRecord>(calfA)},
         {pending<TodRecord>(calfA)},
         {{Button::Ignore, pendingDeath}, {Button::Ignore, pendingDeparture}},
         nullptr},
        {"death with a pending departure",
         T,
         "DE 01 234 56789",
         day,
         present,
         {},
         {pending<AbgangRecord>(calfA)},
         {},
         {{Button::Ok, pendingDeparture}},
         "MaskEdit1"},
        {"future ignored, stock still checked",
         D,
         "DE 01 234 56789",
         QDate(2026, 12, 20),
         {},
         {},
         {},
         {},
         {{Button::Ignore, future}, {Button::Ok, notInStock}},
         "Maskedit1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(FarmFile::Bestand14, c.stock);
        put(FarmFile::Zugang14, c.arrivals);
        put(FarmFile::Abgang14, c.departures);
        put(FarmFile::Tod14, c.deaths);
        auto dialog = makeDialog(c.kind, state);
        dialog->show();
        typeInto(*dialog, lomField(c.kind), c.lom);
        setDate(*dialog, "DateTimePicker1", c.date);
        for (const auto &[button, text] : c.answers)
            prompter.answer(button, text);
        click(*dialog, "BitBtn1");
        EXPECT_EQ(prompter.pending(), 0);
        EXPECT_EQ(prompter.messages().size(), c.answers.size());
        if (c.focus) {
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(focused(*dialog), c.focus);
        } else {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_FALSE(dialog->isVisible());
        }
        prompter.clear();
    }
}

// After a message about the date the whole date is selected, so the date typed next replaces it
// wherever the cursor stood before.
TEST_F(MovementDialogs, ADateRetypedAfterItsMessageReplacesTheOldOne)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{stockAnimal(calfA, "01.01.2024", "01.01.2024", 1, "")});
    auto dialog = makeDialog(MessageKind::Death, state, calfA);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    auto *date = dialog->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"));
    auto *line = date->findChild<QLineEdit *>();
    setDate(*dialog, "DateTimePicker1", QDate(2026, 12, 20));
    date->setFocus();
    QCoreApplication::processEvents();
    line->setCursorPosition(8); // in the year
    for (const char *typed : {"1712", "20122026"}) {
        prompter.answer(Button::Ok, "Datum liegt in der Zukunft");
        QTest::keyClick(date, Qt::Key_Return);
        EXPECT_EQ(prompter.pending(), 0) << typed;
        EXPECT_EQ(focused(*dialog), "DateTimePicker1") << typed;
        EXPECT_EQ(line->selectedText(), line->text()) << typed;
        EXPECT_TRUE(dialog->isVisible());
        QTest::keyClicks(date, QString::fromLatin1(typed));
    }
    // The last message again, then a date of the past typed over it.
    prompter.answer(Button::Ok, "Datum liegt in der Zukunft");
    click(*dialog, "BitBtn1");
    EXPECT_EQ(line->selectedText(), line->text());
    QTest::keyClicks(date, QStringLiteral("10.12.2026"));
    click(*dialog, "BitBtn1");
    EXPECT_EQ(prompter.messages().size(), 3);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const QList<TodRecord> deaths = stored<TodRecord>(FarmFile::Tod14);
    ASSERT_EQ(deaths.size(), 1);
    EXPECT_EQ(deaths[0].TOD_DAT, "10.12.2026");
}

TEST_F(MovementDialogs, NewAndEditedMessagesAreWritten)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{stockAnimal(calfA, "01.01.2024", "01.01.2024", 1, "")});
    {
        TZugang arrival(state);
        arrival.show();
        typeInto(arrival, "MaskEdit1", "DE 05 612 34567");
        setDate(arrival, "DateTimePicker1", QDate(2026, 12, 1));
        click(arrival, "BitBtn1");
        ASSERT_EQ(arrival.result(), QDialog::Accepted);
        TAbgang departure(state, calfA);
        departure.show();
        click(departure, "BitBtn1");
        ASSERT_EQ(departure.result(), QDialog::Accepted);
        TVerendung death(state);
        death.show();
        typeInto(death, "MaskEdit1", "DE 01 234 56789");
        choose(death, "ComboBox4", 2);
        setDate(death, "DateTimePicker1", QDate(2026, 12, 14));
        prompter.answer(Button::Ignore, "Für diese Ohrmarke liegt bereits eine Abgangsmeldung vor !");
        click(death, "BitBtn1");
        ASSERT_EQ(death.result(), QDialog::Accepted);
    }
    const QList<ZugangRecord> arrivals = stored<ZugangRecord>(FarmFile::Zugang14);
    ASSERT_EQ(arrivals.size(), 1);
    EXPECT_EQ(arrivals[0].status, 0);
    EXPECT_EQ(arrivals[0].MELD_DAT, "15.12.2026");
    EXPECT_EQ(arrivals[0].LOM, calfB);
    EXPECT_EQ(arrivals[0].ZUGA_DAT, "01.12.2026");
    const QList<AbgangRecord> departures = stored<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(departures.size(), 1);
    EXPECT_EQ(departures[0].LOM, calfA);
    EXPECT_EQ(departures[0].ABGA_DAT, "15.12.2026");
    EXPECT_EQ(departures[0].MELD_DAT, "15.12.2026");
    const QList<TodRecord> deaths = stored<TodRecord>(FarmFile::Tod14);
    ASSERT_EQ(deaths.size(), 1);
    EXPECT_EQ(deaths[0].LOM, calfA);
    EXPECT_EQ(deaths[0].TOD_DAT, "14.12.2026");
    EXPECT_EQ(deaths[0].TOD_ART, 2);

    // Editing a refused departure keeps its ear tag: no pending-message question, the fields the
    // dialog does not set stay, and the record is overwritten in place.
    AbgangRecord refused = departures[0];
    refused.status = StatusPending;
    refused.sendDate = "10.12.2026";
    refused.errorText = "Abgangsdatum falsch";
    AbgangRecord first = pending<AbgangRecord>(calfB);
    put(FarmFile::Abgang14, QList<AbgangRecord>{first, refused});
    put(FarmFile::Tod14, QList<TodRecord>{});
    {
        TAbgang edit(state, cowN); // the selected stock animal does not replace a loaded one
        edit.abgangladen(refused, 1);
        edit.show();
        EXPECT_EQ(child<QLineEdit>(edit, "Maskedit1")->text(), "DE 01 234 56789");
        EXPECT_TRUE(child<QLineEdit>(edit, "Maskedit1")->isEnabled());
        EXPECT_EQ(child<QDateEdit>(edit, "DateTimePicker1")->date(), QDate(2026, 12, 15));
        setDate(edit, "DateTimePicker1", QDate(2026, 12, 13));
        click(edit, "BitBtn1");
        ASSERT_EQ(edit.result(), QDialog::Accepted);
    }
    const QList<AbgangRecord> after = stored<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].LOM, calfB);
    EXPECT_EQ(after[1].ABGA_DAT, "13.12.2026");
    EXPECT_EQ(after[1].sendDate, "10.12.2026");
    EXPECT_EQ(after[1].errorText, "Abgangsdatum falsch");

    // Changed to the other pending departure's animal, the question comes. The animal is on the
    // farm by the farm's own pending arrival of 01.12., so no question about the stock.
    TAbgang edit(state);
    edit.abgangladen(after[1], 1);
    edit.show();
    typeInto(edit, "Maskedit1", "DE 05 612 34567");
    prompter.answer(Button::Ok, "Für diese Ohrmarke liegt bereits eine Abgangsmeldung vor !");
    click(edit, "BitBtn1");
    EXPECT_TRUE(edit.isVisible());
}

// A write that fails after OK keeps the dialog open with everything typed and says why, naming the
// file; the open file stays as it was, without a partial record; a second OK writes the message.
// A killing, a kind of death the register knows since 2003 (TOD_ART 3 "Tötung"), is entered like the
// others.
TEST_F(MovementDialogs, AKillingIsEnteredAsItsOwnDeathKind)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{stockAnimal(calfA, "01.01.2024", "01.01.2024", 1, "")});
    TVerendung death(state, calfA);
    death.show();
    choose(death, "ComboBox4", 3);
    setDate(death, "DateTimePicker1", QDate(2026, 12, 14));
    click(death, "BitBtn1");
    ASSERT_EQ(death.result(), QDialog::Accepted);
    const QList<TodRecord> deaths = stored<TodRecord>(FarmFile::Tod14);
    ASSERT_EQ(deaths.size(), 1);
    EXPECT_EQ(deaths[0].LOM, calfA);
    EXPECT_EQ(deaths[0].TOD_ART, 3);
}

TEST_F(MovementDialogs, AFailedWriteKeepsTheDialogOpenWithItsEntries)
{
    put(FarmFile::Bestand14, QList<BestandRecord>{stockAnimal(calfA, "01.01.2024", "01.01.2024", 1, ""),
                                                  stockAnimal(cowM, "01.01.2020", "01.01.2020", 1, "")});
    struct Case {
        MessageKind kind;
        FarmFile file;
        const char *fileName;
        const char *lom; // an animal whose message passes every check
        int deathKind;
    } cases[] = {
        {MessageKind::Arrival, FarmFile::Zugang14, "ZUGANG14.DAT", "DE 09 134 56789", 0},
        {MessageKind::Departure, FarmFile::Abgang14, "ABGANG14.DAT", "DE 01 234 56789", 0},
        {MessageKind::Death, FarmFile::Tod14, "TOD14.DAT", "DE 08 000 00001", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        // One message is there already: the failed append must not leave a part of a second one.
        switch (c.kind) {
        case MessageKind::Arrival:
            put(c.file, QList<ZugangRecord>{pending<ZugangRecord>(calfB)});
            break;
        case MessageKind::Departure:
            put(c.file, QList<AbgangRecord>{pending<AbgangRecord>(calfB)});
            break;
        default:
            put(c.file, QList<TodRecord>{pending<TodRecord>(calfB)});
            break;
        }
        const QByteArray before = readBytes(path(c.file));

        auto dialog = makeDialog(c.kind, state);
        dialog->show();
        typeInto(*dialog, lomField(c.kind), c.lom);
        setDate(*dialog, "DateTimePicker1", QDate(2026, 12, 10));
        if (c.kind == MessageKind::Death)
            choose(*dialog, "ComboBox4", c.deathKind);

        faults::failAt(1, ENOSPC);
        prompter.answer(Button::Ok, QString::fromLatin1(c.fileName) + ": kein Speicherplatz mehr");
        click(*dialog, "BitBtn1");
        faults::reset();
        EXPECT_EQ(prompter.pending(), 0);
        EXPECT_EQ(prompter.messages().value(0).kind, Prompter::Kind::Error);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(child<QLineEdit>(*dialog, lomField(c.kind))->text(), c.lom);
        EXPECT_EQ(child<QDateEdit>(*dialog, "DateTimePicker1")->date(), QDate(2026, 12, 10));
        if (c.kind == MessageKind::Death) {
            EXPECT_EQ(child<QComboBox>(*dialog, "ComboBox4")->currentIndex(), c.deathKind);
        }
        EXPECT_EQ(readBytes(path(c.file)), before);
        prompter.clear();

        // Space again: the same OK writes the message once.
        click(*dialog, "BitBtn1");
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        const QByteArray after = readBytes(path(c.file));
        EXPECT_TRUE(after.startsWith(before));
        EXPECT_EQ(after.size(), 2 * before.size());
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.texts().join(" | ").toStdString();
    }
}

TEST_F(MovementDialogs, LoadErrorsNameTheKindAndCancelWritesNothing)
{
    struct Case {
        MessageKind kind;
        QString message;
    } cases[] = {
        {MessageKind::Arrival,
         "Eine Zugangsmeldung enthält kein oder ein ungültiges Datum ! Sie kann nicht importiert werden."},
        {MessageKind::Departure,
         "Eine Abgangsmeldung enthält kein oder ein ungültiges Datum ! Sie kann nicht importiert werden."},
        {MessageKind::Death,
         "Eine Verendungsmeldung enthält kein oder ein ungültiges Datum ! Sie kann nicht importiert werden."},
    };
    for (const Case &c : cases) {
        auto dialog = makeDialog(c.kind, state);
        MovementInput input;
        input.kind = c.kind;
        input.lom = calfA;
        prompter.answer(Button::Ok, c.message);
        dialog->load(input, -1);
        dialog->show();
        EXPECT_EQ(child<QLineEdit>(*dialog, lomField(c.kind))->text(), "DE 01 234 56789");
        click(*dialog, "BitBtn2");
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    EXPECT_TRUE(stored<ZugangRecord>(FarmFile::Zugang14).isEmpty());
    EXPECT_TRUE(stored<AbgangRecord>(FarmFile::Abgang14).isEmpty());
    EXPECT_TRUE(stored<TodRecord>(FarmFile::Tod14).isEmpty());
}

} // namespace
