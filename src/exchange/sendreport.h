#pragma once

#include "exchange/batchfiles.h"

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
// holds "*" + the line (blanks ignored on both sides), without everything up to its last ":".
// Empty when the log does not name the line.
QString refusalText(const QStringList &logLines, const QString &refusedLine);

// The text of a report line for the record at this position of the kind's open file.
struct SendReport {
    bool read = false;    // false when the run left no abgang.god: nothing was settled
    QStringList accepted; // "Geburt von DE 01 234 56789 am 01.12.2026"
    QStringList refused;  // the same followed by " (" + the register's message + ")"
};

// Builds the send report and writes the verdicts into the open files: accepted messages leave
// them, refused ones stay with status 3 and the register's message (cut to 80 characters).
// Records the run did not settle stay as they are. Throws IoError.
SendReport buildSendReport(const QString &batchDir, const FarmFiles &files, SentLines sent);

} // namespace bovalo
