#pragma once

#include <QByteArray>
#include <QString>

// The record files and the batch client's files hold 8-bit texts in the Windows-1252 code page.
// The five bytes that code page leaves undefined map to the C1 controls of the same value, so
// every byte sequence survives a round trip.
namespace bovalo::cp1252
{

QString decode(const char *data, qsizetype size);
inline QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}
// Characters outside the code page become "?".
QByteArray encode(const QString &text);
char encodeChar(QChar c);

} // namespace bovalo::cp1252
