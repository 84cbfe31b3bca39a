/*
 * Keeps windows where the user left them, or keeps them fixed in size and centred. rememberWindow
 * and fixWindowSize each attach an event filter as a child of the window, and the filter acts on
 * the window's own show and hide events. On the first show the stored place is read back and
 * applied if it still lies on a screen; on a later hide it is written again. The values go through
 * the user settings under a key made from the window's objectName, so that name must be set before
 * the first show and differ between windows.
 */
#include "platform/windowmemory.h"

#include "platform/settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace bovalo::platform
{
namespace
{

// Room the window manager's frame and title bar take beside the client area.
constexpr int frameWidth = 16;
constexpr int frameHeight = 48;

// A window named "liste" keeps its place under "Fenster/liste/Geometrie"; two windows with the
// same objectName would overwrite each other's values.
QString windowKey(const QWidget *window, const QString &name)
{
    return QStringLiteral("Fenster/") + window->objectName() + QLatin1Char('/') + name;
}

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

QRect screenAreaOf(const QWidget *window)
{
    // The parent may be a widget deep inside another window, so its top-level window decides the
    // screen.
    const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QScreen *screen = parent ? parent->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void restorePlace(QWidget *window, QSize firstSize)
{
    // Two values belong together: "Geometrie" is Qt's opaque state for restoreGeometry, "Platz"
    // the plain rectangle that can be tested against today's screens.
    const QByteArray geometry = readUserValue(windowKey(window, QStringLiteral("Geometrie"))).toByteArray();
    const QRect place = readUserValue(windowKey(window, QStringLiteral("Platz"))).toRect();
    // The order matters: restoreGeometry changes the window, so it runs only once the place is
    // known to be reachable. A missing "Platz" gives a null rectangle, which is never reachable.
    const bool restored =
        !geometry.isEmpty() && reachable(place, screenAreas()) && window->restoreGeometry(geometry);
    if (restored)
        return;
    if (firstSize.isValid())
        window->resize(fittedSize(firstSize, screenAreaOf(window)));
    // A dialog over a shown window has been centred on it already.
    const QWidget *parent = window->parentWidget();
    if (!parent || !parent->window()->isVisible())
        centreWindow(window);
}

// Restores the window's place as it is first shown (by then its objectName is final, also in a
// window derived from another) and saves it whenever the window is hidden: a dialog when it
// closes, the main window when the program ends.
class PlaceKeeper : public QObject
{
public:
    PlaceKeeper(QWidget *window, QSize firstSize) : QObject(window), m_window(window), m_firstSize(firstSize)
    {
        setObjectName(QStringLiteral("windowPlaceKeeper"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Spontaneous events come from the window system, for example when the user minimises or
        // brings back the window; they neither restore nor save.
        if (watched != m_window || event->spontaneous())
            return false;
        // Qt sends this event just before the window appears, so the user does not see it jump.
        // The flag limits restoring to the first show, and a hide before that saves nothing.
        if (event->type() == QEvent::Show && !m_restored) {
            m_restored = true;
            restorePlace(m_window, m_firstSize);
        } else if (event->type() == QEvent::Hide && m_restored && !m_window->isMinimized()) {
            saveWindowPlace(m_window);
        }
        return false;
    }

private:
    QWidget *m_window;
    QSize m_firstSize;
    bool m_restored = false;
};

// Fixes the size of a window to its content and centres it each time it is shown.
class CentreKeeper : public QObject
{
public:
    explicit CentreKeeper(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("windowCentreKeeper"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            // The layout is complete by now, also in a window derived from another.
            if (QLayout *layout = m_window->layout()) {
                // The fixed size constraint makes the window follow the layout's size hint;
                // activating the layout applies it now, so that centring below uses the final
                // size.
                layout->setSizeConstraint(QLayout::SetFixedSize);
                layout->activate();
            }
            centreWindow(m_window);
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

bool reachable(const QRect &window, const QList<QRect> &screens)
{
    // A window of 800 x 600 needs 100 x 40 pixels on one screen, one of 80 x 30 needs all of
    // itself. The overlap must also be non-empty, because a null rectangle wants 0 x 0 and would
    // otherwise pass anywhere.
    const int wantedWidth = qMin(100, window.width());
    const int wantedHeight = qMin(40, window.height());
    for (const QRect &screen : screens) {
        const QRect common = window.intersected(screen);
        if (common.width() >= wantedWidth && common.height() >= wantedHeight && !common.isEmpty())
            return true;
    }
    return false;
}

QSize fittedSize(const QSize &wanted, const QRect &available)
{
    // Without a known screen area the wanted size stands. On an area of 1024 x 768, a wish for
    // 1200 x 700 becomes 1008 x 700.
    if (!available.isValid())
        return wanted;
    return wanted.boundedTo(QSize(available.width() - frameWidth, available.height() - frameHeight));
}

void centreWindow(QWidget *window)
{
    const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    // With a hidden parent the window is centred on the screen that parent belongs to.
    const QRect area = parent && parent->isVisible() ? parent->frameGeometry() : screenAreaOf(window);
    if (!area.isValid())
        return;
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    // move() places the frame's corner, so half the outer size is taken off the centre.
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void rememberWindow(QWidget *window, QSize firstSize)
{
    // The keeper's objectName marks the window as already handled; a second keeper would restore
    // and save twice.
    if (window->findChild<QObject *>(QStringLiteral("windowPlaceKeeper"), Qt::FindDirectChildrenOnly))
        return;
    // Deleting a filter object also removes it from the window's event filters, so the centring
    // stops.
    delete window->findChild<QObject *>(QStringLiteral("windowCentreKeeper"), Qt::FindDirectChildrenOnly);
    window->installEventFilter(new PlaceKeeper(window, firstSize));
}

void fixWindowSize(QWidget *window)
{
    if (window->findChild<QObject *>(QStringLiteral("windowCentreKeeper"), Qt::FindDirectChildrenOnly))
        return;
    window->installEventFilter(new CentreKeeper(window));
}

void saveWindowPlace(QWidget *window)
{
    // Both values are written together, since restorePlace needs the pair.
    writeUserValue(windowKey(window, QStringLiteral("Geometrie")), window->saveGeometry());
    writeUserValue(windowKey(window, QStringLiteral("Platz")), window->geometry());
}

QVariant windowValue(const QWidget *window, const QString &name)
{
    return readUserValue(windowKey(window, name));
}

void setWindowValue(const QWidget *window, const QString &name, const QVariant &value)
{
    writeUserValue(windowKey(window, name), value);
}

} // namespace bovalo::platform
