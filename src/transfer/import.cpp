#include "transfer/import.h"

#include "common/cp1252.h"
#include "common/dates.h"
#include "common/ioerror.h"
#include "common/savefile.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/birth.h"
#include "entry/movements.h"
#include "platform/paths.h"
#include "store/appstate.h"
#include "store/csvtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace bovalo
{
namespace
{

const ImportSource sources[] = {
    {"Weidlon", "Weidlon für Windows"},
    {"Holdi", "HOLDI"},
};

const char *const fileNames[importKindCount] = {"Geburt.in", "Abgang.in", "Zugang.in", "Tod.in"};

// How a column of an import file becomes a field of the record.
enum class ColumnKind {
    EarTag, // lomnumeric(value, "DE", true)
    Text,   // as read, cut to the field
    Code,   // importCode with the allowed characters
};

struct ImportColumn {
    const char *name; // column name and record field
    ColumnKind kind;
    const char *allowed = nullptr;
};

const ImportColumn birthColumns[] = {
    {"LOM", ColumnKind::EarTag},
    {"LOM_MUT", ColumnKind::EarTag},
    {"GEB_DATR", ColumnKind::Text},
    {"RASSE", ColumnKind::Text},
    {"TIERNAME", ColumnKind::Text},
    {"TIERNAMENR", ColumnKind::Text},
    {"MEHRLING", ColumnKind::Code, "01"},
    {"GESCHL_R", ColumnKind::Code, "012"},
    {"GEB_VERL", ColumnKind::Code, "01234"},
    {"VERBLEIB", ColumnKind::Code, "0123456789"},
    {"ET_KALB", ColumnKind::Code, "01"},
};
const ImportColumn departureColumns[] = {{"LOM", ColumnKind::EarTag}, {"ABGA_DAT", ColumnKind::Text}};
const ImportColumn arrivalColumns[] = {{"LOM", ColumnKind::EarTag}, {"ZUGA_DAT", ColumnKind::Text}};
const ImportColumn deathColumns[] = {
    {"LOM", ColumnKind::EarTag}, {"TOD_DAT", ColumnKind::Text}, {"TOD_ART", ColumnKind::Code, "012"}};

template <class R> R recordFromRow(std::span<const ImportColumn> columns, const CsvTable &table, int row)
{
    R record;
    record.status = StatusPending;
    record.MELD_DAT = todayText();
    for (const ImportColumn &column : columns) {
        const QString value = table.cellByName(QLatin1StringView(column.name), row);
        for (const Field<R> &f : R::fields()) {
            if (qstrcmp(f.name, column.name) != 0)
                continue;
            switch (column.kind) {
            case ColumnKind::EarTag:
                record.*(f.text) = lomnumeric(value, "DE", true).left(f.size - 1);
                break;
            case ColumnKind::Text:
                record.*(f.text) = value.left(f.size - 1);
                break;
            case ColumnKind::Code:
                record.*(f.number) = importCode(value, QLatin1StringView(column.allowed));
                break;
            }
        }
    }
    return record;
}

QString lomOf(const ImportRecord &record)
{
    return std::visit([](const auto &r) { return r.LOM; }, record);
}

// A file of the rows that stay: the column names, then the rows, every value followed by ";".
QByteArray remainingContent(const CsvTable &table, const QList<int> &rows)
{
    QString text;
    for (int col = 0; col < table.columnCount(); ++col)
        text += table.columnName(col) + QLatin1Char(';');
    text += QLatin1String("\r\n");
    for (int row : rows) {
        for (int col = 0; col < table.columnCount(); ++col)
            text += table.cell(col, row) + QLatin1Char(';');
        text += QLatin1String("\r\n");
    }
    return cp1252::encode(text);
}

void removeFile(const QString &path)
{
    QFile file(path);
    if (!file.remove())
        throw IoError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
}

enum class SourceAnswer { NotAsked, Import, DoNotImport };

// Imports one file. Returns false when the user declined the source.
bool importFile(const AppState &state, const ImportSource &source, ImportKind kind, const QString &path,
                SourceAnswer &answer, ImportHandler &handler, ImportSummary &summary)
{
    CsvTable table;
    table.loadTable(path);
    const int farmColumn = table.columnIndex(QStringLiteral("BNR15"));

    QList<int> remaining; // rows that stay in the file, in file order
    bool tookRows = false;
    for (int row = 0; row <= table.lastRowIndex(); ++row) {
        if (!importRowBelongsTo(table.cell(farmColumn, row), state.farmNumber)) {
            remaining.append(row);
            continue;
        }
        if (answer == SourceAnswer::NotAsked)
            answer = handler.confirmSource(QString::fromUtf8(source.name)) ? SourceAnswer::Import
                                                                           : SourceAnswer::DoNotImport;
        if (answer == SourceAnswer::DoNotImport)
            return false;

        ImportRow message;
        message.sourceName = QString::fromUtf8(source.name);
        message.filePath = path;
        message.row = row;
        message.kind = kind;
        ImportHandler::Outcome outcome;
        try {
            message.record = importRecord(kind, table, row);
            outcome = handler.importRow(message);
        } catch (const IoError &) {
            // Every row not yet stored stays in the file; the first failure is the one reported.
            for (int rest = row; rest <= table.lastRowIndex(); ++rest)
                remaining.append(rest);
            std::sort(remaining.begin(), remaining.end());
            try {
                if (tookRows)
                    saveFileAtomically(path, remainingContent(table, remaining));
            } catch (const IoError &) {
            }
            throw;
        }
        tookRows = true;
        switch (outcome) {
        case ImportHandler::Outcome::Stored:
            ++summary.stored;
            break;
        case ImportHandler::Outcome::Dropped:
            ++summary.dropped;
            break;
        case ImportHandler::Outcome::Kept:
            ++summary.kept;
            remaining.append(row);
            break;
        }
    }

    if (!tookRows && !remaining.isEmpty())
        return true; // only rows of other farms: the file stays as it was
    if (remaining.isEmpty())
        removeFile(path);
    else
        saveFileAtomically(path, remainingContent(table, remaining));
    return true;
}

} // namespace

QString importFileName(ImportKind kind)
{
    return QString::fromLatin1(fileNames[static_cast<int>(kind)]);
}

std::span<const ImportSource> importSources()
{
    return sources;
}

QString importQuestion(const QString &sourceName)
{
    return QStringLiteral("Für diesen Betrieb liegen Meldungen aus ") + sourceName +
           QStringLiteral(" vor.\nSollen diese nun importiert werden ?");
}

int importCode(const QString &value, const QString &allowed)
{
    const QString compact = delspaces(value);
    if (compact.isEmpty() || !allowed.contains(compact))
        return 0;
    // "12" is a run of "012" too, but no code of the field.
    const int code = compact.toInt();
    return code <= allowed.right(1).toInt() ? code : 0;
}

bool importRowBelongsTo(const QString &bnr15, const QString &farmNumber)
{
    QString number = delspaces(bnr15);
    if (!number.startsWith(QLatin1String("276")))
        number.prepend(QLatin1String("276"));
    return number == QLatin1String("276") + delspaces(farmNumber);
}

ImportRecord importRecord(ImportKind kind, const CsvTable &table, int row)
{
    switch (kind) {
    case ImportKind::Births:
        return recordFromRow<GeburtRecord>(birthColumns, table, row);
    case ImportKind::Departures:
        return recordFromRow<AbgangRecord>(departureColumns, table, row);
    case ImportKind::Arrivals:
        return recordFromRow<ZugangRecord>(arrivalColumns, table, row);
    case ImportKind::Deaths:
        return recordFromRow<TodRecord>(deathColumns, table, row);
    }
    return {};
}

QString ImportRow::lomDisplay() const
{
    return lomdisplay(lomOf(record), "DE", true);
}

QString ImportRow::where() const
{
    const QFileInfo file(filePath);
    return file.dir().dirName() + QLatin1Char('/') + file.fileName() + QStringLiteral(", row ") +
           QString::number(row + 1);
}

ImportSummary importMessageFiles(const AppState &state, ImportHandler &handler)
{
    ImportSummary summary;
    for (const ImportSource &source : importSources()) {
        SourceAnswer answer = SourceAnswer::NotAsked;
        const QString folder = platform::findPathIgnoringCase(
            state.appFolder, QStringLiteral("Import/") + QLatin1StringView(source.folder));
        if (QDir(folder).entryList({QStringLiteral("*.in")}, QDir::Files).isEmpty())
            continue;
        for (int k = 0; k < importKindCount; ++k) {
            const auto kind = static_cast<ImportKind>(k);
            if (kind == ImportKind::Births && state.farmKind == 2)
                continue; // a slaughterhouse reports no births
            const QString path = platform::findPathIgnoringCase(folder, importFileName(kind));
            if (!QFileInfo(path).isFile())
                continue;
            if (!importFile(state, source, kind, path, answer, handler, summary))
                continue; // declined: this file and the source's other files stay
        }
    }
    return summary;
}

// ---- the entry logic

EntryData &EntryImport::data()
{
    if (!m_data) {
        m_data = EntryData::load(m_state.files);
        m_storedSinceIndex.clear();
    }
    return *m_data;
}

CheckFailure EntryImport::check(const ImportRow &row, const EntryAsk &ask)
{
    EntryData &entryData = data();
    // A message stored earlier in this import for the same animal counts in the checks.
    if (m_storedSinceIndex.contains(registerForm(lomOf(row.record)))) {
        entryData.index();
        m_storedSinceIndex.clear();
    }
    auto noDate = [](const QString &text) {
        return EntryMessage{text, Prompter::Kind::Error, Prompter::Buttons::Ok, 0, EntryControl::Date};
    };
    if (const auto *birth = std::get_if<GeburtRecord>(&row.record)) {
        const BirthInput input = birthInputFromRecord(*birth, -1, m_state.breeds);
        if (!input.date.isValid())
            return noDate(birthDateMissingText());
        return geburtpruefen(input, entryData, ask);
    }
    MovementInput input;
    if (const auto *departure = std::get_if<AbgangRecord>(&row.record))
        input = movementInput(*departure, -1);
    else if (const auto *arrival = std::get_if<ZugangRecord>(&row.record))
        input = movementInput(*arrival, -1);
    else
        input = movementInput(std::get<TodRecord>(row.record), -1);
    if (!input.date.isValid())
        return noDate(movementDateMissingText(input.kind));
    return movementCheck(input, entryData, ask);
}

void EntryImport::store(const ImportRow &row)
{
    EntryData &entryData = data();
    if (const auto *birth = std::get_if<GeburtRecord>(&row.record)) {
        const BirthInput input = birthInputFromRecord(*birth, -1, m_state.breeds);
        geburtspeichern(m_state.files, input, m_state.breeds, m_state.nameMode, -1);
        entryData.births.append(birthRecord(input, m_state.breeds, m_state.nameMode));
        m_storedSinceIndex.insert(registerForm(input.lom));
        return;
    }
    MovementInput input;
    if (const auto *departure = std::get_if<AbgangRecord>(&row.record))
        input = movementInput(*departure, -1);
    else if (const auto *arrival = std::get_if<ZugangRecord>(&row.record))
        input = movementInput(*arrival, -1);
    else
        input = movementInput(std::get<TodRecord>(row.record), -1);
    movementSave(m_state.files, input, -1);
    switch (input.kind) {
    case MovementKind::Arrival:
        entryData.arrivals.append(arrivalRecord(input.lom, input.date));
        break;
    case MovementKind::Departure:
        entryData.departures.append(departureRecord(input.lom, input.date));
        break;
    case MovementKind::Death:
        entryData.deaths.append(deathRecord(input.lom, input.date, input.deathKind));
        break;
    }
    m_storedSinceIndex.insert(registerForm(input.lom));
}

UnattendedImport::Outcome UnattendedImport::importRow(const ImportRow &row)
{
    // Nobody is there to correct a row: every message ends the check as OK would.
    const CheckFailure failure =
        m_entry.check(row, [](const EntryMessage &) { return Prompter::Button::Ok; });
    if (failure) {
        m_lines.append(QStringLiteral("left: %1, %2: %3")
                           .arg(row.where(), row.lomDisplay(), QString(failure->text).replace(u'\n', u' ')));
        return Outcome::Kept;
    }
    m_entry.store(row);
    m_lines.append(QStringLiteral("stored: %1, %2").arg(row.where(), row.lomDisplay()));
    return Outcome::Stored;
}

} // namespace bovalo
