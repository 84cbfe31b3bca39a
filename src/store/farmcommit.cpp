#include "store/farmcommit.h"

#include "common/durable.h"
#include "common/ioerror.h"
#include "store/recordfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace bovalo
{
namespace
{

const QLatin1String journalEnd("ENDE");

QString newPathOf(const QString &path)
{
    return path + QLatin1String(durable::newSuffix);
}

QString relativeTo(const QString &appFolder, const QString &path)
{
    const QString prefix = QDir::cleanPath(appFolder) + QLatin1Char('/');
    const QString clean = QDir::cleanPath(path);
    return clean.startsWith(prefix) ? clean.mid(prefix.size()) : clean;
}

QString absoluteFrom(const QString &appFolder, const QString &entry)
{
    return QDir::isAbsolutePath(entry) ? entry : QDir::cleanPath(appFolder) + QLatin1Char('/') + entry;
}

struct JournalEntry {
    bool removal = false;
    QString path;
};

// The entries of a complete journal; nullopt when it is not one of ours or not complete.
std::optional<QList<JournalEntry>> readJournal(const QString &appFolder, const QString &journal)
{
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(fileErrorMessage(journal, EACCES));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.last() != journalEnd)
        return std::nullopt;
    QList<JournalEntry> entries;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.size() < 3 || line.at(1) != QLatin1Char('\t') ||
            (line.at(0) != QLatin1Char('R') && line.at(0) != QLatin1Char('D')))
            return std::nullopt;
        entries.append({line.at(0) == QLatin1Char('D'), absoluteFrom(appFolder, line.mid(2))});
    }
    return entries;
}

// The renames and removals a journal names. Idempotent: a rename done before is not done again.
void applyEntries(const QList<JournalEntry> &entries)
{
    QSet<QString> folders;
    for (const JournalEntry &entry : entries) {
        if (entry.removal) {
            durable::removeFile(entry.path);
        } else if (QFileInfo::exists(newPathOf(entry.path))) {
            durable::renameFile(newPathOf(entry.path), entry.path);
        }
        folders.insert(QFileInfo(entry.path).absolutePath());
    }
    for (const QString &folder : folders)
        durable::syncFolder(folder);
}

// Folders where a step may leave new files: the data folder, every farm folder, the import folders.
QStringList foldersWithNewFiles(const QString &appFolder)
{
    QStringList folders{appFolder, appFolder + QStringLiteral("/DATEN")};
    for (const QString &base :
         {appFolder + QStringLiteral("/DATEN"), appFolder + QStringLiteral("/Import")}) {
        QDirIterator it(base, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        while (it.hasNext())
            folders << it.next();
    }
    return folders;
}

} // namespace

FarmCommit::FarmCommit(QString appFolder) : m_appFolder(std::move(appFolder)) {}

void FarmCommit::replace(const QString &path, const QByteArray &content)
{
    for (Change &change : m_changes) {
        if (change.path == path) {
            change = {path, false, content};
            return;
        }
    }
    m_changes.append({path, false, content});
}

void FarmCommit::appendRecord(const QString &path, const QByteArray &record, int recordSize)
{
    QByteArray content;
    if (const QByteArray *before = staged(path)) {
        content = *before;
    } else if (QFileInfo::exists(path)) {
        for (const QByteArray &stored : RawRecordFile(path, recordSize).readAll())
            content += stored;
    }
    content += record;
    replace(path, content);
}

void FarmCommit::remove(const QString &path)
{
    for (Change &change : m_changes) {
        if (change.path == path) {
            change = {path, true, {}};
            return;
        }
    }
    m_changes.append({path, true, {}});
}

const QByteArray *FarmCommit::staged(const QString &path) const
{
    for (const Change &change : m_changes) {
        if (change.path == path && !change.removal)
            return &change.content;
    }
    return nullptr;
}

QString commitJournalPath(const QString &appFolder)
{
    return appFolder + QStringLiteral("/DATEN/COMMIT.JNL");
}

void FarmCommit::commit()
{
    if (m_changes.isEmpty())
        return;
    const QString journal = commitJournalPath(m_appFolder);
    QStringList written;
    QList<JournalEntry> entries;
    QString text;
    try {
        QSet<QString> folders;
        for (const Change &change : std::as_const(m_changes)) {
            if (!change.removal) {
                durable::writeNewFile(newPathOf(change.path), change.content, change.path);
                written << newPathOf(change.path);
            }
            folders.insert(QFileInfo(change.path).absolutePath());
            entries.append({change.removal, change.path});
            text += (change.removal ? QStringLiteral("D\t") : QStringLiteral("R\t")) +
                    relativeTo(m_appFolder, change.path) + QLatin1Char('\n');
        }
        for (const QString &folder : folders)
            durable::syncFolder(folder);
        text += journalEnd + QLatin1Char('\n');
        // The journal appears whole or not at all: written beside, then renamed.
        durable::writeNewFile(newPathOf(journal), text.toUtf8(), journal);
        written << newPathOf(journal);
        durable::renameFile(newPathOf(journal), journal);
        // From here on the journal names the new files: whatever fails, the recovery needs them.
        written.clear();
        durable::syncFolder(QFileInfo(journal).absolutePath());
    } catch (...) {
        for (const QString &path : written)
            QFile::remove(path);
        throw;
    }
    // From here on the step counts as done; a failure is completed by the next recovery.
    applyEntries(entries);
    durable::removeFile(journal);
    durable::syncFolder(QFileInfo(journal).absolutePath());
}

bool commitsToRecover(const QString &appFolder)
{
    if (QFileInfo::exists(commitJournalPath(appFolder)))
        return true;
    for (const QString &folder : foldersWithNewFiles(appFolder)) {
        if (!QDir(folder)
                 .entryList({QStringLiteral("*") + QLatin1String(durable::newSuffix)}, QDir::Files)
                 .isEmpty())
            return true;
    }
    return false;
}

bool recoverCommits(const QString &appFolder)
{
    const QString journal = commitJournalPath(appFolder);
    bool recovered = false;
    if (QFileInfo::exists(journal)) {
        if (const std::optional<QList<JournalEntry>> entries = readJournal(appFolder, journal))
            applyEntries(*entries);
        durable::removeFile(journal);
        durable::syncFolder(QFileInfo(journal).absolutePath());
        recovered = true;
    }
    // New files that no journal names belong to a step that never reached its commit point.
    for (const QString &folder : foldersWithNewFiles(appFolder)) {
        const QStringList names =
            QDir(folder).entryList({QStringLiteral("*") + QLatin1String(durable::newSuffix)}, QDir::Files);
        for (const QString &name : names) {
            durable::removeFile(folder + QLatin1Char('/') + name);
            recovered = true;
        }
    }
    return recovered;
}

} // namespace bovalo
