#include "entry/listentry.h"

#include "common/dates.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/groups.h"
#include "entry/movements.h"
#include "store/farmcommit.h"
#include "store/farmfiles.h"
#include "store/recordfile.h"

namespace bovalo
{

QString listEntryLine(bool departure, const ListEntry &entry)
{
    return padRight(departure ? QStringLiteral("Abgang von") : QStringLiteral("Zugang von"), 12) +
           padRight(lomdisplay(entry.lom, "DE", true), 17) + QStringLiteral(" am ") + dateText(entry.date);
}

namespace
{

bool listed(const QList<ListEntry> &entries, const QString &form, int except)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (i != except && entries[i].lom == form)
            return true;
    }
    return false;
}

} // namespace

CheckFailure MovementList::check(Kind kind, const QString &lom, const QDate &date, int changingDeparture,
                                 int changingArrival, const EntryData &data, const EntryAsk &ask) const
{
    CheckRun run(ask);
    const EntryControl focus = EntryControl::Lom;
    if (!checkLom(run, lom, focus) || !checkDate(run, date, EntryControl::Date))
        return run.result();
    if (kind == Kind::None) {
        run.error(QStringLiteral("Keine Bewegungsart gewählt !"), EntryControl::MovementKind,
                  Prompter::Buttons::Ok, 3);
        return run.result();
    }
    const QString form = registerForm(lom);
    if (kind == Kind::Departure) {
        if (!data.inStock(lom, dateText(date)) &&
            !run.question(
                QStringLiteral("Es befand sich zu diesem Datum kein Tier mit dieser Ohrmarke im Bestand !"),
                focus))
            return run.result();
        if (!run.questions(data.pendingDepartures(lom), pendingDepartureText(), focus) ||
            !run.questions(data.pendingDeaths(lom), pendingDeathText(), focus))
            return run.result();
        if (listed(departures, form, changingDeparture))
            run.error(QStringLiteral("Für dieses Tier haben Sie bereits eine Abgangsmeldung eingetragen !"),
                      focus, Prompter::Buttons::Ok, 0, Prompter::Kind::Information);
        return run.result();
    }
    if (data.inStock(lom, dateText(date)) && !run.question(alreadyInStockText(), focus))
        return run.result();
    if (!run.questions(data.pendingArrivals(lom), pendingArrivalText(), focus))
        return run.result();
    if (listed(arrivals, form, changingArrival))
        run.error(QStringLiteral("Für dieses Tier haben Sie bereits eine Zugangsmeldung eingetragen !"),
                  focus, Prompter::Buttons::Ok, 0, Prompter::Kind::Information);
    return run.result();
}

void MovementList::write(const FarmFiles &files) const
{
    FarmCommit commit(files.appFolder());
    for (const ListEntry &entry : departures)
        commit.append(files.path(FarmFile::Abgang14), departureRecord(entry.lom, entry.date));
    for (const ListEntry &entry : arrivals)
        commit.append(files.path(FarmFile::Zugang14), arrivalRecord(entry.lom, entry.date));
    commit.commit();
}

CheckFailure barcodeAnimalCheck(bool departure, const QString &lom, const QDate &date, const EntryData &data,
                                const EntryAsk &ask)
{
    CheckRun run(ask);
    const EntryControl focus = EntryControl::Lom;
    if (departure) {
        if (!data.inStock(lom, dateText(date)) && !run.question(notInStockText(), focus))
            return run.result();
        if (run.questions(data.pendingDepartures(lom), pendingDepartureText(), focus))
            run.questions(data.pendingDeaths(lom), pendingDeathText(), focus);
        return run.result();
    }
    if (data.inStock(lom, dateText(date)) && !run.question(alreadyInStockText(), focus))
        return run.result();
    run.questions(data.pendingArrivals(lom), pendingArrivalText(), focus);
    return run.result();
}

void writeDepartures(const FarmFiles &files, const QStringList &loms, const QDate &date)
{
    FarmCommit commit(files.appFolder());
    for (const QString &lom : loms)
        commit.append(files.path(FarmFile::Abgang14), departureRecord(lom, date));
    commit.commit();
}

void writeArrivals(const FarmFiles &files, const QStringList &loms, const QDate &date)
{
    FarmCommit commit(files.appFolder());
    for (const QString &lom : loms)
        commit.append(files.path(FarmFile::Zugang14), arrivalRecord(lom, date));
    commit.commit();
}

int addToGroup(const FarmFiles &files, const QString &group, const QStringList &loms)
{
    const QString path = files.path(FarmFile::Gruppen14);
    QList<GruppeRecord> records = RecordFile<GruppeRecord>(path).readAll();
    const QString name = group.left(20);
    FarmCommit commit(files.appFolder());
    int added = 0;
    for (const QString &lom : loms) {
        if (ingruppe(records, lom, name))
            continue;
        GruppeRecord record;
        record.groupName = name;
        record.LOM = lomnumeric(lom, "DE", false);
        commit.append(path, record);
        records.append(record);
        ++added;
    }
    commit.commit();
    return added;
}

CheckFailure zugaabgapruefen(const QString &lom, const QDate &arrival, const QDate &departure,
                             const EntryAsk &ask)
{
    CheckRun run(ask);
    if (!checkLom(run, lom, EntryControl::Lom))
        return run.result();
    const QDate tomorrow = todayDate().addDays(1);
    const QString future = QStringLiteral("Datum liegt in der Zukunft");
    if (arrival > tomorrow && !run.question(future, EntryControl::Date, Prompter::Kind::Confirmation))
        return run.result();
    if (departure > tomorrow && !run.question(future, EntryControl::SecondDate, Prompter::Kind::Confirmation))
        return run.result();
    const QString early = QStringLiteral("Datum liegt vor dem 01.10.1999");
    const QDate first(1999, 10, 1);
    if (!arrival.isValid() || arrival < first) {
        run.error(early, EntryControl::Date, Prompter::Buttons::Ok, 3);
        return run.result();
    }
    if (!departure.isValid() || departure < first) {
        run.error(early, EntryControl::SecondDate, Prompter::Buttons::Ok, 3);
        return run.result();
    }
    if (arrival > departure)
        run.error(QStringLiteral("Abgangsdatum liegt vor Zugangsdatum"), EntryControl::SecondDate,
                  Prompter::Buttons::Ok, 3);
    return run.result();
}

void zugaabgaspeichern(const FarmFiles &files, const QString &lom, const QDate &arrival,
                       const QDate &departure)
{
    FarmCommit commit(files.appFolder());
    commit.append(files.path(FarmFile::Abgang14), departureRecord(lom, departure));
    commit.append(files.path(FarmFile::Zugang14), arrivalRecord(lom, arrival));
    commit.commit();
}

void ScanBuffer::key(QChar c)
{
    if (c.isDigit() && c.unicode() < 128)
        m_text.append(c);
}

QString ScanBuffer::take()
{
    const qsizetype at = m_text.indexOf(QStringLiteral("27600"));
    const QString part = at >= 0 ? m_text.mid(at + 5, 10) : m_text.mid(4, 10);
    m_text.clear();
    return part;
}

} // namespace bovalo
