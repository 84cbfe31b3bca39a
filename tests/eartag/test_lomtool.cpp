/*
 * Runs the lom subcommand and compares its exit code, standard output and standard error byte for
 * byte. Each text, taken from the arguments or from lines of standard input, yields one line of
 * nine tab-separated columns: numeric and display form, error code, three region fields and three
 * country fields. An invalid ear tag is reported in the third column and leaves the exit code at
 * 0, while wrong usage gives 2 and no output.
 */
#include "toolrun.h"

#include <gtest/gtest.h>

namespace
{

using bovalo::test::ToolBytes;

ToolBytes runLom(const QStringList &args, const QByteArray &input = {})
{
    return bovalo::test::runToolBytes(QString(), QStringList{QStringLiteral("lom")} + args, {input, {}});
}

const QByteArray kGerman =
    "276000123456789\tDE 01 234 56789\t0\t01\tSH\tSchleswig-Holstein\t276\tDE\tDeutschland\n";

} // namespace

TEST(LomTool, OneLinePerArgumentWhateverTheVerdict)
{
    const ToolBytes run = runLom({QStringLiteral("DE 01 234 56789"), QStringLiteral("BE 412345678"),
                                  QStringLiteral("xyz"), QStringLiteral("#"), QStringLiteral("UK 1234567A")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // Without --default, "xyz" is read as German, so its country columns are filled despite code
    // 5; "#" fails before a country is known. The literal is split after \x9f because the b of
    // "britannien" would otherwise be read as part of the hex escape.
    EXPECT_EQ(run.out, kGerman + "056000412345678\tBE 4 1 2345 678\t6\t\t\t\t056\tBE\tBelgien\n"
                                 "\t\t5\t\t\t\t276\tDE\tDeutschland\n"
                                 "\t\t1\t\t\t\t\t\t\n"
                                 "921000123456710\tUK 1234 567-A\t0\t\t\tNordirland\t826\tUK\tGro\xc3\x9f"
                                 "britannien\n");
}

TEST(LomTool, DefaultCountry)
{
    const QByteArray austrian = "040000123456189\tAT 12 3456 189\t0\t\t\t\t040\tAT\t\xc3\x96sterreich\n";
    EXPECT_EQ(runLom({QStringLiteral("--default"), QStringLiteral("AT"), QStringLiteral("123456189")}).out,
              austrian);
    // encodelom refuses a lower-case default country with code 3, so this passes only if the tool
    // folds the value to upper case first.
    EXPECT_EQ(runLom({QStringLiteral("--default"), QStringLiteral("at"), QStringLiteral("123456189")}).out,
              austrian);
    // An unknown default country leaves numbers without a prefix unread.
    const ToolBytes unknown =
        runLom({QStringLiteral("--default"), QStringLiteral("XX"), QStringLiteral("0123456789")});
    EXPECT_EQ(unknown.exitCode, 0);
    EXPECT_EQ(unknown.out, "\t\t3\t\t\t\t\t\t\n");
    // "--" ends the options, so a text may begin with dashes.
    EXPECT_EQ(runLom({QStringLiteral("--"), QStringLiteral("--")}).out, "\t\t2\t\t\t\t\t\t\n");
}

TEST(LomTool, StandardInputOneTextPerLine)
{
    // Blanks inside a line belong to the text; LF and CR LF both end a line; an empty line is
    // an empty text; the last line needs no line end; non-ASCII text is read as UTF-8.
    const ToolBytes run =
        runLom({QStringLiteral("--stdin")},
               "DE 01 234 56789\r\n  0 1 2 3 4 5 6 7 8 9  \n\nDE 01 234 5678\xc3\xa4\nAT 123456189");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, kGerman + kGerman +
                           "\t\t2\t\t\t\t\t\t\n"
                           "\t\t1\t\t\t\t\t\t\n"
                           "040000123456189\tAT 12 3456 189\t0\t\t\t\t040\tAT\t\xc3\x96sterreich\n");
    // Empty input holds no line and prints nothing, unlike an empty line, which gives code 2.
    EXPECT_EQ(runLom({QStringLiteral("--stdin")}, "").out, "");
}

TEST(LomTool, UsageErrors)
{
    const QList<QStringList> wrong = {
        {},
        {QStringLiteral("--default")},
        {QStringLiteral("--bogus"), QStringLiteral("DE 01 234 56789")},
        {QStringLiteral("--stdin"), QStringLiteral("DE 01 234 56789")},
    };
    for (const QStringList &args : wrong) {
        const ToolBytes run = runLom(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_EQ(run.out, "");
        // Only this part of the usage text is fixed; the wording around it may change.
        EXPECT_TRUE(run.err.contains("usage: bovalo-tool lom")) << run.err.toStdString();
    }
}
