#pragma once

#include "store/movementrecords.h"
#include "store/stockrecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bovalo
{

// The texts of the coded fields as the cards show them; a value outside its table gives an empty
// text (SCHL_KAT has its own "unbekannt").
QString statusText(int status);
QString sexText(int sex);
QString multipleBirthText(int value);
QString calvingText(int value);
QString calfWhereaboutsText(int value);
QString embryoTransferText(int value);
QString deathKindText(int value);
QString slaughterCategoryText(int value);
QString weightText(const QString &weight);
// arrivalKindText and departureKindText: store/stockrecords.h.
// The breed with this code ("01" to "99"); empty for an empty, non-numeric or out-of-range code.
QString breedText(const QStringList &breeds, const QString &code);
// The display form of an ear tag; the stored text when it is not a valid ear tag.
QString earTagText(const QString &lom);

class EntryData;

// One line of a group's member list: the ear tag (17 wide) and, when the stock register knows the
// animal (its last record), date of birth, sex, breed and "x" for an animal on the farm today.
// stock holds the farm's stock register, indexed once for all members.
QString groupMemberLine(const QString &memberLom, const EntryData &stock, const QStringList &breeds);

} // namespace bovalo
