#include "commands.h"

#include "app/detailcards.h"
#include "app/farmlists.h"
#include "platform/paths.h"

#include "common/dates.h"
#include "common/ioerror.h"
#include "reports/premiums.h"
#include "reports/printcommands.h"
#include "reports/printseam.h"
#include "reports/printsource.h"
#include "reports/stocklist.h"
#include "store/appstate.h"
#include "store/recordfile.h"

#include <QGuiApplication>
#include <QTextStream>

namespace bovalo::tool
{
namespace
{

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

// Drawing needs fonts, so the command runs in a GUI application; without a display it draws
// offscreen, which is all a PDF needs.
std::unique_ptr<QCoreApplication> makeGuiApplication(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

// The card of a list row as the detail pane shows it: the same card texts, under the printed captions.
CardValues cardOfRow(const AppState &state, TreeNode node, const QString &entry, CardKind &kind)
{
    const FarmFiles &files = state.files;
    CardValues values;
    auto put = [&values](const char *caption, const QString &text) {
        values.values.insert(QString::fromUtf8(caption), text);
    };
    if (node == TreeNode::Tierdaten) {
        kind = CardKind::Animal;
        const AnimalCard card = animalCard(
            RecordFile<BestandRecord>(files.path(FarmFile::Bestand14)).read(animalEntryRecord(entry)),
            state.breeds, platform::findPathIgnoringCase(state.appFolder, QStringLiteral("laender.dat")));
        put("Ohrmarkennummer:", card.earTag);
        put("Ohrmarkennummer der Mutter:", card.mother);
        put("Rasse:", card.breed);
        put("Zugangsart:", card.arrivalKind);
        put("Zugangsdatum:", card.arrivalDate);
        put("Ursprungsland:", card.country);
        put("alte Ohrmarke:", card.oldEarTag);
        put("Geburtsdatum:", card.birthDate);
        put("Geschlecht:", card.sex);
        put("Abgangsart:", card.departureKind);
        put("Abgangsdatum:", card.departureDate);
        return values;
    }
    const MessageKind message = *nodeMessageKind(node);
    const bool archive = nodeIsArchive(node);
    const qsizetype number = messageEntryRecord(entry);
    switch (message) {
    case MessageKind::Birth: {
        kind = CardKind::Birth;
        const BirthCard card =
            birthCard(RecordFile<GeburtRecord>(files.path(archive ? FarmFile::Geburt15 : FarmFile::Geburt14))
                          .read(number),
                      state.breeds);
        put("Ohrmarkennummer des Kalbes:", card.calf);
        put("Ohrmarkennummer der Mutter:", card.mother);
        put("Geburtsdatum:", card.birthDate);
        put("Rasse des Kalbes:", card.breed);
        put("Geschlecht:", card.sex);
        put("Status:", card.status);
        put("Geburtsverlauf:", card.calving);
        put("Verbleib des Kalbes:", card.whereabouts);
        put("Kalb aus Embryotransfer:", card.embryoTransfer);
        put("Einling/Mehrling:", card.multiple);
        put("Eingabedatum:", card.entryDate);
        return values;
    }
    case MessageKind::Slaughter: {
        kind = CardKind::Slaughter;
        const SlaughterCard card =
            slaughterCard(RecordFile<SchlachtungRecord>(
                              files.path(archive ? FarmFile::Schlachtung15 : FarmFile::Schlachtung14))
                              .read(number));
        put("Ohrmarkennummer:", card.earTag);
        put("Schlachtnummer:", card.number);
        put("Schlachtdatum:", card.date);
        put("Kategorie:", card.category);
        put("Schlachtgewicht:", card.carcassWeight);
        put("Status:", card.status);
        put("Lebendgewicht:", card.liveWeight);
        put("Eingabedatum:", card.entryDate);
        return values;
    }
    case MessageKind::Arrival:
    case MessageKind::Departure:
    case MessageKind::Death:
        break;
    }
    kind = CardKind::Movement;
    MovementCard card;
    if (message == MessageKind::Arrival)
        card = movementCard(
            RecordFile<ZugangRecord>(files.path(archive ? FarmFile::Zugang15 : FarmFile::Zugang14))
                .read(number));
    else if (message == MessageKind::Departure)
        card = movementCard(
            RecordFile<AbgangRecord>(files.path(archive ? FarmFile::Abgang15 : FarmFile::Abgang14))
                .read(number));
    else
        card = movementCard(
            RecordFile<TodRecord>(files.path(archive ? FarmFile::Tod15 : FarmFile::Tod14)).read(number));
    values.title = card.title;
    put("Ohrmarkennummer:", card.earTag);
    put("Datum:", card.date);
    put("Status:", card.status);
    put("Eingabedatum:", card.entryDate);
    return values;
}

// Reads "--name DD.MM.YYYY"; false (with the message) when it is given but no date.
bool takeDate(QStringList &args, const QString &name, QDate &date, QString &error)
{
    const std::optional<QString> value = takeOption(args, name);
    if (!value) {
        error = name + QStringLiteral(" needs a date");
        return false;
    }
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
        if (key.isValid() == (from.isValid() || to.isValid()) || from.isValid() != to.isValid())
            return usageError(streams.err, QStringLiteral("give --key-date, or --from and --to"));
        query.periodMode = !key.isValid();
        query.keyDate = key;
        query.start = from;
        query.end = to;
        const std::optional<QString> sex = takeOption(args, QStringLiteral("--sex"));
        if (!sex)
            return usageError(streams.err, QStringLiteral("--sex needs m, f or mf"));
        const QString sexes = sex->isEmpty() ? QStringLiteral("mf") : *sex;
        if (sexes != QLatin1String("m") && sexes != QLatin1String("f") && sexes != QLatin1String("mf"))
            return usageError(streams.err, QStringLiteral("--sex needs m, f or mf"));
        query.males = sexes.contains(QLatin1Char('m'));
        query.females = sexes.contains(QLatin1Char('f'));
        const StockListCheck check = checkStockListQuery(query);
        if (!check.ok())
            return usageError(streams.err, check.message);
    } else if (what == QLatin1String("premium-list")) {
        if (!takeDate(args, QStringLiteral("--from"), from, error) ||
            !takeDate(args, QStringLiteral("--to"), to, error))
            return usageError(streams.err, error);
        if (!from.isValid() || !to.isValid())
            return usageError(streams.err, QStringLiteral("--from and --to are required"));
        if (to < from)
            return usageError(streams.err, QStringLiteral("Ungültiger Zeitraum !"));
        const std::optional<QString> number = takeOption(args, QStringLiteral("--application"));
        if (!number)
            return usageError(streams.err, QStringLiteral("--application needs a number"));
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
    const std::optional<AppState> state = openCurrentInstallation(args, streams, exitCode);
    if (!state)
        return exitCode;
    std::optional<TreeNode> node;
    int row = 0;
    if (what == QLatin1String("card")) {
        if (args.size() != 2)
            return usageError(streams.err, QStringLiteral("card needs NODE and ROW"));
        node = treeNodeFromPath(args.at(0));
        if (!node || !(nodeMessageKind(*node) || *node == TreeNode::Tierdaten))
            return usageError(streams.err,
                              QStringLiteral("no card for the node \"%1\"; nodes with cards are the "
                                             "message nodes (Ausgang/..., Gesendet/...) and Tierdaten")
                                  .arg(args.at(0)));
        bool ok = false;
        row = args.at(1).toInt(&ok);
        if (!ok || row < 1)
            return usageError(streams.err, QStringLiteral("ROW counts from 1"));
        args.clear();
    }
    if (!args.isEmpty())
        return usageError(streams.err, QStringLiteral("unexpected argument: ") + args.first());

    PdfPrintSeam seam(*pdf);
    ScopedPrintSeam installed(seam);
    bool printed = false;
    try {
        if (what == QLatin1String("stock-register")) {
            printed = printStockRegisterCommand(*state);
        } else if (what == QLatin1String("card")) {
            FarmLists lists;
            reloadFarmLists(*state, lists);
            const QStringList &entries = lists.entries(*node);
            if (row > entries.size()) {
                streams.err << "the list of " << treeNodePath(*node) << " has " << entries.size()
                            << " rows\n";
                return 1;
            }
            CardKind kind = CardKind::Animal;
            const CardValues values = cardOfRow(*state, *node, entries.at(row - 1), kind);
            printed = printCardCommand(*state, kind, values);
        } else if (what == QLatin1String("stock-list")) {
            const QList<StockListRow> rows = selectStockList(
                RecordFile<BestandRecord>(state->files.path(FarmFile::Bestand14)).readAll(), query);
            printed = printStockListCommand(*state, stockListHeading(query), rows);
        } else {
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
    } catch (const IoError &failure) {
        streams.err << failure.message() << "\n";
        return 1;
    } catch (const ConversionError &failure) {
        streams.err << failure.message() << "\n";
        return 1;
    }
    if (!printed) {
        streams.err << seam.error() << "\n";
        return 1;
    }
    streams.out << *pdf << "\n";
    return 0;
}

} // namespace

BOVALO_TOOL_COMMAND_WITH_APPLICATION("print", usageText, runPrint, makeGuiApplication);

} // namespace bovalo::tool
