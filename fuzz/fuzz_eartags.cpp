// The ear tag coder. The first byte chooses how the rest becomes a text (Windows-1252 as in the
// files, UTF-8, or UTF-16 as typed into a window). Every text is coded without a crash; a valid
// number's display form reads as the same number, and the register form the coder builds reads back
// as the same number with the same display form.

#include "fuzzcheck.h"

#include "common/cp1252.h"
#include "eartag/lomcoder.h"

using namespace bovalo;
using namespace bovalo::fuzz;

namespace
{

QString textOf(int mode, const QByteArray &bytes)
{
    switch (mode) {
    case 0:
        return cp1252::decode(bytes);
    case 1:
        return QString::fromUtf8(bytes);
    default:
        return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    }
}

// The same number: its register form, country and region. (The country number may differ: an old
// register form names its country by an old number, 092 for a Northern Irish tag.)
void checkSameNumber(const encoderesult &a, const encoderesult &b)
{
    FUZZ_CHECK(b.errorCode == a.errorCode);
    FUZZ_CHECK(b.numericForm == a.numericForm);
    FUZZ_CHECK(b.countryLetters == a.countryLetters && b.countryName == a.countryName);
    FUZZ_CHECK(b.regionNumber == a.regionNumber && b.regionCode == a.regionCode &&
               b.regionName == a.regionName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = textOf(data[0] % 3, bytesOf(data + 1, size - 1));

    const encoderesult r = encodelom(text, "DE");
    FUZZ_CHECK(r.errorCode >= 0 && r.errorCode <= 6);
    FUZZ_CHECK(r.errorMessage == lomerrortext(r.errorCode));
    FUZZ_CHECK(lomdisplay(text, "DE", true) == (r.errorCode == 0 ? r.displayForm : text));
    FUZZ_CHECK(lomnumeric(text, "DE", true) == (r.errorCode == 0 ? r.numericForm : text));
    landcode(text.toUpper());
    landletters(text);
    landname(text);

    if (r.errorCode != 0 && r.errorCode != 6) {
        FUZZ_CHECK(r.numericForm.isEmpty() && r.displayForm.isEmpty());
        return 0;
    }
    // A valid number, or one whose only fault is its check digit, has both forms.
    FUZZ_CHECK(!r.numericForm.isEmpty() && !r.displayForm.isEmpty());

    // The display form is the same number in the same form. Two shapes of old UK register forms
    // are shown but cannot be typed: the single-letter herd marks, and long Northern Irish numbers
    // whose check character is a digit (typed, eleven digits are no UK number).
    const bool ukRegisterOnly =
        r.numericForm.startsWith(QLatin1String("92")) &&
        (r.displayForm.section(QLatin1Char(' '), 1, 1).size() == 1 ||
         (r.numericForm.startsWith(QLatin1String("922")) && r.numericForm.right(2).toInt() < 10));
    if (!ukRegisterOnly) {
        const encoderesult shown = encodelom(r.displayForm, "DE");
        checkSameNumber(r, shown);
        FUZZ_CHECK(shown.displayForm == r.displayForm);
    }

    // An Italian tag whose check letter lies past J takes two digits for it, and its register form
    // then has 16 characters, which the coder does not read as a register form.
    if (r.countryLetters == QLatin1String("IT") && r.numericForm.size() == 16)
        return 0;
    // The register form is the same number again: stored, it shows as the number that was typed.
    const encoderesult stored = encodelom(r.numericForm, "DE");
    checkSameNumber(r, stored);
    FUZZ_CHECK(lomdisplay(lomnumeric(text, "DE", false), "DE", false) == stored.displayForm);
    if (r.countryLetters == QLatin1String("IT") && !r.regionCode.isEmpty() &&
        r.displayForm.startsWith(QStringLiteral("IT ") + r.regionCode + QLatin1Char(' '))) {
        // Typed with the province letters first, it shows them in the register's order: after the
        // first three digits.
        QStringList groups = r.displayForm.split(QLatin1Char(' '));
        groups.move(1, 2);
        FUZZ_CHECK(stored.displayForm == groups.join(QLatin1Char(' ')));
    } else {
        FUZZ_CHECK(stored.displayForm == r.displayForm);
    }
    return 0;
}
