// The record files: the first byte chooses the record type (in the order recordTypes() lists them),
// the rest is read as a file of those records, from a device and from a file. Whatever the bytes,
// every record reads, dumps, and reads back the same after it is written again.

#include "fuzzcheck.h"

#include "common/ioerror.h"
#include "store/farmrecords.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/recordtypes.h"
#include "store/referencelists.h"
#include "store/stockrecords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace bovalo;
using namespace bovalo::fuzz;

namespace
{

// A scratch folder of this process for the readers that take a path; in memory when the machine
// has a memory file system, so the runs do not wait for the disk.
const QString &scratchFile()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/bovalo-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/bovalo-fuzz-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("RECORDS.DAT"));
    return path;
}

template <class R> void checkRecords(const RecordType &type, const QByteArray &bytes)
{
    FUZZ_CHECK(type.recordSize == R::recordSize);

    ByteDevice device(bytes);
    const QList<QByteArray> raw = RawRecordFile::readRecords(device, R::recordSize, QStringLiteral("fuzz"));
    const QList<R> records = decodeRecords<R>(bytes);
    FUZZ_CHECK(raw.size() == bytes.size() / R::recordSize);
    FUZZ_CHECK(records.size() == raw.size());

    for (qsizetype n = 0; n < records.size(); ++n) {
        const R &record = records.at(n);
        FUZZ_CHECK(raw.at(n) == bytes.mid(n * R::recordSize, R::recordSize));
        const QStringList texts = fieldTexts<R>(record);
        FUZZ_CHECK(texts.size() == type.fields.size());
        FUZZ_CHECK(type.decodeTexts(raw.at(n).constData()).size() == type.fields.size());
        // Written and read again, a record is the same; written twice, the bytes are the same.
        const QByteArray written = encodeRecord(record);
        FUZZ_CHECK(written.size() == R::recordSize);
        const R again = decodeRecord<R>(written);
        FUZZ_CHECK(fieldTexts<R>(again) == texts);
        FUZZ_CHECK(encodeRecord(again) == written);
    }

    // The same bytes as a file.
    // A new file each time: rewriting a truncated one makes some file systems flush it on close.
    QFile::remove(scratchFile());
    QFile file(scratchFile());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    file.close();
    const RecordFile<R> recordFile(scratchFile());
    FUZZ_CHECK(recordFile.count() == records.size());
    FUZZ_CHECK(RawRecordFile(scratchFile(), R::recordSize).readAll() == raw);
    if (!records.isEmpty())
        FUZZ_CHECK(fieldTexts<R>(recordFile.read(records.size() - 1)) == fieldTexts<R>(records.last()));
    try {
        recordFile.read(records.size());
        FUZZ_CHECK(!"a record beyond the end was read");
    } catch (const IoError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QList<RecordType> &types = recordTypes();
    const RecordType &type = types.at(data[0] % types.size());
    const QByteArray bytes = bytesOf(data + 1, size - 1);
    const QString &name = type.recordName;
    if (name == QLatin1String("GeburtRecord"))
        checkRecords<GeburtRecord>(type, bytes);
    else if (name == QLatin1String("ZugangRecord"))
        checkRecords<ZugangRecord>(type, bytes);
    else if (name == QLatin1String("AbgangRecord"))
        checkRecords<AbgangRecord>(type, bytes);
    else if (name == QLatin1String("TodRecord"))
        checkRecords<TodRecord>(type, bytes);
    else if (name == QLatin1String("SchlachtungRecord"))
        checkRecords<SchlachtungRecord>(type, bytes);
    else if (name == QLatin1String("BestandRecord"))
        checkRecords<BestandRecord>(type, bytes);
    else if (name == QLatin1String("VorbesitzerRecord"))
        checkRecords<VorbesitzerRecord>(type, bytes);
    else if (name == QLatin1String("NachbesitzerRecord"))
        checkRecords<NachbesitzerRecord>(type, bytes);
    else if (name == QLatin1String("VerbleibRecord"))
        checkRecords<VerbleibRecord>(type, bytes);
    else if (name == QLatin1String("LomSerieRecord"))
        checkRecords<LomSerieRecord>(type, bytes);
    else if (name == QLatin1String("GruppeRecord"))
        checkRecords<GruppeRecord>(type, bytes);
    else if (name == QLatin1String("BetriebRecord"))
        checkRecords<BetriebRecord>(type, bytes);
    else if (name == QLatin1String("SetupRecord"))
        checkRecords<SetupRecord>(type, bytes);
    else if (name == QLatin1String("NamenRecord"))
        checkRecords<NamenRecord>(type, bytes);
    else
        FUZZ_CHECK(!"a record type without its check");
    return 0;
}
