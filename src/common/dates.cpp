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
    if (text.size() < 5)
        return {};
    if (text.at(2) == QLatin1Char('.'))
        return text.mid(6, 4) + QLatin1Char('.') + text.mid(3, 2) + QLatin1Char('.') + text.mid(0, 2);
    if (text.at(4) == QLatin1Char('.'))
        return text.mid(8, 2) + QLatin1Char('.') + text.mid(5, 2) + QLatin1Char('.') + text.mid(0, 4);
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
