#pragma once

#include <QByteArray>

// Byte-wise scrambling of the stored register PIN: each byte plus (or minus) the next key byte,
// modulo 256, the key repeated as often as needed.
namespace bovalo
{

QByteArray scrambleAdd(const QByteArray &text, const QByteArray &key);
QByteArray scrambleSub(const QByteArray &text, const QByteArray &key);

} // namespace bovalo
