#include "commands.h"

#include "eartag/lomcoder.h"

#include <QTextStream>

namespace bovalo::tool
{
namespace
{

void writeResult(QTextStream &out, const QString &text, const QString &defaultCountry)
{
    const encoderesult r = encodelom(text, defaultCountry);
    const QChar tab = QLatin1Char('\t');
    out << r.numericForm << tab << r.displayForm << tab << r.errorCode << tab << r.regionNumber << tab
        << r.regionCode << tab << r.regionName << tab << r.countryNumber << tab << r.countryLetters << tab
        << r.countryName << QLatin1Char('\n');
}

const Usage usage{"lom", "usage: bovalo-tool lom [--default CC] TEXT...\n"
                         "       bovalo-tool lom [--default CC] --stdin\n"};

} // namespace

// Converts ear tags for scripts and spreadsheets: one line of nine tab-separated fields per text
// (register form, display form, error code, region number, code and name, country number, letters
// and name). The exit status says whether the input could be read, not whether the tags are valid.
static int runLom(const QStringList &args, Streams streams)
{
    QString defaultCountry = QStringLiteral("DE");
    bool fromStdin = false;
    QStringList texts;
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (options && arg == QLatin1String("--")) {
            options = false;
        } else if (options && arg == QLatin1String("--default")) {
            if (i + 1 >= args.size())
                return usage.error(streams.err, QStringLiteral("--default needs a country prefix"));
            // Country prefixes are matched in upper case.
            defaultCountry = args.at(++i).toUpper();
        } else if (options && arg == QLatin1String("--stdin")) {
            fromStdin = true;
        } else if (options && arg.startsWith(QLatin1String("--"))) {
            return usage.error(streams.err, QStringLiteral("unknown option ") + arg);
        } else {
            texts.append(arg);
        }
    }
    if (fromStdin && !texts.isEmpty())
        return usage.error(streams.err, QStringLiteral("give texts or --stdin, not both"));
    if (!fromStdin && texts.isEmpty())
        return usage.error(streams.err, QStringLiteral("no ear tag given"));

    if (!fromStdin) {
        for (const QString &text : texts)
            writeResult(streams.out, text, defaultCountry);
        streams.out.flush();
        return 0;
    }

    // One text per line; blanks inside the line belong to the text, the line end (LF or CR LF) does
    // not. Bytes that are not UTF-8 arrive as replacement characters and get code 1.
    QString line;
    while (streams.in.readLineInto(&line))
        writeResult(streams.out, line, defaultCountry);
    streams.out.flush();
    return 0;
}

BOVALO_TOOL_COMMAND("lom",
                    "lom [--default CC] TEXT...    convert ear tags (one tab-separated line each)\nlom "
                    "[--default CC] --stdin    convert one ear tag per input line",
                    runLom);

} // namespace bovalo::tool
