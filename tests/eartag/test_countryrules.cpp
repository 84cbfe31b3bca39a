/*
 * Feeds typed ear tag numbers and register forms of many countries to one coder and compares the
 * error code, the register form, the display form and the region. Most tests are tables run
 * through a shared check, which sends a valid register form back into the coder and expects the
 * same result again. In these tables code 0 is valid, 6 is a wrong check digit or letter, and 4
 * and 5 are a wrong length or pattern; which of the two a wrong length gives depends on the
 * country. Other tests walk through whole ranges of herd marks, provinces and check letters.
 */
#include "eartag/lomcoder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace bovalo;

namespace
{

// How the register form of a valid case reads back through the coder.
enum class ReadBack {
    Same,         // same register form, display form and region fields
    OtherDisplay, // same register form; the display form is the register form's own (given in the case)
    NotApplicable,
};

// One row of a table. The empty defaults are expectations too: a row with code 4 or 5 and nothing
// more demands that the coder leaves the forms and the region name empty.
struct RuleCase {
    const char *typed;
    int code;
    const char *numeric = "";
    const char *display = "";
    const char *regionName = "";
    // Set only where the register form loses something that was typed, or cannot be read back at
    // all.
    ReadBack readBack = ReadBack::Same;
    const char *readBackDisplay = "";
};

// Encodes the typed text, compares the fields the row gives, then reads the register form back
// where that makes sense.
void expectCase(const RuleCase &c)
{
    // Names the typed text in every failure below, since all rows share these lines.
    SCOPED_TRACE(c.typed);
    const encoderesult r = encodelom(QString::fromLatin1(c.typed), "DE");
    EXPECT_EQ(r.errorCode, c.code);
    EXPECT_EQ(r.numericForm, c.numeric);
    EXPECT_EQ(r.displayForm, c.display);
    EXPECT_EQ(r.regionName, c.regionName);
    // Code 6 still fills both forms, unlike 4 and 5, so there is something to read back.
    if (c.code == 6) {
        // The register form built despite the failure fails the same way when read back.
        const encoderesult back = encodelom(r.numericForm, "DE");
        EXPECT_EQ(back.errorCode, 6);
        EXPECT_EQ(back.numericForm, r.numericForm);
        EXPECT_EQ(back.displayForm, r.displayForm);
    }
    // From here on only valid rows count: a failed one has no form that must be accepted again.
    if (c.code != 0 || c.readBack == ReadBack::NotApplicable)
        return;
    const encoderesult back = encodelom(r.numericForm, "DE");
    EXPECT_EQ(back.errorCode, 0);
    EXPECT_EQ(back.numericForm, r.numericForm);
    EXPECT_EQ(back.displayForm,
              c.readBack == ReadBack::Same ? r.displayForm : QString::fromLatin1(c.readBackDisplay));
    // The region is compared with the first result, not with the row, because rows give only its
    // name.
    EXPECT_EQ(back.regionNumber, r.regionNumber);
    EXPECT_EQ(back.regionCode, r.regionCode);
    EXPECT_EQ(back.regionName, r.regionName);
}

} // namespace

TEST(CountryRules, Austria)
{
    // The register form is the country number 040 and the number filled with zeros to twelve
    // digits. Raising the seventh digit of 123456189 from 1 to 2 is enough to turn code 0 into 6.
    const RuleCase cases[] = {
        {"AT 123456189", 0, "040000123456189", "AT 12 3456 189"},
        {"AT 987654221", 0, "040000987654221", "AT 98 7654 221"},
        {"AT 000000900", 0, "040000000000900", "AT 00 0000 900"}, // a sum divisible by 9 asks for 9
        {"40 123456189", 0, "040000123456189", "AT 12 3456 189"},
        {"AT 1234561890000", 0, "040000123456189", "AT 12 3456 189"}, // 13 digits: the first nine count
        {"AT 123456289", 6, "040000123456289", "AT 12 3456 289"},
        {"AT 000000000", 6, "040000000000000", "AT 00 0000 000"},
        {"AT 12345618", 4},
        {"AT 1234561890", 4},
        {"AT 12345618A", 5}, // letters cannot carry the check digit
        {"AT 123456189000A", 5},
        {"AT 1234A618", 4},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
}

TEST(CountryRules, Belgium)
{
    // With nine digits the first one is the check digit: 3 suits 12345678 and 4 does not. The
    // short form gets a 1 right after the country number, 056 1 00012345678, which tells it from a
    // nine-digit number filled with zeros.
    const RuleCase cases[] = {
        {"BE 312345678", 0, "056000312345678", "BE 3 1 2345 678"},
        {"BE 398765432", 0, "056000398765432", "BE 3 9 8765 432"},
        {"BE 900000000", 0, "056000900000000", "BE 9 0 0000 000"},
        {"56 312345678", 0, "056000312345678", "BE 3 1 2345 678"},
        // eight digits carry no check digit; the last group is shorter by one
        {"BE 12345678", 0, "056100012345678", "BE 1 2 3456 78"},
        {"BE 412345678", 6, "056000412345678", "BE 4 1 2345 678"},
        {"BE 1234567", 5},
        {"BE 1234567890", 5},
        {"BE 1234567A", 5},
        {"BE 31234567A", 5},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
}

TEST(CountryRules, Denmark)
{
    // Nine digits are stored behind a 1 and eleven behind a 0. Without that digit, 123456789 and
    // 00123456789 would share the form 208000123456789 and could not be shown differently when
    // read back.
    const RuleCase cases[] = {
        {"DK 123456789", 0, "208100123456789", "DK 123 456 789"},
        {"DK 12345678901", 0, "208012345678901", "DK 123456 78901"},
        {"DK 00123456789", 0, "208000123456789", "DK 001234 56789"},
        {"DK 1234567890", 5},
        {"DK 12345678", 5},
        {"DK 12345678A", 5},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
}

TEST(CountryRules, Finland)
{
    // The first digit is the check digit: 7 suits 123456789 and 8 does not. The long form adds a
    // copy of digits 7 to 10, here 6789, which is compared and then dropped, so both lengths give
    // the same register form.
    const RuleCase cases[] = {
        {"FI 7123456789", 0, "246007123456789", "FI-7 123 456 789"},
        {"FI 3987654321", 0, "246003987654321", "FI-3 987 654 321"},
        {"FI 71234567896789", 0, "246007123456789", "FI-7 123 456 789"}, // 14: digits 7-10 repeated
        {"FI 8123456789", 6, "246008123456789", "FI-8 123 456 789"},
        {"FI 81234567896789", 6, "246008123456789", "FI-8 123 456 789"},
        {"FI 71234567896780", 5}, // repeat does not match
        {"FI 81234567896780", 5}, // the format error stands; no check digit is computed
        {"FI 712345678", 5},
        {"FI 71234567890", 5},
        {"FI 712345678A", 5},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
}

TEST(CountryRules, France)
{
    // Ten digits and no check digit, so no row expects code 6.
    const RuleCase cases[] = {
        {"FR 1234567890", 0, "250001234567890", "FR 123 456 7890"},
        {"FR 123456789012", 5}, // twelve characters pass the length test but never the pattern test
        {"FR 12345678901", 5},
        {"FR 123456789", 5},
        {"FR 123456789A", 5},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
}

TEST(CountryRules, Greece)
{
    const RuleCase cases[] = {
        {"GR 123456789012", 0, "300123456789012", "GR 123456789012"},
        {"EL 123456789012", 0, "300123456789012", "GR 123456789012"},
        {"GR 12345678901289012", 0, "300123456789012", "GR 123456789012"}, // digits 8-12 repeated
        {"GR 12345678901289013", 5},
        {"GR 1234567890128901", 5},
        {"GR 12345678901", 5},
        {"GR 12345678901A", 5},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
    // GR and EL are both accepted when typed. The display form says GR, whereas the country
    // letters in the result are EL, so the two must not be taken for each other.
    EXPECT_EQ(encodelom("GR 123456789012", "DE").countryLetters, "EL");
    EXPECT_EQ(encodelom("GR 123456789012", "DE").countryName, "Griechenland");
}

TEST(CountryRules, Ireland)
{
    // The last digit is the check digit. The cases agree with weights 1 and 2 in turn over the
    // first eleven digits and digit sums taken until one digit is left: 12345678901 gives 26 + 40
    // = 66, then 12, then 3.
    const RuleCase cases[] = {
        {"IE 123456789013", 0, "372123456789013", "IE 12 34567 8 9013"},
        {"IE 000000000000", 0, "372000000000000", "IE 00 00000 0 0000"},
        {"IE 999999999999", 0, "372999999999999", "IE 99 99999 9 9999"}, // sum 144 -> 9
        {"IE 191919191916", 0, "372191919191916", "IE 19 19191 9 1916"}, // sum 96 -> 15 -> 6
        {"IE 123456789014", 6, "372123456789014", "IE 12 34567 8 9014"},
        {"IE 1234567890", 4},
        {"IE 1234567890123", 4},
        {"IE 12345678901A", 5},
        {"IE A12345678", 5},
        {"IE ABCD12345", 5},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
}

TEST(CountryRules, OldIrishTags)
{
    const RuleCase cases[] = {
        {"IE ABCD1234Q", 0, "930000731123415", "IE ABCD 1234 Q"},
        {"IE ABCD 1244 M", 0, "930000731124412", "IE ABCD 1244 M"},
        {"IE ABCD 1235 N", 0, "930000731123513", "IE ABCD 1235 N"},
        {"IE ZZZZ9999P", 0, "930456975999914", "IE ZZZZ 9999 P"},
        {"IE AAAA0000R", 0, "930000000000016", "IE AAAA 0000 R"},
        {"IE ABCD1234R", 6, "930000731123416", "IE ABCD 1234 R"},
        {"IE ABCD1234A", 6, "930000731123401", "IE ABCD 1234 A"},
        // I and O are never check letters and have no number in the register form
        {"IE ABCD1234I", 5},
        {"IE ABCD1234O", 5},
        {"IE ABCD12345", 5},
        {"IE ABC12345Q", 5},
        {"IE ABCD123Q", 4},
        // register forms
        {"930000731123415", 0, "930000731123415", "IE ABCD 1234 Q"},
        {"930000731123416", 6, "930000731123416", "IE ABCD 1234 R"}, // wrong check letter
        {"930456975999914", 0, "930456975999914", "IE ZZZZ 9999 P"},
        {"930456976000001", 5}, // beyond ZZZZ
        {"930000731123400", 5}, // no check letter 0
        {"930000731123425", 5}, // no check letter 25
        {"93000073112341", 4},
        {"9300007311234155", 4},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
}

TEST(CountryRules, OldIrishTagsHaveExactlyOneCheckLetterAndReadBack)
{
    // Every check letter but I, O and Z occurs; each valid tag reads back with the same letters.
    QString checkLetters;
    for (const char *letters : {"ABCD", "MNOP", "ZIZO"}) {
        for (int number = 0; number < 200; ++number) {
            // Steps of 47 spread the 200 numbers from 0000 to 9353, so no number repeats within a
            // set of letters.
            const QString tag =
                QString::fromLatin1(letters) + QString::number(number * 47 % 10000).rightJustified(4, u'0');
            int valid = 0;
            for (char check = 'A'; check <= 'Z'; ++check) {
                const encoderesult r = encodelom(QStringLiteral("IE ") + tag + QLatin1Char(check), "DE");
                if (r.errorCode != 0)
                    continue;
                ++valid;
                if (!checkLetters.contains(QLatin1Char(check)))
                    checkLetters.append(QLatin1Char(check));
                const encoderesult back = encodelom(r.numericForm, "DE");
                EXPECT_EQ(back.errorCode, 0) << r.numericForm.toStdString();
                EXPECT_EQ(back.displayForm, r.displayForm) << r.numericForm.toStdString();
            }
            EXPECT_EQ(valid, 1) << tag.toStdString();
        }
    }
    // The letters were collected in the order they first turned up, so they are sorted before the
    // comparison.
    std::sort(checkLetters.begin(), checkLetters.end());
    EXPECT_EQ(checkLetters, "ABCDEFGHJKLMNPQRSTUVWXY");
}

TEST(CountryRules, Italy)
{
    // The old form is stored as 91, the province in three digits, the letter counted from A = 0,
    // and the nine digits: 123TO456C789 becomes 91 001 2 123456789. The order in which province
    // and digits were typed is not stored. K is 10 and makes the form 16 characters long, a length
    // that is refused when read.
    const RuleCase cases[] = {
        {"IT 123456789012", 0, "380123456789012", "IT 12 345 678 9012"},
        {"IT 123TO456C789", 0, "910012123456789", "IT 123 TO 456 C 789", "Torino"},
        {"IT 000VB000A000", 0, "911030000000000", "IT 000 VB 000 A 000", "Verbania"},
        {"IT 999AQ999J999", 0, "910669999999999", "IT 999 AQ 999 J 999", "L`Aquila"},
        // province letters first: the register form is the same as for the other order, and reads
        // back in that order
        {"IT TO123456C789", 0, "910012123456789", "IT TO 123 456 C 789", "Torino", ReadBack::OtherDisplay,
         "IT 123 TO 456 C 789"},
        // a letter past J takes two digits in the register form, which then has 16 characters
        {"IT 123TO456K789", 0, "9100110123456789", "IT 123 TO 456 K 789", "Torino", ReadBack::NotApplicable},
        {"IT 123XX456C789", 5}, // unknown province
        {"IT XX123456C789", 5},
        {"IT 123TO4567789", 5},
        {"IT 12345678901A", 5},
        {"IT 12345678901", 4},
        {"IT 1234567890123", 4},
        {"IT 123TO456C78", 4},
        // old Italian register forms
        {"910012123456789", 0, "910012123456789", "IT 123 TO 456 C 789", "Torino"},
        {"910002123456789", 5}, // province 000
        {"911042123456789", 5}, // province 104
        {"91001212345678", 4},
        {"9100121234567890", 4},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
    // The same tag reports country number 380 when typed and 091 when read from its register form,
    // while letters and country name agree. Code that compares countries should therefore not rely
    // on the number alone.
    const encoderesult r = encodelom("IT 123TO456C789", "DE");
    EXPECT_EQ(r.regionNumber, "001");
    EXPECT_EQ(r.regionCode, "TO");
    EXPECT_EQ(r.countryNumber, "380");
    const encoderesult back = encodelom("910012123456789", "DE");
    EXPECT_EQ(back.countryNumber, "091");
    EXPECT_EQ(back.countryLetters, "IT");
    EXPECT_EQ(back.countryName, "Italien");
    // Outside the old Italian forms there are no region fields.
    EXPECT_EQ(encodelom("IT 123456789012", "DE").regionNumber, "");
}

TEST(CountryRules, Luxembourg)
{
    // Nine digits begin with a check digit, as in 3 12345678. Six digits have none and are stored
    // behind a 1: 442 1 00000123456.
    const RuleCase cases[] = {
        {"LU 312345678", 0, "442000312345678", "LU 3 1234 5678"},
        {"LU 123456", 0, "442100000123456", "LU 123456"},
        {"LU 412345678", 6, "442000412345678", "LU 4 1234 5678"},
        {"LU 1234567", 5},
        {"LU 12345", 5},
        {"LU 12345A", 5},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
}

TEST(CountryRules, Netherlands)
{
    // The long form repeats digits 5 to 8 behind the nine, so 123456789 must be followed by 5678.
    // A repeat that differs is a pattern error, code 5, not a check digit error.
    const RuleCase cases[] = {
        {"NL 123456789", 0, "528000123456789", "NL 123 456 789"},
        {"NL 1234567895678", 0, "528000123456789", "NL 123 456 789"}, // digits 5-8 repeated
        {"NL 1234567895679", 5},
        {"NL 12345678", 5},
        {"NL 1234567890", 5},
        {"NL 12345678A", 5},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
}

TEST(CountryRules, Portugal)
{
    // Here the repeat is three digits long: 1234567890 may be followed by 890 and by nothing else.
    const RuleCase cases[] = {
        {"PT 1234567890", 0, "620001234567890", "PT 1 2 34 567890"},
        {"PT 1234567890890", 0, "620001234567890", "PT 1 2 34 567890"}, // digits 8-10 repeated
        {"PT 1234567890891", 5},
        {"PT 123456789", 5},
        {"PT 12345678901", 5},
        {"PT 123456789A", 5},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
}

TEST(CountryRules, Spain)
{
    // Twelve digits fill the register form exactly, so nothing is padded, and one digit more or
    // less is refused.
    const RuleCase cases[] = {
        {"ES 123456789012", 0, "724123456789012", "ES 1 2 34 5678 9012"},
        {"ES 12345678901", 5},
        {"ES 1234567890123", 5},
        {"ES 12345678901A", 5},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
}

TEST(CountryRules, Sweden)
{
    // With eleven digits the last one is the check digit. Ten digits carry none and are stored
    // behind a 1, which keeps 1234567890 apart from 01234567890: 752101234567890 against
    // 752001234567890.
    const RuleCase cases[] = {
        {"SE 12345678905", 0, "752012345678905", "SE 123456 7890 5"},
        {"SE 98765432105", 0, "752098765432105", "SE 987654 3210 5"},
        {"SE 01234567890", 0, "752001234567890", "SE 012345 6789 0"},
        {"SE 1234567890", 0, "752101234567890", "SE 123 456 7890"},
        {"SE 12345678906", 6, "752012345678906", "SE 123456 7890 6"},
        {"SE 123456789", 5},
        {"SE 123456789012", 5},
        {"SE 1234567890A", 5},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
}

TEST(CountryRules, UnitedKingdom)
{
    // The digit after 92 selects the layout: 0 for a herd mark number and nine digits, 1 for three
    // zeros and a seven-digit number, 2 for a ten-digit number. The last two end in a check
    // character as two digits, where 0 to 9 keep their value and A to Z are 10 to 35, so 1234567A
    // becomes 92 1 000 1234567 10. Twelve plain digits go under 826 instead.
    const RuleCase cases[] = {
        {"UK AB123456789", 0, "920002123456789", "UK AB 1234 56789", "England"},
        {"UK ZT123456789", 0, "920285123456789", "UK ZT 1234 56789", "England"},
        {"UK 123456789012", 0, "826123456789012", "UK 123456 789012", "England"},
        {"UK 1234567A", 0, "921000123456710", "UK 1234 567-A", "Nordirland"},
        {"UK 1234567Z", 0, "921000123456735", "UK 1234 567-Z", "Nordirland"},
        {"UK 12345678", 0, "921000123456708", "UK 1234 567-8", "Nordirland"},
        {"UK 1234567890Z", 0, "922123456789035", "UK 123456 7890-Z", "Nordirland"},
        {"UK 1234567890A", 0, "922123456789010", "UK 123456 7890-A", "Nordirland"},
        {"UK IZ123456789", 5}, // no such herd mark
        {"UK AC123456789", 5},
        {"UK 12345678901", 5}, // eleven digits
        {"UK 1234567", 5},
        {"UK 1234567890123", 5},
        {"UK A123456789", 5},
        {"UK 123456789A", 5},
        // old UK register forms
        {"920002123456789", 0, "920002123456789", "UK AB 1234 56789", "England"},
        {"920286123456789", 0, "920286123456789", "UK A 1234 56789", "England"},
        {"920310123456789", 0, "920310123456789", "UK Z 1234 56789", "England"},
        {"921000123456708", 0, "921000123456708", "UK 1234 567-8", "Nordirland"},
        {"921000123456710", 0, "921000123456710", "UK 1234 567-A", "Nordirland"},
        {"922123456789035", 0, "922123456789035", "UK 123456 7890-Z", "Nordirland"},
        {"920000123456789", 5}, // herd mark 0
        {"920311123456789", 5}, // herd mark 311
        {"921000123456736", 5}, // no character for 36
        {"921010023456735", 5}, // digits where the short number has its three zeros
        {"921000023456735", 0, "921000023456735", "UK 0234 567-Z", "Nordirland"},
        {"923000123456789", 5}, // neither 0, 1 nor 2 after 92
        {"929000123456789", 5},
        {"92000212345678", 4},
        {"9200021234567890", 4},
    };
    for (const RuleCase &c : cases)
        expectCase(c);
}

TEST(CountryRules, EveryHerdMarkReadsBack)
{
    // Two-letter marks come from typed tags; the single letters only from register forms.
    for (int index = 1; index <= 310; ++index) {
        // Index 2 gives 920002123456789. The padding matters, since the mark always takes three
        // places.
        const QString numeric = QStringLiteral("920") + QString::number(index).rightJustified(3, u'0') +
                                QStringLiteral("123456789");
        const encoderesult r = encodelom(numeric, "DE");
        // Stops at the first refused mark, because the lines below take the mark out of the
        // display form, which would be empty.
        ASSERT_EQ(r.errorCode, 0) << index;
        EXPECT_EQ(r.numericForm, numeric);
        // The second of the blank-separated parts, for example AB in "UK AB 1234 56789".
        const QString mark = r.displayForm.section(u' ', 1, 1);
        EXPECT_EQ(mark.size(), index <= 285 ? 2 : 1) << index;
        EXPECT_EQ(r.displayForm, QStringLiteral("UK ") + mark + QStringLiteral(" 1234 56789"));
        // Marks 286 to 310 are single letters, which the coder refuses when typed, as the row "UK
        // A123456789" shows. Only the two-letter marks can therefore make the way back from a
        // typed tag.
        if (index <= 285) {
            const encoderesult typed =
                encodelom(QStringLiteral("UK ") + mark + QStringLiteral("123456789"), "DE");
            EXPECT_EQ(typed.numericForm, numeric);
            EXPECT_EQ(typed.displayForm, r.displayForm);
        }
    }
}

TEST(CountryRules, EveryProvinceReadsBack)
{
    // Covers the full range of valid numbers; 000 and 104 are refused in the Italian table.
    for (int number = 1; number <= 103; ++number) {
        const QString province = QString::number(number).rightJustified(3, u'0');
        // The 2 behind the province stands for the letter C, so province 001 gives 910012123456789
        // and is shown with "456 C 789".
        const QString numeric = QStringLiteral("91") + province + QStringLiteral("2123456789");
        const encoderesult r = encodelom(numeric, "DE");
        ASSERT_EQ(r.errorCode, 0) << number;
        EXPECT_EQ(r.regionNumber, province);
        EXPECT_EQ(r.regionCode.size(), 2);
        EXPECT_FALSE(r.regionName.isEmpty());
        EXPECT_EQ(r.displayForm, QStringLiteral("IT 123 ") + r.regionCode + QStringLiteral(" 456 C 789"));
        // Types the tag with the province letters just read and expects the same number again.
        // This would fail if two provinces shared their letters.
        const encoderesult typed =
            encodelom(QStringLiteral("IT 123") + r.regionCode + QStringLiteral("456C789"), "DE");
        EXPECT_EQ(typed.numericForm, numeric);
        EXPECT_EQ(typed.displayForm, r.displayForm);
        EXPECT_EQ(typed.regionName, r.regionName);
    }
}
