#pragma once

#include "store/appstate.h"

#include <QString>

namespace bovalo
{

// An installation opened without windows (the command-line tool): the folders, the breed list and
// the current farm with its bound file set. farmNumber picks the farm by its number (blanks are
// ignored); empty takes the farm the program would start with. Writes nothing to the machine-wide
// settings. Throws IoError with a message for the user when the folder is no installation, the
// farm is unknown or a file cannot be read.
AppState openInstallation(const QString &folder, const QString &farmNumber = {});

} // namespace bovalo
