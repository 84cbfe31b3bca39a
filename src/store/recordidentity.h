#pragma once

#include "common/ioerror.h"
#include "store/recordfile.h"

#include <QByteArray>

// A record named by what it is rather than by where it was: several programs change a farm at
// once, so a record number read before the writer lock may name another record after it.
namespace bovalo
{

// The bytes a record had when it was read, and the number it had then.
struct RecordIdentity {
    qsizetype number = -1;
    QByteArray bytes;

    bool isNull() const { return bytes.isEmpty(); }
    template <class R> R record() const { return decodeRecord<R>(bytes); }
};

template <class R> RecordIdentity identityOf(const R &record, qsizetype number)
{
    return {number, encodeRecord(record)};
}

// A step found the record it was to change or remove gone or changed; the message says so in German.
class RecordChanged : public IoError
{
public:
    using IoError::IoError;
};

// The number the record has in the file now: the number it had, when it is still there, else the
// first record with the same bytes; -1 when no record of the file is the one named. Throws IoError.
qsizetype findRecord(const RawRecordFile &file, const RecordIdentity &identity);

} // namespace bovalo
