#include "app/installation.h"

#include "app/startup.h"
#include "common/durable.h"
#include "common/ioerror.h"
#include "common/text.h"
#include "exchange/takeover.h"
#include "platform/paths.h"
#include "store/recordfile.h"
#include "store/referencelists.h"

#include <QDir>
#include <QFileInfo>

namespace bovalo
{

AppState openInstallation(const QString &folder, const QString &farmNumber)
{
    AppState state;
    state.appFolder = QDir::cleanPath(QDir(folder).absolutePath());
    state.programFolder = state.appFolder + QLatin1Char('/');
    state.batchDir = platform::findPathIgnoringCase(state.appFolder, QStringLiteral("CLIENT/HITBATCH"));

    const QString farmList = state.farmListPath();
    if (!QFileInfo::exists(farmList))
        throw IoError(
            QStringLiteral("%1: no installation here (DATEN/BETRIEBE.DAT is missing)").arg(state.appFolder));
    // The farm list holds PINs: found readable by others, it is closed at once (its content stays
    // as it is).
    durable::restrictToOwner(farmList);
    // A step that a crash interrupted is completed before anything reads the farm.
    recoverWhenIdle(state.appFolder, state.batchDir, QStringLiteral("bovalo-tool"));
    const QString breedPath = platform::findPathIgnoringCase(state.appFolder, QStringLiteral("rassen.dat"));
    if (QFileInfo::exists(breedPath))
        state.breeds = BreedList::load(breedPath).entries();

    const QList<BetriebRecord> farms = RecordFile<BetriebRecord>(farmList).readAll();
    int chosen = -1;
    if (farmNumber.isEmpty()) {
        chosen = chooseStartFarm(farms);
    } else {
        const QString wanted = delspaces(farmNumber);
        for (int i = 0; i < farms.size(); ++i) {
            if (delspaces(farms.at(i).BNR15) == wanted && farms.at(i).folderId >= 1) {
                chosen = i;
                break;
            }
        }
        if (chosen < 0)
            throw IoError(QStringLiteral("no farm with the number %1 in %2").arg(farmNumber, farmList));
    }
    if (chosen < 0 || farms.at(chosen).folderId < 1)
        throw IoError(QStringLiteral("%1: no farm is stored").arg(farmList));
    state.takeFarm(farms.at(chosen));
    state.openFarmFiles();
    return state;
}

} // namespace bovalo
