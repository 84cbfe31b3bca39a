#pragma once

#include <QIcon>

namespace bovalo
{

// The pictures of the tree's nodes, by the index the node rules give: 0 an empty tray, 1 a tray
// with messages, 7 the farm, 12 the animals, 14 the register book. Drawn here, so the program
// carries no picture files.
QIcon nodeIcon(int index);

} // namespace bovalo
