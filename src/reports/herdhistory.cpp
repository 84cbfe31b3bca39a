#include "reports/herdhistory.h"

#include "common/dates.h"
#include "eartag/lomcoder.h"
#include "entry/stocklookup.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace bovalo
{
namespace
{

int monthIndex(QDate day)
{
    return day.year() * 12 + day.month() - 1;
}

// Counts the accepted messages of an archive by the month of their date.
template <class R, class DateOf>
void countByMonth(const FarmFiles &files, FarmFile file, DateOf dateOf, int firstIndex,
                  QList<HerdMonth> &months, int HerdMonth::*field)
{
    for (const R &record : RecordFile<R>(files.path(file)).readAll()) {
        if (record.status != StatusKnown)
            continue;
        const QDate day = parseDateText(dateOf(record).trimmed());
        if (!day.isValid())
            continue;
        const int at = monthIndex(day) - firstIndex;
        if (at >= 0 && at < months.size())
            ++(months[at].*field);
    }
}

} // namespace

std::optional<QDate> parseMonthText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{4})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate month(match.captured(2).toInt(), match.captured(1).toInt(), 1);
    if (!month.isValid())
        return std::nullopt;
    return month;
}

QString monthText(QDate month)
{
    return month.toString(QStringLiteral("MM.yyyy"));
}

QList<HerdMonth> herdByMonth(const FarmFiles &files, QDate from, QDate to)
{
    QList<HerdMonth> months;
    if (!from.isValid() || !to.isValid())
        return months;
    const QDate first(from.year(), from.month(), 1);
    const int count = monthIndex(to) - monthIndex(first) + 1;
    if (count < 1 || count > longestHerdPeriod)
        return months;
    for (int i = 0; i < count; ++i)
        months.append({first.addMonths(i)});

    // The stays of each animal: an animal with several stays is counted once a month.
    const QList<BestandRecord> stock = RecordFile<BestandRecord>(files.path(FarmFile::Bestand14)).readAll();
    QHash<QString, QList<qsizetype>> staysOf;
    QStringList animals;
    for (qsizetype i = 0; i < stock.size(); ++i) {
        const QString tag = lomnumeric(stock.at(i).LOM, "DE", true);
        auto found = staysOf.find(tag);
        if (found == staysOf.end()) {
            animals.append(tag);
            found = staysOf.insert(tag, {});
        }
        found->append(i);
    }
    for (HerdMonth &month : months) {
        const QDate end = month.month.addMonths(1).addDays(-1);
        for (const QString &tag : std::as_const(animals)) {
            const QList<qsizetype> &stays = staysOf[tag];
            for (const qsizetype at : stays) {
                const BestandRecord &stay = stock.at(at);
                if (!isPresentOn(stay, end))
                    continue;
                ++month.total;
                if (stay.GESCHL_R == 1)
                    ++month.male;
                else if (stay.GESCHL_R == 2)
                    ++month.female;
                else
                    ++month.unknownSex;
                break;
            }
        }
    }

    const int firstIndex = monthIndex(first);
    countByMonth<GeburtRecord>(
        files, FarmFile::Geburt15, [](const GeburtRecord &r) { return r.GEB_DATR; }, firstIndex, months,
        &HerdMonth::births);
    countByMonth<ZugangRecord>(
        files, FarmFile::Zugang15, [](const ZugangRecord &r) { return r.ZUGA_DAT; }, firstIndex, months,
        &HerdMonth::arrivals);
    countByMonth<AbgangRecord>(
        files, FarmFile::Abgang15, [](const AbgangRecord &r) { return r.ABGA_DAT; }, firstIndex, months,
        &HerdMonth::departures);
    countByMonth<SchlachtungRecord>(
        files, FarmFile::Schlachtung15, [](const SchlachtungRecord &r) { return r.SCHL_DAT; }, firstIndex,
        months, &HerdMonth::departures);
    countByMonth<TodRecord>(
        files, FarmFile::Tod15, [](const TodRecord &r) { return r.TOD_DAT; }, firstIndex, months,
        &HerdMonth::deaths);
    return months;
}

QStringList herdTableLines(const QList<HerdMonth> &months)
{
    QStringList lines{
        QStringLiteral("Monat\tBestand\tmännlich\tweiblich\tunbekannt\tGeburten\tZugänge\tAbgänge\t"
                       "Todesfälle")};
    for (const HerdMonth &m : months) {
        lines.append(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9")
                         .arg(monthText(m.month))
                         .arg(m.total)
                         .arg(m.male)
                         .arg(m.female)
                         .arg(m.unknownSex)
                         .arg(m.births)
                         .arg(m.arrivals)
                         .arg(m.departures)
                         .arg(m.deaths));
    }
    return lines;
}

} // namespace bovalo
