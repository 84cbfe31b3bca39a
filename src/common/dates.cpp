/*
 * Turns dates into texts and back, and reorders date texts. Reading goes through isDateText, which
 * checks the three parts as numbers, and then dateOfText, which builds the QDate; parseDateText
 * first demands the fixed ten-character shape. swapDateOrder works on positions alone and consults
 * no calendar.
 */
#include "common/dates.h"

#include "common/clock.h"
#include "common/text.h"

#include <QStringList>

namespace bovalo
{

QString dateText(QDate date)
{
    return date.toString(QString::fromLatin1(dateFormat));
}

QString todayText()
{
    return dateText(Clock::instance().today());
}

QDate todayDate()
{
    return parseDateText(todayText());
}

QDate parseDateText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // "1.4.2026" ends here, although dateOfText would accept it.
    if (trimmed.size() != 10 || trimmed.at(2) != QLatin1Char('.') || trimmed.at(5) != QLatin1Char('.'))
        return {};
    return dateOfText(trimmed);
}

QDate dateOfText(const QString &text)
{
    if (!isDateText(text))
        return {};
    const QStringList parts = text.split(QLatin1Char('.'));
    return QDate(parts.at(2).toInt(), parts.at(1).toInt(), parts.at(0).toInt());
}

QString sortableDate(const QString &text)
{
    const QDate date = parseDateText(text);
    if (!date.isValid())
        return {};
    return date.toString(QStringLiteral("yyyy.MM.dd"));
}

QString swapDateOrder(const QString &text)
{
    // Built in one string: every list reload swaps the dates of all its entries.
    const QStringView view(text);
    // The piece the text begins with moves to the back, so it is taken from position 0:
    // "31.12.2026" gives "2026.12.31", and that gives "31.12.2026" again.
    const auto swapped = [view](qsizetype first, qsizetype firstSize, qsizetype month, qsizetype lastSize) {
        QString result;
        result.reserve(10);
        result += view.mid(first, firstSize);
        result += QLatin1Char('.');
        result += view.mid(month, 2);
        result += QLatin1Char('.');
        result += view.mid(0, lastSize);
        return result;
    };
    // Keeps the looks at positions 2 and 4 inside the text.
    if (view.size() < 5)
        return {};
    if (view.at(2) == QLatin1Char('.'))
        return swapped(6, 4, 3, 2);
    if (view.at(4) == QLatin1Char('.'))
        return swapped(8, 2, 5, 4);
    return {};
}

bool isDateText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    for (const QString &part : parts) {
        if (!isDigits(part))
            return false;
    }
    const int day = parts.at(0).toInt();
    const int month = parts.at(1).toInt();
    const int year = parts.at(2).toInt();
    // Day 0 and month 0 pass this function; the QDate that dateOfText builds from them is invalid.
    if (month > 12)
        return false;
    int maxDay = 31;
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        maxDay = 30;
        break;
    case 2:
        maxDay = QDate::isLeapYear(year) ? 29 : 28;
        break;
    default:
        break;
    }
    return day <= maxDay;
}

QString invalidPeriodText()
{
    return QStringLiteral("Ungültiger Zeitraum");
}

QString impossibleDateText(const QString &typed)
{
    return QStringLiteral("Das Datum ") + typed + QStringLiteral(" gibt es nicht.");
}

} // namespace bovalo
