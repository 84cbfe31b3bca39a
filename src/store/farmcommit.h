#pragma once

#include "common/durable.h"
#include "store/recordlayout.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A step that changes several files of an installation (the takeover of a batch run, an import,
// a rebooking) commits them all or none: every new file is written beside its target as
// <name>.NEW and flushed to the disk, then a journal naming the replacements is written and
// flushed, the renames follow, and the journal is removed. Whoever takes the writer lock next
// completes a journal left behind, or removes new files that no journal names, so a crash at any
// point leaves the installation entirely before or entirely after the step.
namespace bovalo
{

class FarmCommit
{
public:
    // appFolder: the installation; the journal lies in its DATEN folder.
    explicit FarmCommit(QString appFolder);

    // The file at path gets this content, with the rights access gives (by default: those it had,
    // or 0666 less the umask for a new file).
    void replace(const QString &path, const QByteArray &content, const durable::Access &access = {});
    // Records appended to a record file: after what is staged for it, else after the file's whole
    // records (a partial record at its end is dropped). Throws IoError when the file cannot be read.
    void appendRecord(const QString &path, const QByteArray &record, int recordSize);
    template <class R> void append(const QString &path, const R &record)
    {
        appendRecord(path, encodeRecord(record), R::recordSize);
    }
    // Record number of a record file gets new bytes, in what is staged for the file, else in the
    // file as it is (a partial record at its end stays). Throws IoError when the file cannot be read
    // or holds no such record. The record is never written in place: the whole file is replaced,
    // so a crash cannot leave half a record.
    void overwriteRecord(const QString &path, qsizetype number, const QByteArray &record, int recordSize);
    template <class R> void overwrite(const QString &path, qsizetype number, const R &record)
    {
        overwriteRecord(path, number, encodeRecord(record), R::recordSize);
    }
    // The file at path goes.
    void remove(const QString &path);
    bool isEmpty() const { return m_changes.isEmpty(); }
    // The new content of path staged so far, when there is one.
    const QByteArray *staged(const QString &path) const;

    // Applies every change. Throws IoError. A failure before the journal is written changes
    // nothing (the new files are removed); a failure after it leaves the journal, and the step is
    // completed by the next recoverCommits.
    void commit();

private:
    struct Change {
        QString path;
        bool removal = false;
        QByteArray content;
        durable::Access access;
    };
    QString m_appFolder;
    QList<Change> m_changes;
};

// The journal of an installation.
QString commitJournalPath(const QString &appFolder);

// Completes a commit whose journal was left behind and removes new files of an unfinished one.
// Call it holding the writer lock, before anything reads the farm's files for a change. Returns
// true when it had something to do. Throws IoError.
bool recoverCommits(const QString &appFolder);
// Whether recoverCommits would have something to do: a journal, or new files of a step. Reads only,
// without the lock, so a reader takes the lock only when there is something to recover.
bool commitsToRecover(const QString &appFolder);

} // namespace bovalo
