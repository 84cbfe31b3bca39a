#include "exchange/reconcile.h"

#include "common/durable.h"
#include "common/ioerror.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "exchange/batchfiles.h"
#include "store/csvtable.h"
#include "store/farmcommit.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

namespace bovalo
{
namespace
{

// No farm's answer comes near this; a bigger file is refused before it is read.
constexpr qint64 maxAnswerBytes = qint64(256) * 1024 * 1024;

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

// Why an answer file cannot be taken whole, or empty text when it can: every line the client writes
// ends with its line end, so a file that stops inside a line was cut off; the header must name the
// columns the kind cannot do without; a data line without a single separator is no row; and when
// the client's log says how many rows it delivered, they must all be there.
QString answerDamage(const QString &path, const QStringList &required, int headerLines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return systemErrorText(EACCES);
    if (file.size() > maxAnswerBytes)
        return QStringLiteral("zu groß");
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return systemErrorText(EIO);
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
    const int named = rowsNamedInLog(path);
    if (named >= 0 && rows < named)
        return QStringLiteral("unvollständig: %1 von %2 Zeilen").arg(rows).arg(named);
    return {};
}

struct Kind {
    const char *answer;  // answer file as the program names it
    const char *refusal; // refusal file of the query
    const char *refusedText;
    const char *plural;
};

QString refusalMessage(const char *what)
{
    return QStringLiteral("Beim Abgleich der %1 liegt ein Fehler vor. Der Abgleich wurde abgebrochen !")
        .arg(QString::fromUtf8(what));
}

QString missingMessage(const QString &answer, const QString &what, const QString &why)
{
    return QStringLiteral("Die Antwort des Registers %1 fehlt oder ist nicht lesbar (%2). %3 wurden nicht "
                          "abgeglichen und bleiben, wie sie waren.")
        .arg(answer, why, what);
}

// The answer of one registered-movements query turned into archive records; nullopt (with a
// message) when the kind keeps its old archive.
template <class R>
std::optional<QByteArray> movementAnswer(const QString &batchDir, const char *answer, const char *refusal,
                                         const char *plural, const QStringList &required,
                                         QStringList &messages,
                                         const std::function<R(const CsvTable &, int)> &fill)
{
    const QString refusalPath = findFileIgnoringCase(batchDir, QString::fromLatin1(refusal));
    if (!refusalPath.isEmpty() && QFileInfo(refusalPath).size() >= 128) {
        messages << refusalMessage(plural);
        return std::nullopt;
    }
    const QString path = findFileIgnoringCase(batchDir, QString::fromLatin1(answer));
    const QString what = QString::fromUtf8(plural);
    if (path.isEmpty()) {
        messages << missingMessage(QString::fromLatin1(answer), what, QStringLiteral("nicht vorhanden"));
        return std::nullopt;
    }
    const QString damage = answerDamage(path, required, 1);
    if (!damage.isEmpty()) {
        messages << missingMessage(QString::fromLatin1(answer), what, damage);
        return std::nullopt;
    }
    CsvTable table;
    table.loadTable(path);
    QList<R> records;
    for (int row = 0; row <= table.lastRowIndex(); ++row) {
        R record = fill(table, row);
        record.status = StatusKnown;
        record.errorText.clear();
        records.append(record);
    }
    return encodeRecords(records);
}

QString cellOf(const CsvTable &table, const char *column, int row)
{
    return plain(table.cellByName(QString::fromLatin1(column), row));
}

GeburtRecord birthRow(const CsvTable &t, int row)
{
    GeburtRecord r;
    r.LOM = tag(cellOf(t, "LOM", row));
    r.LOM_MUT = tag(cellOf(t, "LOM_MUT", row));
    r.GEB_DATR = cellOf(t, "GEB_DATR", row);
    r.RASSE = cellOf(t, "RASSE", row);
    r.TIERNAME = cellOf(t, "TIERNAME", row);
    r.TIERNAMENR = cellOf(t, "TIERNAMENR", row);
    r.MELD_DAT = cellOf(t, "MELD_DAT", row);
    r.MEHRLING = checkedValue(cellOf(t, "MEHRLING", row), QStringLiteral("01"));
    r.GESCHL_R = checkedValue(cellOf(t, "GESCHL_R", row), QStringLiteral("012"));
    r.GEB_VERL = checkedValue(cellOf(t, "GEB_VERL", row), QStringLiteral("01234"));
    r.VERBLEIB = checkedValue(cellOf(t, "VERBLEIB", row), QStringLiteral("0123456789"));
    r.ET_KALB = checkedValue(cellOf(t, "ET_KALB", row), QStringLiteral("01"));
    return r;
}

AbgangRecord departureRow(const CsvTable &t, int row)
{
    AbgangRecord r;
    r.LOM = tag(cellOf(t, "LOM", row));
    r.ABGA_DAT = cellOf(t, "ABGA_DAT", row);
    r.MELD_DAT = cellOf(t, "MELD_DAT", row);
    return r;
}

ZugangRecord arrivalRow(const CsvTable &t, int row)
{
    ZugangRecord r;
    r.LOM = tag(cellOf(t, "LOM", row));
    r.ZUGA_DAT = cellOf(t, "ZUGA_DAT", row);
    r.MELD_DAT = cellOf(t, "MELD_DAT", row);
    return r;
}

TodRecord deathRow(const CsvTable &t, int row)
{
    TodRecord r;
    r.LOM = tag(cellOf(t, "LOM", row));
    r.TOD_DAT = cellOf(t, "TOD_DAT", row);
    r.MELD_DAT = cellOf(t, "MELD_DAT", row);
    r.TOD_ART = checkedValue(cellOf(t, "TOD_ART", row), QStringLiteral("012"));
    return r;
}

SchlachtungRecord slaughterRow(const CsvTable &t, int row)
{
    SchlachtungRecord r;
    r.LOM = tag(cellOf(t, "LOM", row));
    r.SCHL_DAT = cellOf(t, "SCHL_DAT", row);
    r.SCHL_GEW = cellOf(t, "SCHL_GEW", row);
    r.SCHL_LEB = cellOf(t, "SCHL_LEB", row);
    r.SCHL_KAT = digitsValue(cellOf(t, "SCHL_KAT", row));
    r.SCHL_NR = cellOf(t, "SCHL_NR", row);
    r.MELD_DAT = cellOf(t, "MELD_DAT", row);
    return r;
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
QByteArray readDownload(const QString &path, bool stockRegister,
                        const std::function<R(const DownloadRow &)> &fill)
{
    const QStringList lines = readTextLines(path);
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

} // namespace

int toInteger(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw NumberConversionError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return value;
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

RegisterCopies readRegisterCopies(const QString &batchDir, int farmKind)
{
    RegisterCopies copies;
    QStringList &messages = copies.notices;
    auto take = [&copies](FarmFile target, const std::optional<QByteArray> &bytes) {
        if (bytes) {
            copies.files.append({target, *bytes});
        } else {
            copies.complete = false;
        }
    };
    auto columns = [](const char *date) {
        return QStringList{QStringLiteral("LOM"), QString::fromLatin1(date)};
    };

    if (farmKind != 2) {
        take(FarmFile::Geburt15,
             movementAnswer<GeburtRecord>(batchDir, "GebAbf.Out", "GebAbf.bad", "Geburten",
                                          columns("GEB_DATR"), messages, birthRow));
    } else {
        take(FarmFile::Schlachtung15,
             movementAnswer<SchlachtungRecord>(batchDir, "SchlachtAbf.Out", "SchlachtAbf.bad",
                                               "Schlachtungen", columns("SCHL_DAT"), messages, slaughterRow));
    }
    take(FarmFile::Abgang15, movementAnswer<AbgangRecord>(batchDir, "AbgAbf.Out", "AbgAbf.bad", "Abgänge",
                                                          columns("ABGA_DAT"), messages, departureRow));
    take(FarmFile::Zugang15, movementAnswer<ZugangRecord>(batchDir, "ZugAbf.Out", "ZugAbf.bad", "Zugänge",
                                                          columns("ZUGA_DAT"), messages, arrivalRow));
    take(FarmFile::Tod15, movementAnswer<TodRecord>(batchDir, "TodAbf.Out", "TodAbf.bad", "Verendungen",
                                                    columns("TOD_DAT"), messages, deathRow));

    // The downloads the run asks for must all come; the ear tag series is read when it is there.
    struct Download {
        const char *answer;
        FarmFile target;
        const char *what;
        bool asked;
        QStringList required;
        std::function<QByteArray(const QString &)> read;
    };
    const Download downloads[] = {
        {"BESTAND.OUT",
         FarmFile::Bestand14,
         "Die Bestandsdaten",
         true,
         {QStringLiteral("LOM_X")},
         [](const QString &p) { return readDownload<BestandRecord>(p, true, stockRow); }},
        {"NACHBES.OUT",
         FarmFile::Nbs14,
         "Die Nachbesitzer",
         true,
         {QStringLiteral("LOM_X")},
         [](const QString &p) { return readDownload<NachbesitzerRecord>(p, false, nextHolderRow); }},
        {"VORBES.OUT",
         FarmFile::Vbs14,
         "Die Vorbesitzer",
         true,
         {QStringLiteral("LOM_X")},
         [](const QString &p) { return readDownload<VorbesitzerRecord>(p, false, previousHolderRow); }},
        {"VERBLEIB.OUT",
         FarmFile::Ende14,
         "Die Verbleibsdaten",
         true,
         {QStringLiteral("LOM_X")},
         [](const QString &p) { return readDownload<VerbleibRecord>(p, false, whereaboutsRow); }},
        {"LOMS.OUT",
         FarmFile::LomSerie14,
         "Die Ohrmarkenserien",
         false,
         {QStringLiteral("LOMS_UG"), QStringLiteral("LOMS_OG")},
         [](const QString &p) { return readDownload<LomSerieRecord>(p, false, seriesRow); }},
    };
    for (const Download &d : downloads) {
        const QString answer = QString::fromLatin1(d.answer);
        const QString what = QString::fromUtf8(d.what);
        const QString refusal =
            findFileIgnoringCase(batchDir, QFileInfo(answer).completeBaseName() + QStringLiteral(".bad"));
        const QString path = findFileIgnoringCase(batchDir, answer);
        QString damage;
        if (!refusal.isEmpty() && QFileInfo(refusal).size() >= 128)
            damage = QStringLiteral("vom Register abgelehnt");
        else if (path.isEmpty())
            damage = d.asked ? QStringLiteral("nicht vorhanden") : QString();
        else
            damage = answerDamage(path, d.required, 2);
        if (path.isEmpty() && damage.isEmpty())
            continue;
        if (damage.isEmpty()) {
            try {
                copies.files.append({d.target, d.read(path)});
                continue;
            } catch (const NumberConversionError &error) {
                damage = error.message();
            }
        }
        messages << missingMessage(answer, what, damage);
        copies.complete = false;
    }
    return copies;
}

QStringList meldungenabgleichen(const QString &batchDir, const FarmFiles &files, int farmKind)
{
    const RegisterCopies copies = readRegisterCopies(batchDir, farmKind);
    FarmCommit commit(files.appFolder());
    for (const auto &[target, bytes] : copies.files)
        commit.replace(files.path(target), bytes);
    commit.commit();
    return copies.notices;
}

} // namespace bovalo
