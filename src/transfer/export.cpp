#include "transfer/export.h"

#include "common/cp1252.h"
#include "common/ioerror.h"
#include "common/progress.h"
#include "common/savefile.h"
#include "eartag/lomcoder.h"
#include "store/messagekind.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/recordlayout.h"
#include "store/stockrecords.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <span>

namespace bovalo
{
namespace
{

// A message kind's item exports the kind's archive file.
ExportItemInfo messageItem(MessageKind kind)
{
    const MessageKindInfo &row = messageKindInfo(kind);
    return {kind, row.exportCaption, row.exportFile, row.toolName, row.archiveFile};
}

const ExportItemInfo stockItem = {stockExport, "Bestand", "HITbestd.csv", "stock", FarmFile::Bestand14};

// One column of an export file: its header and the record field it shows. Ear tags are written
// in their display form.
struct ExportColumn {
    const char *header;
    const char *field;
    bool earTag = false;
};

const ExportColumn stockColumns[] = {
    {"LOM", "LOM", true},    {"GEBURT", "GEB_DATR"},          {"RASSE", "RASSE"},
    {"GESCHL", "GESCHL_R"},  {"LOMMUTTER", "LOM_MUTX", true}, {"LOMALT", "LOM_A"},
    {"URLAND", "LAND_URS"},  {"ZUGANG", "TIER_EIN"},          {"ZUGADAT", "DAT_EIN"},
    {"VORBNR", "BNR15_VBX"}, {"ABGANG", "TIER_AUS"},          {"ABGADAT", "DAT_AUS"},
    {"UEBNR", "BNR15_NBX"},
};
const ExportColumn birthColumns[] = {
    {"LOM", "LOM", true},     {"DATUM", "GEB_DATR"},  {"LOMMUTT", "LOM_MUT", true}, {"RASSE", "RASSE"},
    {"MEHRLING", "MEHRLING"}, {"GESCHL", "GESCHL_R"}, {"DATUMSEND", "sendDate"},    {"DATUMEIN", "MELD_DAT"},
};
const ExportColumn arrivalColumns[] = {
    {"LOM", "LOM", true}, {"DATUM", "ZUGA_DAT"}, {"DATUMSEND", "sendDate"}, {"DATUMEIN", "MELD_DAT"}};
const ExportColumn departureColumns[] = {
    {"LOM", "LOM", true}, {"DATUM", "ABGA_DAT"}, {"DATUMSEND", "sendDate"}, {"DATUMEIN", "MELD_DAT"}};
const ExportColumn deathColumns[] = {
    {"LOM", "LOM", true}, {"DATUM", "TOD_DAT"}, {"DATUMSEND", "sendDate"}, {"DATUMEIN", "MELD_DAT"}};
const ExportColumn slaughterColumns[] = {
    {"LOM", "LOM", true},    {"DATUM", "SCHL_DAT"},     {"SCHLNR", "SCHL_NR"},
    {"SCHLGEW", "SCHL_GEW"}, {"LEBGEW", "SCHL_LEB"},    {"KATEGO", "SCHL_KAT"},
    {"ZUGADAT", "ZUGA_DAT"}, {"DATUMSEND", "sendDate"}, {"DATUMEIN", "MELD_DAT"},
};

// In the order of MessageKind.
const std::span<const ExportColumn> columnTable[messageKindCount] = {
    birthColumns, departureColumns, arrivalColumns, deathColumns, slaughterColumns,
};

std::span<const ExportColumn> columnsOf(ExportItem item)
{
    return item ? columnTable[static_cast<int>(*item)] : std::span<const ExportColumn>(stockColumns);
}

// Calls f with std::type_identity of the record type of the item's source file.
template <class F> decltype(auto) visitExportItem(ExportItem item, F &&f)
{
    if (item)
        return visitMessageKind(*item, f);
    return f(std::type_identity<BestandRecord>{});
}

const QByteArrayView lineEnd("\r\n");

// Appends a stored text as it goes into a line: ";" and line breaks would split it, so they become
// blanks. The record files hold Windows-1252 already, so the bytes are copied as they are.
void appendValue(QByteArray &line, const char *text, qsizetype length, qsizetype &mended)
{
    const qsizetype start = line.size();
    line.append(text, length);
    bool changed = false;
    for (qsizetype i = start; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == ';' || c == '\r' || c == '\n') {
            line[i] = ' ';
            changed = true;
        }
    }
    if (changed)
        ++mended;
}

template <class R>
QByteArray buildContent(std::span<const ExportColumn> columns, const QString &header,
                        const QList<QByteArray> &records, ExportResult &result)
{
    // Each column's field, looked up once.
    QList<Field<R>> fields;
    for (const ExportColumn &column : columns) {
        const Field<R> *f = fieldNamed<R>(column.field);
        Q_ASSERT(f);
        fields.append(*f);
    }

    QByteArray content;
    content.reserve((records.size() + 1) * 16 * columns.size());
    content.append(cp1252::encode(header));
    content.append(lineEnd.data(), lineEnd.size());

    for (const QByteArray &bytes : records) {
        for (qsizetype c = 0; c < fields.size(); ++c) {
            const Field<R> &f = fields.at(c);
            const char *at = bytes.constData() + f.offset;
            if (c > 0)
                content.append(';');
            if (f.kind != FieldKind::Text) {
                content.append(QByteArray::number(numberAt(at, f.kind)));
                continue;
            }
            const qsizetype length = qMin(static_cast<int>(static_cast<unsigned char>(at[0])), f.size - 1);
            if (columns[c].earTag) {
                const QByteArray shown =
                    cp1252::encode(lomdisplay(cp1252::decode(at + 1, length), "DE", true));
                appendValue(content, shown.constData(), shown.size(), result.mendedValues);
            } else {
                appendValue(content, at + 1, length, result.mendedValues);
            }
        }
        content.append(lineEnd.data(), lineEnd.size());
    }
    result.records = records.size();
    return content;
}

} // namespace

ExportItemInfo exportItemInfo(ExportItem item)
{
    return item ? messageItem(*item) : stockItem;
}

QList<ExportItem> allExportItems()
{
    QList<ExportItem> items{stockExport};
    for (MessageKind kind : sendOrder)
        items.append(kind);
    return items;
}

std::optional<ExportItem> exportItemFromName(const QString &toolName)
{
    for (const ExportItem item : allExportItems()) {
        if (toolName == QLatin1StringView(exportItemInfo(item).toolName))
            return item;
    }
    return std::nullopt;
}

QString exportCaption(ExportItem item)
{
    return QString::fromUtf8(exportItemInfo(item).caption);
}

QString exportFileName(ExportItem item)
{
    return QString::fromLatin1(exportItemInfo(item).fileName);
}

QString exportHeader(ExportItem item)
{
    QStringList names;
    for (const ExportColumn &column : columnsOf(item))
        names.append(QString::fromLatin1(column.header));
    return names.join(QLatin1Char(';'));
}

QByteArray exportContent(ExportItem item, const QList<QByteArray> &records, ExportResult *result)
{
    ExportResult local;
    ExportResult &r = result ? *result : local;
    r = {};
    const std::span<const ExportColumn> columns = columnsOf(item);
    const QString header = exportHeader(item);
    return visitExportItem(item, [&](auto type) {
        return buildContent<typename decltype(type)::type>(columns, header, records, r);
    });
}

namespace
{

// The export file's bytes of the farm's source file of the item.
QByteArray farmExportContent(const FarmFiles &files, ExportItem item, ExportResult *result = nullptr)
{
    const ExportItemInfo info = exportItemInfo(item);
    const int recordSize = visitExportItem(item, [](auto type) { return decltype(type)::type::recordSize; });
    const QList<QByteArray> records = RawRecordFile(files.path(info.source), recordSize).readAll();
    return exportContent(item, records, result);
}

} // namespace

ExportResult exportItem(const FarmFiles &files, ExportItem item, const QString &folder)
{
    ExportResult result;
    const QByteArray content = farmExportContent(files, item, &result);
    saveFileAtomically(QDir(folder).filePath(exportFileName(item)), content);
    return result;
}

int exportItems(const FarmFiles &files, const QList<ExportItem> &items, const QString &folder,
                Progress *progress)
{
    // A missing or empty target would put the files somewhere the user did not choose.
    if (!items.isEmpty() && (folder.isEmpty() || !QFileInfo(folder).isDir()))
        throw IoError(QStringLiteral("%1: Verzeichnis nicht gefunden").arg(QDir::toNativeSeparators(folder)));
    // Every file is made first, which is the long part and may be cancelled; only then are they
    // written, so a cancel leaves the target folder as it was. A source that cannot be read ends
    // the export after the files before it, as if each had been written when made.
    QList<std::pair<ExportItem, QByteArray>> made;
    const auto writeMade = [&] {
        for (const auto &[item, content] : made)
            saveFileAtomically(QDir(folder).filePath(exportFileName(item)), content);
        return static_cast<int>(made.size());
    };
    QList<ExportItem> chosen;
    for (ExportItem item : allExportItems()) {
        if (items.contains(item))
            chosen.append(item);
    }
    beginStage(progress, QStringLiteral("Die Exportdateien werden erstellt ..."),
               static_cast<int>(chosen.size()));
    for (ExportItem item : chosen) {
        try {
            made.append({item, farmExportContent(files, item)});
        } catch (const IoError &) {
            writeMade();
            throw;
        }
        checkpoint(progress, static_cast<int>(made.size()));
    }
    return writeMade();
}

QString exportNothingChosenMessage()
{
    return QStringLiteral(
        "Keine Daten zum Exportieren ausgewählt.\nBitte haken Sie mindestens einen Eintrag an.");
}

QString exportCountMessage(int count)
{
    return QStringLiteral("Es wurden ") + QString::number(count) + QStringLiteral(" Datei(en) exportiert");
}

ExportResult writeStockExport(const FarmFiles &files)
{
    return exportItem(files, stockExport, files.farmFolder());
}

} // namespace bovalo
