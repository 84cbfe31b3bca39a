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
// A German farm number as the farm list shows it ("05 766 300 0042"), from the register's holder
// number ("276057663000042", country code first) or from the twelve digits alone; any other text
// (a foreign holder, a damaged field) is returned as it is.
QString farmNumberDisplay(const QString &holder);

} // namespace bovalo
