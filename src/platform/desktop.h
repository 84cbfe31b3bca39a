#pragma once

#include <QSize>

namespace bovalo::platform
{

// Installs the desktop's document opener (files, web pages, mailto:).
void installDesktopOpener();
// Size of the primary screen in pixels.
QSize primaryScreenSize();

} // namespace bovalo::platform
