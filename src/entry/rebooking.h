#pragma once

#include "store/farmrecords.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace bovalo
{

class FarmFiles;

// A farm a rebooking can go to: the text the list shows (farm number and name) and its record
// number in BETRIEBE.DAT, which the list keeps as the item's data.
struct TargetFarm {
    QString text;
    int recordNumber = -1;
};
// The target farms of a rebooking: every farm of the farm list except the current one (by folder
// id), in the list's order.
QList<TargetFarm> targetFarms(const QList<BetriebRecord> &farms, int currentFolderId);

QString noTargetFarmText(); // "Kein Zielbetrieb gewählt"

// Rebooks one animal: a pending departure in the current farm's ABGANG14.DAT and a pending arrival
// with the same ear tag and date in the target farm's ZUGANG14.DAT. Before anything is written it
// makes sure both files can be written; if the arrival still fails, the departure just appended
// is taken back. Returns an empty text on success, else the message to show (naming the farm and
// the animal).
QString rebook(const FarmFiles &current, const BetriebRecord &target, const QString &lom, const QDate &date);

// Saves the current farm and the target farm as they are before a rebooking changes them (once
// per rebooking, also of several animals). Returns an empty text, else the message to show; the
// rebooking does not start then.
QString backupBeforeRebooking(const FarmFiles &current, const BetriebRecord &target);

} // namespace bovalo
