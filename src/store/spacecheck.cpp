/*
 * Estimates the room a step needs, asks the file system what is free and throws before the step
 * starts when that is too little. An unknown amount travels as -1 and lets the step go on. A
 * pretended amount, held in one atomic shared by the whole process, takes precedence over the real
 * one.
 */
#include "store/spacecheck.h"

#include "common/ioerror.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <atomic>

namespace bovalo
{
namespace
{

// Negative means that nothing is pretended; 0 is a real value, a full disk.
std::atomic<qint64> pretended{-1};

qint64 pretendedFree()
{
#ifdef BOVALO_FAULT_SEAM
    // A value set through pretendFree wins over the environment variable. Text that is no number,
    // or a negative one, leaves the real free space in force.
    if (pretended < 0) {
        bool ok = false;
        const qint64 bytes = qEnvironmentVariable("BOVALO_FAULT_FREE_SPACE").toLongLong(&ok);
        return ok && bytes >= 0 ? bytes : qint64(-1);
    }
#endif
    return pretended;
}

} // namespace

qint64 farmFolderSize(const QString &farmFolder)
{
    qint64 bytes = 0;
    // Only files directly in the folder count, not those in subfolders or behind symbolic links.
    for (const QFileInfo &file : QDir(farmFolder).entryInfoList(QDir::Files | QDir::NoSymLinks))
        bytes += file.size();
    return bytes;
}

qint64 spaceNeededFor(const QString &farmFolder, qint64 broughtIn)
{
    // A farm of 3 MiB with nothing brought in needs 2 * 3 + 1 = 7 MiB.
    return 2 * farmFolderSize(farmFolder) + broughtIn + spaceReserve;
}

qint64 freeSpace(const QString &path)
{
    const qint64 pretend = pretendedFree();
    if (pretend >= 0)
        return pretend;
    // A folder a step is about to create is not there yet: its parent's file system counts.
    QFileInfo at(path);
    // Climbs one folder at a time until something exists. The last condition ends the loop when a
    // path is its own parent, which would otherwise repeat forever.
    while (!at.exists() && !at.isRoot() && at.absolutePath() != at.absoluteFilePath())
        at = QFileInfo(at.absolutePath());
    const QStorageInfo storage(at.absoluteFilePath());
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

void ensureFreeSpace(const QString &path, qint64 needed, const QString &what)
{
    const qint64 free = freeSpace(path);
    if (free < 0 || free >= needed)
        return;
    // The message says that nothing was changed, so the check has to run before the step's first
    // write.
    throw IoError(
        QStringLiteral("Für %1 wird etwa %2 freier Speicherplatz gebraucht, auf dem Laufwerk von %3 "
                       "sind aber nur %4 frei. Es wurde nichts geändert.\n"
                       "Bitte schaffen Sie dort Platz (nicht mehr benötigte Dateien löschen oder auf "
                       "ein anderes Laufwerk verschieben) und versuchen Sie es dann erneut.")
            .arg(what, spaceText(needed), QDir::toNativeSeparators(path), spaceText(free)));
}

QString spaceText(qint64 bytes)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    constexpr double kilo = 1024.0;
    if (bytes < 1024)
        return QStringLiteral("%1 Byte").arg(bytes);
    if (bytes < 1024 * 1024)
        return german.toString(static_cast<double>(bytes) / kilo, 'f', 1) + QStringLiteral(" KB");
    if (bytes < qint64(1024) * 1024 * 1024)
        return german.toString(static_cast<double>(bytes) / (kilo * kilo), 'f', 1) + QStringLiteral(" MB");
    // Units step by 1024 and carry one decimal with a German comma: 1536 bytes become "1,5 KB".
    return german.toString(static_cast<double>(bytes) / (kilo * kilo * kilo), 'f', 1) + QStringLiteral(" GB");
}

namespace spacefaults
{

void pretendFree(qint64 bytes)
{
    // A negative amount is raised to 0, since storing it would switch the pretence off.
    pretended = bytes < 0 ? 0 : bytes;
}

void reset()
{
    pretended = -1;
}

} // namespace spacefaults

} // namespace bovalo
