#pragma once

#include "store/appstate.h"
#include "store/recordtypes.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The check of a farm's files before anything is shown of them or written to them: files that end
// inside a record, files and folders that cannot be read, records holding values that none of the
// program's writers and readers produce, and missing reference lists. It only reads; the window
// and bovalo-tool tell the user what it found, and a partial record at the end of a farm file can
// be cut off (after a backup copy) with the user's consent.
namespace bovalo
{

// One thing wrong with one file or folder.
struct Finding {
    enum class Kind {
        PartialRecord, // the file ends inside a record, as when a program crashed while appending
        Unreadable,    // the file or folder cannot be read (a plain file where a folder belongs, ...)
        BadValue,      // a record holds a value outside its field's range
        Missing,       // a reference list is not in the program folder
    };

    Kind kind = Kind::BadValue;
    QString path;          // the damaged file or folder
    QString name;          // how the user finds it: the path below the installation ("DATEN/1/GEBURT14.DAT")
    QString what;          // German: what is wrong
    qsizetype record = -1; // a bad value: the number of its record, counted from 0
    bool referenceList = false; // rassen.dat, laender.dat, namen.dat: program files, not farm data
    bool inFarmFolder = false;  // one of the farm folder's record files
    qint64 wholeBytes = 0;      // a partial record: the size up to the end of the last whole record
    qint64 bytesToCut = 0;      // a partial record: the bytes behind the last whole record
    // Of the bad values of one file only the first few are kept with their texts; the last one
    // kept counts the file's others here.
    qsizetype moreValues = 0;

    // Only a partial record at the end of a farm folder's file is cut off: the farm list, the
    // settings and the name list are written whole by this program, so a partial record there is
    // no interrupted append but a damage to be looked at.
    bool repairable() const { return kind == Kind::PartialRecord && inFarmFolder; }
    // "DATEN/1/GEBURT14.DAT, Satz 4: ..." as the messages show it (records counted from 1 there).
    QString text() const;
};

struct FarmCheckResult {
    QList<Finding> findings; // in the order the files were checked

    // The findings with the bad values counted but not kept.
    qsizetype total() const;
    bool isEmpty() const { return findings.isEmpty(); }
    // Nothing wrong with the farm's own files (the reference lists aside): opening the farm may
    // write (the stock export, the import of waiting message files).
    bool farmIsSound() const;
    // No partial record and nothing unreadable among the farm's files: a write would neither cut
    // a partial record off without a backup nor fail half-way through the farm.
    bool farmIsWritable() const;
    // The findings a partial-record cut can repair.
    QList<Finding> repairable() const;
    // The files and folders named, each once, in order.
    QStringList names() const;
    // True when a read failure of this path is explained by a finding: the path itself, or a
    // folder it lies in, is named.
    bool covers(const QString &path) const;
    void append(const FarmCheckResult &other);
};

// The farm scope: the farm list (DATEN/BETRIEBE.DAT), the settings (SETUP.DAT), the current farm's
// folder and its sixteen record files. Call it after the farm's files were bound.
FarmCheckResult checkFarm(const AppState &state);
// The reference lists in the program folder: rassen.dat and laender.dat present and readable,
// namen.dat present when the farm's name mode takes names from it, and its records sound.
FarmCheckResult checkReferenceLists(const AppState &state);
// Both.
FarmCheckResult checkInstallation(const AppState &state);

// One record file of this type: readable, whole records only, every record's values in range.
// name is how the findings name the file.
FarmCheckResult checkRecordFile(const QString &path, const RecordType &type, const QString &name);
// The same for a file's bytes already in memory (an entry of a backup), named name.
FarmCheckResult checkRecordBytes(const QByteArray &bytes, const RecordType &type, const QString &name);

// The German report of a check: an introduction, the first `shown` findings one per line, then
// "und N weitere" when there are more.
QString damageReport(const FarmCheckResult &result, int shown = 6);

// The backup copy of a file before it is cut: "<file>.<yyyymmdd-hhmmss>.BAK" beside it, with
// "-2", "-3", ... added when that name is taken.
QString backupPathFor(const QString &path, const QDateTime &when);
// The moment a backup is named by: today from the clock, the time of day from the system.
QDateTime backupMoment();
// The question before a cut, and the message after it.
QString repairQuestion(const Finding &finding, const QString &backupPath, const QString &appFolder);
QString repairDoneText(const Finding &finding, const QString &backupPath, const QString &appFolder);

// Cuts the partial record the check found off its file. The whole file as it is goes to
// backupPath first; copy and cut are one farm commit, taken under the installation's writer lock
// in the name of who. Throws WriterLockHeld when another program writes, IoError when the file
// changed since the check or a write fails: the files are then as they were, or, when the commit
// had reached its journal, the next start completes the cut.
void cutPartialRecord(const QString &appFolder, const Finding &finding, const QString &backupPath,
                      const QString &who);

// The exit status of bovalo-tool when it found damaged data.
inline constexpr int damagedDataExitCode = 4;

} // namespace bovalo
