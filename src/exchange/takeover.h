#pragma once

#include "exchange/batchfiles.h"
#include "exchange/sendreport.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The takeover of a batch run: the register's answers and the verdicts on the sent messages become
// the farm's files in one commit. Before the client starts, the run notes in the farm folder that a
// takeover is pending (with the lines it sent); the note goes in the same commit as the new files,
// so answers whose takeover did not finish are taken over by whoever takes the writer lock next,
// before anything else touches the farm or the batch folder.
//
// What the takeover keeps, whatever the answers:
// - a message the client accepted ends in the archive of its kind with status 1, exactly once (in
//   the register's fresh archive, or added to the kept one when that answer did not come);
// - a message the client refused stays open with status 3 and the register's text;
// - an open message that no answer of the run judged and that the register's fresh archive of its
//   kind already holds as it is (same ear tag and date, and every field the message sends equal) is
//   settled as accepted: answers lost to a Cancel, a time-out or a crash heal on the next run
//   instead of being sent twice or refused as duplicates. Where the archive holds the same ear tag
//   and date with other data, the message stays open and the send report says what the register
//   holds;
// - in test mode no open message changes: the verdicts of the test register are shown only.
namespace bovalo
{

// What a run notes before its client starts.
struct PendingRun {
    int folderId = -1;
    int farmKind = 0;
    int nameMode = 0;
    bool testMode = false;
    QString farmNumber; // the number the run sent as
    SentLines sent;
};

// What the register holds otherwise than the message, when its archive holds a message of the same
// animal and day with other data: "Das Register führt diese Geburt mit anderen Angaben: Geschlecht
// männlich"; empty when every field the message sends is the same.
QString registerDifference(const GeburtRecord &message, const GeburtRecord &registered, int nameMode);
QString registerDifference(const AbgangRecord &message, const AbgangRecord &registered, int nameMode);
QString registerDifference(const ZugangRecord &message, const ZugangRecord &registered, int nameMode);
QString registerDifference(const TodRecord &message, const TodRecord &registered, int nameMode);
QString registerDifference(const SchlachtungRecord &message, const SchlachtungRecord &registered,
                           int nameMode);

// The answers of one kind's send set: the client's accepted and refused lines and its log.
struct KindAnswers {
    QStringList good;
    QStringList bad;
    QStringList log;
};

// What the answers and the register's fresh archive say of a kind's open messages, by their
// position in the open file as read for the takeover.
struct KindVerdicts {
    QSet<qsizetype> accepted;          // an accepted line settled it
    QHash<qsizetype, QString> remarks; // an accepted message's hint or warning
    QHash<qsizetype, QString> refused; // the register's text
    QHash<qsizetype, QString> resend;  // not processed for a system reason: the register's text
    QSet<qsizetype> known;             // not judged, but the fresh archive holds it as it is
    QHash<qsizetype, QString> differs; // the fresh archive holds its animal and day with other data
};

// Matches the open messages with the lines the run sent (entries, as SentLines hold them) and the
// client's answers: each line settles as many new messages with that line as the run sent, once.
// Messages no answer judged are settled as known when the fresh archive holds them as they are
// (not in test mode).
template <class R>
KindVerdicts judgeMessages(const QList<R> &open, const std::optional<QList<R>> &fresh,
                           const KindAnswers &answers, QStringList entries, const QString &bnr15,
                           int nameMode, bool testMode);

QString pendingTakeoverPath(const FarmFiles &files);
// Writes the note, flushed to the disk. Throws IoError.
void notePendingTakeover(const FarmFiles &files, const PendingRun &run);
// The note of the farm, when a takeover is pending. A note that cannot be read is no note.
std::optional<PendingRun> pendingTakeover(const FarmFiles &files);

struct TakeoverResult {
    SendReport report;     // accepted (with "bereits im Register" lines) and refused messages
    QStringList notices;   // answers that did not come or could not be taken: their files stay
    bool complete = false; // the client finished and every answer was taken
    bool testMode = false;
};

// The verdicts of the farm's last takeover, whoever took them over: the window shows verdicts another
// program (the scheduled run, bovalo-tool sync, a start that took over pending answers) settled.
struct TakeoverNote {
    QString who;    // the program: "Bovalo", "bovalo-tool"
    QDateTime when; // by the clock of that program
    SendReport report;

    // Tells one takeover from another.
    QString stamp() const { return who + QLatin1Char('|') + when.toString(Qt::ISODateWithMs); }
    // "18:00 gesendet von „bovalo-tool“: 3 angenommen, 1 abgelehnt"
    QString summary() const;
};
QString takeoverNotePath(const FarmFiles &files);
// The note of the farm's last takeover; nullopt when there is none or it cannot be read.
std::optional<TakeoverNote> lastTakeover(const FarmFiles &files);

// Takes over the answers in the batch folder for the noted run: the verdicts of every complete
// .god/.bad line, and, when the client finished with success, the register's copies. Commits all
// files and removes the note in one step. Throws IoError (nothing changed, or completed by the next
// recovery when the commit was interrupted).
TakeoverResult takeOver(const QString &batchDir, const FarmFiles &files, const PendingRun &run,
                        bool clientSucceeded);

// Whether the protocol in the batch folder holds the success mark of a finished run.
bool protocolSucceeded(const QString &batchDir);

// What recovery found for one farm.
struct RecoveredTakeover {
    int folderId = -1;
    TakeoverResult result;
};
// Completes an interrupted commit and takes over every farm's pending answers. Call it holding the
// writer lock. Throws IoError.
QList<RecoveredTakeover> recoverInstallation(const QString &appFolder, const QString &batchDir);
// The same under the writer lock, when no other writer holds the installation; nothing when one
// does (it finishes its own step first). Throws IoError.
QList<RecoveredTakeover> recoverWhenIdle(const QString &appFolder, const QString &batchDir,
                                         const QString &who);

} // namespace bovalo
