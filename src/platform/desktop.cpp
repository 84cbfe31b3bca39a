/*
 * Hands the shell layer an opener built on Qt's desktop services and reports the screen size.
 */
#include "platform/desktop.h"

#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace bovalo::platform
{

void installDesktopOpener()
{
    installDocumentOpener([](const QString &target) {
        // An existing path becomes a file URL, so a "#" in its name is not read as a fragment.
        const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl(target);
        return QDesktopServices::openUrl(url);
    });
}

QSize primaryScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

} // namespace bovalo::platform
