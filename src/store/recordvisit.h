#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Reading a record file without holding a copy of it: the records are handed over one after the
// other from a block buffer, so a reader that takes a few fields of each record needs no more
// memory than what it builds. RawRecordFile::readAll reads through the same loop.
namespace bovalo
{

using RecordVisitor = std::function<void(qsizetype number, const char *bytes)>;

// Hands every whole record of the file to visit in file order; the bytes are valid during the
// call only, and a partial last record is not handed over. Throws IoError as
// RawRecordFile::readAll does; records before the failing read may have been visited by then.
void visitRecordFile(const QString &path, int recordSize, const RecordVisitor &visit);
// The same over any device, so tests can make it fail; name goes into the error message.
void visitRecords(QIODevice &device, int recordSize, const QString &name, const RecordVisitor &visit);

} // namespace bovalo
