#include "exchange/sendreport.h"

#include "common/text.h"
#include "eartag/lomcoder.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"

#include <QFileInfo>
#include <QSet>

namespace bovalo
{
namespace
{

QString display(const QString &lom)
{
    return lomdisplay(lom, "DE", true);
}

QString reportLine(const GeburtRecord &r)
{
    return QStringLiteral("Geburt von ") + display(r.LOM) + QStringLiteral(" am ") + r.GEB_DATR;
}
QString reportLine(const AbgangRecord &r)
{
    return QStringLiteral("Abgang von ") + display(r.LOM) + QStringLiteral(" am ") + r.ABGA_DAT;
}
QString reportLine(const ZugangRecord &r)
{
    return QStringLiteral("Zugang von ") + display(r.LOM) + QStringLiteral(" am ") + r.ZUGA_DAT;
}
QString reportLine(const TodRecord &r)
{
    return QStringLiteral("Verendung/Hausschlachtung von ") + display(r.LOM) + QStringLiteral(" am ") +
           r.TOD_DAT;
}
QString reportLine(const SchlachtungRecord &r)
{
    return QStringLiteral("Schlachtung von ") + display(r.LOM) + QStringLiteral(" am ") + r.SCHL_DAT;
}

QStringList linesIfPresent(const QString &batchDir, const QString &name)
{
    const QString path = findFileIgnoringCase(batchDir, name);
    return path.isEmpty() ? QStringList() : readTextLines(path);
}

template <class R>
void settleKind(const QString &batchDir, const FarmFiles &files, SentKind kind, QStringList &entries,
                SendReport &report)
{
    const QString stem = messageStem(kind);
    const RecordFile<R> file(files.path(openFileOf(kind)));
    QList<R> records = file.readAll();
    QSet<qsizetype> acceptedPositions;
    bool changed = false;

    auto positionsOf = [&entries, &records](const QList<qsizetype> &indexes) {
        QList<qsizetype> positions;
        for (qsizetype index : indexes) {
            const qsizetype position = sentLinePosition(entries.at(index));
            entries[index].clear();
            if (position >= 0 && position < records.size())
                positions.append(position);
        }
        return positions;
    };

    for (const QString &line : linesIfPresent(batchDir, stem + QStringLiteral(".god"))) {
        for (qsizetype position : positionsOf(settleSentLines(entries, line))) {
            report.accepted.append(reportLine(records.at(position)));
            acceptedPositions.insert(position);
        }
    }

    const QStringList refused = linesIfPresent(batchDir, stem + QStringLiteral(".bad"));
    const QStringList log =
        refused.isEmpty() ? QStringList() : linesIfPresent(batchDir, stem + QStringLiteral(".log"));
    for (const QString &line : refused) {
        const QList<qsizetype> positions = positionsOf(settleSentLines(entries, line));
        if (positions.isEmpty())
            continue;
        const QString text = refusalText(log, line);
        for (qsizetype position : positions) {
            R &record = records[position];
            report.refused.append(reportLine(record) + QStringLiteral(" (") + text + QLatin1Char(')'));
            record.status = StatusRejected;
            record.errorText = text.left(80);
            changed = true;
        }
    }

    if (!acceptedPositions.isEmpty()) {
        QList<R> kept;
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (!acceptedPositions.contains(i))
                kept.append(records.at(i));
        }
        records = kept;
        changed = true;
    }
    if (changed)
        file.rebuild(records);
}

} // namespace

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

SendReport buildSendReport(const QString &batchDir, const FarmFiles &files, SentLines sent)
{
    SendReport report;
    if (findFileIgnoringCase(batchDir, QStringLiteral("abgang.god")).isEmpty())
        return report;
    report.read = true;
    settleKind<GeburtRecord>(batchDir, files, SentKind::Birth, sent.of(SentKind::Birth), report);
    settleKind<AbgangRecord>(batchDir, files, SentKind::Departure, sent.of(SentKind::Departure), report);
    settleKind<ZugangRecord>(batchDir, files, SentKind::Arrival, sent.of(SentKind::Arrival), report);
    settleKind<TodRecord>(batchDir, files, SentKind::Death, sent.of(SentKind::Death), report);
    settleKind<SchlachtungRecord>(batchDir, files, SentKind::Slaughter, sent.of(SentKind::Slaughter), report);
    return report;
}

} // namespace bovalo
