/*
 * Hands documents, mail addresses and help pages to one replaceable opener function and picks the
 * help page for a context. openDocument calls whatever installDocumentOpener stored last; until
 * then it returns false, and so do the functions built on it. openHelpPage fails silently, while
 * showHelpPage and showHelpFile report through showError why nothing appeared.
 */
#include "platform/shell.h"

#include "common/prompter.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace bovalo::platform
{
namespace
{

DocumentOpener &opener()
{
    // Built on first use, so an opener can be installed before this file's other code has run.
    static DocumentOpener current;
    return current;
}

} // namespace

void installDocumentOpener(DocumentOpener newOpener)
{
    opener() = std::move(newOpener);
}

bool openDocument(const QString &target)
{
    return opener() ? opener()(target) : false;
}

bool openMail(const QString &address)
{
    return openDocument(QStringLiteral("mailto:") + address);
}

QString helpPage(const QString &appFolder, int helpContext)
{
    // Tried in order: context 12 looks for Hilfe/kontext12.html, then Hilfe/index.html; zero or a
    // negative context looks for the start page alone.
    QStringList candidates;
    if (helpContext > 0)
        candidates.append(QStringLiteral("Hilfe/kontext%1.html").arg(helpContext));
    candidates.append(QStringLiteral("Hilfe/index.html"));
    for (const QString &candidate : candidates) {
        const QString page = findPathIgnoringCase(appFolder, candidate);
        if (QFileInfo(page).isFile())
            return page;
    }
    return {};
}

bool openHelpPage(const QString &appFolder, int helpContext)
{
    const QString page = helpPage(appFolder, helpContext);
    return !page.isEmpty() && openDocument(QStringLiteral("file://") + page);
}

QString helpFileMissingText(const QString &file)
{
    return QStringLiteral("Die Hilfe kann nicht angezeigt werden: Die Datei %1 ist nicht vorhanden.")
        .arg(QDir::toNativeSeparators(file));
}

QString helpFileNotShownText(const QString &file)
{
    return QStringLiteral("Die Hilfe kann nicht angezeigt werden: Für die Datei %1 ist kein Programm "
                          "zum Anzeigen eingerichtet.")
        .arg(QDir::toNativeSeparators(file));
}

bool showHelpFile(const QString &file)
{
    // Tested before opening, so that a false from openDocument below means the file exists but was
    // not shown.
    if (!QFileInfo(file).isFile()) {
        showError(helpFileMissingText(file));
        return false;
    }
    if (!openDocument(QStringLiteral("file://") + file)) {
        showError(helpFileNotShownText(file));
        return false;
    }
    return true;
}

bool showHelpPage(const QString &appFolder, int helpContext)
{
    const QString page = helpPage(appFolder, helpContext);
    return showHelpFile(page.isEmpty() ? findPathIgnoringCase(appFolder, QStringLiteral("Hilfe/index.html"))
                                       : page);
}

} // namespace bovalo::platform
