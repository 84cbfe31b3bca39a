#include "exchange/batchfiles.h"

#include "common/cp1252.h"
#include "common/durable.h"
#include "common/ioerror.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "store/recordfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace bovalo
{
namespace
{

const QString none = QStringLiteral("%--");

QString tag(const QString &stored)
{
    return lomnumeric(stored, "DE", true);
}

void writeLinesFile(const QString &path, const QStringList &lines)
{
    durable::writeScratchFile(path, encodeLines(lines));
}

template <class R, class LineOf>
void writeKind(const BatchInput &input, SentKind kind, SentLines &sent, LineOf lineOf)
{
    const QString bnr15 = registerFarmNumber(input.farmNumber);
    QStringList lines{messageHeader(kind, input.nameMode)};
    QStringList &entries = sent.of(kind);
    entries.clear();
    const QList<R> records = RecordFile<R>(input.files.path(openFileOf(kind))).readAll();
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records.at(i).status != StatusPending)
            continue;
        const QString line = lineOf(records.at(i), bnr15);
        entries.append(sentLineEntry(i, line));
        lines.append(line);
    }
    writeLinesFile(input.batchDir + QLatin1Char('/') + messageStem(kind) + QStringLiteral(".in"), lines);
}

struct SetDef {
    const char *meldung;
    const char *command;
    const char *input;
    const char *stem;
    bool farm;           // written for farms and traders
    bool slaughterhouse; // written for slaughterhouses
};

// The register judges every line in the order it receives it, so the sets go in the order of an
// animal's life: births, arrivals, departures, deaths, slaughters, each kind's send set before its
// query set; an animal bought and sold between two runs then arrives before it leaves. The second
// set of a farm's run is the births' query, whose protocol line marks a good run.
const SetDef sets[] = {
    {"GEBURT", "*", "geburt", "geburt", true, false},
    {"GEBURT", "RS", "abfrage", "gebabf", true, false},
    {"ZUGANG", "*", "zugang", "zugang", true, true},
    {"ZUGANG", "RS", "abfrage", "zugabf", true, true},
    {"ABGANG", "*", "abgang", "abgang", true, true},
    {"ABGANG", "RS", "abfrage", "abgabf", true, true},
    {"TOD", "*", "tod", "tod", true, true},
    {"TOD", "RS", "abfrage", "todabf", true, true},
    {"SCHLACHTUN", "*", "schlachtun", "schlachtun", false, true},
    {"SCHLACHTUN", "RS", "schlachtabf", "schlachtabf", false, true},
    {"BETRD", "RS", "bestand", "bestand", true, true},
    {"ZUGANG", "RS", "vorbes", "vorbes", true, true},
    {"ABGANG", "RS", "nachbes", "nachbes", true, true},
    {"ABGANG", "RS", "verbleib", "verbleib", true, true},
    {"BETRD", "RS", "abfrage", "betrdat", true, true},
};

} // namespace

QString messageStem(SentKind kind)
{
    return QString::fromLatin1(messageKindInfo(kind).batchStem);
}

FarmFile openFileOf(SentKind kind)
{
    return messageKindInfo(kind).openFile;
}

FarmFile archiveFileOf(SentKind kind)
{
    return messageKindInfo(kind).archiveFile;
}

int SentLines::count() const
{
    int total = 0;
    for (const QStringList &list : lines)
        total += static_cast<int>(list.size());
    return total;
}

QString sentLineEntry(qsizetype position, const QString &line)
{
    return QLatin1Char('[') + padRight(QString::number(position), 6) + QLatin1Char(']') + line;
}

qsizetype sentLinePosition(const QString &entry)
{
    bool ok = false;
    const qsizetype position = delspaces(entry.mid(1, 6)).toLongLong(&ok);
    return ok && position >= 0 ? position : -1;
}

QString sentLineData(const QString &entry)
{
    return entry.mid(11, 240);
}

QString registerFarmNumber(const QString &farmNumber)
{
    return QStringLiteral("276") + delspaces(farmNumber);
}

QString birthHeader(int nameMode)
{
    QString header =
        QStringLiteral("*;LOM;BNR15;GEB_DATR;RASSE;GESCHL_R;LOM_MUT;GEB_VERL;VERBLEIB;MEHRLING;ET_KALB");
    if (nameMode > 0)
        header += QStringLiteral(";TIERNAMENR");
    if (nameMode == 1)
        header += QStringLiteral(";TIERNAME");
    return header;
}

QString messageHeader(SentKind kind, int nameMode)
{
    switch (kind) {
    case SentKind::Birth:
        return birthHeader(nameMode);
    case SentKind::Departure:
        return QStringLiteral("*;LOM;BNR15;ABGA_DAT");
    case SentKind::Arrival:
        return QStringLiteral("*;LOM;BNR15;ZUGA_DAT");
    case SentKind::Death:
        return QStringLiteral("*;LOM;BNR15;TOD_DAT;TOD_ART");
    case SentKind::Slaughter:
        return QStringLiteral("*;LOM;BNR15;SCHL_NR;SCHL_DAT;SCHL_GEW;SCHL_LEB;SCHL_KAT");
    }
    return {};
}

QString birthLine(const GeburtRecord &r, const QString &bnr15, int nameMode)
{
    QStringList fields{QStringLiteral("IS"),
                       tag(r.LOM),
                       bnr15,
                       r.GEB_DATR,
                       delspaces(r.RASSE),
                       QString::number(r.GESCHL_R),
                       tag(r.LOM_MUT),
                       QString::number(r.GEB_VERL),
                       QString::number(r.VERBLEIB),
                       QString::number(r.MEHRLING),
                       QString::number(r.ET_KALB)};
    const bool named = !r.TIERNAME.trimmed().isEmpty();
    if (nameMode == 1) {
        fields << QStringLiteral("0") << (named ? r.TIERNAME : none);
    } else if (nameMode == 2 || nameMode == 3) {
        fields << (named ? r.TIERNAMENR : none);
    }
    return fields.join(QLatin1Char(';'));
}

QString departureLine(const AbgangRecord &r, const QString &bnr15)
{
    return QStringList{QStringLiteral("IS"), tag(r.LOM), bnr15, r.ABGA_DAT}.join(QLatin1Char(';'));
}

QString arrivalLine(const ZugangRecord &r, const QString &bnr15)
{
    return QStringList{QStringLiteral("IS"), tag(r.LOM), bnr15, r.ZUGA_DAT}.join(QLatin1Char(';'));
}

QString deathLine(const TodRecord &r, const QString &bnr15)
{
    return QStringList{QStringLiteral("IS"), tag(r.LOM), bnr15, r.TOD_DAT, QString::number(r.TOD_ART)}.join(
        QLatin1Char(';'));
}

QString slaughterLine(const SchlachtungRecord &r, const QString &bnr15)
{
    return QStringList{QStringLiteral("IS"),
                       tag(r.LOM),
                       bnr15,
                       r.SCHL_NR,
                       r.SCHL_DAT,
                       r.SCHL_GEW.isEmpty() ? none : r.SCHL_GEW,
                       r.SCHL_LEB.isEmpty() ? none : r.SCHL_LEB,
                       QString::number(r.SCHL_KAT)}
        .join(QLatin1Char(';'));
}

QStringList hitBatchIniLines(const QString &farmNumber, const SetupRecord &setup, bool testMode, int farmKind)
{
    const QString primaryPort = testMode ? QString::fromLatin1(testPort) : setup.primaryPort;
    const QString backupPort = testMode ? QString::fromLatin1(testPort) : setup.backupPort;
    QStringList lines{QStringLiteral("[GLOBAL]"),
                      QStringLiteral("USERID=") + registerFarmNumber(farmNumber),
                      QStringLiteral("PIN=?"),
                      QStringLiteral("MBN=0"),
                      QStringLiteral("MANDANT=0"),
                      QStringLiteral("PRIMARYSERVER=") + setup.primaryServer,
                      QStringLiteral("BACKUPSERVER=") + setup.backupServer,
                      QStringLiteral("PRIMARYPORT=") + primaryPort,
                      QStringLiteral("BACKUPPORT=") + backupPort,
                      QStringLiteral("LOOPBACKTEST=0"),
                      QStringLiteral("LOOPBACKMIN=7"),
                      QStringLiteral("LOOPBACKMAX=7"),
                      QStringLiteral("LOOPBACKSCHWERE=0;0;0;0;0;0;0;0"),
                      QStringLiteral("PROTOLEVEL=2"),
                      QStringLiteral("PROTOFILE=proto.hit"),
                      QStringLiteral("PROTOAPPEND=0"),
                      QStringLiteral("SATZINTERVALL=100"),
                      QStringLiteral("MELDEWEG=4"),
                      QStringLiteral("ANTWORTVERBOSE=3"),
                      QStringLiteral("SCHWERE=1"),
                      QStringLiteral("BLOCKMAX=100"),
                      QStringLiteral("BLOCKRESTLOG=blockrest.log"),
                      QStringLiteral("SETCOUNT=14"),
                      QStringLiteral("STARTSET=1")};
    int number = 0;
    for (const SetDef &set : sets) {
        if (farmKind == 2 ? !set.slaughterhouse : !set.farm)
            continue;
        const QString stem = QString::fromLatin1(set.stem);
        lines << QStringLiteral("[SET-%1]").arg(++number)
              << QStringLiteral("MELDUNG=") + QLatin1String(set.meldung)
              << QStringLiteral("COMMAND=") + QLatin1String(set.command) << QStringLiteral("DATALINESSOFAR=0")
              << QStringLiteral("INPUTAFTERSUCCESS=0") << QStringLiteral("TESTDOPPELTEHEADER=1")
              << QStringLiteral("INFILE=") + QLatin1String(set.input) + QStringLiteral(".in")
              << QStringLiteral("OUFILE=") + stem + QStringLiteral(".out")
              << QStringLiteral("LOGFILE=") + stem + QStringLiteral(".log")
              << QStringLiteral("GOODFILE=") + stem + QStringLiteral(".god")
              << QStringLiteral("BADFILE=") + stem + QStringLiteral(".bad") << QStringLiteral("CSVIN=0")
              << QStringLiteral("CSVOUT=0");
    }
    return lines;
}

SentLines writeMessageFiles(const BatchInput &input, const std::function<void(SentKind)> &before)
{
    SentLines sent;
    const int nameMode = input.nameMode;
    auto announce = [&before](SentKind kind) {
        if (before)
            before(kind);
    };
    if (input.farmKind != 2) {
        announce(SentKind::Birth);
        writeKind<GeburtRecord>(
            input, SentKind::Birth, sent,
            [nameMode](const GeburtRecord &r, const QString &b) { return birthLine(r, b, nameMode); });
    }
    announce(SentKind::Departure);
    writeKind<AbgangRecord>(input, SentKind::Departure, sent, departureLine);
    announce(SentKind::Arrival);
    writeKind<ZugangRecord>(input, SentKind::Arrival, sent, arrivalLine);
    announce(SentKind::Death);
    writeKind<TodRecord>(input, SentKind::Death, sent, deathLine);
    if (input.farmKind == 2) {
        announce(SentKind::Slaughter);
        writeKind<SchlachtungRecord>(input, SentKind::Slaughter, sent, slaughterLine);
    }
    return sent;
}

void writeQueryFiles(const BatchInput &input)
{
    const QString filter = QStringLiteral("BNR15;EQ;") + registerFarmNumber(input.farmNumber);
    const QString stock =
        QStringLiteral("#BESTREG(26.09.1999;") + input.today +
        QStringLiteral(
            "/LOM_X;GEB_DATR;RASSE;GESCHL_R;LOM_MUTX;LOM_A;LAND_URS;TIER_EIN;DAT_EIN;BNR15_VBX;TIER_AUS;"
            "DAT_AUS;BNR15_NBX;GVE)");
    const QList<std::pair<const char *, QString>> files = {
        {"abfrage.in", QStringLiteral("*")},
        {"schlachtabf.in", QStringLiteral("*")},
        {"bestand.in", stock},
        {"vorbes.in", QStringLiteral("#TIEREIN()")},
        {"nachbes.in", QStringLiteral("#TIERAUS()")},
        {"verbleib.in", QStringLiteral("#TIERENDE()")},
        {"betrdat.in", QStringLiteral("#ADDRPOST()")},
    };
    for (const auto &[name, first] : files)
        writeLinesFile(input.batchDir + QLatin1Char('/') + QLatin1String(name), {first, filter});
}

void writeHitBatchIni(const QString &path, const QStringList &lines)
{
    // Written beside the target and renamed over it; created readable by the owner only.
    const QString temp = path + QStringLiteral(".tmp");
    QFile::remove(temp);
    try {
        durable::writeScratchFile(temp, encodeLines(lines), 0600);
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
            throwFileError(path, errno);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

void clearPreviousAnswers(const QString &batchDir)
{
    QDir dir(batchDir);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QString lower = name.toLower();
        if (lower == QLatin1String("proto.hit") || lower.endsWith(QLatin1String(".log")) ||
            lower.endsWith(QLatin1String(".bad")) || lower.endsWith(QLatin1String(".god")) ||
            lower.endsWith(QLatin1String(".out"))) {
            if (!dir.remove(name) && dir.exists(name))
                throw IoError(QStringLiteral("%1: kann nicht gelöscht werden").arg(name));
        }
    }
}

QByteArray encodeLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += cp1252::encode(line) + "\r\n";
    return bytes;
}

QStringList readTextLines(const QString &path)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throwFileError(path, errno ? errno : ENOENT);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwFileError(path, EIO);
    QStringList lines;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(cp1252::decode(line));
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString findFileIgnoringCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (dir.exists(name) && QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

} // namespace bovalo
