#pragma once

#include <QAnyStringView>
#include <QString>

// The ear tag coder: turns any typed ear tag number (LOM) into its register form (15 digits, stored,
// compared and sent), its display form (for example "DE 01 234 56789") and a verdict.
namespace bovalo
{

// Result of encodelom. Every text is empty and errorCode is 0 unless the coder filled it.
struct encoderesult {
    QString numericForm;    // register form; empty when the number is invalid (except for code 6)
    QString displayForm;    // display form; empty when the number is invalid (except for code 6)
    QString countryNumber;  // "276", "040", "091", ...
    QString countryLetters; // "DE", "AT", ...
    QString regionNumber;   // German state "01".."16", Italian province "001".."103"
    QString regionCode;     // German state or Italian province letters
    QString regionName;     // German state, Italian province, "England" or "Nordirland"
    QString countryName;    // German name of the country
    qint32 errorCode = 0;   // 0 valid, 1..6 see lomerrortext
    QString errorMessage;   // lomerrortext(errorCode)
};

// Result of the country-prefix split: the country number (3 digits, empty when no prefix was
// recognised) and the text behind the prefix.
struct landcoderesult {
    QString countryNumber;
    QString nationalPart;
};

// defaultCountry is the two-letter prefix assumed when the text carries none; the program always
// passes "DE".
encoderesult encodelom(const QString &text, QAnyStringView defaultCountry);

// The display form, or on an error the input text itself when keepOnError is set. Without
// keepOnError a check-digit failure (code 6) still gives the form that was built.
QString lomdisplay(const QString &text, QAnyStringView defaultCountry, bool keepOnError);
// The register form, with the same error handling as lomdisplay.
QString lomnumeric(const QString &text, QAnyStringView defaultCountry, bool keepOnError);
// The error message for the text with the default country "DE"; empty when the number is valid.
QString lomcheck(const QString &text);

// Splits a leading country prefix (letters "DE", 2-digit "40", 3-digit "276") off an upper-case
// text without blanks; a register form's padding digits are dropped with it.
landcoderesult landcode(const QString &text);
// Two-letter code and German name of a country number ("40" or "040"); empty for unknown numbers.
QString landletters(const QString &countryNumber);
// Also accepts a text with a country prefix ("DE ...") and names the country found.
QString landname(const QString &countryNumberOrText);
QString lomerrortext(int code);

} // namespace bovalo
