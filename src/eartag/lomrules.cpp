/*
 * Checks the national part of an ear tag number against its country's rule and builds the register
 * form and the display form. apply wraps the characters in National and picks one rule by country
 * number; the rule writes its verdict and the texts into the caller's encoderesult. Many countries
 * differ just in lengths, prefix and grouping and share shapeCode and setPlainForms, while tags
 * with letters are put together directly with Form. A number that fails only its check digit still
 * gets its forms; any other error leaves them as they came in.
 */
#include "eartag/lomrules.h"

#include "eartag/lomtables.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

namespace bovalo::lomrules
{
namespace
{

// lomerrortext in lomcoder.cpp turns these codes into messages, so the two must stay in step.
constexpr int kLengthError = 4;
constexpr int kFormatError = 5;
constexpr int kCheckDigitError = 6;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

// The national part N with positions counted from 1, as the rules speak of them.
class National
{
public:
    // The view is kept and the characters are not copied, so they must outlive this object. An
    // empty text counts as all digits, which is why the rules test the length as well.
    explicit National(std::string_view text) : m_text(text)
    {
        for (char c : text) {
            if (!isDigit(c))
                m_allDigits = false;
        }
    }

    int size() const { return static_cast<int>(m_text.size()); }
    // There is no bounds check: i must lie in 1..size(), so a rule tests the length or a pattern
    // before it indexes.
    char at(int i) const { return m_text[i - 1]; }
    // Needs a digit at i; an 'A' there would give 17.
    int digit(int i) const { return m_text[i - 1] - '0'; }
    // N[from..to], cut at the end of the text.
    std::string_view mid(int from, int to) const
    {
        // substr throws for a start beyond the end, and a short text must give an empty part
        // instead. An end that is too large is cut by substr itself.
        if (from > size())
            return {};
        return m_text.substr(from - 1, to - from + 1);
    }
    // The digits N[from..to] as a number.
    int number(int from, int to) const
    {
        // Needs digits throughout and no more than nine of them, or the int could overflow. The
        // longest range the rules ask for is N[1..6].
        int value = 0;
        for (int i = from; i <= to; ++i)
            value = value * 10 + digit(i);
        return value;
    }
    // The character pattern is n times "0": n digits and nothing else.
    bool zeros(int n) const { return size() == n && m_allDigits; }
    bool allDigits() const { return m_allDigits; }
    // The character pattern ("0" per digit, "1" per other character) equals pattern.
    bool hasPattern(const char *pattern) const
    {
        if (std::strlen(pattern) != m_text.size())
            return false;
        for (int i = 1; i <= size(); ++i) {
            // A 1 in the pattern accepts any character that is no digit, a dash included, so a
            // rule that needs a letter must still test for it.
            if ((pattern[i - 1] == '0') != isDigit(at(i)))
                return false;
        }
        return true;
    }

private:
    std::string_view m_text;
    bool m_allDigits = true;
};

// A form built in a fixed buffer; the longest form is well below its size.
class Form
{
public:
    Form &operator<<(std::string_view text)
    {
        for (char c : text)
            *this << c;
        return *this;
    }
    // A table text; those hold ASCII only.
    Form &operator<<(QStringView text)
    {
        for (QChar c : text)
            *this << static_cast<char>(c.unicode());
        return *this;
    }
    Form &operator<<(char c)
    {
        // The guard drops what does not fit instead of writing past the buffer.
        if (m_length < static_cast<int>(sizeof m_buffer))
            m_buffer[m_length++] = c;
        return *this;
    }
    // Decimal digits of value, at least width of them.
    Form &number(int value, int width)
    {
        char digits[12];
        int count = 0;
        // The digits come out last first, so they are collected here and appended in reverse. The
        // do loop gives the value 0 its one digit, and number(42, 3) appends 042. value must not
        // be negative and width must not exceed the 12 places of the array.
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (count < width)
            digits[count++] = '0';
        while (count > 0)
            *this << digits[--count];
        return *this;
    }
    QString text() const { return QString::fromLatin1(m_buffer, m_length); }

private:
    char m_buffer[40];
    int m_length = 0;
};

bool builds(int code)
{
    // A failed check digit counts as built, because the shape was right and the positions can
    // still be laid out.
    return code == 0 || code == kCheckDigitError;
}

void setForms(encoderesult &result, const Form &numeric, const Form &display)
{
    result.numericForm = numeric.text();
    result.displayForm = display.text();
}

// The positions N[from..to] of one group of the display form.
struct Group {
    int from;
    int to;
};

// The forms of most numbers: the numeric form is prefix followed by N[1..last], the display form
// is head followed by the groups, a blank between two of them.
void setPlainForms(encoderesult &result, const National &n, std::string_view prefix, int last,
                   std::string_view head, std::initializer_list<Group> groups)
{
    // The rules choose prefix and last so that the register form has fifteen characters, for
    // example 27600 and ten digits. mid cuts at the end of the text, so a last or a group reaching
    // past a shorter number takes what is there.
    Form numeric, display;
    numeric << prefix << n.mid(1, last);
    display << head;
    // Empty before the first group, because head already ends in its own blank or dash.
    std::string_view separator;
    for (const Group &group : groups) {
        display << separator << n.mid(group.from, group.to);
        separator = " ";
    }
    setForms(result, numeric, display);
}

const QString &england()
{
    static const QString name = QStringLiteral("England");
    return name;
}

const QString &northernIreland()
{
    static const QString name = QStringLiteral("Nordirland");
    return name;
}

// Northern Irish check characters: a value below 10 is the digit, 10..35 the letters A..Z.
char valueCharacter(int value)
{
    return value < 10 ? static_cast<char>('0' + value) : static_cast<char>('A' + value - 10);
}

// ---- check digits ----

bool austrianCheckDigitHolds(const National &n)
{
    // N[7] is the check digit and stays out of the sum. A remainder of 0 becomes 9, so a check
    // digit 0 never holds. For 12 3456 189 the sum is 2 * 17 + 21 = 55, the remainder 1, and N[7]
    // is 1.
    const int s = 2 * (n.digit(1) + n.digit(3) + n.digit(5) + n.digit(8)) +
                  (n.digit(2) + n.digit(4) + n.digit(6) + n.digit(9));
    const int c = s % 9 == 0 ? 9 : s % 9;
    return n.digit(7) == c;
}

bool belgianCheckDigitHolds(const National &n)
{
    // N[1] is the check digit, the distance of the remainder from 9. For 312345678 the sum is 138,
    // the remainder 6 and the distance 3. All nine digits are read, so a shorter number must not
    // get here.
    const int s = 3 * n.digit(2) + 2 * n.digit(3) + 7 * n.digit(4) + 6 * n.digit(5) + 5 * n.digit(6) +
                  4 * n.digit(7) + 3 * n.digit(8) + 2 * n.digit(9);
    const int c = s % 11 - 9;
    return n.digit(1) == (c < 0 ? -c : c);
}

bool finnishCheckDigitHolds(const National &n)
{
    // The weights 1, 3, 7 repeat over N[2..10], and N[1] fills the sum up to the next multiple of
    // ten. The outer modulo turns 10 into 0. For 7123456789 the sum is 183, which needs 7.
    const int s = n.digit(2) + 3 * n.digit(3) + 7 * n.digit(4) + n.digit(5) + 3 * n.digit(6) +
                  7 * n.digit(7) + n.digit(8) + 3 * n.digit(9) + 7 * n.digit(10);
    return n.digit(1) == (10 - s % 10) % 10;
}

bool swedishCheckDigitHolds(const National &n)
{
    // Digits at even positions count twice, and N[11] fills the sum up to a multiple of ten. For
    // 12345678905 the sum is 40 + 25 = 65, which needs 5.
    const int s = 2 * (n.digit(2) + n.digit(4) + n.digit(6) + n.digit(8) + n.digit(10)) +
                  (n.digit(1) + n.digit(3) + n.digit(5) + n.digit(7) + n.digit(9));
    return n.digit(11) == (10 - s % 10) % 10;
}

bool irishCheckDigitHolds(const National &n)
{
    // Digits at even positions count twice; the sum is then reduced to its digit sum until one
    // digit is left. For 123456789013 it is 40 + 26 = 66, then 12, then 3, which is N[12].
    int s = 2 * (n.digit(2) + n.digit(4) + n.digit(6) + n.digit(8) + n.digit(10)) +
            (n.digit(1) + n.digit(3) + n.digit(5) + n.digit(7) + n.digit(9) + n.digit(11));
    while (s > 9) {
        int sum = 0;
        for (; s > 0; s /= 10)
            sum += s % 10;
        s = sum;
    }
    return n.digit(12) == s;
}

// Old Irish tags: four letters (A = 1 .. Z = 26), four digits and a check letter.
bool oldIrishCheckLetterHolds(const National &n)
{
    // The weights fall from 9 at the first letter to 2 at the last digit. AAAA1234 gives 30 for
    // the letters and 30 for the digits, so s is 60.
    int s = 0;
    for (int i = 1; i <= 8; ++i) {
        const int value = i <= 4 ? n.at(i) - 'A' + 1 : n.digit(i);
        s += (10 - i) * value;
    }
    // c starts in 1..23 and steps over I (9) and O (15). The order matters, as the second test
    // must see the value already moved by the first: 14 becomes 15 and then 16, a P. For s = 60
    // the remainder is 14, c is 9 and becomes 10, a J.
    int c = 23 - s % 23;
    if (c >= 9)
        ++c;
    if (c >= 15)
        ++c;
    return n.at(9) - 'A' + 1 == c;
}

// A part the long form repeats: N[from..to] stands again at N[again..], up to the end.
struct Repeat {
    int from = 0; // 0: the long form repeats nothing
    int to = 0;
    int again = 0;
};

// The checks most rules start with: one of two lengths, the repeated part of the long form equal to
// its original, digits only. A later failing check replaces the code of an earlier one, so a wrong
// length, which never passes the digits check, ends as a format error too.
int shapeCode(const National &n, int shortLength, int longLength, Repeat repeat = {})
{
    int code = 0;
    if (n.size() != shortLength && n.size() != longLength)
        code = kLengthError;
    // Applies to the long form alone, as the short one repeats nothing. For Finland N[11..14] must
    // equal N[7..10].
    if (repeat.from != 0 && n.size() == longLength &&
        n.mid(repeat.from, repeat.to) != n.mid(repeat.again, longLength))
        code = kFormatError;
    if (!n.zeros(shortLength) && !n.zeros(longLength))
        code = kFormatError;
    return code;
}

// shapeCode, then the check digit of a number of checkedLength (of either length for 0). Sets the
// error code; true when the forms are built, which a number failing only its check digit gets too.
bool shapeAndCheckDigit(const National &n, encoderesult &r, int shortLength, int longLength, Repeat repeat,
                        bool (*checkDigitHolds)(const National &), int checkedLength = 0)
{
    int code = shapeCode(n, shortLength, longLength, repeat);
    // The test for code 0 comes first because the check functions index digits which a wrong shape
    // may not have. With a checkedLength of 9, a Belgian number of eight digits passes unchecked.
    if (code == 0 && (checkedLength == 0 || n.size() == checkedLength) && !checkDigitHolds(n))
        code = kCheckDigitError;
    r.errorCode = code;
    return builds(code);
}

// ---- the rules ----

void germany(const National &n, encoderesult &r)
{
    int code = 0;
    if (n.size() != 10)
        code = kLengthError;
    // Every further test runs after the length test, so an invalid German number always ends as
    // a format error.
    const bool stateDigits = n.size() >= 2 && isDigit(n.at(1)) && isDigit(n.at(2));
    const lomtables::Region *state = stateDigits ? lomtables::germanState(n.number(1, 2)) : nullptr;
    if (!state)
        code = kFormatError;
    // The state lookup sees just the 09, so numbers beginning with 090 need this test of their
    // own.
    if (n.mid(1, 3) == "090")
        code = kFormatError;
    if (!n.zeros(10))
        code = kFormatError;
    r.errorCode = code;
    // Code 0 implies that state is set, since a missing state gave a format error above; the
    // region fields below rely on that.
    if (code != 0)
        return;
    // 0123456789 becomes 276000123456789 and DE 01 234 56789. When the register form is read
    // again, paddingOf in lomcoder.cpp drops the two zeros behind 276.
    setPlainForms(r, n, "27600", 10, "DE ", {{1, 2}, {3, 5}, {6, 10}});
    r.regionNumber = state->number;
    r.regionCode = state->code;
    r.regionName = state->name;
}

void austria(const National &n, encoderesult &r)
{
    // The tests are chained here, so unlike in shapeCode a wrong length keeps its own code.
    int code = 0;
    if (n.size() != 9 && n.size() != 13)
        code = kLengthError;
    else if (!n.allDigits())
        code = kFormatError; // the check digit needs digits throughout
    if (code == 0 && !austrianCheckDigitHolds(n))
        code = kCheckDigitError;
    r.errorCode = code;
    if (!builds(code))
        return;
    // Of thirteen digits the first nine go into the forms: 123456189 gives 040000123456189 and AT
    // 12 3456 189.
    setPlainForms(r, n, "040000", 9, "AT ", {{1, 2}, {3, 6}, {7, 9}});
}

void belgium(const National &n, encoderesult &r)
{
    if (!shapeAndCheckDigit(n, r, 8, 9, {}, belgianCheckDigitHolds, 9))
        return;
    // The 1 behind 056 marks a number of eight digits, and paddingOf tells the two lengths apart
    // by it. The last group is cut to N[7..9] or N[7..8].
    setPlainForms(r, n, n.size() == 9 ? "056000" : "0561000", 9, "BE ", {{1, 1}, {2, 2}, {3, 6}, {7, 10}});
}

void oldItalian(const National &n, encoderesult &r)
{
    int code = 0;
    const lomtables::Region *province = nullptr;
    if (n.size() != 13) {
        code = kLengthError;
    } else if (!n.zeros(13)) {
        code = kFormatError;
    } else {
        // number needs digits, so the province is looked up after the shape has passed.
        province = lomtables::itProvince(n.number(1, 3));
        if (!province)
            code = kFormatError;
    }
    r.errorCode = code;
    if (code != 0)
        return;
    Form numeric, display;
    // The digits already are the register form without its 91. The display reorders them and turns
    // N[4] back into a letter counted from A = 0, so a 2 shows as C.
    numeric << "91" << n.mid(1, 13);
    display << "IT " << n.mid(5, 7) << ' ' << province->code << ' ' << n.mid(8, 10) << ' '
            << static_cast<char>('A' + n.digit(4)) << ' ' << n.mid(11, 13);
    setForms(r, numeric, display);
    r.regionNumber = province->number;
    r.regionCode = province->code;
    r.regionName = province->name;
}

void oldUk(const National &n, encoderesult &r)
{
    int code = 0;
    if (n.size() != 13)
        code = kLengthError;
    else if (!n.zeros(13))
        code = kFormatError;
    if (code != 0) {
        r.errorCode = code;
        return;
    }
    Form numeric, display;
    numeric << "92" << n.mid(1, 13);
    // The first digit tells the kind: 0 is an English number with its herd mark stored as N[2..4],
    // 1 the short and 2 the long Northern Irish number. Those two end in a check character stored
    // as two digits.
    if (n.at(1) == '0') {
        const char *mark = lomtables::ukHerdMark(n.number(2, 4));
        if (!mark) {
            r.errorCode = kFormatError;
            return;
        }
        display << "UK " << mark << ' ' << n.mid(5, 8) << ' ' << n.mid(9, 13);
        r.regionName = england();
    } else if ((n.at(1) == '1' && n.number(2, 4) == 0) || n.at(1) == '2') {
        // The short Northern Irish number stands behind three zeros; other digits there would be
        // lost from its display, which would then name another register form.
        const int value = n.number(12, 13);
        if (value > 35) { // no character has this value
            r.errorCode = kFormatError;
            return;
        }
        // 1000123456710 shows as UK 1234 567-A and 2123456789010 as UK 123456 7890-A, as the final
        // 10 stands for A.
        if (n.at(1) == '1')
            display << "UK " << n.mid(5, 8) << ' ' << n.mid(9, 11) << '-' << valueCharacter(value);
        else
            display << "UK " << n.mid(2, 7) << ' ' << n.mid(8, 11) << '-' << valueCharacter(value);
        r.regionName = northernIreland();
    } else {
        r.errorCode = kFormatError;
        return;
    }
    r.errorCode = 0;
    setForms(r, numeric, display);
}

void oldIrish(const National &n, encoderesult &r)
{
    int code = 0;
    if (n.size() != 12)
        code = kLengthError;
    else if (!n.zeros(12))
        code = kFormatError;
    // Four letters give at most ZZZZ; check letters have the numbers 1..24.
    else if (n.number(1, 6) >= 26 * 26 * 26 * 26 || !oldIrishLetter(n.number(11, 12)))
        code = kFormatError;
    if (code != 0) {
        r.errorCode = code;
        return;
    }
    // The tag as printed: four letters, four digits, check letter.
    const int value = n.number(1, 6);
    // N[1..6] holds the four letters as a number in base 26 with A = 0; 17576 and 676 are 26 cubed
    // and squared. 27 splits into 0, 0, 1, 1 and gives AABB.
    const char tag[9] = {static_cast<char>('A' + value / 17576),
                         static_cast<char>('A' + value % 17576 / 676),
                         static_cast<char>('A' + value % 676 / 26),
                         static_cast<char>('A' + value % 26),
                         n.at(7),
                         n.at(8),
                         n.at(9),
                         n.at(10),
                         oldIrishLetter(n.number(11, 12))};
    // tag has no terminating zero, hence the explicit size. printed merely views it, so tag must
    // live until the display form is built.
    const National printed(std::string_view(tag, sizeof tag));
    // The register form keeps the check letter, so it is checked again like the printed tag.
    r.errorCode = oldIrishCheckLetterHolds(printed) ? 0 : kCheckDigitError;
    Form numeric, display;
    // 000000123409 shows as IE AAAA 1234 J, while the register form keeps the digits as they came.
    numeric << "930" << n.mid(1, 12);
    display << "IE " << printed.mid(1, 4) << ' ' << printed.mid(5, 8) << ' ' << printed.at(9);
    setForms(r, numeric, display);
}

void denmark(const National &n, encoderesult &r)
{
    r.errorCode = shapeCode(n, 9, 11);
    if (r.errorCode != 0)
        return;
    // Nine digits stand behind 208100 and eleven behind 2080, which lets paddingOf recover the
    // right length from a register form.
    if (n.size() == 9)
        setPlainForms(r, n, "208100", 9, "DK ", {{1, 3}, {4, 6}, {7, 9}});
    else
        setPlainForms(r, n, "2080", 11, "DK ", {{1, 6}, {7, 11}});
}

void finland(const National &n, encoderesult &r)
{
    if (!shapeAndCheckDigit(n, r, 10, 14, {7, 10, 11}, finnishCheckDigitHolds))
        return;
    // The repeated digits of the long form are left out: 7123456789 gives 246007123456789 and FI-7
    // 123 456 789.
    setPlainForms(r, n, "24600", 10, "FI-", {{1, 1}, {2, 4}, {5, 7}, {8, 10}});
}

void france(const National &n, encoderesult &r)
{
    int code = 0;
    if (n.size() != 10 && n.size() != 12)
        code = kLengthError;
    // Ten digits are the one shape that passes; everything else ends as a format error.
    if (!n.zeros(10))
        code = kFormatError;
    r.errorCode = code;
    if (code != 0)
        return;
    setPlainForms(r, n, "25000", 10, "FR ", {{1, 3}, {4, 6}, {7, 10}});
}

void greece(const National &n, encoderesult &r)
{
    r.errorCode = shapeCode(n, 12, 17, {8, 12, 13});
    if (r.errorCode != 0)
        return;
    // The long form repeats N[8..12] at its end, so the first twelve digits carry the whole
    // number.
    setPlainForms(r, n, "300", 12, "GR ", {{1, 12}});
}

void ireland(const National &n, encoderesult &r)
{
    // Returning at once keeps the length error, which the last branch below would otherwise report
    // as a format error.
    if (n.size() != 9 && n.size() != 12) {
        r.errorCode = kLengthError;
        return;
    }
    Form numeric, display;
    if (n.hasPattern("111100001")) {
        // I and O are never check letters and have no letter number for the register form.
        for (int i : {1, 2, 3, 4, 9}) {
            if (!isLetter(n.at(i)) || (i == 9 && !oldIrishLetterNumber(n.at(i)))) {
                r.errorCode = kFormatError;
                return;
            }
        }
        r.errorCode = oldIrishCheckLetterHolds(n) ? 0 : kCheckDigitError;
        // The letters count from A = 0 here, unlike the A = 1 of the check letter. ZZZZ gives
        // 456975, which fits the six digits written below; oldIrish turns the value back into
        // letters.
        const int value =
            (n.at(1) - 'A') * 17576 + (n.at(2) - 'A') * 676 + (n.at(3) - 'A') * 26 + (n.at(4) - 'A');
        // AAAA1234J gives 930000000123409. That form begins with 93, so reading it again leads to
        // oldIrish and not to this rule.
        numeric << "930";
        numeric.number(value, 6) << n.mid(5, 8);
        numeric.number(oldIrishLetterNumber(n.at(9)), 2);
        display << "IE " << n.mid(1, 4) << ' ' << n.mid(5, 8) << ' ' << n.at(9);
    } else if (n.zeros(12)) {
        r.errorCode = irishCheckDigitHolds(n) ? 0 : kCheckDigitError;
        numeric << "372" << n.mid(1, 12);
        display << "IE " << n.mid(1, 2) << ' ' << n.mid(3, 7) << ' ' << n.at(8) << ' ' << n.mid(9, 12);
    } else {
        r.errorCode = kFormatError;
        return;
    }
    setForms(r, numeric, display);
}

void italy(const National &n, encoderesult &r)
{
    if (n.size() != 12) {
        r.errorCode = kLengthError;
        return;
    }
    Form numeric, display;
    // The province letters may stand before or behind the first three digits. Both layouts of a
    // number give the same register form, which does not record where the letters stood.
    if (n.hasPattern("000110001000") || n.hasPattern("110000001000")) {
        const bool lettersFirst = !isDigit(n.at(1));
        const int provinceAt = lettersFirst ? 1 : 4;
        const lomtables::Region *province =
            lomtables::itProvince(lomtables::itProvinceNumber(n.at(provinceAt), n.at(provinceAt + 1)));
        // hasPattern lets any character that is no digit through at N[9], so the letter needs its
        // own test.
        if (!province || !isLetter(n.at(9))) {
            r.errorCode = kFormatError;
            return;
        }
        // The letter goes in as its position from A = 0; past J that takes two digits.
        numeric << "91" << province->number;
        numeric.number(n.at(9) - 'A', 1);
        if (lettersFirst) {
            numeric << n.mid(3, 8) << n.mid(10, 12);
            display << "IT " << n.mid(1, 2) << ' ' << n.mid(3, 5) << ' ' << n.mid(6, 8) << ' ' << n.at(9)
                    << ' ' << n.mid(10, 12);
        } else {
            numeric << n.mid(1, 3) << n.mid(6, 8) << n.mid(10, 12);
            display << "IT " << n.mid(1, 3) << ' ' << n.mid(4, 5) << ' ' << n.mid(6, 8) << ' ' << n.at(9)
                    << ' ' << n.mid(10, 12);
        }
        r.regionNumber = province->number;
        r.regionCode = province->code;
        r.regionName = province->name;
    } else if (n.zeros(12)) {
        numeric << "380" << n.mid(1, 12);
        display << "IT " << n.mid(1, 2) << ' ' << n.mid(3, 5) << ' ' << n.mid(6, 8) << ' ' << n.mid(9, 12);
    } else {
        r.errorCode = kFormatError;
        return;
    }
    r.errorCode = 0;
    setForms(r, numeric, display);
}

void luxembourg(const National &n, encoderesult &r)
{
    // Nine digits share the Belgian check digit; a number of six digits has none.
    if (!shapeAndCheckDigit(n, r, 6, 9, {}, belgianCheckDigitHolds, 9))
        return;
    if (n.size() == 9)
        setPlainForms(r, n, "442000", 9, "LU ", {{1, 1}, {2, 5}, {6, 9}});
    else
        setPlainForms(r, n, "442100000", 6, "LU ", {{1, 6}});
}

void netherlands(const National &n, encoderesult &r)
{
    r.errorCode = shapeCode(n, 9, 13, {5, 8, 10});
    if (r.errorCode != 0)
        return;
    // 1234567895678 passes because its last four digits repeat N[5..8]. It gives 528000123456789
    // and NL 123 456 789.
    setPlainForms(r, n, "528000", 9, "NL ", {{1, 3}, {4, 6}, {7, 9}});
}

void portugal(const National &n, encoderesult &r)
{
    r.errorCode = shapeCode(n, 10, 13, {8, 10, 11});
    if (r.errorCode != 0)
        return;
    // The last three digits of the long form repeat N[8..10] and are dropped; 1234567890 shows as
    // PT 1 2 34 567890.
    setPlainForms(r, n, "62000", 10, "PT ", {{1, 1}, {2, 2}, {3, 4}, {5, 10}});
}

void spain(const National &n, encoderesult &r)
{
    r.errorCode = shapeCode(n, 12, 12); // one length only
    if (r.errorCode != 0)
        return;
    // Twelve digits fill the register form behind 724, so there is no padding.
    setPlainForms(r, n, "724", 12, "ES ", {{1, 1}, {2, 2}, {3, 4}, {5, 8}, {9, 12}});
}

void sweden(const National &n, encoderesult &r)
{
    if (!shapeAndCheckDigit(n, r, 10, 11, {}, swedishCheckDigitHolds, 11))
        return;
    // The check digit N[11] gets a group of its own. A number of ten digits carries none, and the
    // 10 behind 752 marks it in the register form.
    if (n.size() == 11)
        setPlainForms(r, n, "7520", 11, "SE ", {{1, 6}, {7, 10}, {11, 11}});
    else
        setPlainForms(r, n, "75210", 10, "SE ", {{1, 3}, {4, 6}, {7, 10}});
}

void unitedKingdom(const National &n, encoderesult &r)
{
    Form numeric, display;
    // No text fits two of these five shapes, so the order of the tests is free.
    if (n.hasPattern("11000000000")) {
        const int index = lomtables::ukHerdIndex(n.at(1), n.at(2));
        if (index < 0) {
            r.errorCode = kFormatError;
            return;
        }
        // The two letters become a three-digit index, which oldUk looks up again with ukHerdMark
        // when it reads the register form.
        numeric << "920";
        numeric.number(index, 3) << n.mid(3, 11);
        display << "UK " << n.mid(1, 2) << ' ' << n.mid(3, 6) << ' ' << n.mid(7, 11);
        r.regionName = england();
    } else if (n.zeros(12)) {
        numeric << "826" << n.mid(1, 12);
        display << "UK " << n.mid(1, 6) << ' ' << n.mid(7, 12);
        r.regionName = england();
    } else if (n.hasPattern("00000001") && isLetter(n.at(8))) {
        // The check letter is stored as two digits with A = 10, matching valueCharacter: 1234567A
        // gives 921000123456710.
        numeric << "921000" << n.mid(1, 7);
        numeric.number(n.at(8) - 'A' + 10, 2);
        display << "UK " << n.mid(1, 4) << ' ' << n.mid(5, 7) << '-' << n.at(8);
        r.regionName = northernIreland();
    } else if (n.hasPattern("00000000001") && isLetter(n.at(11))) {
        numeric << "922" << n.mid(1, 10);
        numeric.number(n.at(11) - 'A' + 10, 2);
        display << "UK " << n.mid(1, 6) << ' ' << n.mid(7, 10) << '-' << n.at(11);
        r.regionName = northernIreland();
    } else if (n.zeros(8)) {
        // A check digit needs the extra 0 to fill the same two places: 12345678 gives
        // 921000123456708 and UK 1234 567-8.
        numeric << "921000" << n.mid(1, 7) << '0' << n.at(8);
        display << "UK " << n.mid(1, 4) << ' ' << n.mid(5, 7) << '-' << n.at(8);
        r.regionName = northernIreland();
    } else {
        r.errorCode = kFormatError;
        return;
    }
    r.errorCode = 0;
    setForms(r, numeric, display);
}

} // namespace

int oldIrishLetterNumber(char letter)
{
    if (letter >= 'A' && letter <= 'H')
        return letter - 'A' + 1;
    if (letter >= 'J' && letter <= 'N')
        return letter - 'J' + 9;
    if (letter >= 'P' && letter <= 'Z')
        return letter - 'P' + 14;
    return 0;
}

// The inverse of oldIrishLetterNumber. Outside 1..24 it gives a null character, which oldIrish
// tests as false.
char oldIrishLetter(int number)
{
    if (number >= 1 && number <= 8)
        return static_cast<char>('A' + number - 1);
    if (number >= 9 && number <= 13)
        return static_cast<char>('J' + number - 9);
    if (number >= 14 && number <= 24)
        return static_cast<char>('P' + number - 14);
    return '\0';
}

// result should come in with empty texts, because a rule that refuses a number does not clear
// them. The error code is set on each path; country fields and the message are left to encodelom.
void apply(int countryNumber, std::string_view national, encoderesult &result)
{
    const National n(national);
    switch (countryNumber) {
    case 276:
        germany(n, result);
        break;
    case 40:
        austria(n, result);
        break;
    case 56:
        belgium(n, result);
        break;
    case 91:
        oldItalian(n, result);
        break;
    case 92:
        oldUk(n, result);
        break;
    case 93:
        oldIrish(n, result);
        break;
    case 208:
        denmark(n, result);
        break;
    case 246:
        finland(n, result);
        break;
    case 250:
        france(n, result);
        break;
    case 300:
        greece(n, result);
        break;
    case 372:
        ireland(n, result);
        break;
    case 380:
        italy(n, result);
        break;
    case 442:
        luxembourg(n, result);
        break;
    case 528:
        netherlands(n, result);
        break;
    case 620:
        portugal(n, result);
        break;
    case 724:
        spain(n, result);
        break;
    case 752:
        sweden(n, result);
        break;
    case 826:
        unitedKingdom(n, result);
        break;
    default:
        // The same code as kUnknownCountry in lomcoder.cpp, given to a country number that has no
        // rule here.
        result.errorCode = 3;
        break;
    }
}

} // namespace bovalo::lomrules
