/*
 * Walks a relative path downwards from a base folder and swaps each component for the spelling
 * found on disk. Once a component is missing or is not a folder, the rest is appended as given.
 */
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace bovalo::platform
{

QString findPathIgnoringCase(const QString &base, const QString &relative)
{
    QString current = base;
    bool resolving = QFileInfo(base).isDir();
    static const QRegularExpression separators(QStringLiteral("[\\\\/]+"));
    const QStringList parts = relative.split(separators, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        QString chosen = part;
        if (resolving) {
            const QDir dir(current);
            // The exact spelling wins over entries that differ only in case.
            if (!dir.exists(part)) {
                const QStringList entries =
                    dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                // With "Client" on disk, "CLIENT\new\a.txt" gives "Client/new/a.txt" if "new" is
                // missing. Among several matches the first listed is taken.
                auto match = std::find_if(entries.begin(), entries.end(), [&part](const QString &entry) {
                    return entry.compare(part, Qt::CaseInsensitive) == 0;
                });
                if (match != entries.end())
                    chosen = *match;
                else
                    resolving = false;
            }
        }
        current += QLatin1Char('/') + chosen;
        // Nothing can lie below a file, so the search ends here.
        if (resolving && !QFileInfo(current).isDir())
            resolving = false;
    }
    return current;
}

bool existsIgnoringCase(const QString &base, const QString &relative)
{
    return QFileInfo::exists(findPathIgnoringCase(base, relative));
}

} // namespace bovalo::platform
