#pragma once

#include <QByteArray>
#include <QString>

namespace bovalo
{

// The one way a file is rebuilt: written to a temporary file beside it, flushed and renamed over
// the old one, so a failure leaves the old file as it was. Throws IoError naming the file and the
// reason in German.
void saveFileAtomically(const QString &path, const QByteArray &content);

} // namespace bovalo
