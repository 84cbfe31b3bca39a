/*
 * Times the ear tag coder with Google Benchmark in two directions: raw input through encodelom,
 * and register forms through lomdisplay. Both benchmarks build their input from the same 4096
 * generated tags before the timed loop starts, so generation costs nothing in the results. Each
 * iteration then handles one tag and steps round the list, which makes the reported time an
 * average over the mix once the list has been walked many times.
 */
#include "eartag/lomcoder.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <random>

using namespace bovalo;

namespace
{

// A mix like the one a farm's lists hold, plus what users type: German numbers in every shape
// (about half), foreign and old-style tags with and without their register form, and invalid
// input of every kind. Fixed seed, so every run measures the same texts.
QStringList mixedEarTags()
{
    static const char *const foreign[] = {
        "AT 123456189",    "040000123456189", "BE 312345678",    "056000312345678",    "BE 12345678",
        "DK 123456789",    "208100123456789", "FI 7123456789",   "FI-7 123 456 789",   "FR 123 456 7890",
        "250001234567890", "GR 123456789012", "IE 123456789013", "372123456789013",    "IE ABCD1234Q",
        "930000731123415", "IT 123TO456C789", "910012123456789", "IT 12 345 678 9012", "LU 312345678",
        "NL 123456789",    "PT 1234567890",   "ES 123456789012", "SE 12345678905",     "752012345678905",
        "UK AB123456789",  "920002123456789", "UK 1234567A",     "921000123456710",    "UK 123456 789012",
    };
    static const char *const invalid[] = {
        "",
        "   ",
        "DE 01 234 5678#",
        "DE 17 234 56789",
        "DE 09 034 56789",
        "01-234-56789",
        "xyz",
        "BE 412345678",
        "AT 12345678",
        "FR 123456789012",
        "IT 123XX456C789",
        "UK IZ123456789",
        "SE 12345678906",
        "FI 71234567896780",
        "921000123456736",
        "DE 01 234 5678\u00e4",
    };
    // The standard fixes this generator's sequence for a given seed, and plain % keeps
    // library-dependent distributions out of it. Adding, removing or moving a draw below changes
    // all the tags after it, so timings from before and after are no longer comparable.
    std::mt19937 random(20261215);
    auto digits = [&random](int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text.append(QLatin1Char(static_cast<char>('0' + random() % 10)));
        return text;
    };
    QStringList tags;
    for (int i = 0; i < 4096; ++i) {
        // Of twenty equally likely kinds, 0 to 9 are German (half), 10 to 15 foreign (30 %) and 16
        // to 19 invalid (20 %). Each German shape takes two kinds, for example 3 and 8 for the
        // lower-case prefix.
        const int kind = static_cast<int>(random() % 20);
        if (kind < 10) {
            // State 5 and rest 12345678 give the ten digits 0512345678, which the spaced shapes
            // cut into 05 123 45678. The rest starts with 1 to 9, so it has no leading zero.
            const QString state = QString::number(1 + random() % 16).rightJustified(2, u'0');
            const QString rest = QString::number(1 + random() % 9) + digits(7);
            const QString number = state + rest;
            switch (kind % 5) {
            case 0:
                tags.append(QStringLiteral("27600") + number);
                break;
            case 1:
                tags.append(QStringLiteral("DE ") + number.left(2) + u' ' + number.mid(2, 3) + u' ' +
                            number.mid(5));
                break;
            case 2:
                tags.append(number);
                break;
            case 3:
                tags.append(QStringLiteral("de") + number);
                break;
            default:
                tags.append(number.left(2) + u' ' + number.mid(2, 3) + u' ' + number.mid(5));
                break;
            }
        } else if (kind < 16) {
            tags.append(QString::fromUtf8(foreign[random() % std::size(foreign)]));
        } else {
            tags.append(QString::fromUtf8(invalid[random() % std::size(invalid)]));
        }
    }
    return tags;
}

void BM_EncodeLomMixed(benchmark::State &state)
{
    const QStringList tags = mixedEarTags();
    qsizetype next = 0;
    for (auto _ : state) {
        encoderesult result = encodelom(tags.at(next), "DE");
        benchmark::DoNotOptimize(result);
        // Wraps by hand because the library picks the iteration count, which may far exceed the
        // list.
        if (++next == tags.size())
            next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeLomMixed);

// What a list refresh does for every row: stored register forms to display forms.
void BM_LomDisplayOfRegisterForms(benchmark::State &state)
{
    QStringList stored;
    for (const QString &tag : mixedEarTags()) {
        const QString numeric = lomnumeric(tag, "DE", false);
        // Tags without a register form drop out here, so this list can be shorter than the mix and
        // the loop below wraps at its own size.
        if (!numeric.isEmpty())
            stored.append(numeric);
    }
    qsizetype next = 0;
    for (auto _ : state) {
        QString display = lomdisplay(stored.at(next), "DE", true);
        benchmark::DoNotOptimize(display);
        if (++next == stored.size())
            next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LomDisplayOfRegisterForms);

} // namespace

BENCHMARK_MAIN();
