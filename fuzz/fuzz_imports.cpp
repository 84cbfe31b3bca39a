// The import files of both sources (Weidlon, HOLDI): the first byte chooses the kind of file
// (Geburt.in, Abgang.in, Zugang.in, Tod.in), the source and which rows stay in the file; the rest is
// the file. Every row becomes its record as the import builds it, and the rewrite of the rows that
// stay gives back each of their cells byte for byte.

#include "fuzzcheck.h"

#include "common/cp1252.h"
#include "store/csvtable.h"
#include "store/recordlayout.h"
#include "transfer/import.h"

#include <variant>

using namespace bovalo;
using namespace bovalo::fuzz;

namespace
{

const QString farmNumber = QStringLiteral("01 234 567 8901");

CsvTable tableOf(const QByteArray &content)
{
    ByteDevice device(content);
    CsvTable table;
    table.loadTable(device, QStringLiteral("Zugang.in"));
    return table;
}

// Every text of the record fits its field, and the record writes.
template <class R> void checkRecord(const R &record)
{
    FUZZ_CHECK(record.status == StatusPending);
    for (const Field<R> &f : R::fields()) {
        if (f.kind == FieldKind::Text)
            FUZZ_CHECK((record.*(f.text)).size() <= f.size - 1);
    }
    FUZZ_CHECK(encodeRecord(record).size() == R::recordSize);
}

// The kinds other herd programs deliver files for.
const QList<MessageKind> &importedKinds()
{
    static const QList<MessageKind> kinds = [] {
        QList<MessageKind> list;
        for (const MessageKind kind : messageKinds) {
            if (messageKindInfo(kind).importFile)
                list << kind;
        }
        return list;
    }();
    return kinds;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const auto kindCount = static_cast<unsigned>(importedKinds().size());
    const MessageKind kind = importedKinds().at(data[0] % kindCount);
    const ImportSource &source = importSources()[(data[0] / kindCount) % importSources().size()];
    const unsigned keepPattern = data[0] / (kindCount * importSources().size());
    const QByteArray content = bytesOf(data + 1, size - 1);

    const CsvTable table = tableOf(content);
    const int farmColumn = table.columnIndex(QStringLiteral("BNR15"));
    QList<int> kept;
    for (int row = 0; row <= table.lastRowIndex(); ++row) {
        importRowBelongsTo(table.cell(farmColumn, row), farmNumber);
        ImportRow message;
        message.sourceName = QString::fromUtf8(source.name);
        message.filePath = QStringLiteral("/inst/Import/") + QLatin1String(source.folder) + QLatin1Char('/') +
                           importFileName(kind);
        message.row = row;
        message.kind = kind;
        message.record = importRecord(kind, table, row);
        std::visit([](const auto &record) { checkRecord(record); }, message.record);
        message.lomDisplay();
        FUZZ_CHECK(message.where().endsWith(QStringLiteral(", row ") + QString::number(row + 1)));
        if ((keepPattern >> (row % 5)) & 1)
            kept.append(row);
    }

    // The rows that stay come back with every cell of the table's columns as it was.
    const CsvTable rest = tableOf(remainingImportContent(content, kept));
    if (table.lastRowIndex() == -2) {
        FUZZ_CHECK(rest.lastRowIndex() == -2);
        return 0;
    }
    FUZZ_CHECK(rest.columnCount() == table.columnCount());
    for (int column = 0; column < table.columnCount(); ++column)
        FUZZ_CHECK(rest.columnName(column) == table.columnName(column));
    FUZZ_CHECK(rest.lastRowIndex() == kept.size() - 1);
    for (qsizetype k = 0; k < kept.size(); ++k) {
        for (int column = 0; column < table.columnCount(); ++column)
            FUZZ_CHECK(rest.cell(column, static_cast<int>(k)) == table.cell(column, kept.at(k)));
    }
    return 0;
}
