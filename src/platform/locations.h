#pragma once

#include <QString>

// Machine-wide locations. When BOVALO_SYSTEM_ROOT is set, all of them lie inside that folder,
// so tests and trial installations never touch the real configuration.
namespace bovalo::platform
{

QString systemRoot();       // BOVALO_SYSTEM_ROOT, or empty
QString configFolder();     // machine-wide settings: <root>/etc, else the user's config folder
QString driveRoot();        // where the installer writes its log: <root>, else the home folder
QString executableFolder(); // folder of the running program, with a trailing separator

} // namespace bovalo::platform
