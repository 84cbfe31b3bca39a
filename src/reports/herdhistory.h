#pragma once

#include "store/farmfiles.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The herd over time: for each month of a period the animals on the farm at its end, by sex and in
// total, from the stock register, and the births, arrivals, departures and deaths of the month
// from the archive. The figures serve the chart window, its printing and bovalo-tool chart herd.
namespace bovalo
{

struct HerdMonth {
    QDate month;  // its first day
    int male = 0; // on the farm at the end of the month (the presence test of the entries)
    int female = 0;
    int unknownSex = 0;
    int total = 0;  // every animal once, whatever its sex
    int births = 0; // accepted messages of the archive dated in the month
    int arrivals = 0;
    int departures = 0; // departures and slaughters
    int deaths = 0;     // deaths and home slaughters
};

// The longest period the chart draws.
inline constexpr int longestHerdPeriod = 240;

// The months from the month of from to the month of to, both included. Throws IoError when a file
// cannot be read. Empty when to lies before from or the period is longer than longestHerdPeriod.
QList<HerdMonth> herdByMonth(const FarmFiles &files, QDate from, QDate to);

// "MM.JJJJ" (also "M.JJJJ") as the first day of that month; nullopt for anything else.
std::optional<QDate> parseMonthText(const QString &text);
// "01.2026".
QString monthText(QDate month);

// The figures as text, one tab-separated line per month after a header line: what the window's
// table shows and bovalo-tool chart herd prints.
QStringList herdTableLines(const QList<HerdMonth> &months);

} // namespace bovalo
