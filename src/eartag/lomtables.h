#pragma once

#include <QString>
#include <QStringView>

// The reference tables of the ear tag coder: countries, German states, old English herd marks and
// Italian provinces. The fast look-ups work on ASCII characters and never allocate; the QString
// results point at static text.
namespace bovalo
{

// Old English herd marks: position 1..310 of a mark (upper-cased before comparing), or -1.
int ukherdindex(QStringView code);
// The mark at a position, or empty text outside 1..310.
QString ukherdcode(int index);

// Italian provinces by their two letters: number "001".."103" ("000" when unknown) and name.
QString itprovnumber(QStringView letters);
QString itprovname(QStringView letters);
// The letters of province 1..103, or empty text.
QString itprovcode(int number);

namespace lomtables
{

struct Country {
    int number;
    QString digits;  // "040"
    QString letters; // "AT"
    QString name;    // "Österreich"
};

// The country with this number, or nullptr.
const Country *countryByNumber(int number);
// The country a two-letter prefix names (both "GR" and "EL" name Greece), or nullptr.
const Country *countryByLetters(char first, char second);

struct Region {
    QString number;
    QString code;
    QString name;
};

// German state by the first two digits of the national number; nullptr for a number outside the
// table.
const Region *germanState(int twoDigits);

// 1..310 or -1; second is 0 for a single-letter mark.
int ukHerdIndex(char first, char second);
// The mark at 1..310 as a NUL-terminated text, or nullptr.
const char *ukHerdMark(int index);

// 1..103, or 0 for unknown letters.
int itProvinceNumber(char first, char second);
// Province 1..103 (number, letters, name), or nullptr.
const Region *itProvince(int number);

} // namespace lomtables
} // namespace bovalo
