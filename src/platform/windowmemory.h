#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

class QWidget;

// How the user left a window: its size and place, and what else the window keeps (splitters,
// column widths), per user and per window (by its objectName), so that it opens the same way again.
namespace bovalo::platform
{

// Whether a remembered window can be reached: a piece of it large enough to take hold of
// (100 x 40 pixels, or the whole of a smaller window) lies on one of the screens' areas.
bool reachable(const QRect &window, const QList<QRect> &screens);
// A window's first size: the one it wants, made smaller where the screen's area (less room for the
// window frame) is smaller.
QSize fittedSize(const QSize &wanted, const QRect &available);

// Restores, as the window is first shown, the size and place it had when it was last hidden, and
// remembers them each time it is hidden again. A window never remembered, or remembered off every
// screen, gets its first size (when one is given) and is centred: on its parent when that is shown
// (as a dialog opens anyway), else on the screen. Once per window; later calls do nothing. A window
// fixed in size before (fixWindowSize below) becomes resizable again.
void rememberWindow(QWidget *window, QSize firstSize = {});
// A window whose content gains nothing from more room: its size follows its content and cannot be
// changed by the user, nothing is remembered, and each time it is shown it is centred on its parent
// (on the screen without one). Once per window; later calls do nothing.
void fixWindowSize(QWidget *window);
// Remembers the window's size and place now.
void saveWindowPlace(QWidget *window);
// Centres the window on its parent when that is shown, else on the screen's area.
void centreWindow(QWidget *window);

// Further values a window keeps, stored beside its place.
QVariant windowValue(const QWidget *window, const QString &name);
void setWindowValue(const QWidget *window, const QString &name, const QVariant &value);

} // namespace bovalo::platform
