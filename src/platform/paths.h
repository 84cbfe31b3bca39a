#pragma once

#include <QString>

namespace bovalo::platform
{

// Resolves a relative path ("CLIENT/HITBATCH/hitbatch.jar", "\" or "/" separated) below base,
// component by component without regard to case, as the program's files were named on a system
// that ignores case. Components that do not exist are kept as written, so the result is the path
// to create when nothing matches.
QString findPathIgnoringCase(const QString &base, const QString &relative);

// True when the resolved path exists.
bool existsIgnoringCase(const QString &base, const QString &relative);

} // namespace bovalo::platform
