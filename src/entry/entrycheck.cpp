#include "entry/entrycheck.h"

#include "common/dates.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/stocklookup.h"
#include "store/farmfiles.h"
#include "store/messagekind.h"
#include "store/recordfile.h"

namespace bovalo
{

EntryAsk prompterAsk()
{
    return [](const EntryMessage &message) {
        return Prompter::instance().ask(message.kind, message.text, message.buttons, message.helpContext);
    };
}

bool CheckRun::error(const QString &text, EntryControl focus, Prompter::Buttons buttons, int helpContext,
                     Prompter::Kind kind)
{
    const EntryMessage message{text, kind, buttons, helpContext, focus};
    m_ask(message);
    m_failure = message;
    return false;
}

bool CheckRun::question(const QString &text, EntryControl focus, Prompter::Kind kind)
{
    const EntryMessage message{text, kind, Prompter::Buttons::OkIgnore, 0, focus};
    if (m_ask(message) == Prompter::Button::Ignore)
        return true;
    m_failure = message;
    return false;
}

bool checkLom(CheckRun &run, const QString &lom, EntryControl focus)
{
    const QString message = lomcheck(lom);
    if (message.isEmpty())
        return true;
    return run.error(message, focus, Prompter::Buttons::OkHelp, 2);
}

bool checkDate(CheckRun &run, const QDate &date, EntryControl focus)
{
    if (date > todayDate().addDays(1))
        return run.question(QStringLiteral("Datum liegt in der Zukunft"), focus,
                            Prompter::Kind::Confirmation);
    if (!date.isValid() || date < QDate(1999, 10, 1))
        return run.error(QStringLiteral("Datum liegt vor dem 01.10.1999"), focus, Prompter::Buttons::Ok, 3);
    return true;
}

QString registerForm(const QString &lom)
{
    return lomnumeric(lom, "DE", false);
}

EntryData EntryData::load(const FarmFiles &files)
{
    EntryData data;
    data.stock = RecordFile<BestandRecord>(files.path(FarmFile::Bestand14)).readAll();
    data.series = RecordFile<LomSerieRecord>(files.path(FarmFile::LomSerie14)).readAll();
    data.births = RecordFile<GeburtRecord>(files.path(FarmFile::Geburt14)).readAll();
    data.arrivals = RecordFile<ZugangRecord>(files.path(FarmFile::Zugang14)).readAll();
    data.departures = RecordFile<AbgangRecord>(files.path(FarmFile::Abgang14)).readAll();
    data.deaths = RecordFile<TodRecord>(files.path(FarmFile::Tod14)).readAll();
    data.index();
    return data;
}

namespace
{

template <class R> QHash<QString, int> pendingForms(const QList<R> &records)
{
    QHash<QString, int> forms;
    for (const R &record : records) {
        if (record.status == StatusPending)
            ++forms[registerForm(record.LOM)];
    }
    return forms;
}

} // namespace

void EntryData::index()
{
    m_stockByLom.clear();
    for (qsizetype i = 0; i < stock.size(); ++i)
        m_stockByLom.insert(registerForm(stock[i].LOM), i);
    m_pendingBirths = pendingForms(births);
    m_pendingArrivals = pendingForms(arrivals);
    m_pendingDepartures = pendingForms(departures);
    m_pendingDeaths = pendingForms(deaths);
}

QList<BestandRecord> EntryData::stockOf(const QString &lom) const
{
    QList<qsizetype> positions = m_stockByLom.values(registerForm(lom));
    std::sort(positions.begin(), positions.end());
    QList<BestandRecord> records;
    for (qsizetype position : positions)
        records.append(stock[position]);
    return records;
}

bool EntryData::inStock(const QString &lom, const QString &date) const
{
    return imbestand(stockOf(lom), lom, date);
}

bool EntryData::onFarm(const QString &lom, bool registerSays, const QDate &day, int skipKind,
                       int skipIndex) const
{
    const QString form = registerForm(lom);
    // The latest own event up to day: its date, whether it takes the animal away, and its verdict.
    QDate latest;
    bool latestLeaves = false;
    bool decided = false;
    bool present = registerSays;
    auto consider = [&](const auto &records, int kind, bool leaves, auto dateOf) {
        for (qsizetype i = 0; i < records.size(); ++i) {
            const auto &record = records.at(i);
            if (record.status != StatusPending || (kind == skipKind && i == skipIndex) ||
                registerForm(record.LOM) != form)
                continue;
            const QDate when = parseDateText(delspaces(dateOf(record)));
            if (!when.isValid() || when > day)
                continue;
            if (!decided || when > latest || (when == latest && leaves && !latestLeaves)) {
                decided = true;
                latest = when;
                latestLeaves = leaves;
                present = !leaves;
            }
        }
    };
    consider(births, static_cast<int>(MessageKind::Birth), false,
             [](const GeburtRecord &r) { return r.GEB_DATR; });
    consider(arrivals, static_cast<int>(MessageKind::Arrival), false,
             [](const ZugangRecord &r) { return r.ZUGA_DAT; });
    consider(departures, static_cast<int>(MessageKind::Departure), true,
             [](const AbgangRecord &r) { return r.ABGA_DAT; });
    consider(deaths, static_cast<int>(MessageKind::Death), true,
             [](const TodRecord &r) { return r.TOD_DAT; });
    return present;
}

} // namespace bovalo
