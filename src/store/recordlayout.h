#pragma once

#include "common/cp1252.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <span>

// Declarative record layouts: one table per record type gives every field's name, offset, kind
// and size on disk. The same table reads, writes and dumps the records, and the layout tests
// check it against the byte tables of the file formats.
namespace bovalo
{

enum class FieldKind {
    Text,    // string[N]: length byte plus N bytes of Windows-1252, size N + 1
    RawText, // string[N] kept as raw bytes (scrambled PINs), size N + 1
    Byte,    // unsigned 8-bit
    Int8,    // signed 8-bit
    Int16,   // signed 16-bit, little-endian
    Int32,   // signed 32-bit, little-endian
};

// The value of a number field at its bytes; 0 for a text field.
inline int numberAt(const char *at, FieldKind kind)
{
    switch (kind) {
    case FieldKind::Byte:
        return static_cast<unsigned char>(at[0]);
    case FieldKind::Int8:
        return static_cast<signed char>(at[0]);
    case FieldKind::Int16:
        return qFromLittleEndian<qint16>(at);
    case FieldKind::Int32:
        return qFromLittleEndian<qint32>(at);
    default:
        return 0;
    }
}

template <class R> struct Field {
    const char *name;
    int offset;
    FieldKind kind;
    int size;
    QString R::*text = nullptr;
    QByteArray R::*raw = nullptr;
    int R::*number = nullptr;
};

template <class R>
constexpr Field<R> textField(const char *name, int offset, int capacity, QString R::*member)
{
    return {name, offset, FieldKind::Text, capacity + 1, member, nullptr, nullptr};
}

template <class R>
constexpr Field<R> rawTextField(const char *name, int offset, int capacity, QByteArray R::*member)
{
    return {name, offset, FieldKind::RawText, capacity + 1, nullptr, member, nullptr};
}

template <class R>
constexpr Field<R> numberField(const char *name, int offset, FieldKind kind, int R::*member)
{
    const int size = kind == FieldKind::Int16 ? 2 : (kind == FieldKind::Int32 ? 4 : 1);
    return {name, offset, kind, size, nullptr, nullptr, member};
}

namespace layout_detail
{

inline void writeRawText(char *at, int capacity, const QByteArray &bytes)
{
    const int length = static_cast<int>(qMin<qsizetype>(bytes.size(), capacity));
    at[0] = static_cast<char>(length);
    std::copy_n(bytes.constData(), length, at + 1);
}

inline QByteArray readRawText(const char *at, int capacity)
{
    const int length = qMin(static_cast<int>(static_cast<unsigned char>(at[0])), capacity);
    return QByteArray(at + 1, length);
}

inline int clampInt(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

} // namespace layout_detail

// Writes the record into size bytes at data; bytes no field covers are left as they are.
template <class R> void encodeFields(const R &record, std::span<const Field<R>> fields, char *data)
{
    using namespace layout_detail;
    for (const Field<R> &f : fields) {
        char *at = data + f.offset;
        switch (f.kind) {
        case FieldKind::Text: {
            // Over-long texts are cut to the field's capacity, counted in characters.
            const QString &text = record.*(f.text);
            writeRawText(at, f.size - 1, cp1252::encode(text.left(f.size - 1)));
            break;
        }
        case FieldKind::RawText:
            writeRawText(at, f.size - 1, record.*(f.raw));
            break;
        case FieldKind::Byte:
            at[0] = static_cast<char>(clampInt(record.*(f.number), 0, 255));
            break;
        case FieldKind::Int8:
            at[0] = static_cast<char>(static_cast<qint8>(clampInt(record.*(f.number), -128, 127)));
            break;
        case FieldKind::Int16:
            qToLittleEndian<qint16>(static_cast<qint16>(clampInt(record.*(f.number), -32768, 32767)), at);
            break;
        case FieldKind::Int32:
            qToLittleEndian<qint32>(record.*(f.number), at);
            break;
        }
    }
}

template <class R> void decodeFields(R &record, std::span<const Field<R>> fields, const char *data)
{
    using namespace layout_detail;
    for (const Field<R> &f : fields) {
        const char *at = data + f.offset;
        switch (f.kind) {
        case FieldKind::Text:
            record.*(f.text) = cp1252::decode(readRawText(at, f.size - 1));
            break;
        case FieldKind::RawText:
            record.*(f.raw) = readRawText(at, f.size - 1);
            break;
        case FieldKind::Byte:
            record.*(f.number) = static_cast<unsigned char>(at[0]);
            break;
        case FieldKind::Int8:
            record.*(f.number) = static_cast<signed char>(at[0]);
            break;
        case FieldKind::Int16:
            record.*(f.number) = qFromLittleEndian<qint16>(at);
            break;
        case FieldKind::Int32:
            record.*(f.number) = qFromLittleEndian<qint32>(at);
            break;
        }
    }
}

// The fields of R with these names, in table order; a reader that needs a few fields of many
// records decodes only these (decodeFields over the returned list).
template <class R> QList<Field<R>> fieldsNamed(std::initializer_list<const char *> names)
{
    QList<Field<R>> chosen;
    for (const Field<R> &f : R::fields()) {
        for (const char *name : names) {
            if (qstrcmp(f.name, name) == 0)
                chosen.append(f);
        }
    }
    return chosen;
}

// The field of R with this name; nullptr when R has none.
template <class R> const Field<R> *fieldNamed(const char *name)
{
    for (const Field<R> &f : R::fields()) {
        if (qstrcmp(f.name, name) == 0)
            return &f;
    }
    return nullptr;
}

// Every record type R provides:
//   static constexpr int recordSize;
//   static std::span<const Field<R>> fields();
// and gets these conversions.
template <class R> QByteArray encodeRecord(const R &record)
{
    QByteArray bytes(R::recordSize, '\0');
    encodeFields<R>(record, R::fields(), bytes.data());
    return bytes;
}

template <class R> R decodeRecord(const char *data)
{
    R record;
    decodeFields<R>(record, R::fields(), data);
    return record;
}

template <class R> R decodeRecord(const QByteArray &bytes)
{
    Q_ASSERT(bytes.size() >= R::recordSize);
    return decodeRecord<R>(bytes.constData());
}

// Field names and values as texts (numbers in decimal, texts as stored), for dumps and exports.
template <class R> QStringList fieldNames()
{
    QStringList names;
    for (const Field<R> &f : R::fields())
        names.append(QString::fromLatin1(f.name));
    return names;
}

template <class R> QStringList fieldTexts(const R &record)
{
    QStringList values;
    for (const Field<R> &f : R::fields()) {
        switch (f.kind) {
        case FieldKind::Text:
            values.append(record.*(f.text));
            break;
        case FieldKind::RawText:
            values.append(cp1252::decode(record.*(f.raw)));
            break;
        default:
            values.append(QString::number(record.*(f.number)));
            break;
        }
    }
    return values;
}

} // namespace bovalo
