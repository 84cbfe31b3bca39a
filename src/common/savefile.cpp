/*
 * Hands path and content on unchanged to durable::replaceFile, which does the work.
 */
#include "common/savefile.h"

#include "common/durable.h"

namespace bovalo
{

void saveFileAtomically(const QString &path, const QByteArray &content)
{
    durable::replaceFile(path, content);
}

} // namespace bovalo
