#include "exchange/sendreport.h"

#include "common/text.h"
#include "eartag/lomcoder.h"
#include "store/movementrecords.h"

namespace bovalo
{

static QString display(const QString &lom)
{
    return lomdisplay(lom, "DE", true);
}

QString sendReportLine(const GeburtRecord &r)
{
    return QStringLiteral("Geburt von ") + display(r.LOM) + QStringLiteral(" am ") + r.GEB_DATR;
}
QString sendReportLine(const AbgangRecord &r)
{
    return QStringLiteral("Abgang von ") + display(r.LOM) + QStringLiteral(" am ") + r.ABGA_DAT;
}
QString sendReportLine(const ZugangRecord &r)
{
    return QStringLiteral("Zugang von ") + display(r.LOM) + QStringLiteral(" am ") + r.ZUGA_DAT;
}
QString sendReportLine(const TodRecord &r)
{
    return QStringLiteral("Verendung/Hausschlachtung von ") + display(r.LOM) + QStringLiteral(" am ") +
           r.TOD_DAT;
}
QString sendReportLine(const SchlachtungRecord &r)
{
    return QStringLiteral("Schlachtung von ") + display(r.LOM) + QStringLiteral(" am ") + r.SCHL_DAT;
}

bool sentLineMatches(const QString &entry, const QString &clientLine)
{
    const QString data = delspaces(sentLineData(entry));
    return !data.isEmpty() && data == delspaces(clientLine);
}

QList<qsizetype> settleSentLines(QStringList &entries, const QString &clientLine)
{
    QList<qsizetype> settled;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (sentLineMatches(entries.at(i), clientLine))
            settled.append(i);
    }
    return settled;
}

QString refusalText(const QStringList &logLines, const QString &refusedLine)
{
    const QString wanted = QLatin1Char('*') + delspaces(refusedLine);
    for (qsizetype i = 0; i + 1 < logLines.size(); ++i) {
        if (delspaces(logLines.at(i)) == wanted) {
            const QString message = logLines.at(i + 1);
            return message.mid(message.lastIndexOf(QLatin1Char(':')) + 1);
        }
    }
    return {};
}

} // namespace bovalo
