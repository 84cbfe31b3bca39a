/*
 * Converts texts between UTF-16 and the 8-bit code page, one unit to one byte in both directions,
 * so the length stays the same. Decoding looks up the bytes 0x80 to 0x9F in a table and takes the
 * others as their own code points; encoding searches the same table backwards.
 */
#include "common/cp1252.h"

#include <array>

namespace bovalo::cp1252
{
namespace
{

// 0x80..0x9F; undefined positions keep their own value.
constexpr std::array<char16_t, 32> high = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString decode(const char *data, qsizetype size)
{
    QString result(size, Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        out[i] = (byte >= 0x80 && byte < 0xA0) ? QChar(high[byte - 0x80]) : QChar(byte);
    }
    return result;
}

char encodeChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (std::size_t i = 0; i < high.size(); ++i) {
        if (high[i] == u)
            return static_cast<char>(0x80 + i);
    }
    // A character outside the basic plane is two QChars, so it becomes two question marks.
    return '?';
}

QByteArray encode(const QString &text)
{
    QByteArray result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = encodeChar(text.at(i));
    return result;
}

} // namespace bovalo::cp1252
