#pragma once

#include "store/recordlayout.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

namespace bovalo
{

// Raw access to a file of fixed-size records: no header, record n at n x size. Each operation
// opens the file, does its work and closes it again. Every write is flushed to the disk and either
// completes or leaves the file as it was. Failures throw IoError naming the file and the reason.
class RawRecordFile
{
public:
    RawRecordFile(QString path, int recordSize) : m_path(std::move(path)), m_recordSize(recordSize) {}

    const QString &path() const { return m_path; }
    int recordSize() const { return m_recordSize; }

    // Whole records only: a partial record at the end is not read.
    qsizetype count() const;
    QList<QByteArray> readAll() const;
    QByteArray read(qsizetype number) const;
    void append(const QByteArray &record) const;
    // The file replaced whole with record number changed (never written in place).
    void overwrite(qsizetype number, const QByteArray &record) const;
    // Replaces the whole file with these records (temporary file renamed over it).
    void rebuild(const QList<QByteArray> &records) const;
    // Copies the records for which keep(number, bytes) holds to tempPath and renames that over
    // the file, so a failure leaves the file as it was. Returns the number of records removed.
    qsizetype deleteByCopy(const QString &tempPath,
                           const std::function<bool(qsizetype, const QByteArray &)> &keep) const;

    // Readers over any device, so tests can make them fail.
    static QList<QByteArray> readRecords(QIODevice &device, int recordSize, const QString &name);

private:
    QByteArray encodeAll(const QList<QByteArray> &records) const;

    QString m_path;
    int m_recordSize;
};

// The bytes of a file of these records, and the records of such bytes (a partial last record is
// not read): for files built in memory and committed together.
template <class R> QByteArray encodeRecords(const QList<R> &records)
{
    QByteArray bytes;
    bytes.reserve(records.size() * R::recordSize);
    for (const R &record : records)
        bytes += encodeRecord(record);
    return bytes;
}
template <class R> QList<R> decodeRecords(const QByteArray &bytes)
{
    QList<R> records;
    for (qsizetype at = 0; at + R::recordSize <= bytes.size(); at += R::recordSize)
        records.append(decodeRecord<R>(bytes.mid(at, R::recordSize)));
    return records;
}

// Typed access through the record's layout.
template <class R> class RecordFile
{
public:
    explicit RecordFile(QString path) : m_raw(std::move(path), R::recordSize) {}

    const QString &path() const { return m_raw.path(); }
    qsizetype count() const { return m_raw.count(); }

    QList<R> readAll() const
    {
        QList<R> records;
        const QList<QByteArray> raw = m_raw.readAll();
        records.reserve(raw.size());
        for (const QByteArray &bytes : raw)
            records.append(decodeRecord<R>(bytes));
        return records;
    }
    R read(qsizetype number) const { return decodeRecord<R>(m_raw.read(number)); }
    void append(const R &record) const { m_raw.append(encodeRecord(record)); }
    void overwrite(qsizetype number, const R &record) const { m_raw.overwrite(number, encodeRecord(record)); }
    void rebuild(const QList<R> &records) const
    {
        QList<QByteArray> raw;
        raw.reserve(records.size());
        for (const R &record : records)
            raw.append(encodeRecord(record));
        m_raw.rebuild(raw);
    }
    qsizetype deleteByCopy(const QString &tempPath,
                           const std::function<bool(qsizetype, const R &)> &keep) const
    {
        return m_raw.deleteByCopy(tempPath, [&keep](qsizetype number, const QByteArray &bytes) {
            return keep(number, decodeRecord<R>(bytes));
        });
    }
    qsizetype deleteRecord(const QString &tempPath, qsizetype number) const
    {
        return m_raw.deleteByCopy(tempPath,
                                  [number](qsizetype n, const QByteArray &) { return n != number; });
    }

private:
    RawRecordFile m_raw;
};

} // namespace bovalo
