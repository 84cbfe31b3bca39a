#pragma once

#include "store/farmfiles.h"

#include <QString>
#include <QStringList>

// The origin ("Herkunft") and whereabouts ("Verbleib") documents of one animal: the holders the
// register knows before and after the farm, and how the animal's life ended. The animal's ear
// tag may be given in any form the coder reads; records are matched in register form. Throws
// IoError when a file cannot be read.
namespace bovalo
{

QStringList originDocument(const FarmFiles &files, const QString &earTag);
QStringList whereaboutsDocument(const FarmFiles &files, const QString &earTag);

// The line shown for a TIER_END value; empty when it is no number or has no text.
QString endKindText(const QString &TIER_END);

} // namespace bovalo
