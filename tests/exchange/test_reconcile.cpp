// Rebuilding the farm's copy of the register from the client's answer files.

#include "exchangefixture.h"

#include "common/ioerror.h"
#include "exchange/reconcile.h"
#include "store/farmcommit.h"
#include "store/messagekind.h"
#include "store/movementrecords.h"
#include "store/stockrecords.h"

using namespace bovalo;
using namespace bovalo::test;

TEST(Conversions, CheckAndDigits)
{
    struct Case {
        QString value, allowed;
        int expected;
    } checks[] = {
        {"1", "01", 1},      {"2", "012", 2},  {"7", "01234", 0}, {"12", "0123456789", 12},
        {" 3 ", "01234", 3}, {"", "01", 0},    {"%--", "01", 0},  {"21", "0123456789", 0},
        {"#?", "012", 0},    {"0 1", "01", 1},
    };
    for (const Case &c : checks)
        EXPECT_EQ(checkedValue(c.value, c.allowed), c.expected)
            << c.value.toStdString() << " in " << c.allowed.toStdString();
    EXPECT_EQ(digitsValue(QStringLiteral("3")), 3);
    EXPECT_EQ(digitsValue(QStringLiteral(" 1 2")), 12);
    EXPECT_EQ(digitsValue(QStringLiteral("3a")), 0);
    EXPECT_EQ(digitsValue(QString()), 0);
    EXPECT_EQ(toInteger(QStringLiteral("-1")), -1);
    EXPECT_THROW(toInteger(QStringLiteral("#?")), NumberConversionError);
    EXPECT_THROW(toInteger(QString()), NumberConversionError);
}

class Reconcile : public ExchangeFixture
{
protected:
    // The register's copies read from the answers and written in one farm commit, as the takeover
    // writes them; the notices.
    static QStringList meldungenabgleichen(const QString &batchDir, const FarmFiles &files, int farmKind)
    {
        const RegisterCopies copies = readRegisterCopies(batchDir, farmKind);
        FarmCommit commit(files.appFolder());
        for (const auto &[target, bytes] : copies.files)
            commit.replace(files.path(target), bytes);
        commit.commit();
        return copies.notices;
    }

    // An archive record that must survive whatever is not rebuilt.
    void seedArchives()
    {
        GeburtRecord b;
        b.status = StatusKnown;
        b.LOM = QStringLiteral("276000576600999");
        add(FarmFile::Geburt15, b);
        AbgangRecord a;
        a.status = StatusKnown;
        a.LOM = QStringLiteral("276000576600998");
        add(FarmFile::Abgang15, a);
        ZugangRecord z;
        z.status = StatusKnown;
        z.LOM = QStringLiteral("276000576600997");
        add(FarmFile::Zugang15, z);
        TodRecord t;
        t.status = StatusKnown;
        add(FarmFile::Tod15, t);
        SchlachtungRecord s;
        s.LOM = QStringLiteral("276000576600996");
        add(FarmFile::Schlachtung15, s);
        BestandRecord stock;
        stock.LOM = QStringLiteral("276000576600995");
        add(FarmFile::Bestand14, stock);
    }
    QByteArray bytesOf(FarmFile file) const
    {
        QFile f(state.files.path(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
    }
    void writeEmptyMovementAnswers()
    {
        writeBatchFile(QStringLiteral("abgabf.out"), {QStringLiteral("BNR15;LOM;ABGA_DAT;MELD_DAT")});
        writeBatchFile(QStringLiteral("zugabf.out"), {QStringLiteral("BNR15;LOM;ZUGA_DAT;MELD_DAT")});
        writeBatchFile(QStringLiteral("todabf.out"), {QStringLiteral("BNR15;LOM;TOD_DAT;TOD_ART;MELD_DAT")});
        writeEmptyDownloads();
    }
    // The downloads every run asks for, answered without rows (a file already there stays).
    void writeEmptyDownloads()
    {
        for (const char *name : {"bestand.out", "nachbes.out", "vorbes.out", "verbleib.out"}) {
            if (!QFileInfo::exists(batch(QString::fromLatin1(name))))
                writeBatchFile(QString::fromLatin1(name),
                               {QStringLiteral("LOM_X;X"), QStringLiteral("Ohrmarke;X")});
        }
    }
};

TEST_F(Reconcile, RegisteredBirthsWithTheirConversions)
{
    seedArchives();
    writeBatchFile(
        QStringLiteral("gebabf.out"),
        {QStringLiteral("bnr15;lom;GEB_DATR;RASSE;GESCHL_R;LOM_MUT;MEHRLING;GEB_VERL;VERBLEIB;ET_KALB;"
                        "TIERNAMENR;TIERNAME;MELD_DAT"),
         QStringLiteral("276057660123456;276000576609001;01.12.2026;01;2;276000576600200;1;7;12;1;%--;%--;"
                        "15.12.2026"),
         QStringLiteral("276057660123456;DE 05 766 09002;02.12.2026;02;x;%--;0;2;3;0;17;Anna;15.12.2026")});
    writeEmptyMovementAnswers();
    const QStringList messages = meldungenabgleichen(batch(), state.files, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    const QList<GeburtRecord> births = records<GeburtRecord>(FarmFile::Geburt15);
    ASSERT_EQ(births.size(), 2);
    const GeburtRecord &a = births.at(0);
    EXPECT_EQ(a.status, StatusKnown);
    EXPECT_EQ(a.LOM, QStringLiteral("276000576609001"));
    EXPECT_EQ(a.MEHRLING, 1);
    EXPECT_EQ(a.GESCHL_R, 2);
    EXPECT_EQ(a.GEB_VERL, 0) << "7 is no course of calving";
    EXPECT_EQ(a.VERBLEIB, 12);
    EXPECT_EQ(a.ET_KALB, 1);
    EXPECT_EQ(a.TIERNAME, QString());
    EXPECT_EQ(a.TIERNAMENR, QString());
    EXPECT_EQ(a.MELD_DAT, QStringLiteral("15.12.2026"));
    const GeburtRecord &b = births.at(1);
    EXPECT_EQ(b.LOM, QStringLiteral("276000576609002")) << "ear tags stored in register form";
    EXPECT_EQ(b.LOM_MUT, QString());
    EXPECT_EQ(b.GESCHL_R, 0);
    EXPECT_EQ(b.TIERNAMENR, QStringLiteral("17"));
    EXPECT_EQ(b.TIERNAME, QStringLiteral("Anna"));
    // Answers with a header only empty their archive.
    EXPECT_TRUE(records<AbgangRecord>(FarmFile::Abgang15).isEmpty());
    EXPECT_TRUE(records<ZugangRecord>(FarmFile::Zugang15).isEmpty());
    // A farm leaves the slaughter archive alone.
    EXPECT_EQ(records<SchlachtungRecord>(FarmFile::Schlachtung15).size(), 1);
}

TEST_F(Reconcile, RegisteredDeparturesArrivalsAndDeathsWithTheirConversions)
{
    seedArchives();
    writeBatchFile(QStringLiteral("gebabf.out"), {QStringLiteral("BNR15;LOM;GEB_DATR;MELD_DAT")});
    writeBatchFile(QStringLiteral("abgabf.out"),
                   {QStringLiteral("BNR15;LOM;ABGA_DAT;MELD_DAT"),
                    QStringLiteral("276057660123456;DE 05 766 09003;03.12.2026;15.12.2026")});
    writeBatchFile(QStringLiteral("zugabf.out"),
                   {QStringLiteral("BNR15;LOM;ZUGA_DAT;MELD_DAT"),
                    QStringLiteral("276057660123456;276000576609004;04.12.2026;%--")});
    writeBatchFile(QStringLiteral("todabf.out"),
                   {QStringLiteral("BNR15;LOM;TOD_DAT;TOD_ART;MELD_DAT"),
                    QStringLiteral("276057660123456;276000576609005;05.12.2026;2;15.12.2026"),
                    QStringLiteral("276057660123456;276000576609006;06.12.2026;5;k.A."),
                    QStringLiteral("276057660123456;276000576609007;07.12.2026;3;15.12.2026")});
    writeEmptyDownloads();
    const QStringList messages = meldungenabgleichen(batch(), state.files, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // Each archive record as "status|LOM|event date|MELD_DAT": ear tags in register form, the
    // register's no-value marks as empty texts.
    const auto rows = [](const auto &records) {
        QStringList texts;
        for (const auto &r : records)
            texts << QString::number(r.status) + '|' + r.LOM + '|' + eventDate(r) + '|' + r.MELD_DAT;
        return texts;
    };
    EXPECT_EQ(rows(records<AbgangRecord>(FarmFile::Abgang15)),
              QStringList{"1|276000576609003|03.12.2026|15.12.2026"});
    EXPECT_EQ(rows(records<ZugangRecord>(FarmFile::Zugang15)), QStringList{"1|276000576609004|04.12.2026|"});
    const QList<TodRecord> deaths = records<TodRecord>(FarmFile::Tod15);
    EXPECT_EQ(rows(deaths),
              (QStringList{"1|276000576609005|05.12.2026|15.12.2026", "1|276000576609006|06.12.2026|",
                           "1|276000576609007|07.12.2026|15.12.2026"}));
    ASSERT_EQ(deaths.size(), 3);
    EXPECT_EQ(deaths.at(0).TOD_ART, 2);
    EXPECT_EQ(deaths.at(1).TOD_ART, 0) << "5 is no death kind";
    EXPECT_EQ(deaths.at(2).TOD_ART, 3) << "a killing";
    // Header-only birth answer: the birth archive is empty now.
    EXPECT_TRUE(records<GeburtRecord>(FarmFile::Geburt15).isEmpty());
}

TEST_F(Reconcile, RefusedMissingAndCutAnswersKeepTheirArchive)
{
    seedArchives();
    const QByteArray births = bytesOf(FarmFile::Geburt15);
    const QByteArray departures = bytesOf(FarmFile::Abgang15);
    const QByteArray arrivals = bytesOf(FarmFile::Zugang15);
    const QByteArray stock = bytesOf(FarmFile::Bestand14);
    // A refusal of 128 bytes or more; a shorter one counts as empty.
    writeBatchFile(QStringLiteral("gebabf.bad"),
                   {QStringLiteral("*"), QStringLiteral("BNR15;EQ;276057660123456"),
                    QStringLiteral("9002: Abfrage wegen einer Störung im Register abgelehnt"),
                    QString(60, QLatin1Char('x'))});
    writeBatchFile(QStringLiteral("gebabf.out"), {QStringLiteral("LOM"), QStringLiteral("276000576609001")});
    writeBatchFile(QStringLiteral("todabf.bad"), {QStringLiteral("short")});
    writeBatchFile(QStringLiteral("todabf.out"), {QStringLiteral("BNR15;LOM;TOD_DAT;TOD_ART;MELD_DAT")});
    // zugabf.out missing; abgabf.out cut inside a line; BESTAND.OUT cut as well.
    env.writeFile(QStringLiteral("inst/Client/HitBatch/abgabf.out"),
                  "BNR15;LOM;ABGA_DAT;MELD_DAT\r\n276057660123456;276000576600200;01.1");
    env.writeFile(QStringLiteral("inst/Client/HitBatch/bestand.out"),
                  "LOM_X;GEB_DATR\r\nOhrmarke;Geburt\r\nDE 05");

    const QStringList messages = meldungenabgleichen(batch(), state.files, 0);
    // Beside the four damaged answers, the three holder and whereabouts downloads did not come.
    ASSERT_EQ(messages.size(), 7) << messages.join('\n').toStdString();
    EXPECT_EQ(
        messages.at(0),
        QStringLiteral("Beim Abgleich der Geburten liegt ein Fehler vor. Der Abgleich wurde abgebrochen !"));
    EXPECT_TRUE(messages.at(1).contains(QStringLiteral("AbgAbf.Out")) &&
                messages.at(1).contains(QStringLiteral("Abgänge")));
    EXPECT_TRUE(messages.at(2).contains(QStringLiteral("ZugAbf.Out")) &&
                messages.at(2).contains(QStringLiteral("Zugänge")));
    EXPECT_TRUE(messages.at(3).contains(QStringLiteral("BESTAND.OUT")));
    EXPECT_TRUE(messages.at(4).contains(QStringLiteral("NACHBES.OUT")) &&
                messages.at(4).contains(QStringLiteral("nicht vorhanden")));
    EXPECT_EQ(bytesOf(FarmFile::Geburt15), births);
    EXPECT_EQ(bytesOf(FarmFile::Abgang15), departures);
    EXPECT_EQ(bytesOf(FarmFile::Zugang15), arrivals);
    EXPECT_EQ(bytesOf(FarmFile::Bestand14), stock);
    EXPECT_TRUE(records<TodRecord>(FarmFile::Tod15).isEmpty()) << "a short refusal file counts as empty";
}

TEST_F(Reconcile, SlaughterhouseRebuildsSlaughtersAndLeavesBirths)
{
    seedArchives();
    const QByteArray births = bytesOf(FarmFile::Geburt15);
    writeBatchFile(QStringLiteral("SchlachtAbf.out"),
                   {QStringLiteral("BNR15;LOM;SCHL_NR;SCHL_DAT;SCHL_GEW;SCHL_LEB;SCHL_KAT;MELD_DAT"),
                    QStringLiteral("276055548000010;276000576600200;4712;10.12.2026;301.5;%--;6;15.12.2026"),
                    QStringLiteral("276055548000010;276000576600201;4713;10.12.2026;%--;%--;x;15.12.2026")});
    writeEmptyMovementAnswers();
    EXPECT_TRUE(meldungenabgleichen(batch(), state.files, 2).isEmpty());
    EXPECT_EQ(bytesOf(FarmFile::Geburt15), births);
    const QList<SchlachtungRecord> slaughters = records<SchlachtungRecord>(FarmFile::Schlachtung15);
    ASSERT_EQ(slaughters.size(), 2);
    EXPECT_EQ(slaughters.at(0).SCHL_NR, QStringLiteral("4712"));
    EXPECT_EQ(slaughters.at(0).SCHL_GEW, QStringLiteral("301.5"));
    EXPECT_EQ(slaughters.at(0).SCHL_LEB, QString());
    EXPECT_EQ(slaughters.at(0).SCHL_KAT, 6);
    EXPECT_EQ(slaughters.at(0).status, StatusKnown);
    EXPECT_EQ(slaughters.at(1).SCHL_KAT, 0);
}

TEST_F(Reconcile, DownloadsSkipTheTitleLineAndFootnotes)
{
    writeBatchFile(
        QStringLiteral("BESTAND.OUT"),
        {QStringLiteral("LOM_X;GEB_DATR;RASSE;GESCHL_R;LOM_MUTX;LOM_A;LAND_URS;TIER_EIN;DAT_EIN;BNR15_VBX;"
                        "TIER_AUS;DAT_AUS;BNR15_NBX;GVE"),
         QStringLiteral("DE 05 766 00111;01.01.2020;1;2;;;;1;01.01.2020;;0;;;1,00"),
         QStringLiteral("DE 05 766 00200;05.01.2019;4;2;DE 05 766 00100;;;5;01.03.2020;276 03 451 222 0007;"
                        "6;01.12.2026;276 05 766 012 3457;1,00"),
         QStringLiteral("528000123456789;k.A.;;;%--;;528;4;02.06.2023;;0;;;1,00"), QStringLiteral("*) 1;2")});
    writeBatchFile(
        QStringLiteral("NACHBES.OUT"),
        {QStringLiteral("LOM;LOM_X;ZUGA_DAT;ABGA_DAT;BNR15_NB;BNR15_NBX;NAME;NAME2;ORTSTEIL;STR_NR;PLZ;ORT"),
         QStringLiteral("Ohrmarke;Ohrmarke;Zugang;Abgang;Nachbesitzer;;Name;;;;PLZ;Ort"),
         QStringLiteral("276000576600300;DE 05 766 00300;05.03.2026;%--;276057660123457;276 05 766 012 3457;"
                        "Jungviehhof;Zweitname;k.A.;Feldweg 3;48 683;Ahaus"),
         QStringLiteral("*) k.A. = keine Angabe, %-- = kein Wert")});
    writeBatchFile(
        QStringLiteral("verbleib.out"),
        {QStringLiteral("LOM;LOM_X;TIER_END;TIER_ENDX;DAT_END;BNR15_EB;BNR15_EBX;SCHL_KAT;SCHL_KATX;SCHL_NR;"
                        "SCHL_GEW;SCHL_LEB"),
         QStringLiteral("Ohrmarke;Ohrmarke;Verbleib;Verbleib;Datum;Betrieb;Betrieb;Kategorie;;;;"),
         QStringLiteral(
             "276000576600301;DE 05 766 00301;8;Schl;01.06.2025;276055548000010;x;3;;4711;280.5;460.0"),
         QStringLiteral(
             "276000576600302;DE 05 766 00302;61;Ver;20.03.2025;276057660123456;x;%--;;%--;%--;%--")});
    writeBatchFile(QStringLiteral("loms.out"),
                   {QStringLiteral("LOMS_UG;LOMS_OG;LOMS_DAT;LOMS_IMP"), QStringLiteral("von;bis;Datum;Art"),
                    QStringLiteral("DE 05 766 09000;DE 05 766 09999;01.01.2026;1")});
    writeBatchFile(QStringLiteral("vorbes.out"), {QStringLiteral("LOM_X;ZUGA_DAT")});
    meldungenabgleichen(batch(), state.files, 0);

    const QList<BestandRecord> stock = records<BestandRecord>(FarmFile::Bestand14);
    ASSERT_EQ(stock.size(), 3)
        << "the line after the header is skipped; a footnote of the stock register is data";
    EXPECT_EQ(stock.at(0).LOM, QStringLiteral("276000576600200"));
    EXPECT_EQ(stock.at(0).RASSE, QStringLiteral("04"));
    EXPECT_EQ(stock.at(0).LAND_URS, 276);
    EXPECT_EQ(stock.at(0).TIER_EIN, 5);
    EXPECT_EQ(stock.at(0).TIER_AUS, 6);
    EXPECT_EQ(stock.at(0).LOM_MUTX, QStringLiteral("276000576600100"));
    EXPECT_EQ(stock.at(0).BNR15_VBX, QStringLiteral("276034512220007"))
        << "blanks removed in the stock register";
    EXPECT_EQ(stock.at(1).RASSE, QStringLiteral("01"));
    EXPECT_EQ(stock.at(1).GEB_DATR, QString());
    EXPECT_EQ(stock.at(1).GESCHL_R, 0);
    EXPECT_EQ(stock.at(1).LAND_URS, 528);
    EXPECT_EQ(stock.at(2).LOM, QStringLiteral("*)1"));

    const QList<NachbesitzerRecord> next = records<NachbesitzerRecord>(FarmFile::Nbs14);
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next.at(0).LOM, QStringLiteral("276000576600300"));
    EXPECT_EQ(next.at(0).ABGA_DAT, QString());
    EXPECT_EQ(next.at(0).PLZ, QStringLiteral("48683"));
    EXPECT_EQ(next.at(0).NAME2, QString()) << "never stored for next holders";
    EXPECT_EQ(next.at(0).ORTSTEIL, QString());

    const QList<VerbleibRecord> ends = records<VerbleibRecord>(FarmFile::Ende14);
    ASSERT_EQ(ends.size(), 2);
    EXPECT_EQ(ends.at(0).SCHL_KAT, 3);
    EXPECT_EQ(ends.at(0).TIER_END, QStringLiteral("8"));
    EXPECT_EQ(ends.at(1).SCHL_KAT, -1);
    EXPECT_EQ(ends.at(1).SCHL_NR, QString());

    const QList<LomSerieRecord> series = records<LomSerieRecord>(FarmFile::LomSerie14);
    ASSERT_EQ(series.size(), 1);
    EXPECT_EQ(series.at(0).LOMS_UG, QStringLiteral("276000576609000"));
    EXPECT_EQ(series.at(0).LOMS_IMP, 1);
    EXPECT_TRUE(records<VorbesitzerRecord>(FarmFile::Vbs14).isEmpty());
}

TEST_F(Reconcile, AConversionErrorKeepsOnlyThatDownloadsFile)
{
    seedArchives();
    const QByteArray stock = bytesOf(FarmFile::Bestand14);
    writeBatchFile(QStringLiteral("gebabf.out"),
                   {QStringLiteral("LOM;GEB_DATR"), QStringLiteral("276000576609001;01.12.2026")});
    writeEmptyMovementAnswers();
    writeBatchFile(QStringLiteral("bestand.out"),
                   {QStringLiteral("LOM_X;GESCHL_R;LAND_URS"), QStringLiteral("t;t;t"),
                    QStringLiteral("DE 05 766 00200;#?;276")});
    const QStringList messages = meldungenabgleichen(batch(), state.files, 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("BESTAND.OUT")));
    EXPECT_TRUE(messages.first().contains(QStringLiteral("'#?' ist kein gültiger Integerwert")));
    EXPECT_EQ(bytesOf(FarmFile::Bestand14), stock);
    ASSERT_EQ(records<GeburtRecord>(FarmFile::Geburt15).size(), 1);
    EXPECT_EQ(records<GeburtRecord>(FarmFile::Geburt15).at(0).LOM, QStringLiteral("276000576609001"));
    EXPECT_TRUE(QDir(state.files.farmFolder()).entryList({QStringLiteral("*.NEW")}).isEmpty());
}

// Answers no farm's register could send (a line of a megabyte, a million lines, a file bigger than
// any farm's) keep the file of their kind and say so; the other answers are taken all the same.
TEST_F(Reconcile, AnswersBeyondTheLimitsOfAnyFarmKeepTheirFile)
{
    const QByteArray megabyteLine = "LOM_X;NAME\r\nOhrmarke;Name\r\n" + QByteArray(1024 * 1024, 'x') + "\r\n";
    QByteArray millionLines = "BNR15;LOM;ZUGA_DAT;MELD_DAT\r\n";
    for (int i = 0; i < 1000000; ++i)
        millionLines += "276057660123456;276000576600200;01.12.2026;15.12.2026\r\n";
    struct Case {
        const char *file;
        QByteArray content; // empty: a file of 64 MB and one byte
        FarmFile kept;
        const char *notice;
    } cases[] = {
        {"vorbes.out", megabyteLine, FarmFile::Vbs14,
         "VORBES.OUT: Zeile 3 ist länger als 64 KB – die Antwort wird nicht übernommen. Die Vorbesitzer "
         "wurden nicht abgeglichen und bleiben, wie sie waren."},
        {"zugabf.out", millionLines, FarmFile::Zugang15,
         "ZugAbf.Out: mehr als 200000 Zeilen – die Antwort wird nicht übernommen. Zugänge wurden nicht "
         "abgeglichen und bleiben, wie sie waren."},
        {"bestand.out",
         {},
         FarmFile::Bestand14,
         "BESTAND.OUT: größer als 64 MB – die Antwort wird nicht übernommen. Die Bestandsdaten wurden "
         "nicht abgeglichen und bleiben, wie sie waren."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QDir(batch()).removeRecursively();
        QDir().mkpath(batch());
        seedArchives();
        add(FarmFile::Vbs14, VorbesitzerRecord{});
        const QByteArray before = bytesOf(c.kept);
        writeBatchFile(QStringLiteral("gebabf.out"),
                       {QStringLiteral("LOM;GEB_DATR"), QStringLiteral("276000576609001;01.12.2026")});
        writeEmptyMovementAnswers();
        const QString path = env.writeFile(QStringLiteral("inst/Client/HitBatch/") + c.file, c.content);
        if (c.content.isEmpty()) {
            ASSERT_TRUE(QFile(path).resize(qint64(64) * 1024 * 1024 + 1)); // sparse
        }

        const QStringList messages = meldungenabgleichen(batch(), state.files, 0);
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.notice)});
        EXPECT_EQ(bytesOf(c.kept), before);
        // The births were taken: the fresh archive holds the register's one birth only.
        const QList<GeburtRecord> births = records<GeburtRecord>(FarmFile::Geburt15);
        ASSERT_EQ(births.size(), 1);
        EXPECT_EQ(births.at(0).LOM, QStringLiteral("276000576609001"));
        EXPECT_TRUE(records<AbgangRecord>(FarmFile::Abgang15).isEmpty());
    }
}
