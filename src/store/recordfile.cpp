#include "store/recordfile.h"
#include "store/recordvisit.h"

#include "common/durable.h"
#include "common/ioerror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace bovalo
{
namespace
{

[[noreturn]] void fail(const QString &path, const QString &error)
{
    throw IoError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), error));
}

void openOrFail(QFile &file, QIODevice::OpenMode mode)
{
    errno = 0;
    if (!file.open(mode))
        throwFileError(file.fileName(),
                       errno ? errno : (QFileInfo::exists(file.fileName()) ? EACCES : ENOENT));
}

} // namespace

qsizetype RawRecordFile::count() const
{
    QFileInfo info(m_path);
    if (!info.exists())
        throwFileError(m_path, ENOENT);
    return info.size() / m_recordSize;
}

void visitRecords(QIODevice &device, int recordSize, const QString &name, const RecordVisitor &visit)
{
    // Blocks of whole records, about 64 KiB each.
    const qsizetype blockRecords = qMax<qsizetype>(1, (qsizetype(64) * 1024) / recordSize);
    QByteArray block(blockRecords * recordSize, Qt::Uninitialized);
    qsizetype number = 0;
    for (;;) {
        qint64 got = 0;
        while (got < block.size()) {
            const qint64 n = device.read(block.data() + got, block.size() - got);
            if (n < 0)
                fail(name, device.errorString());
            if (n == 0)
                break;
            got += n;
        }
        // A partial last record is not read.
        const qsizetype whole = got / recordSize;
        for (qsizetype i = 0; i < whole; ++i)
            visit(number++, block.constData() + i * recordSize);
        if (got < block.size())
            return; // end of file
    }
}

QList<QByteArray> RawRecordFile::readRecords(QIODevice &device, int recordSize, const QString &name)
{
    QList<QByteArray> records;
    visitRecords(device, recordSize, name, [&records, recordSize](qsizetype, const char *bytes) {
        records.append(QByteArray(bytes, recordSize));
    });
    return records;
}

QList<QByteArray> RawRecordFile::readAll() const
{
    QFile file(m_path);
    openOrFail(file, QIODevice::ReadOnly);
    return readRecords(file, m_recordSize, m_path);
}

void visitRecordFile(const QString &path, int recordSize, const RecordVisitor &visit)
{
    QFile file(path);
    openOrFail(file, QIODevice::ReadOnly);
    visitRecords(file, recordSize, path, visit);
}

QByteArray RawRecordFile::read(qsizetype number) const
{
    QFile file(m_path);
    openOrFail(file, QIODevice::ReadOnly);
    if (number < 0 || (number + 1) * m_recordSize > file.size())
        fail(m_path, QStringLiteral("Lesen über das Dateiende hinaus (Satz %1)").arg(number));
    if (!file.seek(number * m_recordSize))
        fail(m_path, file.errorString());
    const QByteArray bytes = file.read(m_recordSize);
    if (bytes.size() != m_recordSize)
        fail(m_path, file.errorString());
    return bytes;
}

void RawRecordFile::append(const QByteArray &record) const
{
    Q_ASSERT(record.size() == m_recordSize);
    const QFileInfo info(m_path);
    // After the last whole record, so a partial record at the end is overwritten, not extended; a
    // failed append is cut back to there.
    durable::writeAt(m_path, (info.size() / m_recordSize) * m_recordSize, record, true);
}

void RawRecordFile::overwrite(qsizetype number, const QByteArray &record) const
{
    Q_ASSERT(record.size() == m_recordSize);
    const QFileInfo info(m_path);
    if (!info.exists())
        throwFileError(m_path, ENOENT);
    if (number < 0 || (number + 1) * m_recordSize > info.size())
        fail(m_path, QStringLiteral("Schreiben hinter das Dateiende (Satz %1)").arg(number));
    // Never in place: a crash in the middle of the write would leave half a record. The whole file
    // (a partial record at its end included) is replaced with the record changed.
    QFile file(m_path);
    openOrFail(file, QIODevice::ReadOnly);
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(m_path, file.errorString());
    file.close();
    if ((number + 1) * m_recordSize > content.size())
        fail(m_path, QStringLiteral("Schreiben hinter das Dateiende (Satz %1)").arg(number));
    content.replace(number * m_recordSize, m_recordSize, record);
    durable::replaceFile(m_path, content);
}

QByteArray RawRecordFile::encodeAll(const QList<QByteArray> &records) const
{
    QByteArray all;
    all.reserve(records.size() * m_recordSize);
    for (const QByteArray &record : records) {
        Q_ASSERT(record.size() == m_recordSize);
        all.append(record);
    }
    return all;
}

void RawRecordFile::rebuild(const QList<QByteArray> &records) const
{
    durable::replaceFile(m_path, encodeAll(records));
}

qsizetype RawRecordFile::deleteByCopy(const QString &tempPath,
                                      const std::function<bool(qsizetype, const QByteArray &)> &keep) const
{
    const QList<QByteArray> records = readAll();
    QList<QByteArray> kept;
    for (qsizetype n = 0; n < records.size(); ++n) {
        if (keep(n, records.at(n)))
            kept.append(records.at(n));
    }
    durable::writeNewFile(tempPath, encodeAll(kept), m_path);
    try {
        durable::renameFile(tempPath, m_path);
    } catch (...) {
        QFile::remove(tempPath);
        throw;
    }
    durable::syncFolder(QFileInfo(m_path).absolutePath());
    return records.size() - kept.size();
}

} // namespace bovalo
