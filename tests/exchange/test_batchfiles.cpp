// The files a batch run hands to the client: message lines, sent-line lists, query files and HitBatch.ini.

#include "exchangefixture.h"

#include "exchange/batchfiles.h"
#include "store/movementrecords.h"

#include <QFile>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

GeburtRecord birth(const QString &name = {}, const QString &nameNumber = {})
{
    GeburtRecord r;
    r.LOM = QStringLiteral("DE 05 766 09001");
    r.LOM_MUT = kCow;
    r.GEB_DATR = QStringLiteral("01.12.2026");
    r.RASSE = QStringLiteral(" 1");
    r.GESCHL_R = 2;
    r.GEB_VERL = 1;
    r.VERBLEIB = 3;
    r.MEHRLING = 1;
    r.ET_KALB = 0;
    r.TIERNAME = name;
    r.TIERNAMENR = nameNumber;
    return r;
}

} // namespace

TEST(MessageLines, BirthNameColumnsFollowTheNameMode)
{
    const QString bnr = QStringLiteral("276057660123456");
    const QString base =
        QStringLiteral("IS;276000576609001;276057660123456;01.12.2026;1;2;276000576600200;1;3;1;0");
    struct Case {
        int mode;
        GeburtRecord record;
        QString tail;
        QString headerTail;
    } cases[] = {
        {0, birth(QStringLiteral("Anna"), QStringLiteral("17")), QString(), QString()},
        {1, birth(QStringLiteral("Anna Lena")), QStringLiteral(";0;Anna Lena"),
         QStringLiteral(";TIERNAMENR;TIERNAME")},
        {1, birth(QStringLiteral("   ")), QStringLiteral(";0;%--"), QStringLiteral(";TIERNAMENR;TIERNAME")},
        {2, birth(QStringLiteral("Anna"), QStringLiteral("17")), QStringLiteral(";17"),
         QStringLiteral(";TIERNAMENR")},
        {2, birth(QString(), QStringLiteral("17")), QStringLiteral(";%--"), QStringLiteral(";TIERNAMENR")},
        {3, birth(QStringLiteral("Berta"), QStringLiteral("4")), QStringLiteral(";4"),
         QStringLiteral(";TIERNAMENR")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(messageLine(c.record, bnr, c.mode), base + c.tail) << c.mode;
        EXPECT_EQ(
            messageHeader(MessageKind::Birth, c.mode),
            QStringLiteral("*;LOM;BNR15;GEB_DATR;RASSE;GESCHL_R;LOM_MUT;GEB_VERL;VERBLEIB;MEHRLING;ET_KALB") +
                c.headerTail);
    }
}

TEST(MessageLines, OtherKinds)
{
    const QString bnr = registerFarmNumber(QStringLiteral("05 766 012 3456"));
    EXPECT_EQ(bnr, QStringLiteral("276057660123456"));
    AbgangRecord departure;
    departure.LOM = QStringLiteral("DE 05 766 00200");
    departure.ABGA_DAT = QStringLiteral("01.12.2026");
    EXPECT_EQ(messageLine(departure, bnr), QStringLiteral("IS;276000576600200;276057660123456;01.12.2026"));
    ZugangRecord arrival;
    arrival.LOM = QStringLiteral("xyz 1"); // no ear tag: sent as stored, the register refuses it
    arrival.ZUGA_DAT = QStringLiteral("02.12.2026");
    EXPECT_EQ(messageLine(arrival, bnr), QStringLiteral("IS;xyz 1;276057660123456;02.12.2026"));
    TodRecord death;
    death.LOM = kDutch;
    death.TOD_DAT = QStringLiteral("03.12.2026");
    death.TOD_ART = 2;
    EXPECT_EQ(messageLine(death, bnr), QStringLiteral("IS;528000123456789;276057660123456;03.12.2026;2"));
    SchlachtungRecord slaughter;
    slaughter.LOM = kCow;
    slaughter.SCHL_NR = QStringLiteral("4712");
    slaughter.SCHL_DAT = QStringLiteral("10.12.2026");
    slaughter.SCHL_KAT = 6;
    EXPECT_EQ(messageLine(slaughter, bnr),
              QStringLiteral("IS;276000576600200;276057660123456;4712;10.12.2026;%--;%--;6"));
    slaughter.SCHL_GEW = QStringLiteral("301.5");
    slaughter.SCHL_LEB = QStringLiteral("580.0");
    EXPECT_EQ(messageLine(slaughter, bnr),
              QStringLiteral("IS;276000576600200;276057660123456;4712;10.12.2026;301.5;580.0;6"));
}

TEST(SentLines, EntryCarriesThePositionInSixCharacters)
{
    const QString entry = sentLineEntry(3, QStringLiteral("IS;276000576600200;276057660123456;01.12.2026"));
    EXPECT_EQ(entry, QStringLiteral("[3     ]IS;276000576600200;276057660123456;01.12.2026"));
    EXPECT_EQ(sentLinePosition(entry), 3);
    EXPECT_EQ(sentLineData(entry), QStringLiteral("276000576600200;276057660123456;01.12.2026"));
    EXPECT_EQ(sentLinePosition(sentLineEntry(123456, QStringLiteral("IS;x"))), 123456);
    EXPECT_EQ(sentLinePosition(QString()), -1);
}

class InputFiles : public ExchangeFixture
{
protected:
    QStringList batchLines(const QString &name) const
    {
        const QByteArray bytes = env.readFile(QStringLiteral("inst/Client/HitBatch/") + name);
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << name.toStdString();
        QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }
    BatchInput input(int farmKind = 0) const
    {
        return BatchInput{batch(), state.files, state.farmNumber, farmKind, 0, QStringLiteral("15.12.2026")};
    }
};

TEST_F(InputFiles, OnlyNewMessagesAreSentWithTheirPositionInTheFile)
{
    auto departure = [](int status, const QString &date) {
        AbgangRecord r;
        r.status = status;
        r.LOM = kCow;
        r.ABGA_DAT = date;
        return r;
    };
    add(FarmFile::Abgang14, departure(StatusRejected, QStringLiteral("01.12.2026")));
    add(FarmFile::Abgang14, departure(StatusPending, QStringLiteral("02.12.2026")));
    add(FarmFile::Abgang14, departure(StatusKnown, QStringLiteral("03.12.2026")));
    add(FarmFile::Abgang14, departure(StatusPending, QStringLiteral("04.12.2026")));

    const SentLines sent = writeMessageFiles(input());
    EXPECT_EQ(sent.count(), 2);
    EXPECT_EQ(sent.of(SentKind::Departure),
              QStringList({QStringLiteral("[1     ]IS;276000576600200;276057660123456;02.12.2026"),
                           QStringLiteral("[3     ]IS;276000576600200;276057660123456;04.12.2026")}));
    EXPECT_EQ(batchLines(QStringLiteral("abgang.in")),
              QStringList({QStringLiteral("*;LOM;BNR15;ABGA_DAT"),
                           QStringLiteral("IS;276000576600200;276057660123456;02.12.2026"),
                           QStringLiteral("IS;276000576600200;276057660123456;04.12.2026")}));
    // Files without new messages hold their header only; a farm writes no slaughter file.
    EXPECT_EQ(batchLines(QStringLiteral("geburt.in")), QStringList{messageHeader(MessageKind::Birth, 0)});
    EXPECT_EQ(batchLines(QStringLiteral("zugang.in")), QStringList{QStringLiteral("*;LOM;BNR15;ZUGA_DAT")});
    EXPECT_EQ(batchLines(QStringLiteral("tod.in")),
              QStringList{QStringLiteral("*;LOM;BNR15;TOD_DAT;TOD_ART")});
    EXPECT_FALSE(QFile::exists(batch(QStringLiteral("schlachtun.in"))));
    // Writing changes no record.
    EXPECT_EQ(records<AbgangRecord>(FarmFile::Abgang14).at(1).status, StatusPending);
}

TEST_F(InputFiles, SlaughterhouseSendsSlaughtersAndNoBirths)
{
    SchlachtungRecord slaughter;
    slaughter.LOM = kCow;
    slaughter.SCHL_NR = QStringLiteral("1");
    slaughter.SCHL_DAT = QStringLiteral("10.12.2026");
    add(FarmFile::Schlachtung14, slaughter);
    add(FarmFile::Geburt14, birth());
    const SentLines sent = writeMessageFiles(input(2));
    EXPECT_FALSE(QFile::exists(batch(QStringLiteral("geburt.in"))));
    EXPECT_TRUE(sent.of(SentKind::Birth).isEmpty());
    EXPECT_EQ(sent.of(SentKind::Slaughter).size(), 1);
    EXPECT_EQ(batchLines(QStringLiteral("schlachtun.in")).first(),
              QStringLiteral("*;LOM;BNR15;SCHL_NR;SCHL_DAT;SCHL_GEW;SCHL_LEB;SCHL_KAT"));
}

TEST_F(InputFiles, QueryFilesAskForTheFarm)
{
    writeQueryFiles(input());
    const QString filter = QStringLiteral("BNR15;EQ;276057660123456");
    EXPECT_EQ(batchLines(QStringLiteral("abfrage.in")), QStringList({QStringLiteral("*"), filter}));
    EXPECT_EQ(batchLines(QStringLiteral("schlachtabf.in")), QStringList({QStringLiteral("*"), filter}));
    EXPECT_EQ(batchLines(QStringLiteral("bestand.in")),
              QStringList({QStringLiteral(
                               "#BESTREG(26.09.1999;15.12.2026/LOM_X;GEB_DATR;RASSE;GESCHL_R;LOM_MUTX;"
                               "LOM_A;LAND_URS;TIER_EIN;DAT_EIN;BNR15_VBX;TIER_AUS;DAT_AUS;BNR15_NBX;GVE)"),
                           filter}));
    EXPECT_EQ(batchLines(QStringLiteral("vorbes.in")), QStringList({QStringLiteral("#TIEREIN()"), filter}));
    EXPECT_EQ(batchLines(QStringLiteral("nachbes.in")), QStringList({QStringLiteral("#TIERAUS()"), filter}));
    EXPECT_EQ(batchLines(QStringLiteral("verbleib.in")),
              QStringList({QStringLiteral("#TIERENDE()"), filter}));
    EXPECT_EQ(batchLines(QStringLiteral("betrdat.in")), QStringList({QStringLiteral("#ADDRPOST()"), filter}));
}

TEST_F(InputFiles, PreviousAnswersAreDeletedWhateverTheirCase)
{
    for (const char *name : {"proto.hit", "GebAbf.Out", "abgang.god", "ABGANG.BAD", "tod.log", "geburt.in"})
        writeBatchFile(QString::fromLatin1(name), {QStringLiteral("x")});
    clearPreviousAnswers(batch());
    EXPECT_EQ(QDir(batch()).entryList(QDir::Files), QStringList{QStringLiteral("geburt.in")});
}

namespace
{

// The set sections of an ini as (MELDUNG, COMMAND, INFILE, OUFILE) per set number.
QList<QStringList> setsOf(const QStringList &lines)
{
    QList<QStringList> sets;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(QStringLiteral("[SET-")))
            continue;
        EXPECT_EQ(lines.at(i), QStringLiteral("[SET-%1]").arg(sets.size() + 1));
        sets.append(
            {lines.at(i + 1).mid(8), lines.at(i + 2).mid(8), lines.at(i + 6).mid(7), lines.at(i + 7).mid(7)});
        EXPECT_EQ(lines.mid(i + 3, 3),
                  QStringList({QStringLiteral("DATALINESSOFAR=0"), QStringLiteral("INPUTAFTERSUCCESS=0"),
                               QStringLiteral("TESTDOPPELTEHEADER=1")}));
        EXPECT_EQ(lines.at(i + 12), QStringLiteral("CSVOUT=0"));
    }
    return sets;
}

} // namespace

TEST(HitBatchIni, GlobalSectionAndTheSetsOfAFarm)
{
    const SetupRecord setup = SetupRecord::defaults();
    const QStringList lines = hitBatchIniLines(QStringLiteral("05 766 012 3456"), setup, false, 0);
    EXPECT_EQ(lines.mid(0, 24), QStringList({"[GLOBAL]",
                                             "USERID=276057660123456",
                                             "PIN=?",
                                             "MBN=0",
                                             "MANDANT=0",
                                             "PRIMARYSERVER=hitserver.hi-tier.de",
                                             "BACKUPSERVER=hitbackup.hi-tier.de",
                                             "PRIMARYPORT=2222",
                                             "BACKUPPORT=2222",
                                             "LOOPBACKTEST=0",
                                             "LOOPBACKMIN=7",
                                             "LOOPBACKMAX=7",
                                             "LOOPBACKSCHWERE=0;0;0;0;0;0;0;0",
                                             "PROTOLEVEL=2",
                                             "PROTOFILE=proto.hit",
                                             "PROTOAPPEND=0",
                                             "SATZINTERVALL=100",
                                             "MELDEWEG=4",
                                             "ANTWORTVERBOSE=3",
                                             "SCHWERE=1",
                                             "BLOCKMAX=100",
                                             "BLOCKRESTLOG=blockrest.log",
                                             "SETCOUNT=14",
                                             "STARTSET=1"}));
    const QList<QStringList> sets = setsOf(lines);
    // The register's order: births, arrivals, departures, deaths, each send set before its query set;
    // the second set is the births' query, whose protocol line marks a good run.
    const QList<QStringList> expected = {
        {"GEBURT", "*", "geburt.in", "geburt.out"},
        {"GEBURT", "RS", "abfrage.in", "gebabf.out"},
        {"ZUGANG", "*", "zugang.in", "zugang.out"},
        {"ZUGANG", "RS", "abfrage.in", "zugabf.out"},
        {"ABGANG", "*", "abgang.in", "abgang.out"},
        {"ABGANG", "RS", "abfrage.in", "abgabf.out"},
        {"TOD", "*", "tod.in", "tod.out"},
        {"TOD", "RS", "abfrage.in", "todabf.out"},
        {"BETRD", "RS", "bestand.in", "bestand.out"},
        {"ZUGANG", "RS", "vorbes.in", "vorbes.out"},
        {"ABGANG", "RS", "nachbes.in", "nachbes.out"},
        {"ABGANG", "RS", "verbleib.in", "verbleib.out"},
        {"BETRD", "RS", "abfrage.in", "betrdat.out"},
    };
    EXPECT_EQ(sets, expected);
    EXPECT_EQ(lines.size(), 24 + 13 * 13);
}

TEST(HitBatchIni, SlaughterhouseAndTestMode)
{
    const QStringList lines =
        hitBatchIniLines(QString::fromLatin1(testFarmNumber), SetupRecord::defaults(), true, 2);
    EXPECT_EQ(lines.at(1), QStringLiteral("USERID=276060000000001"));
    EXPECT_EQ(lines.at(7), QStringLiteral("PRIMARYPORT=2223"));
    EXPECT_EQ(lines.at(8), QStringLiteral("BACKUPPORT=2223"));
    // No births; the slaughters (entity SCHLACHTUN, sent and queried) after the deaths.
    const QList<QStringList> expected = {
        {"ZUGANG", "*", "zugang.in", "zugang.out"},
        {"ZUGANG", "RS", "abfrage.in", "zugabf.out"},
        {"ABGANG", "*", "abgang.in", "abgang.out"},
        {"ABGANG", "RS", "abfrage.in", "abgabf.out"},
        {"TOD", "*", "tod.in", "tod.out"},
        {"TOD", "RS", "abfrage.in", "todabf.out"},
        {"SCHLACHTUN", "*", "schlachtun.in", "schlachtun.out"},
        {"SCHLACHTUN", "RS", "schlachtabf.in", "schlachtabf.out"},
        {"BETRD", "RS", "bestand.in", "bestand.out"},
        {"ZUGANG", "RS", "vorbes.in", "vorbes.out"},
        {"ABGANG", "RS", "nachbes.in", "nachbes.out"},
        {"ABGANG", "RS", "verbleib.in", "verbleib.out"},
        {"BETRD", "RS", "abfrage.in", "betrdat.out"},
    };
    EXPECT_EQ(setsOf(lines), expected);
}

TEST_F(InputFiles, IniIsReadableByItsOwnerOnly)
{
    const QString path = batch(QStringLiteral("HitBatch.ini"));
    writeHitBatchIni(path, {QStringLiteral("[GLOBAL]"), QStringLiteral("PIN=?")});
    EXPECT_EQ(env.readFile(QStringLiteral("inst/Client/HitBatch/HitBatch.ini")), "[GLOBAL]\r\nPIN=?\r\n");
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    EXPECT_TRUE(permissions.testFlag(QFileDevice::ReadOwner));
    EXPECT_FALSE(permissions.testFlag(QFileDevice::ReadGroup));
    EXPECT_FALSE(permissions.testFlag(QFileDevice::ReadOther));
}
