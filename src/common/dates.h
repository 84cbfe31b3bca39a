#pragma once

#include <QDate>
#include <QString>

// Date texts are always "dd.mm.yyyy": two-digit day and month, four-digit year.
namespace bovalo
{

inline constexpr const char *dateFormat = "dd.MM.yyyy";

QString todayText();
QDate todayDate();
QString dateText(QDate date);
// Parses a "dd.mm.yyyy" text, blanks around it allowed; an invalid QDate when it is none.
QDate parseDateText(const QString &text);
// The date of a text for which isDateText holds (days and months of one or two digits, as some
// register lists write them); an invalid QDate for any other text and for day or month 0.
QDate dateOfText(const QString &text);
// "yyyy.mm.dd" of a valid date text; an empty text when the text is no valid date.
QString sortableDate(const QString &text);
QString swapDateOrder(const QString &text);
bool isDateText(const QString &text);

// A period whose start lies after its end: "Ungültiger Zeitraum".
QString invalidPeriodText();
// A typed date the calendar does not have: "Das Datum 31.02.2020 gibt es nicht."
QString impossibleDateText(const QString &typed);

} // namespace bovalo
