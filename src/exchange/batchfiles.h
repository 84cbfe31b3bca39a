#pragma once

#include "store/farmfiles.h"
#include "store/farmrecords.h"
#include "store/messagekind.h"
#include "store/movementrecords.h"

#include <QString>
#include <QStringList>

#include <functional>

// The files Bovalo hands to the batch client: its configuration HitBatch.ini, one message file per
// kind of movement with the farm's new messages, and the query files that ask the register for its
// copy of the farm. The message writers remember, per line, which record it came from.
namespace bovalo
{

// The register's test farm, used instead of the farm's own number in test mode.
inline constexpr const char *testFarmNumber = "060000000001";
// The port of the register's test system.
inline constexpr const char *testPort = "2223";

// The message kinds, in the order their files are written.
using SentKind = MessageKind;
inline constexpr int sentKindCount = messageKindCount;
inline constexpr const MessageKind (&sentKinds)[messageKindCount] = messageKinds;

// "geburt", "abgang", "zugang", "tod", "schlachtun": stem of the kind's message and answer files.
QString messageStem(SentKind kind);
// The kind's open file of the farm (GEBURT14.DAT, ...).
FarmFile openFileOf(SentKind kind);
// The kind's archive file, the register's copy (GEBURT15.DAT, ...).
FarmFile archiveFileOf(SentKind kind);

// The lines written for the messages of one run, per kind: "[" + record position padded to six
// characters + "]" + the line as written.
struct SentLines {
    QStringList lines[sentKindCount];

    QStringList &of(SentKind kind) { return lines[static_cast<int>(kind)]; }
    const QStringList &of(SentKind kind) const { return lines[static_cast<int>(kind)]; }
    int count() const;
};

QString sentLineEntry(qsizetype position, const QString &line);
// The record position of an entry; -1 when the entry holds none.
qsizetype sentLinePosition(const QString &entry);
// The message line of an entry without its leading "IS;" field (at most 240 characters).
QString sentLineData(const QString &entry);

// "276" followed by the farm number without blanks.
QString registerFarmNumber(const QString &farmNumber);

// The fields of the kind's input line for the farm's name mode (0 or below: no name, 1: name number
// 0 and the name, 2 and 3: the name number), in their order; BNR15 follows the ear tag.
QList<const MessageField *> sentFields(SentKind kind, int nameMode);
// The header line of the kind's input file and one message's line, from the same fields. bnr15 is
// the register form of the farm number.
QString messageHeader(SentKind kind, int nameMode);
template <class R> QString messageLine(const R &record, const QString &bnr15, int nameMode = 0);

// The configuration of one run, without the PIN: "PIN=?" makes the client read it from its
// standard input, so the PIN never lies on disk.
QStringList hitBatchIniLines(const QString &farmNumber, const SetupRecord &setup, bool testMode,
                             int farmKind);

// What a run writes into the batch directory.
struct BatchInput {
    QString batchDir;
    FarmFiles files;
    QString farmNumber; // the number the run sends as (the test farm in test mode)
    int farmKind = 0;
    int nameMode = 0;
    QString today; // "dd.mm.yyyy", the end of the stock query
};

// Writes the message files of the kinds the farm sends (births unless a slaughterhouse, slaughters
// only for one) and returns their sent lines. Throws IoError; files written so far stay.
// before(kind) is called before each kind's file is written.
SentLines writeMessageFiles(const BatchInput &input, const std::function<void(SentKind)> &before = {});
// Writes the query files abfrage.in, schlachtabf.in, bestand.in, vorbes.in, nachbes.in,
// verbleib.in and betrdat.in. Throws IoError.
void writeQueryFiles(const BatchInput &input);
// Writes HitBatch.ini, readable by its owner only. Throws IoError.
void writeHitBatchIni(const QString &path, const QStringList &lines);
// Removes the previous run's protocol and answers: proto.hit, *.log, *.bad, *.god, *.out.
void clearPreviousAnswers(const QString &batchDir);

// Text file of lines ending in CR LF, Windows code page.
QByteArray encodeLines(const QStringList &lines);
// Lines of a text file in the Windows code page (CR LF or LF); throws IoError when it cannot be read.
QStringList readTextLines(const QString &path);
// The file of this name in the folder, found without regard to case; empty when there is none.
QString findFileIgnoringCase(const QString &folder, const QString &name);

} // namespace bovalo
