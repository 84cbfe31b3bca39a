#include "eartag/lomcoder.h"

#include <gtest/gtest.h>

using namespace bovalo;

namespace
{

QString str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The fields of a result a test expects, UTF-8; a field left nullptr is not compared.
struct Fields {
    int code;
    const char *message = nullptr;
    const char *numeric = nullptr;
    const char *display = nullptr;
    const char *regionNumber = nullptr;
    const char *regionCode = nullptr;
    const char *regionName = nullptr;
    const char *countryNumber = nullptr;
    const char *countryLetters = nullptr;
    const char *countryName = nullptr;
};

void expectFields(const encoderesult &r, const Fields &f)
{
    EXPECT_EQ(r.errorCode, f.code);
    const struct {
        const char *name;
        const QString &actual;
        const char *expected;
    } fields[] = {
        {"errorMessage", r.errorMessage, f.message},
        {"numericForm", r.numericForm, f.numeric},
        {"displayForm", r.displayForm, f.display},
        {"regionNumber", r.regionNumber, f.regionNumber},
        {"regionCode", r.regionCode, f.regionCode},
        {"regionName", r.regionName, f.regionName},
        {"countryNumber", r.countryNumber, f.countryNumber},
        {"countryLetters", r.countryLetters, f.countryLetters},
        {"countryName", r.countryName, f.countryName},
    };
    for (const auto &field : fields) {
        if (field.expected) {
            EXPECT_EQ(field.actual, str(field.expected)) << field.name;
        }
    }
}

} // namespace

TEST(LomCoderGerman, EveryTypedShapeGivesTheSameForms)
{
    for (const char *typed :
         {"DE 01 234 56789", "de0123456789", "01 234 56789", "0123456789", "276000123456789",
          "DE-01-234-56789", " d E 0 1 2 3 4 5 6 7 8 9 ", "De 01-234-56789", "DE01234 56789"}) {
        SCOPED_TRACE(typed);
        expectFields(encodelom(str(typed), "DE"), {0, "", "276000123456789", "DE 01 234 56789", "01", "SH",
                                                   "Schleswig-Holstein", "276", "DE", "Deutschland"});
    }
}

TEST(LomCoderGerman, StatesAndTheirRegionFields)
{
    struct Case {
        const char *typed;
        const char *numeric;
        const char *display;
        const char *regionNumber;
        const char *regionCode;
        const char *regionName;
    } cases[] = {
        {"DE 05 612 34567", "276000561234567", "DE 05 612 34567", "05", "NW", "Nordrhein-Westfalen"},
        {"DE 08 000 00001", "276000800000001", "DE 08 000 00001", "08", "BW", "Baden-Württemberg"},
        {"DE 09 134 56789", "276000913456789", "DE 09 134 56789", "09", "BY", "Bayern"},
        {"DE 16 999 99999", "276001699999999", "DE 16 999 99999", "16", "TH", "Thüringen"},
        {"DE 20 234 56789", "276002023456789", "DE 20 234 56789", "", "", ""},
        {"DE 21 234 56789", "276002123456789", "DE 21 234 56789", "", "SN", "Sachsen"},
        {"DE 22 234 56789", "276002223456789", "DE 22 234 56789", "", "TH", "Thüringen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const encoderesult r = encodelom(str(c.typed), "DE");
        expectFields(r, {.code = 0,
                         .numeric = c.numeric,
                         .display = c.display,
                         .regionNumber = c.regionNumber,
                         .regionCode = c.regionCode,
                         .regionName = c.regionName});
        // The register form reads back to the same number.
        const encoderesult back = encodelom(r.numericForm, "DE");
        EXPECT_EQ(back.numericForm, r.numericForm);
        EXPECT_EQ(back.displayForm, r.displayForm);
        EXPECT_EQ(back.regionName, r.regionName);
    }
}

TEST(LomCoderGerman, EveryInvalidGermanNumberIsAFormatError)
{
    for (const char *typed : {
             "DE 17 234 56789",   // no such state
             "DE 00 234 56789",   // no such state
             "DE 19 234 56789",   // gap between the states and the early numbers
             "DE 23 234 56789",   // past the early numbers
             "DE 09 034 56789",   // 090 is not issued
             "DE 0123456789 1",   // 11 digits
             "DE 012345678",      // 9 digits: the length error gives way to the format error
             "DE 01234567890123", // 14 digits
             "DE 01 234 5678A",   // a letter
             "DE",                // nothing behind the prefix
             "276",               // nothing behind the country number
             "01-234-56789",      // dashes survive in the typed text the default country is put before
             "xyz",               // read as a German number
         }) {
        SCOPED_TRACE(typed);
        // The country was recognised before the rule refused the number.
        expectFields(encodelom(str(typed), "DE"), {.code = 5,
                                                   .message = "Ungültiges Format der LOM",
                                                   .numeric = "",
                                                   .display = "",
                                                   .regionName = "",
                                                   .countryNumber = "276",
                                                   .countryName = "Deutschland"});
    }
}

TEST(LomCoderInput, EmptyTextAndInvalidCharacters)
{
    struct Case {
        const char *typed;
        int code;
    } cases[] = {
        {"", 2},
        {"     ", 2},
        {"-", 2},
        {" - -- ", 2},
        {"DE 01 234 5678#", 1},
        {"#", 1},
        {"DE 01 234 567.89", 1},
        {"DE\t0123456789", 1},       // only the plain blank is removed
        {"DE 01 234 5678\u00e4", 1}, // umlauts are not letters of an ear tag
        // Letters outside ASCII are not folded into ASCII ones (upper-case ß would be "SS").
        {"UK A\u00df123456789", 1},
        {"\u0131T 123456789012", 1}, // dotless i
        {"DE 01 234 5678\u00a0", 1}, // no-break space
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Nothing was recognised yet.
        expectFields(encodelom(str(c.typed), "DE"), {.code = c.code,
                                                     .numeric = "",
                                                     .display = "",
                                                     .countryNumber = "",
                                                     .countryLetters = "",
                                                     .countryName = ""});
    }
}

TEST(LomCoderInput, DefaultCountryAppliesOnlyWithoutAPrefix)
{
    // A text with a prefix of its own ignores the default country.
    EXPECT_EQ(encodelom("DE 0123456789", "AT").numericForm, "276000123456789");
    EXPECT_EQ(encodelom("AT 123456189", "DE").numericForm, "040000123456189");
    // Without one the default country's rule decides.
    EXPECT_EQ(encodelom("123456189", "AT").numericForm, "040000123456189");
    EXPECT_EQ(encodelom("123456189", "DE").errorCode, 5);
    EXPECT_EQ(encodelom(QStringLiteral("0123456789"), QStringLiteral("DE")).errorCode, 0);
    EXPECT_EQ(encodelom("0123456789", QLatin1StringView("DE")).errorCode, 0);

    // A default country outside the table leaves the number without country: code 3.
    for (const char *defaultCountry : {"XX", "", "de", "D"}) {
        SCOPED_TRACE(defaultCountry);
        const encoderesult r = encodelom("0123456789", QString::fromLatin1(defaultCountry));
        EXPECT_EQ(r.errorCode, 3);
        EXPECT_EQ(r.errorMessage, "Ungültiger Ländercode in der LOM");
        EXPECT_EQ(r.countryNumber, "");
        EXPECT_EQ(r.countryName, "");
        EXPECT_EQ(r.numericForm, "");
    }
    EXPECT_EQ(encodelom("0123456789", QString::fromUtf8("\u00c4\u00d6")).errorCode, 3);
}

TEST(LomCoderInput, TextCompletedWithTheDefaultCountryIsReadInUpperCase)
{
    // Letters typed in lower case give the same forms as upper-case ones.
    const encoderesult uk = encodelom("ab123456789", "UK");
    EXPECT_EQ(uk.errorCode, 0);
    EXPECT_EQ(uk.numericForm, "920002123456789");
    EXPECT_EQ(uk.displayForm, "UK AB 1234 56789");
    const encoderesult northernIrish = encodelom("1234567a", "UK");
    EXPECT_EQ(northernIrish.numericForm, "921000123456710");
    EXPECT_EQ(northernIrish.displayForm, "UK 1234 567-A");
    const encoderesult oldIrish = encodelom("abcd1234q", "IE");
    EXPECT_EQ(oldIrish.numericForm, "930000731123415");
    EXPECT_EQ(oldIrish.displayForm, "IE ABCD 1234 Q");
    const encoderesult italian = encodelom("123to456c789", "IT");
    EXPECT_EQ(italian.numericForm, "910012123456789");
    EXPECT_EQ(italian.regionName, "Torino");
}

TEST(LomCoderInput, DashKeptByTheDefaultCountryIsNeverTakenForALetter)
{
    // Dashes stay in a text completed with the default country; where a rule expects a letter they
    // make the number invalid instead of turning into a wrong register form.
    for (const auto &[typed, country] :
         {std::pair{"1234567-", "UK"}, std::pair{"1234567890-", "UK"}, std::pair{"1234-6189", "AT"},
          std::pair{"123to456-789", "IT"}, std::pair{"abcd1234-", "IE"}, std::pair{"a-123456789", "UK"}}) {
        SCOPED_TRACE(typed);
        const encoderesult r = encodelom(QString::fromLatin1(typed), QString::fromLatin1(country));
        EXPECT_EQ(r.errorCode, 5);
        EXPECT_EQ(r.numericForm, "");
        EXPECT_EQ(r.displayForm, "");
    }
}

TEST(LomCoderWrappers, KeepOnErrorAndCheckDigitForms)
{
    EXPECT_EQ(lomdisplay("xyz", "DE", true), "xyz");
    EXPECT_EQ(lomdisplay("xyz", "DE", false), "");
    EXPECT_EQ(lomnumeric("xyz", "DE", true), "xyz");
    EXPECT_EQ(lomnumeric("xyz", "DE", false), "");
    EXPECT_EQ(lomdisplay(" 01 234 56789", "DE", true), "DE 01 234 56789");
    EXPECT_EQ(lomnumeric("DE 01 234 56789", "DE", true), "276000123456789");
    EXPECT_EQ(lomnumeric("", "DE", true), "");

    // A check-digit failure still yields the forms the rule built, unless the caller keeps the text.
    EXPECT_EQ(lomnumeric("BE 412345678", "DE", false), "056000412345678");
    EXPECT_EQ(lomdisplay("BE 412345678", "DE", false), "BE 4 1 2345 678");
    EXPECT_EQ(lomnumeric("BE 412345678", "DE", true), "BE 412345678");
    EXPECT_EQ(lomcheck("BE 412345678"), "Prüfsummenfehler in der LOM");

    EXPECT_EQ(lomcheck("DE 01 234 56789"), "");
    EXPECT_EQ(lomcheck("0123456789"), "");
    EXPECT_EQ(lomcheck(""), "Keine LOM übergeben");
    EXPECT_EQ(lomcheck("DE 01 234 5678#"), "Ungültiges Zeichen in der LOM");
    EXPECT_EQ(lomcheck("AT 12345678"), "Ungültige Länge der LOM");
}

TEST(LomCoderWrappers, ErrorVocabulary)
{
    const char *messages[] = {"",
                              "Ungültiges Zeichen in der LOM",
                              "Keine LOM übergeben",
                              "Ungültiger Ländercode in der LOM",
                              "Ungültige Länge der LOM",
                              "Ungültiges Format der LOM",
                              "Prüfsummenfehler in der LOM"};
    for (int code = 0; code <= 6; ++code)
        EXPECT_EQ(lomerrortext(code), str(messages[code])) << code;
    EXPECT_EQ(lomerrortext(7), "");
    EXPECT_EQ(lomerrortext(-1), "");
}

TEST(LandCode, PrefixRecognition)
{
    struct Case {
        const char *text;
        const char *countryNumber;
        const char *nationalPart;
    } cases[] = {
        // letters
        {"DE0123456789", "276", "0123456789"},
        {"AT123456189", "040", "123456189"},
        {"GR123456789012", "300", "123456789012"},
        {"EL123456789012", "300", "123456789012"},
        {"UKAB123456789", "826", "AB123456789"},
        {"IEABCD1234Q", "372", "ABCD1234Q"},
        {"FI7123456789", "246", "7123456789"},
        // two digits come before three: "40" and "56" are prefixes on their own
        {"40123456189", "040", "123456189"},
        {"56312345678", "056", "312345678"},
        {"910012123456789", "091", "0012123456789"},
        {"921000123456710", "092", "1000123456710"},
        // three digits, with the padding of a register form dropped
        {"040000123456189", "040", "123456189"},
        {"056000312345678", "056", "312345678"},
        {"056100012345678", "056", "12345678"},
        {"208100123456789", "208", "123456789"},
        {"208012345678901", "208", "12345678901"},
        {"246007123456789", "246", "7123456789"},
        {"250001234567890", "250", "1234567890"},
        {"276000123456789", "276", "0123456789"},
        {"442000312345678", "442", "312345678"},
        {"442100000123456", "442", "123456"},
        {"528000123456789", "528", "123456789"},
        {"620001234567890", "620", "1234567890"},
        {"752012345678905", "752", "12345678905"},
        {"752101234567890", "752", "1234567890"},
        // no padding for these countries
        {"300123456789012", "300", "123456789012"},
        {"372123456789013", "372", "123456789013"},
        {"380123456789012", "380", "123456789012"},
        {"724123456789012", "724", "123456789012"},
        {"826123456789012", "826", "123456789012"},
        // padding is dropped only from exactly 12 characters
        {"27600012345678", "276", "00012345678"},
        {"2760001234567890", "276", "0001234567890"},
        {"DE000123456789", "276", "0123456789"},
        // 093 always drops one character
        {"930000731123415", "093", "000731123415"},
        {"93X", "093", ""},
        {"93", "093", ""},
        // nothing recognised
        {"0912345", "", "0912345"},
        {"0123456789", "", "0123456789"},
        {"ABC", "", "ABC"},
        {"D", "", "D"},
        {"", "", ""},
        {"de0123456789", "", "de0123456789"}, // callers pass upper case
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const landcoderesult r = landcode(QString::fromLatin1(c.text));
        EXPECT_EQ(r.countryNumber, c.countryNumber);
        EXPECT_EQ(r.nationalPart, c.nationalPart);
    }
}

TEST(LandCode, LettersAndNames)
{
    struct Case {
        const char *number;
        const char *letters;
        const char *name;
    } cases[] = {
        {"040", "AT", "Österreich"},
        {"40", "AT", "Österreich"},
        {"056", "BE", "Belgien"},
        {"091", "IT", "Italien"},
        {"092", "UK", "Großbritannien"},
        {"093", "IE", "Irland"},
        {"208", "DK", "Dänemark"},
        {"246", "FI", "Finnland"},
        {"250", "FR", "Frankreich"},
        {"276", "DE", "Deutschland"},
        {"300", "EL", "Griechenland"},
        {"372", "IE", "Irland"},
        {"380", "IT", "Italien"},
        {"442", "LU", "Luxemburg"},
        {"528", "NL", "Niederlande"},
        {"620", "PT", "Portugal"},
        {"724", "ES", "Spanien"},
        {"752", "SE", "Schweden"},
        {"826", "UK", "Großbritannien"},
        {"999", "", ""},
        {"0", "", ""},
        {"", "", ""},
        {"276000123456789", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(landletters(QString::fromLatin1(c.number)), c.letters);
        EXPECT_EQ(landname(QString::fromLatin1(c.number)), str(c.name));
    }
    // A text that is no number is named by its prefix.
    EXPECT_EQ(landname("DE"), "Deutschland");
    EXPECT_EQ(landname("EL 123"), "Griechenland");
    EXPECT_EQ(landname("GR"), "Griechenland");
    EXPECT_EQ(landname("ZZ"), "");
    EXPECT_EQ(landletters("DE"), "");
}
