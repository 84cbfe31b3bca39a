#include "platform/shell.h"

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

} // namespace bovalo::platform
