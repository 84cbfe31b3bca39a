#include "transfer/import.h"

#include "common/cp1252.h"
#include "common/dates.h"
#include "common/ioerror.h"
#include "common/linereader.h"
#include "common/progress.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/birth.h"
#include "entry/movements.h"
#include "platform/paths.h"
#include "store/appstate.h"
#include "store/csvtable.h"
#include "store/farmbackup.h"
#include "store/farmcommit.h"
#include "store/recordfile.h"
#include "store/spacecheck.h"
#include "store/valuetexts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <type_traits>
#include <utility>

namespace bovalo
{
namespace
{

const ImportSource sources[] = {
    {"Weidlon", "Weidlon für Windows"},
    {"Holdi", "HOLDI"},
};

// The record of one row of an import file: each imported field of the kind from the column of its
// name, cut to the field.
template <class R> R recordFromRow(const CsvTable &table, int row)
{
    R record;
    record.status = StatusPending;
    record.MELD_DAT = todayText();
    for (const MessageField &column : messageKindInfo(kindOfRecord<R>).fields) {
        if (!(column.uses & Imported))
            continue;
        const QString value = table.cellByName(QLatin1StringView(column.name), row);
        const Field<R> *f = fieldNamed<R>(column.name);
        Q_ASSERT(f);
        if (column.form == FieldForm::EarTag)
            record.*(f->text) = lomnumeric(value, "DE", true).left(f->size - 1);
        else if (column.form == FieldForm::Code)
            record.*(f->number) = importCode(value, QLatin1StringView(column.allowed));
        else
            record.*(f->text) = value.left(f->size - 1);
    }
    return record;
}

QString lomOf(const ImportRecord &record)
{
    return std::visit([](const auto &r) { return r.LOM; }, record);
}

// An import file's lines as the table reader sees them (empty lines skipped, the first one naming
// the columns), each with its line end as it stands in the file, so a rewrite gives back the lines
// of the rows it keeps byte for byte: the file stays the other program's.
struct RawLines {
    QByteArray header;
    QList<QByteArray> rows;
};

RawLines rawLines(const QByteArray &content)
{
    RawLines lines;
    bool header = true;
    qsizetype at = 0;
    while (at < content.size()) {
        const qsizetype newline = content.indexOf('\n', at);
        const qsizetype next = newline < 0 ? content.size() : newline + 1;
        const QByteArray line = content.mid(at, next - at);
        at = next;
        if (line.trimmed().isEmpty())
            continue;
        if (header)
            lines.header = line;
        else
            lines.rows.append(line);
        header = false;
    }
    return lines;
}

// A file of the rows that stay: the column names, then the lines of the rows, each as it stood.
QByteArray remainingContent(const RawLines &lines, const QList<int> &rows)
{
    // A last line without its line end gets one; a CR it ends with stays part of that end, as the
    // table reader reads it.
    auto ended = [](QByteArray line) {
        if (!line.endsWith('\n'))
            line += line.endsWith('\r') ? "\n" : "\r\n";
        return line;
    };
    QByteArray content = ended(lines.header);
    for (int row : rows)
        content += ended(lines.rows.at(row));
    return content;
}

// The content of an import file, or an empty content and why it is not read: another herd
// program writes a few rows per file, so a file beyond the limits of any farm's file is no message
// file of a farm.
QByteArray readImportFile(const QString &path, QString &refusal)
{
    const LimitedText content = readLimitedFile(path);
    if (content.refused()) {
        const QFileInfo info(path);
        refusal = QStringLiteral("Die Importdatei %1/%2 wird nicht eingelesen: %3.")
                      .arg(QFileInfo(info.absolutePath()).fileName(), info.fileName(), content.refusal);
    }
    return content.bytes;
}

// Why an import file is not read, or an empty text: a symbolic link could make the import read and
// rewrite a file anywhere, so only plain files inside the installation's import folders count.
QString refusalOf(const QString &path, const QString &appFolder)
{
    const QFileInfo info(path);
    const QString name = QFileInfo(info.absolutePath()).fileName() + QLatin1Char('/') + info.fileName();
    if (info.isSymLink())
        return QStringLiteral("Die Importdatei %1 ist eine Verknüpfung und wird nicht eingelesen.").arg(name);
    const QString root = QFileInfo(appFolder).canonicalFilePath();
    const QString real = info.canonicalFilePath();
    if (root.isEmpty() || !real.startsWith(root + QLatin1Char('/')))
        return QStringLiteral(
                   "Die Importdatei %1 liegt außerhalb der Installation und wird nicht eingelesen.")
            .arg(name);
    return {};
}

// The entry dialog's values of an imported message.
BirthInput inputOf(const GeburtRecord &record, const QStringList &breeds)
{
    return birthInputFromRecord(record, -1, breeds);
}
template <class R> MovementInput inputOf(const R &record, const QStringList &)
{
    return movementInput(record, -1);
}

enum class SourceAnswer { NotAsked, Import, DoNotImport };

// Imports one file: its stored rows and its rewrite or removal are committed together. Returns
// false when the user declined the source.
bool importFile(const AppState &state, const ImportSource &source, MessageKind kind, const QString &path,
                const QByteArray &content, SourceAnswer &answer, ImportHandler &handler,
                ImportSummary &summary, bool &backedUp, Progress *progress)
{
    CsvTable table;
    {
        QBuffer buffer;
        buffer.setData(content);
        buffer.open(QIODevice::ReadOnly);
        table.loadTable(buffer, path);
    }
    const RawLines lines = rawLines(content);
    const int farmColumn = table.columnIndex(QStringLiteral("BNR15"));
    if (farmColumn < 0) {
        // Without the farm number no row can be given to a farm: the file stays, and the user hears why.
        const QFileInfo info(path);
        summary.refused.append(
            QStringLiteral("Die Importdatei %1/%2 wird nicht eingelesen: ihr fehlt die Spalte "
                           "BNR15 mit der Betriebsnummer.")
                .arg(QFileInfo(info.absolutePath()).fileName(), info.fileName()));
        return true;
    }

    FarmCommit commit(state.appFolder);
    ImportSummary counts;
    QList<int> remaining; // rows that stay in the file, in file order
    bool tookRows = false;
    const int rows = table.lastRowIndex() + 1;
    beginStage(progress, importProgressText(path), rows);
    for (int row = 0; row < rows; ++row) {
        // The rows of a file are committed together, and earlier files are committed already:
        // the import reports how far it got but cannot be cancelled.
        if (reportDue(row + 1, rows))
            reportDone(progress, row + 1);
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
        // A failure leaves everything as it was: nothing of this file is committed yet.
        message.record = importRecord(kind, table, row);
        const ImportHandler::Outcome outcome = handler.importRow(message, commit);
        tookRows = true;
        switch (outcome) {
        case ImportHandler::Outcome::Stored:
            ++counts.stored;
            break;
        case ImportHandler::Outcome::Dropped:
            ++counts.dropped;
            break;
        case ImportHandler::Outcome::Kept:
            ++counts.kept;
            remaining.append(row);
            break;
        }
    }

    if (!tookRows && !remaining.isEmpty())
        return true; // only rows of other farms: the file stays as it was
    if (remaining.isEmpty())
        commit.remove(path);
    else
        commit.replace(path, remainingContent(lines, remaining));
    // The farm as it was before the import is saved once, before the first file changes it.
    if (!std::exchange(backedUp, true)) {
        const QString farmFolder = state.files.farmFolder();
        ensureFreeSpace(farmFolder, spaceNeededFor(farmFolder), QStringLiteral("den Import"));
        backupFarm(state.appFolder, state.folderId, BackupCause::Import);
    }
    commit.commit();
    handler.committed();
    summary.stored += counts.stored;
    summary.dropped += counts.dropped;
    summary.kept += counts.kept;
    return true;
}

} // namespace

QString importFileName(MessageKind kind)
{
    return QString::fromLatin1(messageKindInfo(kind).importFile);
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

QByteArray remainingImportContent(const QByteArray &content, const QList<int> &rows)
{
    return remainingContent(rawLines(content), rows);
}

ImportRecord importRecord(MessageKind kind, const CsvTable &table, int row)
{
    return visitImportKind(kind, [&](auto type) -> ImportRecord {
        using R = typename decltype(type)::type;
        return recordFromRow<R>(table, row);
    });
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

QString importProgressText(const QString &path)
{
    const QFileInfo file(path);
    return QStringLiteral("Die Meldungen aus %1 werden übernommen ...")
        .arg(QDir::toNativeSeparators(file.dir().dirName() + QLatin1Char('/') + file.fileName()));
}

ImportSummary importMessageFiles(const AppState &state, ImportHandler &handler, Progress *progress)
{
    // An import that broke off in its commit is completed before its files are read again.
    recoverCommits(state.appFolder);
    ImportSummary summary;
    bool backedUp = false;
    for (const ImportSource &source : importSources()) {
        SourceAnswer answer = SourceAnswer::NotAsked;
        const QString folder = platform::findPathIgnoringCase(
            state.appFolder, QStringLiteral("Import/") + QLatin1StringView(source.folder));
        if (QDir(folder).entryList({QStringLiteral("*.in")}, QDir::Files).isEmpty())
            continue;
        for (const MessageKind kind : messageKinds) {
            if (!messageKindInfo(kind).importFile || !farmReports(kind, state.farmKind))
                continue;
            const QString path = platform::findPathIgnoringCase(folder, importFileName(kind));
            if (!QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
                continue;
            if (const QString refusal = refusalOf(path, state.appFolder); !refusal.isEmpty()) {
                summary.refused.append(refusal);
                continue;
            }
            QString refusal;
            const QByteArray content = readImportFile(path, refusal);
            if (!refusal.isEmpty()) {
                summary.refused.append(refusal);
                continue;
            }
            if (!importFile(state, source, kind, path, content, answer, handler, summary, backedUp, progress))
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
    return std::visit(
        [&](const auto &record) -> CheckFailure {
            if constexpr (std::is_same_v<std::decay_t<decltype(record)>, GeburtRecord>) {
                const BirthInput input = inputOf(record, m_state.breeds);
                if (!input.date.isValid())
                    return noDate(birthDateMissingText());
                return geburtpruefen(input, entryData, ask);
            } else {
                const MovementInput input = inputOf(record, m_state.breeds);
                if (!input.date.isValid())
                    return noDate(movementDateMissingText(input.kind));
                return movementCheck(input, entryData, ask);
            }
        },
        row.record);
}

void EntryImport::store(const ImportRow &row, FarmCommit &commit)
{
    std::visit([&](const auto &record) { storeInput(inputOf(record, m_state.breeds), commit); }, row.record);
}

void EntryImport::storeInput(const BirthInput &input, FarmCommit &commit)
{
    EntryData &entryData = data();
    const GeburtRecord record = birthRecord(input, m_state.breeds, m_state.nameMode);
    commit.append(m_state.files.path(FarmFile::Geburt14), record);
    entryData.births.append(record);
    m_storedSinceIndex.insert(registerForm(input.lom));
}

void EntryImport::storeInput(const MovementInput &input, FarmCommit &commit)
{
    EntryData &entryData = data();
    visitMovementKind(input.kind, [&](auto type) {
        using R = typename decltype(type)::type;
        const R record = movementRecord(input, R{});
        commit.append(m_state.files.path(messageKindInfo(input.kind).openFile), record);
        entryData.messages<R>().append(record);
    });
    m_storedSinceIndex.insert(registerForm(input.lom));
}

UnattendedImport::Outcome UnattendedImport::importRow(const ImportRow &row, FarmCommit &commit)
{
    // Nobody is there to correct a row: every message ends the check as OK would.
    const CheckFailure failure =
        m_entry.check(row, [](const EntryMessage &) { return Prompter::Button::Ok; });
    if (failure) {
        m_uncommitted.append(
            QStringLiteral("left: %1, %2: %3")
                .arg(row.where(), row.lomDisplay(), QString(failure->text).replace(u'\n', u' ')));
        return Outcome::Kept;
    }
    m_entry.store(row, commit);
    m_uncommitted.append(QStringLiteral("stored: %1, %2").arg(row.where(), row.lomDisplay()));
    return Outcome::Stored;
}

void UnattendedImport::committed()
{
    m_lines += m_uncommitted;
    m_uncommitted.clear();
}

} // namespace bovalo
