/*
 * Pads, trims, tests and shortens strings and lays out farm numbers in groups; each function works
 * on its arguments alone.
 */
#include "common/text.h"

namespace bovalo
{

QString padRight(const QString &text, int length)
{
    if (text.size() >= length)
        return text;
    return text + QString(length - text.size(), QLatin1Char(' '));
}

QString trimRight(const QString &text)
{
    // Only the blank counts as space here; tabs and line breaks stay.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString delspaces(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c != QLatin1Char(' '))
            result.append(c);
    }
    return result;
}

bool isDigits(const QString &text)
{
    // Refuses empty and all-blank text. A blank between digits fails in the loop, so
    // farmNumberDisplay strips blanks first.
    if (delspaces(text).isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool startsWith(const QString &text, const QString &prefix)
{
    // An empty or blank text starts with nothing, not even with an empty prefix.
    if (delspaces(text).isEmpty())
        return false;
    return text.startsWith(prefix, Qt::CaseSensitive);
}

QString shortenText(const QString &text, int length)
{
    const QString trimmed = trimRight(text);
    if (trimmed.size() <= length)
        return trimmed;
    // The dots count towards length: ten letters shortened to 8 keep five letters.
    return trimmed.left(qMax(0, length - 3)) + QStringLiteral("...");
}

QString withBackslash(const QString &folder)
{
    // Folder paths of this program end in the platform's separator; on Linux that is "/".
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

QString farmNumberDisplay(const QString &holder)
{
    QString digits = delspaces(holder);
    if (!isDigits(digits))
        return holder;
    // Drops the country code: 276057663000042 becomes 057663000042, which is shown as 05 766 300
    // 0042.
    if (digits.size() == 15 && digits.startsWith(QStringLiteral("276")))
        digits = digits.mid(3);
    if (digits.size() != 12)
        return holder;
    return digits.mid(0, 2) + QLatin1Char(' ') + digits.mid(2, 3) + QLatin1Char(' ') + digits.mid(5, 3) +
           QLatin1Char(' ') + digits.mid(8, 4);
}

} // namespace bovalo
