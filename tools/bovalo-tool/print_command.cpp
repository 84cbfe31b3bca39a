/*
 * Prints one of four documents, a stock register, a card, a stock list or a premium list, into a
 * PDF file. runPrint takes the document's name and --pdf first, then the options of that document,
 * then opens the installation, and only then accepts or refuses what is left in the argument list.
 * The printing itself goes through a PdfPrintSeam installed for the rest of the function and runs
 * under runFarmStep. Wrong arguments give status 2, a failed or empty print 1, and success prints
 * the PDF's path.
 */
#include "commands.h"

#include "farmview/farmview.h"

#include "common/dates.h"
#include "printing/premiums.h"
#include "printing/printcommands.h"
#include "printing/printdocuments.h"
#include "printing/printseam.h"
#include "printing/printsource.h"
#include "printing/stocklist.h"
#include "store/appstate.h"
#include "store/recordfile.h"

#include <QTextStream>

namespace bovalo::tool
{
namespace
{

// Used both for registration and by usageError. It has no final line break, because usageError
// keeps empty parts when splitting and would print a bare "bovalo-tool" line for it.
const char *const usageText =
    "print stock-register --pdf FILE    the stock register of the current farm as an A4 PDF\n"
    "print card NODE ROW --pdf FILE    the card of row ROW (from 1) of a tree node's list (as bovalo-tool "
    "list)\n"
    "print stock-list (--key-date DD.MM.YYYY | --from DD.MM.YYYY --to DD.MM.YYYY) [--sex m|f|mf] --pdf FILE\n"
    "print premium-list --from DD.MM.YYYY --to DD.MM.YYYY [--application N] --pdf FILE";

int usageError(QTextStream &err, const QString &message)
{
    err << "bovalo-tool print: " << message << "\nusage:\n";
    for (const QString &line : QString::fromUtf8(usageText).split(QLatin1Char('\n')))
        err << "  bovalo-tool " << line << "\n";
    return 2;
}

// Reads "--name DD.MM.YYYY"; false (with the message) when it is given but no date.
bool takeDate(QStringList &args, const QString &name, QDate &date, QString &error)
{
    const std::optional<QString> value = takeOption(args, name);
    if (!value) {
        error = name + QStringLiteral(" needs a date");
        return false;
    }
    // An absent option is no error here: date keeps its invalid default, and the caller decides by
    // isValid() whether it was required.
    if (value->isEmpty())
        return true;
    date = parseDateText(*value);
    if (!date.isValid()) {
        error = name + QStringLiteral(": not a date in the form DD.MM.YYYY: ") + *value;
        return false;
    }
    return true;
}

int runPrint(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    if (args.isEmpty())
        return usageError(streams.err, QStringLiteral("what to print?"));
    const QString what = args.takeFirst();
    // Taken before the document's name is checked, so a missing --pdf is told first, even for an
    // unknown document.
    const std::optional<QString> pdf = takeOption(args, QStringLiteral("--pdf"));
    if (!pdf || pdf->isEmpty())
        return usageError(streams.err, QStringLiteral("--pdf FILE is required"));

    QString error;
    StockListQuery query;
    QDate from;
    QDate to;
    int application = 1;
    if (what == QLatin1String("stock-list")) {
        QDate key;
        if (!takeDate(args, QStringLiteral("--key-date"), key, error) ||
            !takeDate(args, QStringLiteral("--from"), from, error) ||
            !takeDate(args, QStringLiteral("--to"), to, error))
            return usageError(streams.err, error);
        // Exactly one mode must be given. The first comparison refuses neither and both: with no
        // dates it is false == false, with --key-date and --from it is true == true. The second
        // refuses half a period: --from alone gives true != false.
        if (key.isValid() == (from.isValid() || to.isValid()) || from.isValid() != to.isValid())
            return usageError(streams.err, QStringLiteral("give --key-date, or --from and --to"));
        // The check above leaves either the key date or both period dates valid, so the key date
        // alone decides the mode.
        query.periodMode = !key.isValid();
        query.keyDate = key;
        query.start = from;
        query.end = to;
        const std::optional<QString> sex = takeOption(args, QStringLiteral("--sex"));
        if (!sex)
            return usageError(streams.err, QStringLiteral("--sex needs m, f or mf"));
        // Without --sex both are listed. The comparison is exact, so "M" and "fm" are refused, and
        // the two contains() calls below can rely on one of three known texts.
        const QString sexes = sex->isEmpty() ? QStringLiteral("mf") : *sex;
        if (sexes != QLatin1String("m") && sexes != QLatin1String("f") && sexes != QLatin1String("mf"))
            return usageError(streams.err, QStringLiteral("--sex needs m, f or mf"));
        query.males = sexes.contains(QLatin1Char('m'));
        query.females = sexes.contains(QLatin1Char('f'));
        // Checked before the installation is opened, so a query that is refused costs no file
        // access.
        const StockListCheck check = checkStockListQuery(query);
        if (!check.ok())
            return usageError(streams.err, check.message);
    } else if (what == QLatin1String("premium-list")) {
        if (!takeDate(args, QStringLiteral("--from"), from, error) ||
            !takeDate(args, QStringLiteral("--to"), to, error))
            return usageError(streams.err, error);
        if (!from.isValid() || !to.isValid())
            return usageError(streams.err, QStringLiteral("--from and --to are required"));
        // Equal dates pass, which makes a period of a single day possible.
        if (to < from)
            return usageError(streams.err, QStringLiteral("Ungültiger Zeitraum !"));
        const std::optional<QString> number = takeOption(args, QStringLiteral("--application"));
        if (!number)
            return usageError(streams.err, QStringLiteral("--application needs a number"));
        // Without the option, application keeps its default of 1.
        if (!number->isEmpty()) {
            bool ok = false;
            application = number->toInt(&ok);
            if (!ok || application < 1 || application > 1000)
                return usageError(streams.err, QStringLiteral("--application needs a number from 1 to 1000"));
        }
    } else if (what != QLatin1String("stock-register") && what != QLatin1String("card")) {
        return usageError(streams.err, QStringLiteral("unknown document: ") + what);
    }

    int exitCode = 0;
    // Also removes --farm from args. This must come before the card branch counts its arguments,
    // or "card NODE ROW --farm 12" would have four instead of two.
    const std::optional<AppState> state = openCurrentInstallation(args, streams, exitCode);
    if (!state)
        return exitCode;
    std::optional<TreeNode> node;
    int row = 0;
    if (what == QLatin1String("card")) {
        // Whatever follows "card" besides --pdf and --farm must be just the node and the row; an
        // extra argument is reported here, not by the leftover check below.
        if (args.size() != 2)
            return usageError(streams.err, QStringLiteral("card needs NODE and ROW"));
        node = treeNodeFromPath(args.at(0));
        if (!node || !(nodeMessageKind(*node) || *node == TreeNode::Tierdaten))
            return usageError(streams.err,
                              QStringLiteral("no card for the node \"%1\"; nodes with cards are the "
                                             "message nodes (Ausgang/..., Gesendet/...) and Tierdaten")
                                  .arg(args.at(0)));
        bool ok = false;
        // toInt gives 0 for a text that is no number; ok tells that apart, and a real 0 or a
        // negative row is refused as well.
        row = args.at(1).toInt(&ok);
        if (!ok || row < 1)
            return usageError(streams.err, QStringLiteral("ROW counts from 1"));
        // Both arguments are used up, so the check below, common to all four documents, must find
        // the list empty.
        args.clear();
    }
    if (!args.isEmpty())
        return usageError(streams.err, QStringLiteral("unexpected argument: ") + args.first());

    // The print functions below are given no file name; the path goes to seam alone. Being
    // declared first, seam is destroyed after installed.
    PdfPrintSeam seam(*pdf);
    ScopedPrintSeam installed(seam);
    // Kept apart from the step's status: the step can end with 0 although the print function
    // returned false.
    bool printed = false;
    const int status = runFarmStep(streams, [&] {
        if (what == QLatin1String("stock-register")) {
            printed = printStockRegisterCommand(*state);
        } else if (what == QLatin1String("card")) {
            // The card the detail pane shows for that row.
            FarmView view(*state);
            // The reload and the choice of the node come before entries() is read, so that the row
            // is checked against the current list of that node.
            view.reload();
            view.setNode(*node);
            // Rows count from 1 and show() from 0: in a list of 4 rows, row 4 passes and becomes
            // index 3, while row 5 is refused.
            if (row > view.entries().size()) {
                streams.err << "the list of " << treeNodePath(*node) << " has " << view.entries().size()
                            << " rows\n";
                return 1;
            }
            // Bound by reference, so view has to stay alive until the card is printed.
            const ShownRecord &shown = view.show(static_cast<int>(row - 1));
            if (!shown.card) {
                streams.err << "the list of " << treeNodePath(*node) << " shows no cards\n";
                return 1;
            }
            printed = printCardCommand(*state, shown.card->kind, cardValues(*shown.card));
        } else if (what == QLatin1String("stock-list")) {
            const QList<StockListRow> rows = selectStockList(
                RecordFile<BestandRecord>(state->files.path(FarmFile::Bestand14)).readAll(), query);
            // An empty selection is still handed on, unlike the premium list below, which stops
            // when nothing was chosen.
            printed = printStockListCommand(*state, stockListHeading(query), rows);
        } else {
            // Keeps only the records with some premium, in the order preparePremiums returned
            // them.
            QList<PraemienRecord> chosen;
            for (const PraemienRecord &candidate : preparePremiums(*state, from, to)) {
                if (candidate.anyPremium)
                    chosen.append(candidate);
            }
            if (chosen.isEmpty()) {
                streams.err << "no animal that left in the period qualifies for a premium; no PDF written\n";
                return 1;
            }
            printed = printPremiumListCommand(*state, chosen, application);
        }
        return 0;
    });
    // The reason was already printed, by the step or by runFarmStep, so nothing is added.
    if (status != 0)
        return status;
    // The step ran through but the print function returned false; the seam holds the message.
    if (!printed) {
        streams.err << seam.error() << "\n";
        return 1;
    }
    // Reached only after a successful print; the path is repeated as it was given.
    streams.out << *pdf << "\n";
    return 0;
}

} // namespace

BOVALO_TOOL_COMMAND_WITH_APPLICATION("print", usageText, runPrint, makeGuiApplication);

} // namespace bovalo::tool
