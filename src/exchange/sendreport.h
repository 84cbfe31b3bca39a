#pragma once

#include "exchange/batchfiles.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The verdicts of a batch run put back onto the messages: the lines the client accepted (.god)
// and refused (.bad, with the register's message in the .log) are matched with the sent lines.
namespace bovalo
{

// Compares a sent-line entry with a line of the client: both from the message data on, without
// any blank.
bool sentLineMatches(const QString &entry, const QString &clientLine);
// The indexes of every entry that matches the client's line; the caller empties them once settled,
// so they cannot match again.
QList<qsizetype> settleSentLines(QStringList &entries, const QString &clientLine);
// The register's message on a refused line from the client's log: the line after the one that
// holds "*" + the line (blanks ignored on both sides), without everything up to its last ":" and
// without the blanks around it.
// Empty when the log does not name the line.
QString refusalText(const QStringList &logLines, const QString &refusedLine);

// The register's answer to one line, as the client's log holds it: the line prefixed by "*",
// followed by the register's message, "Schwere <n>, <code>: <text>" (a message without a severity
// is an error, as older clients wrote them).
struct ClientAnswer {
    enum Severity { None = 0, Hint = 1, Warning = 2, Error = 3 };
    bool found = false;
    int severity = None;
    QString text;        // the message without everything up to its last ":", trimmed
    bool system = false; // not processed for a reason of the register's system: to be sent again

    // "Hinweis: <text>" or "Warnung: <text>" for an accepted line with a remark; empty otherwise.
    QString remark() const;
};

// Every answer of a log, looked up by its line (blanks ignored); the first answer to a line counts.
class ClientAnswers
{
public:
    explicit ClientAnswers(const QStringList &logLines);
    ClientAnswer of(const QString &clientLine) const;

private:
    QHash<QString, QString> m_messages;
};

// The answer a register's message gives: its severity, its text and whether a system reason kept
// the line from being processed (server busy, a block not completed, a time-out).
ClientAnswer readAnswer(const QString &message);

// The verdicts of a run as the send report shows them.
struct SendReport {
    bool read = false;    // false when nothing was taken over
    QStringList accepted; // "Geburt von DE 01 234 56789 am 01.12.2026"
    QStringList refused;  // the same followed by " (" + the register's message + ")"
    QStringList resend;   // not processed for a system reason: open, sent again by the next run
    QStringList waiting;  // refused earlier and still open: to be corrected before they go again
};

// The line of a message in the send report: "Geburt von DE 01 234 56789 am 01.12.2026".
QString sendReportLine(const GeburtRecord &record);
QString sendReportLine(const AbgangRecord &record);
QString sendReportLine(const ZugangRecord &record);
QString sendReportLine(const TodRecord &record);
QString sendReportLine(const SchlachtungRecord &record);

} // namespace bovalo
