#pragma once

#include "store/stockrecords.h"

#include <QDate>
#include <QList>
#include <QString>

namespace bovalo
{

class FarmFiles;

// imbestand: was the animal in the farm's stock on this day? date is a "dd.mm.yyyy" text; with an
// empty date, whether the stock register holds the animal at all. Ear tags are compared in
// register form. A record disqualifies itself when it has an arrival (other than a first
// registration) after the day, a departure before it, or a birth after it.
bool imbestand(const QList<BestandRecord> &stock, const QString &lom, const QString &date);
// The same test for one stay of the stock register on a day.
bool isPresentOn(const BestandRecord &stay, const QDate &day);
// Whether the stock register shows the animal as a female (sex 2) on the farm on this day: a cow
// that may have calved there.
bool isFemaleOnFarm(const QList<BestandRecord> &stock, const QString &lom, const QDate &day);
// The same over the farm's BESTAND14.DAT (read once). Throws IoError.
bool imbestand(const FarmFiles &files, const QString &lom, const QString &date);

} // namespace bovalo
