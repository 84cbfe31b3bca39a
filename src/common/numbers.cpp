/*
 * Turns text into an int by checking its characters first and leaving conversion and overflow to
 * Qt.
 */
#include "common/numbers.h"

#include <QStringView>

namespace bovalo
{

std::optional<int> parseWholeNumber(const QString &text, NumberBlanks blanks)
{
    QStringView number(text);
    if (blanks == NumberBlanks::Around) {
        number = number.trimmed();
    } else {
        while (!number.isEmpty() && number.front() == QLatin1Char(' '))
            number = number.mid(1);
    }
    const QStringView digits =
        number.startsWith(QLatin1Char('-')) || number.startsWith(QLatin1Char('+')) ? number.mid(1) : number;
    if (digits.isEmpty())
        return std::nullopt;
    // Only one sign was taken off: "+-5" arrives here as "-5" and fails at the minus.
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    // Converts number, not digits, so the sign counts.
    const int value = number.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace bovalo
