#include "common/listsort.h"

#include "common/dates.h"
#include "common/text.h"

namespace bovalo
{
namespace
{

// "yyyy.mm.dd" with zero-padded parts; also for texts such as 00.00.2005 that pass the date-text
// test but are no real date, so sorting never fails on them.
QString dateKey(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    return parts.at(2).rightJustified(4, QLatin1Char('0')) + QLatin1Char('.') +
           parts.at(1).rightJustified(2, QLatin1Char('0')) + QLatin1Char('.') +
           parts.at(0).rightJustified(2, QLatin1Char('0'));
}

int sign(qint64 value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

int compareListTexts(const QString &first, const QString &second)
{
    if (isDateText(first) && isDateText(second))
        return sign(QString::compare(dateKey(first), dateKey(second), Qt::CaseInsensitive));
    if (isDigits(first) && isDigits(second)) {
        // Digit runs longer than 18 characters still compare by value: strip zeros, then length.
        QString a = first, b = second;
        while (a.size() > 1 && a.startsWith(QLatin1Char('0')))
            a.remove(0, 1);
        while (b.size() > 1 && b.startsWith(QLatin1Char('0')))
            b.remove(0, 1);
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        return sign(QString::compare(a, b));
    }
    return sign(QString::compare(first, second, Qt::CaseInsensitive));
}

int compareListItems(const QStringList &first, const QStringList &second, int column)
{
    return compareListTexts(first.value(column), second.value(column));
}

} // namespace bovalo
