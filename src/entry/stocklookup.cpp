#include "entry/stocklookup.h"

#include "common/dates.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "store/farmfiles.h"
#include "store/recordfile.h"

namespace bovalo
{
namespace
{

// A field counts as present when it holds anything but blanks; an unreadable date decides nothing.
QDate presentDate(const QString &field)
{
    if (delspaces(field).isEmpty())
        return {};
    return parseDateText(field.trimmed());
}

bool qualifies(const BestandRecord &record, const QDate &day)
{
    const QDate in = presentDate(record.DAT_EIN);
    if (in.isValid() && record.TIER_EIN != 3 && in > day)
        return false;
    const QDate out = presentDate(record.DAT_AUS);
    if (out.isValid() && out < day)
        return false;
    const QDate born = presentDate(record.GEB_DATR);
    if (born.isValid() && born > day)
        return false;
    return true;
}

} // namespace

bool isFemaleOnFarm(const QList<BestandRecord> &stock, const QString &lom, const QDate &day)
{
    const QString wanted = lomnumeric(lom, "DE", false);
    if (delspaces(wanted).isEmpty())
        return false;
    for (const BestandRecord &stay : stock) {
        if (stay.GESCHL_R == 2 && lomnumeric(stay.LOM, "DE", false) == wanted && isPresentOn(stay, day))
            return true;
    }
    return false;
}

bool imbestand(const QList<BestandRecord> &stock, const QString &lom, const QString &date)
{
    const QString wanted = lomnumeric(lom, "DE", false);
    const bool anyDay = date.trimmed().isEmpty();
    const QDate day = parseDateText(date.trimmed());
    for (const BestandRecord &record : stock) {
        if (lomnumeric(record.LOM, "DE", false) != wanted)
            continue;
        if (anyDay || qualifies(record, day))
            return true;
    }
    return false;
}

bool isPresentOn(const BestandRecord &stay, const QDate &day)
{
    return qualifies(stay, day);
}

bool imbestand(const FarmFiles &files, const QString &lom, const QString &date)
{
    return imbestand(RecordFile<BestandRecord>(files.path(FarmFile::Bestand14)).readAll(), lom, date);
}

} // namespace bovalo
