#pragma once

#include "store/farmfiles.h"
#include "store/recordfile.h"
#include "store/referencelists.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace bovalo::test
{

// One farm's record files in a temporary folder; each test writes the records it needs.
class ReportFarm
{
public:
    ReportFarm()
        : files(openFarmFiles(env.path(QStringLiteral("app")),
                              env.path(QStringLiteral("app/CLIENT/HITBATCH")), 1))
    {
    }

    template <class R> void write(FarmFile file, const QList<R> &records) const
    {
        RecordFile<R>(files.path(file)).rebuild(records);
    }
    // Puts a folder where the file belongs: it cannot be read as a file.
    void makeUnreadable(FarmFile file) const
    {
        QFile::remove(files.path(file));
        QDir().mkpath(files.path(file));
    }

    TestEnv env;
    FarmFiles files;
};

// A breed table whose code 1 is "Schwarzbunt", 2 "Rotbunt", 3 a 20-character and 4 a 25-character
// name, 5 blanks only.
inline BreedList testBreeds()
{
    return BreedList::fromEntries({QStringLiteral("Schwarzbunt"), QStringLiteral("Rotbunt"),
                                   QStringLiteral("Zwanzig Zeichen Name"),
                                   QStringLiteral("Fünfundzwanzig Zeichen xx"), QStringLiteral("   ")});
}

// The rows of a document, each as its list of cells (the inner HTML of each td).
inline QList<QStringList> tableRows(const QString &html)
{
    static const QRegularExpression rowPattern(QStringLiteral("<tr>(.*?)</tr>"));
    static const QRegularExpression cellPattern(QStringLiteral("<td[^>]*>(.*?)</td>"));
    QList<QStringList> rows;
    for (const QRegularExpressionMatch &row : rowPattern.globalMatch(html)) {
        QStringList cells;
        for (const QRegularExpressionMatch &cell : cellPattern.globalMatch(row.captured(1)))
            cells.append(cell.captured(0));
        rows.append(cells);
    }
    return rows;
}

// The visible text of some HTML: tags dropped, &nbsp; as a blank, entities decoded.
inline QString plainText(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(tag);
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

inline QStringList plainCells(const QStringList &cells)
{
    QStringList texts;
    for (const QString &cell : cells)
        texts.append(plainText(cell).trimmed());
    return texts;
}

} // namespace bovalo::test
