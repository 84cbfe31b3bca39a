#pragma once

#include <QString>

// Text helpers shared by every window. Positions count from 1 where the callers speak of them.
namespace bovalo
{

QString padRight(const QString &text, int length);
QString trimRight(const QString &text);
QString delspaces(const QString &text);
bool isDigits(const QString &text);
bool startsWith(const QString &text, const QString &prefix);
QString shortenText(const QString &text, int length);
QString withBackslash(const QString &folder);

} // namespace bovalo
