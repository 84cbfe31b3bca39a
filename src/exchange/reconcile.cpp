#include "exchange/reconcile.h"

#include "common/cp1252.h"
#include "common/durable.h"
#include "common/ioerror.h"
#include "common/linereader.h"
#include "common/numbers.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "exchange/batchfiles.h"
#include "store/csvtable.h"
#include "store/farmcommit.h"
#include "store/messagekind.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"
#include "store/valuetexts.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace bovalo
{
namespace
{

QString tag(const QString &value)
{
    return lomnumeric(value, "DE", true);
}

bool isNullMark(const QString &value)
{
    return value == QLatin1String("%--") || value == QLatin1String("k.A.");
}

// The register's marks for "no value" and "not known" are no values.
QString plain(const QString &value)
{
    return isNullMark(value.trimmed()) ? QString() : value;
}

// The number of rows the client's log of a query says it delivered ("... 12 Zeilen"), or -1 when
// the log does not say.
int rowsNamedInLog(const QString &answerPath)
{
    const QFileInfo answer(answerPath);
    const QString log =
        findFileIgnoringCase(answer.absolutePath(), answer.completeBaseName() + QStringLiteral(".log"));
    if (log.isEmpty())
        return -1;
    static const QRegularExpression count(QStringLiteral("(\\d+) Zeilen"));
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match = count.match(QString::fromLatin1(file.read(64 * 1024)));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Why an answer cannot be taken whole, or empty text when it can: every line the client writes
// ends with its line end, so a file that stops inside a line was cut off; the header must name the
// columns the kind cannot do without; a data line without a single separator is no row; and when
// the client's log says how many rows it delivered, they must all be there.
QString answerDamage(const QByteArray &bytes, const QStringList &required, int headerLines, int namedRows)
{
    if (bytes.isEmpty())
        return QStringLiteral("leer");
    if (!bytes.endsWith('\n'))
        return QStringLiteral("unvollständig");
    const QList<QByteArray> lines = bytes.split('\n');
    QStringList header;
    for (const QByteArray &name : lines.first().trimmed().split(';'))
        header << QString::fromLatin1(name.trimmed()).toUpper();
    for (const QString &column : required) {
        if (!header.contains(column.toUpper()))
            return QStringLiteral("Spalte %1 fehlt").arg(column);
    }
    int rows = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith("*)"))
            continue;
        if (header.size() > 1 && !line.contains(';'))
            return QStringLiteral("beschädigt");
        if (i >= headerLines)
            ++rows;
    }
    if (namedRows >= 0 && rows < namedRows)
        return QStringLiteral("unvollständig: %1 von %2 Zeilen").arg(rows).arg(namedRows);
    return {};
}

QString refusalMessage(const QString &what)
{
    return QStringLiteral("Beim Abgleich der %1 liegt ein Fehler vor. Der Abgleich wurde abgebrochen !")
        .arg(what);
}

QString missingMessage(const QString &answer, const QString &what, const QString &why)
{
    return QStringLiteral("Die Antwort des Registers %1 fehlt oder ist nicht lesbar (%2). %3 wurden nicht "
                          "abgeglichen und bleiben, wie sie waren.")
        .arg(answer, why, what);
}

// An answer beyond the limits of a farm's answers: no farm's register sent it.
QString oversizedMessage(const QString &answer, const QString &why)
{
    return QStringLiteral("%1: %2 – die Antwort wird nicht übernommen.").arg(answer, why);
}

// The record of one row of a registered-messages answer: each answered field of the kind from the
// column of its name.
template <class R> R answerRecord(const CsvTable &table, int row)
{
    R record;
    for (const MessageField &column : messageKindInfo(kindOfRecord<R>).fields) {
        if (!(column.uses & Answered))
            continue;
        const Field<R> *f = fieldNamed<R>(column.name);
        Q_ASSERT(f);
        const QString value = plain(table.cellByName(QString::fromLatin1(column.name), row));
        switch (column.form) {
        case FieldForm::EarTag:
            record.*(f->text) = tag(value);
            break;
        case FieldForm::Code:
            record.*(f->number) = checkedValue(value, QString::fromLatin1(column.allowed));
            break;
        case FieldForm::Digits:
            record.*(f->number) = digitsValue(value);
            break;
        default:
            record.*(f->text) = value;
            break;
        }
    }
    return record;
}

// The rows of a registered-movements answer of the kind as archive records.
template <MessageKind kind> QByteArray movementRecords(const QByteArray &content)
{
    return visitMessageKind(kind, [&](auto type) {
        using R = typename decltype(type)::type;
        CsvTable table;
        QBuffer buffer;
        buffer.setData(content);
        buffer.open(QIODevice::ReadOnly);
        table.loadTable(buffer, QString());
        QList<R> records;
        for (int row = 0; row <= table.lastRowIndex(); ++row) {
            R record = answerRecord<R>(table, row);
            record.status = StatusKnown;
            record.errorText.clear();
            records.append(record);
        }
        return encodeRecords(records);
    });
}

// One row of a download answer: the values of the columns it names.
class DownloadRow
{
public:
    DownloadRow(const QHash<QString, int> &columns, const QStringList &values)
        : m_columns(columns), m_values(values)
    {
    }
    QString operator[](const char *column) const
    {
        const int at = m_columns.value(QString::fromLatin1(column), -1);
        return at >= 0 && at < m_values.size() ? m_values.at(at) : QString();
    }

private:
    const QHash<QString, int> &m_columns;
    const QStringList &m_values;
};

// The common reader of the download answers: header, one skipped line, rows; footnotes ("*)")
// skipped in all files but the stock register, whose values lose every blank.
template <class R>
QByteArray readDownload(const QByteArray &content, bool stockRegister, R (*fill)(const DownloadRow &))
{
    QStringList lines;
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(cp1252::decode(line));
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QList<R> records;
    if (lines.isEmpty())
        return {};
    QHash<QString, int> columns;
    const QStringList names = (lines.first() + QLatin1Char(';')).split(QLatin1Char(';'));
    for (int i = 0; i < names.size(); ++i) {
        if (!columns.contains(names.at(i)))
            columns.insert(names.at(i), i);
    }
    for (qsizetype n = 2; n < lines.size(); ++n) {
        const QString &line = lines.at(n);
        if (line.trimmed().isEmpty())
            continue;
        if (!stockRegister && delspaces(line.left(2)) == QLatin1String("*)"))
            continue;
        QStringList values = (line + QLatin1Char(';')).split(QLatin1Char(';'));
        for (QString &value : values) {
            if (stockRegister)
                value = delspaces(value);
            if (isNullMark(value))
                value.clear();
        }
        records.append(fill(DownloadRow(columns, values)));
    }
    return encodeRecords(records);
}

BestandRecord stockRow(const DownloadRow &v)
{
    BestandRecord r;
    r.LOM = tag(v["LOM_X"]);
    r.GEB_DATR = v["GEB_DATR"];
    const QString breed = v["RASSE"];
    r.RASSE = breed.isEmpty() ? QStringLiteral("01") : (breed.size() == 1 ? QLatin1Char('0') + breed : breed);
    if (!v["GESCHL_R"].isEmpty())
        r.GESCHL_R = toInteger(v["GESCHL_R"]);
    r.LOM_MUTX = tag(v["LOM_MUTX"]);
    r.LOM_A = v["LOM_A"];
    r.LAND_URS = v["LAND_URS"].isEmpty() ? 276 : toInteger(v["LAND_URS"]);
    r.TIER_EIN = v["TIER_EIN"].isEmpty() ? 0 : toInteger(v["TIER_EIN"]);
    r.DAT_EIN = v["DAT_EIN"];
    r.BNR15_VBX = v["BNR15_VBX"];
    r.TIER_AUS = v["TIER_AUS"].isEmpty() ? 0 : toInteger(v["TIER_AUS"]);
    r.DAT_AUS = v["DAT_AUS"];
    r.BNR15_NBX = v["BNR15_NBX"];
    return r;
}

NachbesitzerRecord nextHolderRow(const DownloadRow &v)
{
    NachbesitzerRecord r;
    r.LOM = tag(v["LOM_X"]);
    r.ABGA_DAT = v["ABGA_DAT"];
    r.ZUGA_DAT = v["ZUGA_DAT"];
    r.BNR15_NB = delspaces(v["BNR15_NB"]);
    r.BNR15_NBX = v["BNR15_NBX"];
    r.NAME = v["NAME"];
    r.ORTSTEIL = v["ORTSTEIL"];
    r.STR_NR = v["STR_NR"];
    r.PLZ = delspaces(v["PLZ"]);
    r.ORT = v["ORT"];
    return r;
}

VorbesitzerRecord previousHolderRow(const DownloadRow &v)
{
    VorbesitzerRecord r;
    r.LOM = tag(v["LOM_X"]);
    r.ABGA_DAT = v["ABGA_DAT"];
    r.ZUGA_DAT = v["ZUGA_DAT"];
    r.BNR15_VB = delspaces(v["BNR15_VB"]);
    r.BNR15_VBX = v["BNR15_VBX"];
    r.NAME = v["NAME"];
    r.NAME2 = v["NAME2"];
    r.ORTSTEIL = v["ORTSTEIL"];
    r.STR_NR = v["STR_NR"];
    r.PLZ = delspaces(v["PLZ"]);
    r.ORT = v["ORT"];
    return r;
}

VerbleibRecord whereaboutsRow(const DownloadRow &v)
{
    VerbleibRecord r;
    r.LOM = tag(v["LOM_X"]);
    r.TIER_END = v["TIER_END"];
    r.TIER_ENDX = v["TIER_ENDX"];
    r.DAT_END = delspaces(v["DAT_END"]);
    r.BNR15_EB = delspaces(v["BNR15_EB"]);
    r.BNR15_EBX = v["BNR15_EBX"];
    r.SCHL_KAT = delspaces(v["SCHL_KAT"]).isEmpty() ? -1 : toInteger(v["SCHL_KAT"]);
    r.SCHL_NR = v["SCHL_NR"];
    r.SCHL_GEW = v["SCHL_GEW"];
    r.SCHL_LEB = v["SCHL_LEB"];
    return r;
}

LomSerieRecord seriesRow(const DownloadRow &v)
{
    LomSerieRecord r;
    r.LOMS_UG = tag(v["LOMS_UG"]);
    r.LOMS_OG = tag(v["LOMS_OG"]);
    r.LOMS_DAT = v["LOMS_DAT"];
    r.LOMS_IMP = digitsValue(v["LOMS_IMP"]);
    return r;
}

// What the run does with each answer, in the order the answers are taken.
struct AnswerKind {
    RegisterAnswer answer;
    const char *file; // answer file as the program names it; its refusal file has the stem + ".bad"
    FarmFile target;
    const char *what;        // what keeps its old file, for the notices (UTF-8)
    bool movements;          // registered movements: one header line; else a download with two
    bool asked;              // the run asks for it, so it must come
    const char *required[2]; // the columns it cannot do without
    QByteArray (*convert)(const QByteArray &content);
};

// A registered-movements answer replaces the kind's archive file.
template <MessageKind kind> AnswerKind movementAnswer()
{
    const MessageKindInfo &info = messageKindInfo(kind);
    return {kind, info.answerFile,         info.archiveFile,     info.plural, true,
            true, {"LOM", info.dateField}, movementRecords<kind>};
}

const AnswerKind answerKinds[] = {
    movementAnswer<MessageKind::Birth>(),
    movementAnswer<MessageKind::Slaughter>(),
    movementAnswer<MessageKind::Departure>(),
    movementAnswer<MessageKind::Arrival>(),
    movementAnswer<MessageKind::Death>(),
    {RegisterDownload::Stock,
     "BESTAND.OUT",
     FarmFile::Bestand14,
     "Die Bestandsdaten",
     false,
     true,
     {"LOM_X"},
     [](const QByteArray &c) { return readDownload<BestandRecord>(c, true, stockRow); }},
    {RegisterDownload::NextHolders,
     "NACHBES.OUT",
     FarmFile::Nbs14,
     "Die Nachbesitzer",
     false,
     true,
     {"LOM_X"},
     [](const QByteArray &c) { return readDownload<NachbesitzerRecord>(c, false, nextHolderRow); }},
    {RegisterDownload::PreviousHolders,
     "VORBES.OUT",
     FarmFile::Vbs14,
     "Die Vorbesitzer",
     false,
     true,
     {"LOM_X"},
     [](const QByteArray &c) { return readDownload<VorbesitzerRecord>(c, false, previousHolderRow); }},
    {RegisterDownload::Whereabouts,
     "VERBLEIB.OUT",
     FarmFile::Ende14,
     "Die Verbleibsdaten",
     false,
     true,
     {"LOM_X"},
     [](const QByteArray &c) { return readDownload<VerbleibRecord>(c, false, whereaboutsRow); }},
    // The ear tag series is taken when it is there.
    {RegisterDownload::Series,
     "LOMS.OUT",
     FarmFile::LomSerie14,
     "Die Ohrmarkenserien",
     false,
     false,
     {"LOMS_UG", "LOMS_OG"},
     [](const QByteArray &c) { return readDownload<LomSerieRecord>(c, false, seriesRow); }},
};

const AnswerKind &kindOf(RegisterAnswer answer)
{
    for (const AnswerKind &kind : answerKinds) {
        if (kind.answer == answer)
            return kind;
    }
    Q_UNREACHABLE();
}

// Takes one answer of the batch folder into copies, or says why its file stays.
void takeAnswer(const QString &batchDir, const AnswerKind &kind, RegisterCopies &copies)
{
    const QString answer = QString::fromLatin1(kind.file);
    const QString what = QString::fromUtf8(kind.what);
    auto keep = [&copies](const QString &notice) {
        copies.notices << notice;
        copies.complete = false;
    };
    const QString refusal =
        findFileIgnoringCase(batchDir, QFileInfo(answer).completeBaseName() + QStringLiteral(".bad"));
    // A refusal shorter than 128 bytes counts as empty.
    if (!refusal.isEmpty() && QFileInfo(refusal).size() >= 128) {
        keep(kind.movements ? refusalMessage(what)
                            : missingMessage(answer, what, QStringLiteral("vom Register abgelehnt")));
        return;
    }
    const QString path = findFileIgnoringCase(batchDir, answer);
    if (path.isEmpty()) {
        if (kind.asked)
            keep(missingMessage(answer, what, QStringLiteral("nicht vorhanden")));
        return;
    }
    LimitedText content;
    try {
        content = readLimitedFile(path);
    } catch (const IoError &) {
        keep(missingMessage(answer, what, systemErrorText(EACCES)));
        return;
    }
    if (content.refused()) {
        keep(oversizedMessage(answer, content.refusal) + QLatin1Char(' ') +
             QStringLiteral("%1 wurden nicht abgeglichen und bleiben, wie sie waren.").arg(what));
        return;
    }
    const ConvertedAnswer converted = convertAnswer(kind.answer, content.bytes, rowsNamedInLog(path));
    if (!converted.damage.isEmpty()) {
        keep(missingMessage(answer, what, converted.damage));
        return;
    }
    copies.files.append({kind.target, converted.records});
}

} // namespace

int toInteger(const QString &text)
{
    if (const std::optional<int> value = parseWholeNumber(text, NumberBlanks::Around))
        return *value;
    throw ConversionError(noWholeNumberText(text));
}

int checkedValue(const QString &value, const QString &allowed)
{
    const QString compact = delspaces(value);
    if (compact.isEmpty() || !allowed.contains(compact))
        return 0;
    return compact.toInt();
}

int digitsValue(const QString &value)
{
    const QString compact = delspaces(value);
    return isDigits(compact) ? compact.toInt() : 0;
}

QList<RegisterAnswer> registerAnswers()
{
    QList<RegisterAnswer> answers;
    for (const AnswerKind &kind : answerKinds)
        answers.append(kind.answer);
    return answers;
}

ConvertedAnswer convertAnswer(RegisterAnswer answer, const QByteArray &content, int namedRows)
{
    const AnswerKind &kind = kindOf(answer);
    QStringList required;
    for (const char *column : kind.required) {
        if (column)
            required << QString::fromLatin1(column);
    }
    ConvertedAnswer converted;
    converted.damage = answerDamage(content, required, kind.movements ? 1 : 2, namedRows);
    if (!converted.damage.isEmpty())
        return converted;
    try {
        converted.records = kind.convert(content);
    } catch (const NumberConversionError &error) {
        converted.damage = error.message();
    }
    return converted;
}

QStringList oversizedVerdicts(const QString &batchDir, int farmKind)
{
    QStringList notices;
    for (SentKind kind : sentKinds) {
        if (!farmReports(kind, farmKind))
            continue;
        for (const char *suffix : {".god", ".bad", ".log"}) {
            const QString path = findFileIgnoringCase(batchDir, messageStem(kind) + QLatin1String(suffix));
            if (path.isEmpty())
                continue;
            try {
                const LimitedText content = readLimitedFile(path);
                if (content.refused())
                    notices << oversizedMessage(QFileInfo(path).fileName(), content.refusal);
            } catch (const IoError &) {
                // Unreadable verdicts are the takeover's to report.
            }
        }
    }
    return notices;
}

RegisterCopies readRegisterCopies(const QString &batchDir, int farmKind)
{
    RegisterCopies copies;
    for (const AnswerKind &kind : answerKinds) {
        if (const MessageKind *messages = std::get_if<MessageKind>(&kind.answer);
            messages && !farmReports(*messages, farmKind))
            continue;
        takeAnswer(batchDir, kind, copies);
    }
    const QStringList verdicts = oversizedVerdicts(batchDir, farmKind);
    copies.notices << verdicts;
    copies.complete = copies.complete && verdicts.isEmpty();
    return copies;
}

} // namespace bovalo
