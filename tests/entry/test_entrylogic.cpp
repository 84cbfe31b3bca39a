#include "entry/birth.h"
#include "entry/movements.h"
#include "entry/rebooking.h"
#include "entryfixture.h"

using namespace bovalo;
using namespace bovalo::test;

namespace
{

using Button = Prompter::Button;

// The checks without a window, as the import of message files runs them: the caller answers the
// messages and learns which one ended the check and where the focus would go.
class EntryLogic : public EntryTest
{
protected:
    EntryAsk answering(QList<EntryMessage> &seen, Button answer)
    {
        return [&seen, answer](const EntryMessage &message) {
            seen.append(message);
            return answer;
        };
    }
};

TEST_F(EntryLogic, BirthChecksAnswerWithTheFailedCheck)
{
    BestandRecord mother;
    mother.LOM = cowM;
    mother.GESCHL_R = 1;
    EntryData data;
    data.stock = {mother};
    data.index();

    BirthInput input;
    input.lom = calfA;
    input.motherLom = cowM;
    input.date = QDate(2026, 12, 1);
    input.breed = "Fleckvieh";
    input.sex = 0;

    QList<EntryMessage> seen;
    const CheckFailure failure = geburtpruefen(input, data, answering(seen, Button::Ok));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, (EntryMessage{"Die Mutter wäre laut Tierbestand männlich !", Prompter::Kind::Error,
                                      Prompter::Buttons::OkIgnore, 0, EntryControl::MotherLom}));
    EXPECT_EQ(seen.size(), 1);

    seen.clear();
    EXPECT_FALSE(geburtpruefen(input, data, answering(seen, Button::Ignore)).has_value());
    EXPECT_EQ(seen.size(), 1);

    // The record the import would write.
    const GeburtRecord record = birthRecord(input, state.breeds, 1);
    EXPECT_EQ(record.RASSE, "06");
    EXPECT_EQ(record.GESCHL_R, 1);
    EXPECT_EQ(record.LOM, calfA);
    EXPECT_EQ(record.MELD_DAT, "15.12.2026");
}

TEST_F(EntryLogic, EachPendingDuplicateIsAQuestionOfItsOwn)
{
    AbgangRecord departure;
    departure.LOM = calfA;
    EntryData data;
    data.departures = {departure, departure};
    data.stock = {};
    data.index();
    MovementInput input;
    input.kind = MessageKind::Death;
    input.lom = "DE 01 234 56789";
    input.date = QDate(2026, 12, 1);
    QList<EntryMessage> seen;
    EXPECT_FALSE(movementCheck(input, data, answering(seen, Button::Ignore)).has_value());
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].text, "Für diese Ohrmarke liegt bereits eine Abgangsmeldung vor !");
}

// A trader records an arrival and, days later, the departure of the same animal before sending:
// the farm's own pending messages count in the presence test together with the register's stock.
TEST_F(EntryLogic, TheFarmsOwnPendingMessagesCountInThePresenceTest)
{
    auto arrival = [](const char *date, int status = StatusPending) {
        ZugangRecord r;
        r.LOM = calfA;
        r.ZUGA_DAT = date;
        r.status = status;
        return r;
    };
    auto departure = [](const char *date, int status = StatusPending) {
        AbgangRecord r;
        r.LOM = calfA;
        r.ABGA_DAT = date;
        r.status = status;
        return r;
    };
    auto death = [](const char *date) {
        TodRecord r;
        r.LOM = calfA;
        r.TOD_DAT = date;
        return r;
    };
    GeburtRecord born;
    born.LOM = calfA;
    born.GEB_DATR = "01.12.2026";
    const BestandRecord inRegister = stockAnimal(calfA, "01.01.2025", "01.02.2025", 5, "");
    struct Case {
        const char *name;
        QList<BestandRecord> stock;
        QList<GeburtRecord> births;
        QList<ZugangRecord> arrivals;
        QList<AbgangRecord> departures;
        QList<TodRecord> deaths;
        MessageKind kind;
        QDate date;
        bool present;
    } cases[] = {
        {"bought on the 1st, sold on the 5th",
         {},
         {},
         {arrival("01.12.2026")},
         {},
         {},
         MessageKind::Departure,
         QDate(2026, 12, 5),
         true},
        {"bought and sold on one day",
         {},
         {},
         {arrival("05.12.2026")},
         {},
         {},
         MessageKind::Departure,
         QDate(2026, 12, 5),
         true},
        {"sold before it was bought",
         {},
         {},
         {arrival("05.12.2026")},
         {},
         {},
         MessageKind::Departure,
         QDate(2026, 12, 4),
         false},
        {"a refused arrival brings nothing",
         {},
         {},
         {arrival("01.12.2026", StatusRejected)},
         {},
         {},
         MessageKind::Departure,
         QDate(2026, 12, 5),
         false},
        {"born here, sold later", {}, {born}, {}, {}, {}, MessageKind::Departure, QDate(2026, 12, 10), true},
        {"in the register, gone by a pending departure",
         {inRegister},
         {},
         {},
         {departure("03.12.2026")},
         {},
         MessageKind::Death,
         QDate(2026, 12, 5),
         false},
        {"in the register, died by a pending death",
         {inRegister},
         {},
         {},
         {},
         {death("03.12.2026")},
         MessageKind::Departure,
         QDate(2026, 12, 5),
         false},
        {"in the register, a refused departure takes nothing",
         {inRegister},
         {},
         {},
         {departure("03.12.2026", StatusRejected)},
         {},
         MessageKind::Death,
         QDate(2026, 12, 5),
         true},
        {"bought again after it was sold",
         {},
         {},
         {arrival("01.12.2026"), arrival("08.12.2026")},
         {departure("05.12.2026")},
         {},
         MessageKind::Departure,
         QDate(2026, 12, 9),
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EntryData data;
        data.stock = c.stock;
        data.births = c.births;
        data.arrivals = c.arrivals;
        data.departures = c.departures;
        data.deaths = c.deaths;
        data.index();
        MovementInput input;
        input.kind = c.kind;
        input.lom = "DE 01 234 56789";
        input.date = c.date;
        QList<EntryMessage> seen;
        movementCheck(input, data, answering(seen, Button::Ignore));
        const bool askedNotInStock = std::any_of(
            seen.cbegin(), seen.cend(), [](const EntryMessage &m) { return m.text == notInStockText(); });
        EXPECT_EQ(askedNotInStock, !c.present);
    }
}

} // namespace
