/*
 * Shifts each byte of a text by a repeating key; one shared loop serves both directions, so
 * subtracting undoes adding.
 */
#include "common/scramble.h"

namespace bovalo
{
namespace
{

QByteArray scramble(const QByteArray &text, const QByteArray &key, int sign)
{
    if (key.isEmpty())
        return text;
    QByteArray result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int a = static_cast<unsigned char>(text.at(i));
        const int k = static_cast<unsigned char>(key.at(i % key.size()));
        // Adding 256 keeps the operand from going negative when subtracting: 5 - 10 + 256 gives
        // 251.
        result[i] = static_cast<char>((a + sign * k + 256) % 256);
    }
    return result;
}

} // namespace

QByteArray scrambleAdd(const QByteArray &text, const QByteArray &key)
{
    return scramble(text, key, 1);
}

QByteArray scrambleSub(const QByteArray &text, const QByteArray &key)
{
    return scramble(text, key, -1);
}

} // namespace bovalo
