/*
 * Picks the animals that belong in the stock report and supplies the texts around them. A query
 * goes through checkStockListQuery first; selectStockList then filters the records by birth,
 * arrival, departure and sex and does not repeat that check. The heading depends on the same
 * periodMode flag as the day limits.
 */
#include "printing/stocklist.h"

#include "common/dates.h"
#include "common/progress.h"
#include "eartag/lomcoder.h"
#include "printing/printsource.h"
#include "store/valuetexts.h"

#include <optional>

namespace bovalo
{

StockListCheck checkStockListQuery(const StockListQuery &query)
{
    // Start and end on the same day pass, and in key-date mode the two are not looked at.
    if (query.periodMode && query.end < query.start)
        return {invalidPeriodText(), QStringLiteral("DateTimePicker2")};
    if (!query.males && !query.females)
        return {QStringLiteral("Kein Geschlecht gewählt"), QStringLiteral("CheckBox1")};
    return {};
}

namespace
{

std::optional<QDate> givenDate(const QString &text)
{
    if (isBlank(text))
        return std::nullopt;
    return convertDate(text);
}

QString sexText(int sex)
{
    return valuetext::sex(sex);
}

} // namespace

QString stockListProgressText()
{
    return QStringLiteral("Der Bestand wird ausgewertet ...");
}

QList<StockListRow> selectStockList(const QList<BestandRecord> &records, const StockListQuery &query,
                                    Progress *progress)
{
    const int steps = int(records.size());
    beginStage(progress, stockListProgressText(), steps);
    int done = 0;
    // The dialog's pickers carry an evening time of day and the records' dates midnight, so
    // "not later than the picker" means on or before its day and "later" means after it.
    const QDate last = query.periodMode ? query.end : query.keyDate;
    // For a period from 1 to 31 March, leaving on the 1st drops the animal and leaving on the 2nd
    // keeps it. In key-date mode both limits are the same day.
    const QDate leftAfter = query.periodMode ? query.start : query.keyDate;
    QList<StockListRow> rows;
    for (const BestandRecord &record : records) {
        if (++done; reportDue(done, steps))
            checkpoint(progress, done);
        // The three dates are converted before the filters run, so a malformed departure date
        // throws even for an animal that its birth date would have excluded.
        const std::optional<QDate> born = givenDate(record.GEB_DATR);
        const std::optional<QDate> arrived = givenDate(record.DAT_EIN);
        const std::optional<QDate> left = givenDate(record.DAT_AUS);
        // A missing birth date excludes the animal, while a missing arrival or departure does not.
        if (!born || *born > last)
            continue;
        if (arrived && *arrived > last)
            continue;
        if (left && *left <= leftAfter)
            continue;
        // With both sexes chosen no code is compared, so a record with neither 1 nor 2 is listed
        // too; with one chosen it drops out.
        if (!(query.males && query.females)) {
            if (query.males && record.GESCHL_R != 1)
                continue;
            if (query.females && record.GESCHL_R != 2)
                continue;
        }
        // The order must match stockListCaptions.
        rows.append({lomdisplay(record.LOM, "DE", true), record.GEB_DATR, sexText(record.GESCHL_R),
                     record.DAT_EIN, record.DAT_AUS});
    }
    return rows;
}

QString stockListHeading(const StockListQuery &query)
{
    if (query.periodMode)
        return QStringLiteral("Zeitraum: ") + dateText(query.start) + QStringLiteral(" bis ") +
               dateText(query.end);
    return QStringLiteral("Stand: ") + dateText(query.keyDate);
}

QStringList stockListCaptions()
{
    return {QStringLiteral("Ohrmarke"), QStringLiteral("Geburt"), QStringLiteral("Geschlecht"),
            QStringLiteral("Zugang"), QStringLiteral("Abgang")};
}

QString stockListEmptyText()
{
    return QStringLiteral("Keine Tiere im Bestand.");
}

} // namespace bovalo
