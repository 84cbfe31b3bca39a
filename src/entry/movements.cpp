#include "entry/movements.h"

#include "common/dates.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "store/farmcommit.h"
#include "store/farmfiles.h"
#include "store/recordfile.h"

#include <QSet>

namespace bovalo
{

QString notInStockText()
{
    return QStringLiteral("Es befindet sich kein Tier mit dieser Ohrmarke im Bestand !");
}
QString alreadyInStockText()
{
    return QStringLiteral("Es ist bereits ein Tier mit dieser Ohrmarke vorhanden !");
}
QString pendingArrivalText()
{
    return QStringLiteral("Für diese Ohrmarke liegt bereits eine Zugangsmeldung vor !");
}
QString pendingDepartureText()
{
    return QStringLiteral("Für diese Ohrmarke liegt bereits eine Abgangsmeldung vor !");
}
QString pendingDeathText()
{
    return QStringLiteral("Für diese Ohrmarke liegt bereits eine Verendungsmeldung vor !");
}

QString movementDateMissingText(MessageKind kind)
{
    return QStringLiteral("Eine ") + QString::fromUtf8(messageKindInfo(kind).messageName) +
           QStringLiteral(" enthält kein oder ein ungültiges Datum ! Sie kann nicht importiert werden.");
}

namespace
{

MovementInput inputOf(MessageKind kind, const QString &lom, const QString &date, int index)
{
    MovementInput input;
    input.kind = kind;
    input.lom = lomdisplay(lom, "DE", true);
    input.date = parseDateText(date);
    input.editIndex = index;
    input.originalLom = input.lom;
    return input;
}

} // namespace

MovementInput movementInput(const ZugangRecord &record, int index)
{
    return inputOf(MessageKind::Arrival, record.LOM, record.ZUGA_DAT, index);
}
MovementInput movementInput(const AbgangRecord &record, int index)
{
    return inputOf(MessageKind::Departure, record.LOM, record.ABGA_DAT, index);
}
MovementInput movementInput(const TodRecord &record, int index)
{
    MovementInput input = inputOf(MessageKind::Death, record.LOM, record.TOD_DAT, index);
    input.deathKind = record.TOD_ART;
    return input;
}

CheckFailure movementCheck(const MovementInput &input, const EntryData &data, const EntryAsk &ask)
{
    CheckRun run(ask);
    const EntryControl lom = EntryControl::Lom;
    if (!checkLom(run, input.lom, lom) || !checkDate(run, input.date, EntryControl::Date))
        return run.result();

    // The farm's own pending messages count with the register's stock: a trader's animal bought and
    // sold between two sends is on the farm for its departure.
    const int self = static_cast<int>(input.kind);
    switch (input.kind) {
    case MessageKind::Arrival:
        if (data.inStock(input.lom, dateText(input.date)) &&
            !run.question(
                QStringLiteral("Zu diesem Datum war bereits ein Tier mit dieser Ohrmarke im Betrieb !"), lom))
            return run.result();
        break;
    case MessageKind::Departure:
        if (!data.onFarm(input.lom, data.inStock(input.lom, todayText()), input.date, self,
                         input.editIndex) &&
            !run.question(notInStockText(), lom))
            return run.result();
        break;
    case MessageKind::Death: {
        bool present = data.stock.isEmpty();
        for (const BestandRecord &record : data.stockOf(input.lom))
            present = present || delspaces(record.DAT_AUS).isEmpty();
        if (!data.onFarm(input.lom, present, input.date, self, input.editIndex) &&
            !run.question(notInStockText(), lom))
            return run.result();
        break;
    }
    default: // births and slaughters have dialogs of their own
        break;
    }

    // An edited message keeping its ear tag is not its own duplicate.
    if (input.editIndex >= 0 && registerForm(input.lom) == registerForm(input.originalLom))
        return run.result();
    switch (input.kind) {
    case MessageKind::Arrival:
        run.questions(data.pendingArrivals(input.lom), pendingArrivalText(), lom);
        break;
    case MessageKind::Departure:
        if (run.questions(data.pendingDepartures(input.lom), pendingDepartureText(), lom))
            run.questions(data.pendingDeaths(input.lom), pendingDeathText(), lom);
        break;
    case MessageKind::Death:
        if (run.questions(data.pendingDeaths(input.lom), pendingDeathText(), lom))
            run.questions(data.pendingDepartures(input.lom), pendingDepartureText(), lom);
        break;
    default:
        break;
    }
    return run.result();
}

CheckFailure zugangpruefen(const MovementInput &input, const EntryData &data, const EntryAsk &ask)
{
    MovementInput arrival = input;
    arrival.kind = MessageKind::Arrival;
    return movementCheck(arrival, data, ask);
}
CheckFailure abgangpruefen(const MovementInput &input, const EntryData &data, const EntryAsk &ask)
{
    MovementInput departure = input;
    departure.kind = MessageKind::Departure;
    return movementCheck(departure, data, ask);
}
CheckFailure todpruefen(const MovementInput &input, const EntryData &data, const EntryAsk &ask)
{
    MovementInput death = input;
    death.kind = MessageKind::Death;
    return movementCheck(death, data, ask);
}

CheckFailure groupDepartureCheck(const QString &lom, const QDate &date, const EntryData &data,
                                 const EntryAsk &ask)
{
    CheckRun run(ask);
    if (!checkDate(run, date, EntryControl::Date))
        return run.result();
    if (!data.onFarm(lom, data.inStock(lom, todayText()), date) &&
        !run.question(notInStockText(), EntryControl::Lom))
        return run.result();
    if (run.questions(data.pendingDepartures(lom), pendingDepartureText(), EntryControl::Lom))
        run.questions(data.pendingDeaths(lom), pendingDeathText(), EntryControl::Lom);
    return run.result();
}

QList<bool> groupDeparturesNeeded(const QStringList &loms, const QDate &date,
                                  const QList<AbgangRecord> &departures)
{
    const QString day = dateText(date);
    QSet<QString> departed;
    for (const AbgangRecord &record : departures) {
        if (record.status == StatusPending && record.ABGA_DAT == day)
            departed.insert(registerForm(record.LOM));
    }
    QList<bool> needed;
    needed.reserve(loms.size());
    for (const QString &lom : loms) {
        const QString form = registerForm(lom);
        needed.append(!departed.contains(form));
        departed.insert(form);
    }
    return needed;
}

namespace
{

// A new open message of the animal on the day the record's field day holds, built on base.
template <class R> R newMessage(const QString &lom, const QDate &date, R record, QString R::*day)
{
    record.status = StatusPending;
    record.MELD_DAT = todayText();
    record.LOM = lomnumeric(lom, "DE", false);
    record.*day = dateText(date);
    return record;
}

} // namespace

ZugangRecord arrivalRecord(const QString &lom, const QDate &date, const ZugangRecord &base)
{
    return newMessage(lom, date, base, &ZugangRecord::ZUGA_DAT);
}

AbgangRecord departureRecord(const QString &lom, const QDate &date, const AbgangRecord &base)
{
    return newMessage(lom, date, base, &AbgangRecord::ABGA_DAT);
}

TodRecord deathRecord(const QString &lom, const QDate &date, int deathKind, const TodRecord &base)
{
    TodRecord record = newMessage(lom, date, base, &TodRecord::TOD_DAT);
    record.TOD_ART = deathKind;
    return record;
}

ZugangRecord movementRecord(const MovementInput &input, const ZugangRecord &base)
{
    return arrivalRecord(input.lom, input.date, base);
}
AbgangRecord movementRecord(const MovementInput &input, const AbgangRecord &base)
{
    return departureRecord(input.lom, input.date, base);
}
TodRecord movementRecord(const MovementInput &input, const TodRecord &base)
{
    return deathRecord(input.lom, input.date, input.deathKind, base);
}

namespace
{

template <class R, class Make> void save(const QString &appFolder, const QString &path, int index, Make make)
{
    const RecordFile<R> file(path);
    if (index < 0) {
        file.append(make(R{}));
        return;
    }
    // An edited message replaces the file through the farm commit: a crash leaves the old or the
    // new file, never half a record.
    FarmCommit commit(appFolder);
    commit.overwrite(path, index, make(file.read(index)));
    commit.commit();
}

} // namespace

void movementSave(const FarmFiles &files, const MovementInput &input, int index)
{
    visitMovementKind(input.kind, [&](auto type) {
        using R = typename decltype(type)::type;
        save<R>(files.appFolder(), files.path(messageKindInfo(input.kind).openFile), index,
                [&](const R &base) { return movementRecord(input, base); });
    });
}

void zugangspeichern(const FarmFiles &files, const MovementInput &input, int index)
{
    MovementInput arrival = input;
    arrival.kind = MessageKind::Arrival;
    movementSave(files, arrival, index);
}
void abgangspeichern(const FarmFiles &files, const MovementInput &input, int index)
{
    MovementInput departure = input;
    departure.kind = MessageKind::Departure;
    movementSave(files, departure, index);
}
void todspeichern(const FarmFiles &files, const MovementInput &input, int index)
{
    MovementInput death = input;
    death.kind = MessageKind::Death;
    movementSave(files, death, index);
}

} // namespace bovalo
