/*
 * Reads the reference lists and answers lookups in them. Breeds and countries are Windows-1252
 * text read line by line through one helper, which turns a failed read into an IoError; names are
 * binary records that go through RecordFile. A BreedList holds exactly entryCount entries from
 * construction on, and the loaders only overwrite entries, so lookups need no check of the list's
 * length.
 */
#include "store/referencelists.h"

#include "common/cp1252.h"
#include "common/ioerror.h"
#include "store/recordfile.h"

#include <QFile>
#include <QFileInfo>

namespace bovalo
{
namespace
{

[[noreturn]] void fail(const QString &name, const QString &error)
{
    throw IoError(QStringLiteral("%1: %2").arg(QFileInfo(name).fileName(), error));
}

void openOrFail(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        fail(file.fileName(), file.errorString());
}

// Reads one line of a Windows-1252 text file without its line break (LF or CR LF). Returns false
// at the end of the device.
bool readTextLine(QIODevice &device, const QString &name, QString &line)
{
    if (device.atEnd())
        return false;
    QByteArray bytes = device.readLine();
    // A blank line still brings its line break, so empty bytes before the end of the device mean
    // that the read failed.
    if (bytes.isEmpty() && !device.atEnd())
        fail(name, device.errorString());
    // LF has to go first: only then does the CR of a CR LF pair stand last.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    line = cp1252::decode(bytes);
    return true;
}

} // namespace

BreedList::BreedList() : m_entries(entryCount, QString()) {}

BreedList BreedList::load(const QString &path)
{
    QFile file(path);
    openOrFail(file);
    return load(file, path);
}

BreedList BreedList::load(QIODevice &device, const QString &name)
{
    BreedList list;
    QString line;
    // The count is tested before the read, so after 99 entries no further line is fetched and the
    // rest cannot cause an error.
    for (int i = 0; i < entryCount && readTextLine(device, name, line); ++i)
        list.m_entries[i] = line.left(nameLength);
    return list;
}

BreedList BreedList::fromEntries(const QStringList &entries)
{
    BreedList list;
    for (int i = 0; i < entryCount && i < entries.size(); ++i)
        list.m_entries[i] = entries.at(i).left(nameLength);
    return list;
}

QString BreedList::breedName(int code) const
{
    if (code < 1 || code > entryCount)
        return {};
    return m_entries.at(code - 1);
}

QString BreedList::breedCode(const QString &name) const
{
    if (name.isEmpty())
        return {};
    // Searching from the end lets the highest code win: with equal entries at codes 7 and 12 the
    // result is "12". Code 7 alone gives "07".
    for (int i = entryCount - 1; i >= 0; --i) {
        if (m_entries.at(i) == name)
            return QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    }
    return {};
}

QString countryName(const QString &laenderPath, int code)
{
    QFile file(laenderPath);
    openOrFail(file);
    return countryName(file, laenderPath, code);
}

QString countryName(QIODevice &device, const QString &name, int code)
{
    QString result;
    QString line;
    while (readTextLine(device, name, line)) {
        bool ok = false;
        // A line "040  Neu Land" gives code 40 and, from index 5 on, the name "NeuLand". Lines
        // without a number in front are skipped.
        const int lineCode = line.left(3).trimmed().toInt(&ok);
        // The loop goes on after a match, so a later line with the same code replaces this result.
        if (ok && lineCode == code)
            result = line.mid(5, 40).remove(QLatin1Char(' '));
    }
    return result;
}

std::span<const Field<NamenRecord>> NamenRecord::fields()
{
    using R = NamenRecord;
    // Bytes 1 to 3 belong to no field: they are ignored on reading and written as zero by
    // encodeRecord. The name takes a length byte and 15 characters, 8 + 16 = 24, which is
    // recordSize.
    static const Field<R> table[] = {
        numberField<R>("listKind", 0, FieldKind::Byte, &R::listKind),
        numberField<R>("nameNumber", 4, FieldKind::Int32, &R::nameNumber),
        textField<R>("name", 8, 15, &R::name),
    };
    return table;
}

QList<NamenRecord> namesForMode(const QList<NamenRecord> &names, int nameMode)
{
    QList<NamenRecord> offered;
    for (const NamenRecord &record : names) {
        if (nameMode == 1 || (nameMode == 2 && record.listKind == 1) ||
            (nameMode == 3 && record.listKind == 3))
            offered.append(record);
    }
    return offered;
}

QList<NamenRecord> loadNames(const QString &namenPath, int nameMode)
{
    return namesForMode(RecordFile<NamenRecord>(namenPath).readAll(), nameMode);
}

} // namespace bovalo
