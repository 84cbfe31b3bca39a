#pragma once

#include "entry/birth.h"
#include "entry/entrycheck.h"
#include "entry/movements.h"
#include "store/messagekind.h"
#include "store/movementrecords.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <span>
#include <type_traits>
#include <variant>

// The import of message files that other herd programs leave in the import folders: every row
// of the current farm becomes a new open message after the checks of its entry dialog; rows of
// other farms stay in their files until that farm is loaded.
namespace bovalo
{

struct AppState;
class CsvTable;
class FarmCommit;
class Progress;

// The import reads the message kinds that have an import file, in the order of MessageKind.
// "Geburt.in", "Abgang.in", "Zugang.in", "Tod.in"; empty for a kind without one.
QString importFileName(MessageKind kind);

// Calls f with std::type_identity of the record type of a kind that is imported (GeburtRecord,
// AbgangRecord, ZugangRecord, TodRecord).
template <class F> decltype(auto) visitImportKind(MessageKind kind, F &&f)
{
    return visitMessageKind(kind, [&](auto type) {
        using R = typename decltype(type)::type;
        // Slaughters have no import file; the type only makes the call compile.
        return f(
            std::type_identity<std::conditional_t<std::is_same_v<R, SchlachtungRecord>, GeburtRecord, R>>{});
    });
}

// The programs that deliver files, in the order they are looked at.
struct ImportSource {
    const char *folder; // below <application folder>/Import, found without regard to case
    const char *name;   // the name the question uses (UTF-8)
};
std::span<const ImportSource> importSources();
// The one question per source and load.
QString importQuestion(const QString &sourceName);

// A coded column: blanks removed, the value counts when it is a run of consecutive characters of
// allowed and lies within the codes allowed lists; anything else is 0.
int importCode(const QString &value, const QString &allowed);
// The farm test: the row's BNR15 without blanks, with "276" put in front when it does not start
// with it, equals "276" + the farm number without blanks.
bool importRowBelongsTo(const QString &bnr15, const QString &farmNumber);

// What stays of an import file's content when only these data rows (from 0, in file order) stay:
// the line of the column names, then the line of each row, each byte for byte as it stood (a last
// line without its line end gets CR LF).
QByteArray remainingImportContent(const QByteArray &content, const QList<int> &rows);

using ImportRecord = std::variant<GeburtRecord, AbgangRecord, ZugangRecord, TodRecord>;
// The new open message of one data row: status 0, today as MELD_DAT, ear tags in their register
// form (kept as written when they are none), dates and texts as read and cut to their field.
ImportRecord importRecord(MessageKind kind, const CsvTable &table, int row);

// One row of the current farm.
struct ImportRow {
    QString sourceName; // "Weidlon für Windows", "HOLDI"
    QString filePath;
    int row = 0; // data row, from 0
    MessageKind kind = MessageKind::Birth;
    ImportRecord record;

    // The animal's ear tag in display form (the calf's for a birth).
    QString lomDisplay() const;
    // "<source folder>/<file>, row <n>" for reports.
    QString where() const;
};

// What becomes of the rows of the current farm: the window asks and shows the entry dialogs, the
// command-line tool answers itself.
class ImportHandler
{
public:
    enum class Outcome {
        Stored,  // stored as a new open message
        Dropped, // left out for good (the user cancelled its dialog)
        Kept,    // stays in its file for a later import
    };
    virtual ~ImportHandler() = default;
    // Asked once per source and load, at its first row of the current farm; true imports.
    virtual bool confirmSource(const QString &sourceName) = 0;
    // A row that is stored goes into commit (FarmCommit::append), which the import commits together
    // with the rewritten import file.
    virtual Outcome importRow(const ImportRow &row, FarmCommit &commit) = 0;
    // The rows handed over since the last call are stored now, and gone from their file. Rows whose
    // commit failed are never reported: they stay in their file for the next import.
    virtual void committed() {}
};

struct ImportSummary {
    int stored = 0;
    int dropped = 0;
    int kept = 0;
    // Import files that were not taken because they are symbolic links, lie outside the
    // installation, are beyond the limits of any farm's file or have no BNR15 column, one German
    // message each.
    QStringList refused;
};

// Runs the import of both sources for the state's current farm; the caller holds the writer lock.
// A commit left unfinished is completed first. A file is read once; its stored rows and its rewrite
// are committed together: after its last row it is deleted, or, while it still holds rows of other
// farms or kept rows, replaced by a file of those rows (the header line and their lines as they
// stood). A file without a BNR15 column is not read (refused names it). A file without a row of the current
// farm, and every file of a source the user declined, stay as they are; a file that is a symbolic link, lies
// outside the installation or is beyond the limits of any farm's file (common/linereader.h) is never taken or
// rewritten. Throws IoError; the file whose import failed, and the open files, stay as they were before that
// file. Each file's rows are reported to progress as they are handled; there is no cancel.
ImportSummary importMessageFiles(const AppState &state, ImportHandler &handler, Progress *progress = nullptr);
// The progress dialog's text while the rows of an import file are handled ("Weidlon/Zugang.in").
QString importProgressText(const QString &path);

// Checks and stores the rows of one import through the entry logic. The files the checks read are
// read once per import and kept up to date with the messages stored since.
class EntryImport
{
public:
    explicit EntryImport(const AppState &state) : m_state(state) {}

    // The check of the row's entry dialog, its messages answered by ask; empty when the row may be
    // stored. A row without a valid date fails with the dialog's load message, unasked.
    CheckFailure check(const ImportRow &row, const EntryAsk &ask);
    // Stores the row as a new open message of its kind into commit. Throws IoError.
    void store(const ImportRow &row, FarmCommit &commit);
    // Stores what an entry dialog holds as a new open message into commit. Throws IoError.
    void storeInput(const BirthInput &input, FarmCommit &commit);
    void storeInput(const MovementInput &input, FarmCommit &commit);

private:
    EntryData &data();

    const AppState &m_state;
    std::optional<EntryData> m_data;
    QSet<QString> m_storedSinceIndex; // register forms stored since the indexes were built
};

// The import without a user (the command-line tool): every source is imported; a row that any
// check stops (an error, or a question the dialog would let the user ignore) stays in its file.
// Reports one line per row stored or left.
class UnattendedImport : public ImportHandler
{
public:
    explicit UnattendedImport(const AppState &state) : m_entry(state) {}

    bool confirmSource(const QString &) override { return true; }
    Outcome importRow(const ImportRow &row, FarmCommit &commit) override;
    void committed() override;

    const QStringList &lines() const { return m_lines; }

private:
    EntryImport m_entry;
    QStringList m_lines;
    QStringList m_uncommitted; // lines of the rows of the file being imported
};

} // namespace bovalo
