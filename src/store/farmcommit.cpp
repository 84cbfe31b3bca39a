#include "store/farmcommit.h"

#include "common/durable.h"
#include "common/ioerror.h"
#include "store/farmfiles.h"
#include "store/recordfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>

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

// Folders where a step may leave new files: the data folder, every farm folder, the import folders,
// the backup folders.
QStringList foldersWithNewFiles(const QString &appFolder)
{
    QStringList folders{appFolder, appFolder + QStringLiteral("/DATEN")};
    for (const QString &base : {appFolder + QStringLiteral("/DATEN"), appFolder + QStringLiteral("/Import"),
                                appFolder + QStringLiteral("/DATEN/Sicherung")}) {
        QDirIterator it(base, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        while (it.hasNext())
            folders << it.next();
    }
    return folders;
}

// What an interrupted step left that no journal needs: new files (<name>.NEW) of a step that never
// reached its commit point, a backup's new archive, and the copies of delete-by-copy (GEBURT.TMP in
// a farm folder, BETRIEBE.TMP in DATEN) whose rename did not happen. Called only once no complete
// journal is left, so none of these is the new content of a step that counts as done.
QStringList leftovers(const QString &appFolder)
{
    QStringList found;
    for (const QString &folder : foldersWithNewFiles(appFolder)) {
        const QDir dir(folder);
        for (const QString &name :
             dir.entryList({QStringLiteral("*") + QLatin1String(durable::newSuffix)}, QDir::Files))
            found << dir.filePath(name);
    }
    const QString data = appFolder + QStringLiteral("/DATEN");
    QStringList copies{data + QStringLiteral("/BETRIEBE.TMP")};
    for (const QString &name : QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        name.toInt(&number);
        if (!number)
            continue;
        for (int i = 0; i < farmFileCount; ++i) {
            const QString temp = FarmFiles::tempFileName(static_cast<FarmFile>(i));
            if (!temp.isEmpty())
                copies << data + QLatin1Char('/') + name + QLatin1Char('/') + temp;
        }
    }
    for (const QString &copy : copies) {
        if (QFileInfo(copy).isFile())
            found << copy;
    }
    return found;
}

} // namespace

FarmCommit::FarmCommit(QString appFolder) : m_appFolder(std::move(appFolder)) {}

void FarmCommit::replace(const QString &path, const QByteArray &content, const durable::Access &access)
{
    for (Change &change : m_changes) {
        if (change.path == path) {
            change = {path, false, content, access};
            return;
        }
    }
    m_changes.append({path, false, content, access});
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

void FarmCommit::overwriteRecord(const QString &path, qsizetype number, const QByteArray &record,
                                 int recordSize)
{
    Q_ASSERT(record.size() == recordSize);
    QByteArray content;
    if (const QByteArray *before = staged(path)) {
        content = *before;
    } else {
        QFile file(path);
        errno = 0;
        if (!file.open(QIODevice::ReadOnly))
            throwFileError(path, errno ? errno : (QFileInfo::exists(path) ? EACCES : ENOENT));
        content = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw IoError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    }
    if (number < 0 || (number + 1) * recordSize > content.size())
        throw IoError(QStringLiteral("%1: Schreiben hinter das Dateiende (Satz %2)")
                          .arg(QFileInfo(path).fileName())
                          .arg(number));
    content.replace(number * recordSize, recordSize, record);
    replace(path, content);
}

void FarmCommit::remove(const QString &path)
{
    for (Change &change : m_changes) {
        if (change.path == path) {
            change = {path, true, {}, {}};
            return;
        }
    }
    m_changes.append({path, true, {}, {}});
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
                durable::writeNewFile(newPathOf(change.path), change.content, change.path, change.access);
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
    return QFileInfo::exists(commitJournalPath(appFolder)) || !leftovers(appFolder).isEmpty();
}

bool recoverCommits(const QString &appFolder)
{
    const QString journal = commitJournalPath(appFolder);
    bool recovered = false;
    if (QFileInfo::exists(journal)) {
        // A complete journal is carried out before anything is cleared away: its new files are the
        // step's content. A failure here throws and leaves them for the next try.
        if (const std::optional<QList<JournalEntry>> entries = readJournal(appFolder, journal))
            applyEntries(*entries);
        durable::removeFile(journal);
        durable::syncFolder(QFileInfo(journal).absolutePath());
        recovered = true;
    }
    QSet<QString> folders;
    for (const QString &path : leftovers(appFolder)) {
        durable::removeFile(path);
        folders.insert(QFileInfo(path).absolutePath());
        recovered = true;
    }
    for (const QString &folder : folders)
        durable::syncFolder(folder);
    return recovered;
}

} // namespace bovalo
