/*
 * Finds a record's present number by comparing bytes: the remembered number is tried first, so
 * among identical records the one originally read wins over an earlier twin.
 */
#include "store/recordidentity.h"

#include <QFileInfo>

namespace bovalo
{

qsizetype findRecord(const RawRecordFile &file, const RecordIdentity &identity)
{
    if (identity.isNull() || !QFileInfo::exists(file.path()))
        return -1;
    const QList<QByteArray> records = file.readAll();
    if (identity.number >= 0 && identity.number < records.size() &&
        records.at(identity.number) == identity.bytes)
        return identity.number;
    return records.indexOf(identity.bytes);
}

} // namespace bovalo
