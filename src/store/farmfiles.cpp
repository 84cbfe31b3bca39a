#include "store/farmfiles.h"

#include "common/durable.h"
#include "common/ioerror.h"
#include "store/farmrecords.h"
#include "store/recordfile.h"
#include "store/writerlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace bovalo
{
namespace
{

const char *const fileNames[farmFileCount] = {
    "GEBURT14.DAT", "ZUGANG14.DAT", "ABGANG14.DAT", "TOD14.DAT",        "SCHLACHTUN14.DAT", "BESTAND14.DAT",
    "NBS14.DAT",    "VBS14.DAT",    "ENDE14.DAT",   "LOMSERIE14.DAT",   "GRUPPEN14.DAT",    "GEBURT15.DAT",
    "ZUGANG15.DAT", "ABGANG15.DAT", "TOD15.DAT",    "SCHLACHTUN15.DAT",
};

// The files records are removed from by copying; their copy is named like the file, "14.DAT"
// replaced by ".TMP".
constexpr FarmFile removedByCopy[] = {FarmFile::Geburt14, FarmFile::Zugang14,      FarmFile::Abgang14,
                                      FarmFile::Tod14,    FarmFile::Schlachtung14, FarmFile::Gruppen14};

} // namespace

FarmFiles::FarmFiles(QString appFolder, QString batchDir, int folderId)
    : m_appFolder(std::move(appFolder)), m_batchDir(std::move(batchDir)), m_folderId(folderId)
{
}

QString FarmFiles::fileName(FarmFile file)
{
    return QString::fromLatin1(fileNames[static_cast<int>(file)]);
}

QString FarmFiles::dataFolder() const
{
    return m_appFolder + QStringLiteral("/DATEN");
}

QString FarmFiles::farmFolder() const
{
    return dataFolder() + QLatin1Char('/') + QString::number(m_folderId);
}

QString FarmFiles::path(FarmFile file) const
{
    return farmFolder() + QLatin1Char('/') + fileName(file);
}

QString FarmFiles::tempFileName(FarmFile file)
{
    if (std::find(std::begin(removedByCopy), std::end(removedByCopy), file) == std::end(removedByCopy))
        return {};
    QString name = fileName(file);
    name.replace(QLatin1String("14.DAT"), QLatin1String(".TMP"));
    return name;
}

QString FarmFiles::tempPath(FarmFile file) const
{
    const QString name = tempFileName(file);
    return name.isEmpty() ? QString() : farmFolder() + QLatin1Char('/') + name;
}

QString FarmFiles::farmListPath() const
{
    return dataFolder() + QStringLiteral("/BETRIEBE.DAT");
}

QString FarmFiles::farmListTempPath() const
{
    return dataFolder() + QStringLiteral("/BETRIEBE.TMP");
}

QString FarmFiles::setupPath() const
{
    return m_appFolder + QStringLiteral("/SETUP.DAT");
}

QString FarmFiles::importFolder() const
{
    return m_appFolder + QStringLiteral("/Import");
}

QString FarmFiles::adisFolder() const
{
    return m_appFolder + QStringLiteral("/ADIS");
}

QString FarmFiles::batchIniPath() const
{
    return m_batchDir + QStringLiteral("/HitBatch.ini");
}

void ensureFolder(const QString &path)
{
    if (QFileInfo(path).isDir() || !QDir().mkpath(path))
        return;
    // The new folder's name reaches the disk with the folder that holds it.
    try {
        durable::syncFolder(QFileInfo(path).absolutePath());
    } catch (const IoError &) {
    }
}

void ensureFile(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    try {
        durable::createEmptyFile(path);
    } catch (const IoError &) {
        // Told when the file is opened for its first read or write.
    }
}

FarmFiles openFarmFiles(const QString &appFolder, const QString &batchDir, int folderId)
{
    FarmFiles files(appFolder, batchDir, folderId);
    // A farm whose files are all there is opened without a write and without the lock; what is
    // missing is created by the writer only, so no commit of another program is raced.
    bool complete = QFileInfo(files.farmFolder()).isDir() && QFileInfo(files.importFolder()).isDir() &&
                    QFileInfo(files.adisFolder()).isDir() && QFileInfo::exists(files.setupPath());
    for (int i = 0; complete && i < farmFileCount; ++i)
        complete = QFileInfo::exists(files.path(static_cast<FarmFile>(i)));
    if (complete)
        return files;
    std::optional<WriterLock> lock;
    try {
        lock.emplace(appFolder, QStringLiteral("Bovalo"));
    } catch (const IoError &) {
        return files; // another writer is at work: the files stay as they are for now
    }
    ensureFolder(files.farmFolder());
    ensureFolder(files.importFolder());
    ensureFolder(files.adisFolder());
    for (int i = 0; i < farmFileCount; ++i)
        ensureFile(files.path(static_cast<FarmFile>(i)));
    if (!QFileInfo::exists(files.setupPath())) {
        // Written whole through a temporary file, so a half-written settings file never exists.
        // Like the other files, a failure here is silent and shows when the settings are read.
        try {
            RecordFile<SetupRecord>(files.setupPath()).rebuild({SetupRecord::defaults()});
        } catch (const IoError &) {
        }
    }
    return files;
}

} // namespace bovalo
