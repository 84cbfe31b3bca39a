/*
 * Forms the display texts for single values on the cards and for the lines of a group's member
 * list. The coded fields are looked up in the valuetext tables, while weights, breeds and ear tags
 * have rules of their own here. groupMemberLine combines several of these texts into columns of
 * fixed width.
 */
#include "printing/detailcards.h"

#include "common/dates.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/entrycheck.h"
#include "store/valuetexts.h"

namespace bovalo
{

QString statusText(int status)
{
    return valuetext::status(status);
}

QString sexText(int sex)
{
    return valuetext::sexListed(sex);
}

QString multipleBirthText(int value)
{
    return valuetext::multipleBirth(value);
}

QString calvingText(int value)
{
    return valuetext::calving(value);
}

QString calfWhereaboutsText(int value)
{
    return valuetext::calfWhereabouts(value);
}

QString embryoTransferText(int value)
{
    return valuetext::embryoTransfer(value);
}

QString deathKindText(int value)
{
    return valuetext::deathKind(value);
}

QString slaughterCategoryText(int value)
{
    return valuetext::slaughterCategory(value);
}

QString weightText(const QString &weight)
{
    // Trimming serves the test alone: "312" gives "312 KG", and blanks around a weight are kept.
    // Blank text and "%--" both count as not stated.
    const QString trimmed = weight.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("%--"))
        return QStringLiteral("Keine Angabe");
    return weight + QStringLiteral(" KG");
}

QString breedText(const QStringList &breeds, const QString &code)
{
    const QString digits = code.trimmed();
    if (digits.isEmpty() || !isDigits(digits))
        return {};
    // A number too large for an int converts to 0 and fails the range test. Codes count from 1, so
    // "05" takes breeds.at(4).
    const int number = digits.toInt();
    if (number < 1 || number > 99 || number > breeds.size())
        return {};
    return breeds.at(number - 1);
}

QString earTagText(const QString &lom)
{
    return lomdisplay(lom, "DE", true);
}

QString groupMemberLine(const QString &memberLom, const EntryData &stock, const QStringList &breeds)
{
    const QList<BestandRecord> records = stock.stockOf(memberLom);
    QString line = padRight(earTagText(memberLom), 17);
    if (records.isEmpty())
        return trimRight(line);
    // Must follow the empty test above, as last() needs at least one record.
    const BestandRecord &found = records.last();
    line += padRight(found.GEB_DATR, 12);
    line += found.GESCHL_R == 1   ? QStringLiteral("m  ")
            : found.GESCHL_R == 2 ? QStringLiteral("w  ")
                                  : QStringLiteral("   ");
    // Cut and then padded to 13, so a long breed name cannot push the mark out of its column. With
    // parts that fit, the widths 17, 12, 3, 13 and 2 put the "x" at the 48th character.
    line += padRight(shortenText(breedText(breeds, found.RASSE), 13), 13);
    line += QStringLiteral("  ");
    if (stock.inStock(memberLom, todayText()))
        line += QLatin1Char('x');
    return line;
}

} // namespace bovalo
