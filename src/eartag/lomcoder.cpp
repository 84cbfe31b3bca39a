#include "eartag/lomcoder.h"

#include "eartag/lomrules.h"
#include "eartag/lomtables.h"

#include <QVarLengthArray>

#include <string_view>
#include <type_traits>

namespace bovalo
{
namespace
{

using Chars = QVarLengthArray<char, 64>;

constexpr int kInvalidCharacter = 1;
constexpr int kNothingGiven = 2;
constexpr int kUnknownCountry = 3;

// Stands for every character outside ASCII: it matches no prefix, digit or letter.
constexpr char kForeign = '?';

char toAscii(char16_t c)
{
    return c < 0x80 ? static_cast<char>(c) : kForeign;
}

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Appends the characters of any string view, one char per UTF-16 unit.
void appendText(Chars &out, QAnyStringView text)
{
    text.visit([&out](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QStringView>) {
            for (QChar c : view)
                out.append(toAscii(c.unicode()));
        } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
            for (char c : view)
                out.append(toAscii(static_cast<unsigned char>(c)));
        } else {
            bool ascii = true;
            for (char c : view)
                ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            if (ascii) {
                for (char c : view)
                    out.append(c);
            } else {
                for (QChar c : view.toString())
                    out.append(toAscii(c.unicode()));
            }
        }
    });
}

struct Split {
    const lomtables::Country *country = nullptr;
    int consumed = 0; // prefix and the padding digits of a register form
};

int twoDigitCountry(const char *s)
{
    if (!isDigit(s[0]) || !isDigit(s[1]))
        return 0;
    switch ((s[0] - '0') * 10 + (s[1] - '0')) {
    case 92:
        return 92;
    case 93:
        return 93;
    case 91:
        return 91;
    case 56:
        return 56;
    case 40:
        return 40;
    default:
        return 0;
    }
}

int threeDigitCountry(const char *s)
{
    if (!isDigit(s[0]) || !isDigit(s[1]) || !isDigit(s[2]))
        return 0;
    const int number = (s[0] - '0') * 100 + (s[1] - '0') * 10 + (s[2] - '0');
    switch (number) {
    case 56:
    case 40:
    case 276:
    case 620:
    case 380:
    case 442:
    case 752:
    case 250:
    case 826:
    case 724:
    case 300:
    case 528:
    case 208:
    case 372:
    case 246:
        return number;
    default:
        return 0;
    }
}

// How many leading digits a register form added to a national part of 12 characters.
int paddingOf(int country, std::string_view rest)
{
    if (country == 93)
        return rest.empty() ? 0 : 1; // 093 always carries one extra "0"
    if (rest.size() != 12)
        return 0;
    struct Padding {
        int country;
        std::string_view prefix;
    };
    // The first matching row applies.
    static constexpr Padding rows[] = {
        {40, "000"}, {56, "000"},  {56, "1000"},    {208, "100"}, {208, "0"},  {246, "00"}, {250, "00"},
        {276, "00"}, {442, "000"}, {442, "100000"}, {528, "000"}, {620, "00"}, {752, "10"}, {752, "0"},
    };
    for (const Padding &row : rows) {
        if (row.country == country && rest.substr(0, row.prefix.size()) == row.prefix)
            return static_cast<int>(row.prefix.size());
    }
    return 0;
}

// Recognises a country prefix: two letters, then the 2-digit forms (before the 3-digit ones, so a
// text beginning "40" or "56" is read with a 2-digit prefix), then the 3-digit country numbers.
Split splitCountry(std::string_view text)
{
    Split split;
    int number = 0;
    if (text.size() >= 2) {
        split.country = lomtables::countryByLetters(text[0], text[1]);
        if (split.country) {
            split.consumed = 2;
        } else if ((number = twoDigitCountry(text.data())) != 0) {
            split.consumed = 2;
        } else if (text.size() >= 3 && (number = threeDigitCountry(text.data())) != 0) {
            split.consumed = 3;
        }
    }
    if (number != 0)
        split.country = lomtables::countryByNumber(number);
    if (!split.country)
        return {};
    split.consumed += paddingOf(split.country->number, text.substr(split.consumed));
    return split;
}

std::string_view view(const Chars &chars)
{
    return std::string_view(chars.constData(), static_cast<size_t>(chars.size()));
}

// A number of up to nine digits, or -1.
int parseNumber(const QString &text)
{
    if (text.isEmpty() || text.size() > 9)
        return -1;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

encoderesult encodelom(const QString &text, QAnyStringView defaultCountry)
{
    encoderesult result;

    // Blanks go, letters are compared in upper case, dashes are dropped; any character outside
    // A-Z, 0-9 and "-" makes the text invalid (non-ASCII letters are not folded into ASCII ones).
    Chars working;
    bool invalidCharacter = false;
    for (QChar qc : text) {
        const char c = upperAscii(toAscii(qc.unicode()));
        if (c == ' ' || c == '-')
            continue;
        if (!((c >= 'A' && c <= 'Z') || isDigit(c)))
            invalidCharacter = true;
        working.append(c);
    }
    if (working.isEmpty())
        result.errorCode = kNothingGiven;
    else if (invalidCharacter)
        result.errorCode = kInvalidCharacter;
    if (result.errorCode != 0) {
        result.errorMessage = lomerrortext(result.errorCode);
        return result;
    }

    Split split = splitCountry(view(working));
    std::string_view national;
    Chars completed;
    if (split.country) {
        national = view(working).substr(split.consumed);
    } else {
        // Without a prefix of its own the number is read as the default country's: the prefix goes
        // in front of the text as typed (blanks removed, dashes kept, so "01-234-56789" stays
        // invalid).
        appendText(completed, defaultCountry);
        for (QChar qc : text) {
            if (qc != QLatin1Char(' '))
                completed.append(toAscii(qc.unicode()));
        }
        split = splitCountry(view(completed));
        if (split.country) {
            for (qsizetype i = split.consumed; i < completed.size(); ++i)
                completed[i] = upperAscii(completed[i]);
            national = view(completed).substr(split.consumed);
        }
    }

    if (!split.country) {
        result.errorCode = kUnknownCountry;
        result.errorMessage = lomerrortext(result.errorCode);
        return result;
    }
    result.countryNumber = split.country->digits;
    result.countryLetters = split.country->letters;
    result.countryName = split.country->name;
    lomrules::apply(split.country->number, national, result);
    result.errorMessage = lomerrortext(result.errorCode);
    return result;
}

QString lomdisplay(const QString &text, QAnyStringView defaultCountry, bool keepOnError)
{
    encoderesult result = encodelom(text, defaultCountry);
    if (result.errorCode != 0 && keepOnError)
        return text;
    return result.displayForm;
}

QString lomnumeric(const QString &text, QAnyStringView defaultCountry, bool keepOnError)
{
    encoderesult result = encodelom(text, defaultCountry);
    if (result.errorCode != 0 && keepOnError)
        return text;
    return result.numericForm;
}

QString lomcheck(const QString &text)
{
    return encodelom(text, u"DE").errorMessage;
}

landcoderesult landcode(const QString &text)
{
    Chars chars;
    for (QChar c : text)
        chars.append(toAscii(c.unicode()));
    const Split split = splitCountry(view(chars));
    if (!split.country)
        return {QString(), text};
    return {split.country->digits, text.mid(split.consumed)};
}

QString landletters(const QString &countryNumber)
{
    const lomtables::Country *country = lomtables::countryByNumber(parseNumber(countryNumber));
    return country ? country->letters : QString();
}

QString landname(const QString &countryNumberOrText)
{
    bool isNumber = !countryNumberOrText.isEmpty();
    for (QChar c : countryNumberOrText)
        isNumber = isNumber && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // A number names its country (a longer one names none); any other text is split for its prefix.
    const QString number = isNumber ? countryNumberOrText : landcode(countryNumberOrText).countryNumber;
    const lomtables::Country *country = lomtables::countryByNumber(parseNumber(number));
    return country ? country->name : QString();
}

QString lomerrortext(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Ungültiges Zeichen in der LOM");
    case 2:
        return QStringLiteral("Keine LOM übergeben");
    case 3:
        return QStringLiteral("Ungültiger Ländercode in der LOM");
    case 4:
        return QStringLiteral("Ungültige Länge der LOM");
    case 5:
        return QStringLiteral("Ungültiges Format der LOM");
    case 6:
        return QStringLiteral("Prüfsummenfehler in der LOM");
    default:
        return QString();
    }
}

} // namespace bovalo
