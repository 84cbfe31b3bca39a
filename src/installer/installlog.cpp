/*
 * Keeps the step lines both in memory and as UTF-8 text in the log file; create empties both, and
 * write keeps a line in memory even when the file cannot be opened.
 */
#include "installer/installlog.h"

#include "platform/locations.h"

#include <QFile>

namespace bovalo::installer
{

InstallLog::InstallLog(const QString &path) : m_path(path) {}

QString InstallLog::defaultPath()
{
    return platform::driveRoot() + QStringLiteral("/BVINST.LOG");
}

bool InstallLog::create()
{
    m_lines.clear();
    QFile file(m_path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void InstallLog::write(const QString &line)
{
    m_lines.append(line);
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.toUtf8() + '\n');
}

} // namespace bovalo::installer
