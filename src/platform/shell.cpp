#include "platform/shell.h"

#include "platform/paths.h"

#include <QFileInfo>

namespace bovalo::platform
{
namespace
{

DocumentOpener &opener()
{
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

} // namespace bovalo::platform
