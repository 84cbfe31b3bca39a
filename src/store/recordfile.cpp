#include "store/recordfile.h"

#include "common/ioerror.h"
#include "common/savefile.h"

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
    if (!file.open(mode))
        fail(file.fileName(), file.errorString());
}

void writeOrFail(QFile &file, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size())
        fail(file.fileName(), file.errorString());
}

// Flushes to the disk, so that the rename that follows never exposes a half-written file.
void syncOrFail(QFile &file)
{
    if (!file.flush())
        fail(file.fileName(), file.errorString());
    if (::fsync(file.handle()) != 0)
        fail(file.fileName(), QString::fromLocal8Bit(std::strerror(errno)));
}

void renameOver(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        const QString error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(from);
        fail(to, error);
    }
}

} // namespace

qsizetype RawRecordFile::count() const
{
    QFileInfo info(m_path);
    if (!info.exists())
        fail(m_path, QStringLiteral("Datei nicht gefunden"));
    return info.size() / m_recordSize;
}

QList<QByteArray> RawRecordFile::readRecords(QIODevice &device, int recordSize, const QString &name)
{
    QList<QByteArray> records;
    for (;;) {
        QByteArray bytes(recordSize, Qt::Uninitialized);
        qint64 got = 0;
        while (got < recordSize) {
            const qint64 n = device.read(bytes.data() + got, recordSize - got);
            if (n < 0)
                fail(name, device.errorString());
            if (n == 0)
                break;
            got += n;
        }
        if (got < recordSize)
            break; // end of file; a partial last record is not read
        records.append(std::move(bytes));
    }
    return records;
}

QList<QByteArray> RawRecordFile::readAll() const
{
    QFile file(m_path);
    openOrFail(file, QIODevice::ReadOnly);
    return readRecords(file, m_recordSize, m_path);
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
    QFile file(m_path);
    openOrFail(file, QIODevice::ReadWrite);
    // After the last whole record, so a partial record at the end is overwritten, not extended.
    if (!file.seek((file.size() / m_recordSize) * m_recordSize))
        fail(m_path, file.errorString());
    writeOrFail(file, record);
    syncOrFail(file);
}

void RawRecordFile::overwrite(qsizetype number, const QByteArray &record) const
{
    Q_ASSERT(record.size() == m_recordSize);
    QFile file(m_path);
    openOrFail(file, QIODevice::ReadWrite);
    if (number < 0 || number * m_recordSize > file.size())
        fail(m_path, QStringLiteral("Schreiben hinter das Dateiende (Satz %1)").arg(number));
    if (!file.seek(number * m_recordSize))
        fail(m_path, file.errorString());
    writeOrFail(file, record);
    syncOrFail(file);
}

void RawRecordFile::rebuild(const QList<QByteArray> &records) const
{
    QByteArray all;
    all.reserve(records.size() * m_recordSize);
    for (const QByteArray &record : records) {
        Q_ASSERT(record.size() == m_recordSize);
        all.append(record);
    }
    saveFileAtomically(m_path, all);
}

qsizetype RawRecordFile::deleteByCopy(const QString &tempPath,
                                      const std::function<bool(qsizetype, const QByteArray &)> &keep) const
{
    const QList<QByteArray> records = readAll();
    QFile temp(tempPath);
    openOrFail(temp, QIODevice::WriteOnly | QIODevice::Truncate);
    qsizetype removed = 0;
    try {
        for (qsizetype n = 0; n < records.size(); ++n) {
            if (keep(n, records.at(n)))
                writeOrFail(temp, records.at(n));
            else
                ++removed;
        }
        syncOrFail(temp);
    } catch (...) {
        temp.close();
        QFile::remove(tempPath);
        throw;
    }
    temp.close();
    renameOver(tempPath, m_path);
    return removed;
}

} // namespace bovalo
