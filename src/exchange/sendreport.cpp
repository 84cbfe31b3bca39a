#include "exchange/sendreport.h"

#include "common/text.h"
#include "eartag/lomcoder.h"
#include "store/messagekind.h"
#include "store/movementrecords.h"

#include <QRegularExpression>

namespace bovalo
{

static QString display(const QString &lom)
{
    return lomdisplay(lom, "DE", true);
}

// "Geburt von DE 05 766 00901 am 15.12.2026": the kind as the tree names it, ear tag and day.
template <class R> static QString reportLine(MessageKind kind, const R &r)
{
    return QString::fromUtf8(messageKindInfo(kind).nodeCaption) + QStringLiteral(" von ") + display(r.LOM) +
           QStringLiteral(" am ") + eventDate(r);
}

QString sendReportLine(const GeburtRecord &r)
{
    return reportLine(MessageKind::Birth, r);
}
QString sendReportLine(const AbgangRecord &r)
{
    return reportLine(MessageKind::Departure, r);
}
QString sendReportLine(const ZugangRecord &r)
{
    return reportLine(MessageKind::Arrival, r);
}
QString sendReportLine(const TodRecord &r)
{
    return reportLine(MessageKind::Death, r);
}
QString sendReportLine(const SchlachtungRecord &r)
{
    return reportLine(MessageKind::Slaughter, r);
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

ClientAnswer readAnswer(const QString &message)
{
    ClientAnswer answer;
    answer.found = true;
    // The register puts a blank after the colon; the text is shown in brackets and stored without it.
    answer.text = message.mid(message.lastIndexOf(QLatin1Char(':')) + 1).trimmed();
    static const QRegularExpression severity(QStringLiteral("^\\s*Schwere\\s*=?\\s*(\\d)"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = severity.match(message);
    answer.severity = match.hasMatch() ? qBound(0, match.captured(1).toInt(), 3) : int(ClientAnswer::Error);
    if (answer.severity == ClientAnswer::Error) {
        // The register's words for a line it did not get to judge.
        static const char *const systemReasons[] = {
            "systemgr", "technischen gr", "ausgelastet", "zeitüberschreitung",
            "time-out", "timeout",        "block nicht", "nicht vollständig übertragen"};
        const QString lower = message.toLower();
        for (const char *reason : systemReasons) {
            if (lower.contains(QString::fromUtf8(reason)))
                answer.system = true;
        }
    }
    return answer;
}

QString ClientAnswer::remark() const
{
    if (!found || text.isEmpty())
        return {};
    if (severity == Hint)
        return QStringLiteral("Hinweis: ") + text;
    if (severity == Warning)
        return QStringLiteral("Warnung: ") + text;
    return {};
}

ClientAnswers::ClientAnswers(const QStringList &logLines)
{
    for (qsizetype i = 0; i + 1 < logLines.size(); ++i) {
        const QString &line = logLines.at(i);
        if (!line.trimmed().startsWith(QLatin1Char('*')))
            continue;
        const QString key = delspaces(line);
        if (!m_messages.contains(key))
            m_messages.insert(key, logLines.at(i + 1));
    }
}

ClientAnswer ClientAnswers::of(const QString &clientLine) const
{
    const auto it = m_messages.constFind(QLatin1Char('*') + delspaces(clientLine));
    return it == m_messages.cend() ? ClientAnswer() : readAnswer(*it);
}

QString refusalText(const QStringList &logLines, const QString &refusedLine)
{
    const QString wanted = QLatin1Char('*') + delspaces(refusedLine);
    for (qsizetype i = 0; i + 1 < logLines.size(); ++i) {
        if (delspaces(logLines.at(i)) == wanted) {
            const QString message = logLines.at(i + 1);
            return message.mid(message.lastIndexOf(QLatin1Char(':')) + 1).trimmed();
        }
    }
    return {};
}

} // namespace bovalo
