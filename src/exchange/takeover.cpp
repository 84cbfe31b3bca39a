#include "exchange/takeover.h"

#include "common/clock.h"
#include "common/cp1252.h"
#include "common/durable.h"
#include "common/ioerror.h"
#include "common/linereader.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "exchange/reconcile.h"
#include "store/farmbackup.h"
#include "store/farmcommit.h"
#include "store/messagekind.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/spacecheck.h"
#include "store/valuetexts.h"
#include "store/writerlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <span>
#include <type_traits>

namespace bovalo
{
namespace
{

const QLatin1String noteHead("BOVALO-SENDUNG 1");
const QLatin1String noteEnd("ENDE");
const QLatin1String noteName("/SENDUNG.PEN"); // in the farm folder
const QLatin1String reportHead("BOVALO-BERICHT 1");

QByteArray takeoverNoteBytes(const SendReport &report)
{
    QStringList lines{reportHead, QCoreApplication::applicationName(),
                      Clock::instance().now().toString(Qt::ISODateWithMs)};
    auto add = [&lines](QChar mark, const QStringList &entries) {
        for (const QString &entry : entries)
            lines.append(mark + QLatin1Char('\t') +
                         QString(entry).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    };
    add(QLatin1Char('A'), report.accepted);
    add(QLatin1Char('R'), report.refused);
    add(QLatin1Char('S'), report.resend);
    add(QLatin1Char('W'), report.waiting);
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// The lines of an answer the client finished writing: a last line without its line end was cut
// off and counts as not written. A file beyond the limits of any farm's answer counts as not come
// (readRegisterCopies names it).
QStringList completeLines(const QString &batchDir, const QString &name)
{
    const QString path = findFileIgnoringCase(batchDir, name);
    if (path.isEmpty())
        return {};
    const LimitedText content = readLimitedFile(path);
    QStringList lines;
    for (const QByteArray &line : finishedLines(content.bytes))
        lines.append(cp1252::decode(line));
    return lines;
}

// The register's key of a message: the animal and the day.
template <class R> QString keyOf(const R &r)
{
    return lomnumeric(r.LOM, "DE", true) + QLatin1Char('|') + delspaces(eventDate(r));
}

// The fields a message sends beyond its key, each with the words the farmer knows it by, so a
// register that holds the same key with other data can be told apart from one that holds the
// message.
template <class R> struct SentField {
    const char *caption;
    QString (*text)(const R &record);
};

const SentField<GeburtRecord> birthFields[] = {
    {"Ohrmarke der Mutter", [](const GeburtRecord &r) { return lomdisplay(r.LOM_MUT, "DE", true); }},
    {"Rasse", [](const GeburtRecord &r) { return delspaces(r.RASSE); }},
    {"Geschlecht", [](const GeburtRecord &r) { return valuetext::sex(r.GESCHL_R); }},
    {"Geburtsverlauf", [](const GeburtRecord &r) { return valuetext::calving(r.GEB_VERL); }},
    {"Verbleib des Kalbes", [](const GeburtRecord &r) { return valuetext::calfWhereabouts(r.VERBLEIB); }},
    {"Einling/Mehrling", [](const GeburtRecord &r) { return valuetext::multipleBirth(r.MEHRLING); }},
    {"Embryotransfer", [](const GeburtRecord &r) { return valuetext::embryoTransfer(r.ET_KALB); }},
};
const SentField<TodRecord> deathFields[] = {
    {"Todesart", [](const TodRecord &r) { return valuetext::deathKind(r.TOD_ART); }},
};
const SentField<SchlachtungRecord> slaughterFields[] = {
    {"Schlachtnummer", [](const SchlachtungRecord &r) { return r.SCHL_NR.trimmed(); }},
    {"Schlachtgewicht", [](const SchlachtungRecord &r) { return r.SCHL_GEW.trimmed(); }},
    {"Lebendgewicht", [](const SchlachtungRecord &r) { return r.SCHL_LEB.trimmed(); }},
    {"Kategorie", [](const SchlachtungRecord &r) { return valuetext::slaughterCategory(r.SCHL_KAT); }},
};

template <class R> std::span<const SentField<R>> comparedFields()
{
    if constexpr (std::is_same_v<R, GeburtRecord>)
        return birthFields;
    else if constexpr (std::is_same_v<R, TodRecord>)
        return deathFields;
    else if constexpr (std::is_same_v<R, SchlachtungRecord>)
        return slaughterFields;
    else
        return {}; // departures and arrivals send their key only
}

template <class R> QString differenceText(const R &message, const R &registered, int nameMode)
{
    QStringList differences;
    for (const SentField<R> &field : comparedFields<R>()) {
        const QString held = field.text(registered);
        if (held != field.text(message))
            differences << QString::fromUtf8(field.caption) + QLatin1Char(' ') +
                               (held.isEmpty() ? QStringLiteral("ohne Angabe") : held);
    }
    if constexpr (std::is_same_v<R, GeburtRecord>) {
        // The name goes with the message only where the farm sends names.
        const QString held = nameMode == 2 || nameMode == 3 ? registered.TIERNAMENR : registered.TIERNAME;
        const QString sent = nameMode == 2 || nameMode == 3 ? message.TIERNAMENR : message.TIERNAME;
        if (nameMode >= 1 && nameMode <= 3 && held.trimmed() != sent.trimmed())
            differences << QStringLiteral("Name ") +
                               (held.trimmed().isEmpty() ? QStringLiteral("ohne Angabe") : held.trimmed());
    }
    if (differences.isEmpty())
        return {};
    return QStringLiteral("Das Register führt diese %1 mit anderen Angaben: %2")
        .arg(QString::fromUtf8(messageKindInfo(kindOfRecord<R>).caption),
             differences.join(QStringLiteral(", ")));
}

struct KindContext {
    const QString &batchDir;
    const FarmFiles &files;
    const PendingRun &run;
    const RegisterCopies &copies;
    FarmCommit &commit;
    TakeoverResult &result;
};

const QByteArray *freshCopy(const RegisterCopies &copies, FarmFile file)
{
    for (const auto &[target, bytes] : copies.files) {
        if (target == file)
            return &bytes;
    }
    return nullptr;
}

} // namespace

template <class R>
KindVerdicts judgeMessages(const QList<R> &open, const std::optional<QList<R>> &fresh,
                           const KindAnswers &answers, QStringList entries, const QString &bnr15,
                           int nameMode, bool testMode)
{
    KindVerdicts v;
    // The new messages by their line as sent (without "IS;" and blanks), in file order.
    QHash<QString, QList<qsizetype>> newByLine;
    for (qsizetype i = 0; i < open.size(); ++i) {
        if (open.at(i).status == StatusPending)
            newByLine[delspaces(messageLine(open.at(i), bnr15, nameMode).mid(3))].append(i);
    }
    // The records a client line settles: as many unsettled new messages with that line as the run
    // sent lines that match it.
    auto settle = [&](const QString &clientLine) {
        qsizetype sentMatches = 0;
        for (qsizetype i : settleSentLines(entries, clientLine)) {
            entries[i].clear();
            ++sentMatches;
        }
        QList<qsizetype> &candidates = newByLine[delspaces(clientLine)];
        const QList<qsizetype> records = candidates.mid(0, sentMatches);
        candidates.remove(0, records.size()); // settled once, never again
        return records;
    };
    const ClientAnswers log(answers.log);
    // A hint or a warning on an accepted line goes with the message into the archive.
    for (const QString &line : answers.good) {
        const QString remark = log.of(line).remark();
        for (qsizetype i : settle(line)) {
            v.accepted.insert(i);
            if (!remark.isEmpty())
                v.remarks.insert(i, remark);
        }
    }
    // Lines the register did not get to judge stay open and are sent again by the next run.
    for (const QString &line : answers.bad) {
        const QList<qsizetype> records = settle(line);
        if (records.isEmpty())
            continue;
        const ClientAnswer answer = log.of(line);
        for (qsizetype i : records)
            (answer.system ? v.resend : v.refused).insert(i, answer.text);
    }

    // Messages the register's fresh archive already holds were sent before and are settled now: only
    // those this run's answers did not judge (their answer was lost or never came), and only when
    // the register holds them as they are. A message whose key the register holds with other data
    // stays open, and the farmer is told what the register holds.
    if (!fresh || testMode)
        return v;
    QHash<QString, qsizetype> byKey;
    for (qsizetype a = 0; a < fresh->size(); ++a)
        byKey.insert(keyOf(fresh->at(a)), a);
    for (qsizetype i = 0; i < open.size(); ++i) {
        const int status = open.at(i).status;
        if (v.accepted.contains(i) || (status != StatusPending && status != StatusRejected))
            continue;
        const auto held = byKey.constFind(keyOf(open.at(i)));
        if (held == byKey.cend())
            continue;
        const R &registered = fresh->at(*held);
        const bool same = delspaces(messageLine(registered, bnr15, nameMode)) ==
                          delspaces(messageLine(open.at(i), bnr15, nameMode));
        if (same && !v.refused.contains(i) && !v.resend.contains(i))
            v.known.insert(i);
        else if (!same)
            v.differs.insert(i, differenceText(open.at(i), registered, nameMode));
    }
    return v;
}

namespace
{

// The send report's lines of the kind's open messages.
template <class R> void reportVerdicts(const QList<R> &open, const KindVerdicts &v, SendReport &report)
{
    for (qsizetype i = 0; i < open.size(); ++i) {
        const QString difference = v.differs.value(i);
        const QString besides = difference.isEmpty() ? QString() : QStringLiteral("; ") + difference;
        if (v.accepted.contains(i) && v.remarks.contains(i))
            report.accepted.append(sendReportLine(open.at(i)) + QStringLiteral(" (") + v.remarks.value(i) +
                                   QLatin1Char(')'));
        else if (v.accepted.contains(i))
            report.accepted.append(sendReportLine(open.at(i)));
        else if (v.known.contains(i))
            report.accepted.append(sendReportLine(open.at(i)) + QStringLiteral(" (bereits im Register)"));
        else if (v.refused.contains(i))
            report.refused.append(sendReportLine(open.at(i)) + QStringLiteral(" (") + v.refused.value(i) +
                                  besides + QLatin1Char(')'));
        else if (v.resend.contains(i))
            report.resend.append(sendReportLine(open.at(i)) +
                                 QStringLiteral(" (nicht verarbeitet, wird erneut gesendet: ") +
                                 v.resend.value(i) + besides + QLatin1Char(')'));
        else if (open.at(i).status == StatusRejected || !difference.isEmpty()) {
            // Not judged by this run: a refused message waits for its correction, and the farmer is
            // reminded of it with every run.
            QStringList why;
            if (!open.at(i).errorText.trimmed().isEmpty())
                why << open.at(i).errorText.trimmed();
            if (!difference.isEmpty())
                why << difference;
            report.waiting.append(
                sendReportLine(open.at(i)) +
                (why.isEmpty() ? QString()
                               : QStringLiteral(" (") + why.join(QStringLiteral("; ")) + QLatin1Char(')')));
        }
    }
}

// The remarks the register made on accepted messages, by the message's key: of this run, and those
// the archive held from earlier runs (the register's answers do not repeat them).
template <class R>
QHash<QString, QString> remarksByKey(const QList<R> &previousArchive, const QList<R> &open,
                                     const KindVerdicts &v)
{
    QHash<QString, QString> byKey;
    for (const R &record : previousArchive) {
        if (record.status == StatusKnown && !record.errorText.trimmed().isEmpty())
            byKey.insert(keyOf(record), record.errorText);
    }
    for (auto it = v.remarks.cbegin(); it != v.remarks.cend(); ++it)
        byKey.insert(keyOf(open.at(it.key())), it.value().left(80));
    return byKey;
}

// The kind's new archive: the fresh copy with the remarks it lacks, or, when none came, the kept
// one with each accepted message added once in the order of the open file. Nothing when the
// archive stays as it is.
template <class R>
std::optional<QByteArray> newArchive(const QList<R> &kept, const std::optional<QList<R>> &fresh,
                                     const QByteArray *freshBytes, const QList<R> &open,
                                     const KindVerdicts &v, const QHash<QString, QString> &remarks)
{
    if (fresh) {
        QList<R> archive = *fresh;
        bool remarked = false;
        for (R &record : archive) {
            const auto it = remarks.constFind(keyOf(record));
            if (it != remarks.cend() && record.errorText.trimmed().isEmpty()) {
                record.errorText = *it;
                remarked = true;
            }
        }
        return remarked ? encodeRecords(archive) : *freshBytes;
    }
    if (v.accepted.isEmpty())
        return std::nullopt;
    QList<R> archive = kept;
    QSet<QString> keys;
    for (const R &record : std::as_const(archive))
        keys.insert(keyOf(record));
    for (qsizetype i = 0; i < open.size(); ++i) {
        if (!v.accepted.contains(i) || keys.contains(keyOf(open.at(i))))
            continue;
        R record = open.at(i);
        record.status = StatusKnown;
        record.errorText = v.remarks.value(i).left(80);
        archive.append(record);
        keys.insert(keyOf(record));
    }
    return encodeRecords(archive);
}

// The kind's new open file: without the settled messages, the refused ones with status 3 and the
// register's text. Nothing when no message was settled or refused.
template <class R> std::optional<QByteArray> newOpenFile(const QList<R> &open, const KindVerdicts &v)
{
    if (v.accepted.isEmpty() && v.known.isEmpty() && v.refused.isEmpty())
        return std::nullopt;
    QList<R> kept;
    for (qsizetype i = 0; i < open.size(); ++i) {
        if (v.accepted.contains(i) || v.known.contains(i))
            continue;
        R record = open.at(i);
        if (v.refused.contains(i)) {
            record.status = StatusRejected;
            record.errorText = v.refused.value(i).left(80);
        }
        kept.append(record);
    }
    return encodeRecords(kept);
}

// Settles the kind's open messages by the run's answers: the report's lines, the archive and the
// open file, staged in the takeover's commit.
template <class R> void settleKind(SentKind kind, KindContext &c)
{
    const QString openPath = c.files.path(openFileOf(kind));
    const QString archivePath = c.files.path(archiveFileOf(kind));
    if (!QFileInfo::exists(openPath))
        return;
    const QList<R> open = RecordFile<R>(openPath).readAll();
    const QByteArray *freshBytes = freshCopy(c.copies, archiveFileOf(kind));
    const std::optional<QList<R>> fresh =
        freshBytes ? std::optional<QList<R>>(decodeRecords<R>(*freshBytes)) : std::nullopt;
    const QList<R> kept = QFileInfo::exists(archivePath) ? RecordFile<R>(archivePath).readAll() : QList<R>();

    const QString stem = messageStem(kind);
    KindAnswers answers;
    answers.good = completeLines(c.batchDir, stem + QStringLiteral(".god"));
    answers.bad = completeLines(c.batchDir, stem + QStringLiteral(".bad"));
    if (!answers.good.isEmpty() || !answers.bad.isEmpty())
        answers.log = completeLines(c.batchDir, stem + QStringLiteral(".log"));
    const KindVerdicts v =
        judgeMessages(open, fresh, answers, c.run.sent.of(kind), registerFarmNumber(c.run.farmNumber),
                      c.run.nameMode, c.run.testMode);
    reportVerdicts(open, v, c.result.report);

    if (c.run.testMode) {
        // The copies of the test register behave as the run's warning says; the farm's messages stay.
        if (freshBytes)
            c.commit.replace(archivePath, *freshBytes);
        return;
    }
    const QHash<QString, QString> remarks = remarksByKey(fresh ? kept : QList<R>(), open, v);
    if (const std::optional<QByteArray> archive = newArchive(kept, fresh, freshBytes, open, v, remarks))
        c.commit.replace(archivePath, *archive);
    if (const std::optional<QByteArray> openFile = newOpenFile(open, v))
        c.commit.replace(openPath, *openFile);
}

} // namespace

template KindVerdicts judgeMessages(const QList<GeburtRecord> &, const std::optional<QList<GeburtRecord>> &,
                                    const KindAnswers &, QStringList, const QString &, int, bool);
template KindVerdicts judgeMessages(const QList<AbgangRecord> &, const std::optional<QList<AbgangRecord>> &,
                                    const KindAnswers &, QStringList, const QString &, int, bool);
template KindVerdicts judgeMessages(const QList<ZugangRecord> &, const std::optional<QList<ZugangRecord>> &,
                                    const KindAnswers &, QStringList, const QString &, int, bool);
template KindVerdicts judgeMessages(const QList<TodRecord> &, const std::optional<QList<TodRecord>> &,
                                    const KindAnswers &, QStringList, const QString &, int, bool);
template KindVerdicts judgeMessages(const QList<SchlachtungRecord> &,
                                    const std::optional<QList<SchlachtungRecord>> &, const KindAnswers &,
                                    QStringList, const QString &, int, bool);

QString registerDifference(const GeburtRecord &message, const GeburtRecord &registered, int nameMode)
{
    return differenceText(message, registered, nameMode);
}
QString registerDifference(const TodRecord &message, const TodRecord &registered, int nameMode)
{
    return differenceText(message, registered, nameMode);
}
QString registerDifference(const SchlachtungRecord &message, const SchlachtungRecord &registered,
                           int nameMode)
{
    return differenceText(message, registered, nameMode);
}
QString registerDifference(const AbgangRecord &, const AbgangRecord &, int)
{
    return {};
}
QString registerDifference(const ZugangRecord &, const ZugangRecord &, int)
{
    return {};
}

QString takeoverNotePath(const FarmFiles &files)
{
    return files.dataFolder() + QStringLiteral("/SENDUNG%1.TXT").arg(files.folderId());
}

QString TakeoverNote::summary() const
{
    QString text = when.toString(QStringLiteral("HH:mm")) + QStringLiteral(" gesendet von „") + who +
                   QStringLiteral("“: %1 angenommen, %2 abgelehnt")
                       .arg(report.accepted.size())
                       .arg(report.refused.size());
    if (!report.resend.isEmpty())
        text += QStringLiteral(", %1 erneut zu senden").arg(report.resend.size());
    return text;
}

std::optional<TakeoverNote> lastTakeover(const FarmFiles &files)
{
    QFile file(takeoverNotePath(files));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.read(4 * 1024 * 1024)).split(QLatin1Char('\n'));
    if (lines.size() < 4 || lines.at(0) != reportHead)
        return std::nullopt;
    TakeoverNote note;
    note.who = lines.at(1);
    note.when = QDateTime::fromString(lines.at(2), Qt::ISODateWithMs);
    note.report.read = true;
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.size() < 2 || line.at(1) != QLatin1Char('\t'))
            continue;
        const QString text = line.mid(2);
        switch (line.at(0).unicode()) {
        case 'A':
            note.report.accepted.append(text);
            break;
        case 'R':
            note.report.refused.append(text);
            break;
        case 'S':
            note.report.resend.append(text);
            break;
        case 'W':
            note.report.waiting.append(text);
            break;
        default:
            break;
        }
    }
    return note;
}

QString pendingTakeoverPath(const FarmFiles &files)
{
    return files.farmFolder() + noteName;
}

void notePendingTakeover(const FarmFiles &files, const PendingRun &run)
{
    QStringList lines{
        noteHead, QStringLiteral("folderId=%1").arg(run.folderId),
        QStringLiteral("farmKind=%1").arg(run.farmKind), QStringLiteral("nameMode=%1").arg(run.nameMode),
        QStringLiteral("testMode=%1").arg(run.testMode ? 1 : 0),
        QStringLiteral("farmNumber=") + run.farmNumber,
        // Each run's note is its own, even when two runs send the same: the backup made
        // before a takeover is known by it however often the takeover is retried.
        QStringLiteral("run=%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))};
    for (int k = 0; k < sentKindCount; ++k) {
        for (const QString &entry : run.sent.lines[k])
            lines.append(QStringLiteral("S%1\t").arg(k) + entry);
    }
    lines.append(noteEnd);
    durable::replaceFile(pendingTakeoverPath(files), lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

std::optional<PendingRun> pendingTakeover(const FarmFiles &files)
{
    QFile file(pendingTakeoverPath(files));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 7 || lines.first() != noteHead || lines.last() != noteEnd)
        return std::nullopt;
    PendingRun run;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('S')) && line.size() > 2 && line.at(2) == QLatin1Char('\t')) {
            const int kind = line.mid(1, 1).toInt();
            if (kind >= 0 && kind < sentKindCount)
                run.sent.lines[kind].append(line.mid(3));
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("folderId"))
            run.folderId = value.toInt();
        else if (key == QLatin1String("farmKind"))
            run.farmKind = value.toInt();
        else if (key == QLatin1String("nameMode"))
            run.nameMode = value.toInt();
        else if (key == QLatin1String("testMode"))
            run.testMode = value == QLatin1String("1");
        else if (key == QLatin1String("farmNumber"))
            run.farmNumber = value;
    }
    return run;
}

bool protocolSucceeded(const QString &batchDir)
{
    QFile file(batchDir + QStringLiteral("/proto.hit"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        if (delspaces(cp1252::decode(file.readLine()).toUpper()).contains(QLatin1String("BEARBEITESET-2")))
            return true;
    }
    return false;
}

TakeoverResult takeOver(const QString &batchDir, const FarmFiles &files, const PendingRun &run,
                        bool clientSucceeded)
{
    TakeoverResult result;
    result.testMode = run.testMode;
    RegisterCopies copies;
    if (clientSucceeded)
        copies = readRegisterCopies(batchDir, run.farmKind);
    result.notices = copies.notices;
    result.complete = clientSucceeded && copies.complete;
    result.report.read = true;

    FarmCommit commit(files.appFolder());
    KindContext context{batchDir, files, run, copies, commit, result};
    if (run.farmKind != 2)
        settleKind<GeburtRecord>(SentKind::Birth, context);
    settleKind<AbgangRecord>(SentKind::Departure, context);
    settleKind<ZugangRecord>(SentKind::Arrival, context);
    settleKind<TodRecord>(SentKind::Death, context);
    if (run.farmKind == 2)
        settleKind<SchlachtungRecord>(SentKind::Slaughter, context);
    // The stock, holders, whereabouts and series; the archives were staged with their verdicts.
    for (const auto &[target, bytes] : copies.files) {
        if (target == FarmFile::Bestand14 || target == FarmFile::Nbs14 || target == FarmFile::Vbs14 ||
            target == FarmFile::Ende14 || target == FarmFile::LomSerie14)
            commit.replace(files.path(target), bytes);
    }
    commit.remove(pendingTakeoverPath(files));
    commit.replace(takeoverNotePath(files), takeoverNoteBytes(result.report));
    // The answers replace the farm's copies beside the old files, after the farm's backup: the run
    // stays pending, nothing written, when the disk has not room for it all.
    qint64 answers = 0;
    for (const auto &file : copies.files)
        answers += file.second.size();
    ensureFreeSpace(files.farmFolder(), spaceNeededFor(files.farmFolder(), answers),
                    QStringLiteral("die Übernahme der Registerdaten"));
    backupFarm(files.appFolder(), files.folderId(), BackupCause::Takeover);
    commit.commit();
    return result;
}

QList<RecoveredTakeover> recoverInstallation(const QString &appFolder, const QString &batchDir)
{
    recoverCommits(appFolder);
    QList<RecoveredTakeover> recovered;
    const QDir data(appFolder + QStringLiteral("/DATEN"));
    for (const QString &name : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int folderId = name.toInt(&ok);
        if (!ok || folderId < 1)
            continue;
        const FarmFiles files(appFolder, batchDir, folderId);
        if (!QFileInfo::exists(pendingTakeoverPath(files)))
            continue;
        const std::optional<PendingRun> run = pendingTakeover(files);
        if (!run) {
            // A note that was never finished belongs to a run whose client never started.
            durable::removeFile(pendingTakeoverPath(files));
            continue;
        }
        recovered.append({folderId, takeOver(batchDir, files, *run, protocolSucceeded(batchDir))});
    }
    return recovered;
}

QList<RecoveredTakeover> recoverWhenIdle(const QString &appFolder, const QString &batchDir,
                                         const QString &who)
{
    // A reader takes no lock and writes nothing when there is nothing to recover: no step left
    // unfinished, no answers pending, and no holder named in the lock file (a writer that died
    // leaves its name, which the next writer clears).
    bool pending = commitsToRecover(appFolder) || QFileInfo(WriterLock::lockPath(appFolder)).size() > 0;
    const QDir data(appFolder + QStringLiteral("/DATEN"));
    for (const QString &name : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pending)
            break;
        pending = QFileInfo::exists(data.filePath(name) + noteName);
    }
    if (!pending)
        return {};
    std::optional<WriterLock> lock;
    try {
        lock.emplace(appFolder, who);
    } catch (const WriterLockHeld &) {
        return {};
    }
    return recoverInstallation(appFolder, batchDir);
}

} // namespace bovalo
