#include "entry/rebooking.h"

#include "common/durable.h"
#include "common/ioerror.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/movements.h"
#include "store/farmbackup.h"
#include "store/farmcommit.h"
#include "store/farmfiles.h"
#include "store/recordfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bovalo
{

QList<TargetFarm> targetFarms(const QList<BetriebRecord> &farms, int currentFolderId)
{
    QList<TargetFarm> targets;
    for (qsizetype i = 0; i < farms.size(); ++i) {
        if (farms[i].folderId == currentFolderId)
            continue;
        // A farm without a number or a name shows what it has.
        QStringList parts{farms[i].BNR15.trimmed(), farms[i].NAME.trimmed()};
        parts.removeAll(QString());
        targets.append({parts.join(QStringLiteral("  ")), int(i)});
    }
    return targets;
}

QString noTargetFarmText()
{
    return QStringLiteral("Kein Zielbetrieb gewählt");
}

namespace
{

// Opens the file for appending and closes it again without writing; the system's message when
// that fails. A missing file is created, as binding the farm's files would.
QString writable(const QString &path)
{
    try {
        durable::createEmptyFile(path);
    } catch (const IoError &error) {
        return error.message();
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return file.errorString();
    return {};
}

QString farmName(const BetriebRecord &farm)
{
    return farm.NAME.trimmed() + QStringLiteral(" (") + farm.BNR15.trimmed() + QLatin1Char(')');
}

// The current farm as the farm list names it; its folder when the list does not hold it.
QString currentFarmName(const FarmFiles &current)
{
    try {
        if (QFileInfo::exists(current.farmListPath())) {
            for (const BetriebRecord &farm : RecordFile<BetriebRecord>(current.farmListPath()).readAll()) {
                if (farm.folderId == current.folderId())
                    return farmName(farm);
            }
        }
    } catch (const IoError &) {
        // The farm is named by its folder below.
    }
    return QStringLiteral("mit dem Ordner ") + QDir::toNativeSeparators(current.farmFolder());
}

} // namespace

QString rebook(const FarmFiles &current, const BetriebRecord &target, const QString &lom, const QDate &date)
{
    const QString animal = lomdisplay(lom, "DE", true);
    const FarmFiles targetFiles(current.appFolder(), QString(), target.folderId);
    const QString departures = current.path(FarmFile::Abgang14);
    const QString arrivals = targetFiles.path(FarmFile::Zugang14);
    const auto failure = [&](const QString &farm, const QString &what, const QString &why) {
        return QStringLiteral("Die Umbuchung des Tieres ") + animal +
               QStringLiteral(" ist fehlgeschlagen: ") + what + QStringLiteral(" im Betrieb ") + farm +
               QStringLiteral(" konnte nicht geschrieben werden (") + why + QStringLiteral(").");
    };
    const QString here = currentFarmName(current);

    if (!QFileInfo(targetFiles.farmFolder()).isDir())
        return failure(farmName(target), QStringLiteral("der Zugang"),
                       QStringLiteral("Ordner ") + QDir::toNativeSeparators(targetFiles.farmFolder()) +
                           QStringLiteral(" fehlt"));
    if (const QString why = writable(arrivals); !why.isEmpty())
        return failure(farmName(target), QStringLiteral("der Zugang"), why);
    if (const QString why = writable(departures); !why.isEmpty())
        return failure(here, QStringLiteral("der Abgang"), why);

    // The departure and the arrival are one commit: the animal never leaves one farm without
    // reaching the other.
    FarmCommit commit(current.appFolder());
    try {
        commit.append(departures, departureRecord(lom, date));
        commit.append(arrivals, arrivalRecord(lom, date));
        commit.commit();
    } catch (const IoError &error) {
        if (error.message().startsWith(FarmFiles::fileName(FarmFile::Abgang14)))
            return failure(here, QStringLiteral("der Abgang"), error.message());
        return failure(farmName(target), QStringLiteral("der Zugang"), error.message());
    }
    return {};
}

QString backupBeforeRebooking(const FarmFiles &current, const BetriebRecord &target)
{
    try {
        backupFarm(current.appFolder(), current.folderId(), BackupCause::Rebooking);
        // A target without its folder is refused by the rebooking itself, naming the farm.
        const FarmFiles targetFiles(current.appFolder(), QString(), target.folderId);
        if (target.folderId != current.folderId() && QFileInfo(targetFiles.farmFolder()).isDir())
            backupFarm(current.appFolder(), target.folderId, BackupCause::Rebooking);
    } catch (const IoError &error) {
        return QStringLiteral("Vor der Umbuchung konnte der Betrieb nicht gesichert werden; es wurde nichts "
                              "umgebucht (") +
               error.message() + QStringLiteral(").");
    }
    return {};
}

} // namespace bovalo
