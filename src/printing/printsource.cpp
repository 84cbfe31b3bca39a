/*
 * Looks up what a printout needs from the AppState passed in and keeps nothing between calls.
 * Absent farm or setup data gives a default, while a text that is no date throws.
 */
#include "printing/printsource.h"

#include "admin/farms.h"
#include "common/dates.h"
#include "common/text.h"
#include "store/recordfile.h"

#include <QFileInfo>

namespace bovalo
{

QDate convertDate(const QString &text)
{
    const QDate date = dateOfText(text.trimmed());
    if (!date.isValid())
        throw ConversionError(QStringLiteral("'%1' ist kein gültiges Datum.").arg(text.trimmed()));
    return date;
}

bool isBlank(const QString &text)
{
    return delspaces(text).isEmpty();
}

BetriebRecord currentFarmRecord(const AppState &state)
{
    const QList<BetriebRecord> farms = readFarms(state.dataFolder());
    for (const BetriebRecord &farm : farms) {
        if (farm.folderId == state.folderId)
            return farm;
    }
    // No entry has the state's folder id, so the record is made up from the state's number and
    // folder id.
    BetriebRecord farm;
    farm.BNR15 = state.farmNumber;
    farm.folderId = state.folderId;
    return farm;
}

QString farmHeaderText(const BetriebRecord &farm)
{
    return farm.NAME + QStringLiteral(" (") + farm.BNR15 + QLatin1Char(')');
}

bool presentOnlyMode(const AppState &state)
{
    // A missing setup file, like one without records, means that departed animals are not hidden.
    if (!QFileInfo::exists(state.files.setupPath()))
        return false;
    const RecordFile<SetupRecord> setup(state.files.setupPath());
    if (setup.count() < 1)
        return false;
    return setup.read(0).hideDeparted == 1;
}

} // namespace bovalo
