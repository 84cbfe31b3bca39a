#pragma once

#include <QStringList>

namespace bovalo
{

// The sort rule of the sortable lists: dates by date, numbers by value, everything else as text
// without regard to case. Each row is the caption followed by its sub-items; column c compares
// row[c]. Negative, zero or positive like a comparison function.
int compareListItems(const QStringList &first, const QStringList &second, int column);
int compareListTexts(const QString &first, const QString &second);

} // namespace bovalo
