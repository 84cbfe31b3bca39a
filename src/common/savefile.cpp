#include "common/savefile.h"

#include "common/ioerror.h"

#include <QSaveFile>

namespace bovalo
{

void saveFileAtomically(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw IoError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (file.write(content) != content.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        throw IoError(QStringLiteral("%1: %2").arg(path, error));
    }
    if (!file.commit())
        throw IoError(QStringLiteral("%1: %2").arg(path, file.errorString()));
}

} // namespace bovalo
