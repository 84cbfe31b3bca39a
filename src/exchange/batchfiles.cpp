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

template <class R> void writeKind(const BatchInput &input, SentKind kind, SentLines &sent)
{
    const QString bnr15 = registerFarmNumber(input.farmNumber);
    QStringList lines{messageHeader(kind, input.nameMode)};
    QStringList &entries = sent.of(kind);
    entries.clear();
    const QList<R> records = RecordFile<R>(input.files.path(openFileOf(kind))).readAll();
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records.at(i).status != StatusPending)
            continue;
        const QString line = messageLine(records.at(i), bnr15, input.nameMode);
        entries.append(sentLineEntry(i, line));
        lines.append(line);
    }
    writeLinesFile(input.batchDir + QLatin1Char('/') + messageStem(kind) + QStringLiteral(".in"), lines);
}

struct SetDef {
    QString meldung;
    QString command;
    QString input;
    QString stem;
    bool farm;           // written for farms and traders
    bool slaughterhouse; // written for slaughterhouses
};

// The register judges every line in the order it receives it, so the sets go in the order of an
// animal's life: births, arrivals, departures, deaths, slaughters, each kind's send set before its
// query set; an animal bought and sold between two runs then arrives before it leaves. The second
// set of a farm's run is the births' query, whose protocol line marks a good run. The downloads
// follow.
QList<SetDef> runSets()
{
    QList<SetDef> sets;
    for (MessageKind kind : sendOrder) {
        const MessageKindInfo &info = messageKindInfo(kind);
        const QString entity = QString::fromLatin1(info.entity);
        sets.append({entity, QStringLiteral("*"), QString::fromLatin1(info.batchStem),
                     QString::fromLatin1(info.batchStem), info.byFarms, info.bySlaughterhouses});
        sets.append({entity, QStringLiteral("RS"), QString::fromLatin1(info.queryInput),
                     QString::fromLatin1(info.queryStem), info.byFarms, info.bySlaughterhouses});
    }
    const std::pair<const char *, const char *> downloads[] = {
        {"BETRD", "bestand"}, {"ZUGANG", "vorbes"}, {"ABGANG", "nachbes"}, {"ABGANG", "verbleib"}};
    for (const auto &[entity, stem] : downloads)
        sets.append({QString::fromLatin1(entity), QStringLiteral("RS"), QString::fromLatin1(stem),
                     QString::fromLatin1(stem), true, true});
    sets.append({QStringLiteral("BETRD"), QStringLiteral("RS"), QStringLiteral("abfrage"),
                 QStringLiteral("betrdat"), true, true});
    return sets;
}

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

QList<const MessageField *> sentFields(SentKind kind, int nameMode)
{
    QList<const MessageField *> fields;
    for (const MessageField &field : messageKindInfo(kind).fields) {
        if (!(field.uses & Sent))
            continue;
        if (field.form == FieldForm::NameNumber && (nameMode < 1 || nameMode > 3))
            continue;
        if (field.form == FieldForm::Name && nameMode != 1)
            continue;
        fields.append(&field);
    }
    return fields;
}

QString messageHeader(SentKind kind, int nameMode)
{
    QStringList columns{QStringLiteral("*")};
    for (const MessageField *field : sentFields(kind, nameMode)) {
        columns << QString::fromLatin1(field->name);
        if (columns.size() == 2)
            columns << QStringLiteral("BNR15");
    }
    return columns.join(QLatin1Char(';'));
}

template <class R> QString messageLine(const R &record, const QString &bnr15, int nameMode)
{
    const auto text = [&record](const char *name) -> const QString & {
        return record.*(fieldNamed<R>(name)->text);
    };
    QStringList values{QStringLiteral("IS")};
    for (const MessageField *field : sentFields(kindOfRecord<R>, nameMode)) {
        switch (field->form) {
        case FieldForm::EarTag:
            values << tag(text(field->name));
            break;
        case FieldForm::Text:
            values << text(field->name);
            break;
        case FieldForm::Spaceless:
            values << delspaces(text(field->name));
            break;
        case FieldForm::Optional:
            values << (text(field->name).isEmpty() ? none : text(field->name));
            break;
        case FieldForm::Code:
        case FieldForm::Digits:
            values << QString::number(record.*(fieldNamed<R>(field->name)->number));
            break;
        case FieldForm::NameNumber:
        case FieldForm::Name: {
            // A name number travels only with a name; the first name mode sends number 0 and the name.
            const bool named = !text("TIERNAME").trimmed().isEmpty();
            if (field->form == FieldForm::NameNumber && nameMode == 1)
                values << QStringLiteral("0");
            else
                values << (named ? text(field->name) : none);
            break;
        }
        }
        if (values.size() == 2)
            values << bnr15;
    }
    return values.join(QLatin1Char(';'));
}

template QString messageLine(const GeburtRecord &, const QString &, int);
template QString messageLine(const AbgangRecord &, const QString &, int);
template QString messageLine(const ZugangRecord &, const QString &, int);
template QString messageLine(const TodRecord &, const QString &, int);
template QString messageLine(const SchlachtungRecord &, const QString &, int);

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
    for (const SetDef &set : runSets()) {
        if (farmKind == 2 ? !set.slaughterhouse : !set.farm)
            continue;
        const QString &stem = set.stem;
        lines << QStringLiteral("[SET-%1]").arg(++number) << QStringLiteral("MELDUNG=") + set.meldung
              << QStringLiteral("COMMAND=") + set.command << QStringLiteral("DATALINESSOFAR=0")
              << QStringLiteral("INPUTAFTERSUCCESS=0") << QStringLiteral("TESTDOPPELTEHEADER=1")
              << QStringLiteral("INFILE=") + set.input + QStringLiteral(".in")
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
    for (SentKind kind : sentKinds) {
        if (!farmReports(kind, input.farmKind))
            continue;
        if (before)
            before(kind);
        visitMessageKind(kind, [&](auto type) {
            using R = typename decltype(type)::type;
            writeKind<R>(input, kind, sent);
        });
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
