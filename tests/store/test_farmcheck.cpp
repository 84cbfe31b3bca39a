// The check of a farm's files: what it finds in damaged files, what it leaves alone because the
// program itself writes it, and the cut of a partial record under a fault at each write point.

#include "lockholder.h"
#include "testenv.h"

#include "common/durable.h"
#include "exchange/reconcile.h"
#include "store/farmcheck.h"
#include "store/farmcommit.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/referencelists.h"
#include "store/stockrecords.h"
#include "store/writerlock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// An installation with one farm (folder 1), its reference lists and its sixteen empty files.
struct Farm {
    // Builds an installation on which both checks find nothing, so a test that damages one thing
    // can expect exactly one finding. The folder comes before the files written into it, and the
    // farm's sixteen files come last.
    explicit Farm(int nameMode = 0)
    {
        state.appFolder = env.path(QStringLiteral("inst"));
        state.batchDir = state.appFolder + QStringLiteral("/Client/HitBatch");
        state.folderId = 1;
        state.nameMode = nameMode;
        QDir().mkpath(state.dataFolder());
        BetriebRecord farm;
        farm.BNR15 = QStringLiteral("09 123 456 7890");
        farm.NAME = QStringLiteral("Hof Lindenau");
        farm.folderId = 1;
        // The mode is kept twice, in the running state and in the farm's own record. Both take the
        // same argument, so a test never runs with the two disagreeing.
        farm.nameMode = nameMode;
        // The list starts with this one farm as record 1, so a farm appended by a test is reported
        // as "Satz 2".
        RecordFile<BetriebRecord>(state.farmListPath()).rebuild({farm});
        env.writeFile(QStringLiteral("inst/rassen.dat"), "Holstein-Schwarzbunt\r\n");
        env.writeFile(QStringLiteral("inst/laender.dat"), "276  Deutschland\r\n");
        RecordFile<NamenRecord>(state.appFolder + QStringLiteral("/namen.dat")).rebuild({{1, 1, "Anke"}});
        state.files = openFarmFiles(state.appFolder, state.batchDir, 1);
    }

    QString path(FarmFile file) const { return state.files.path(file); }
    // Takes raw bytes instead of records, so a test can store partial records and values no record
    // type would encode. The environment wants a path relative to its own folder, hence the
    // conversion.
    void write(FarmFile file, const QByteArray &bytes) const
    {
        env.writeFile(QDir(env.path()).relativeFilePath(path(file)), bytes);
    }
    // Keeps the order of the findings. Comparing the list with an expected one therefore checks
    // wording, number and order at once.
    QStringList texts(const FarmCheckResult &result) const
    {
        QStringList list;
        for (const Finding &finding : result.findings)
            list.append(finding.text());
        return list;
    }

    // Declared before the state because members are destroyed in reverse order: the state with its
    // open file set goes first, then the environment whose folder holds those files.
    TestEnv env;
    AppState state;
};

template <class R> QByteArray bytesOf(const R &record)
{
    return encodeRecord(record);
}

// A record's bytes with one byte changed, for values no layout can write.
template <class R> QByteArray withByte(const R &record, int offset, char value)
{
    QByteArray bytes = encodeRecord(record);
    // The offset counts from the start of the encoded record and must lie inside it. The length
    // stays the same, so the result is still one whole record.
    bytes[offset] = value;
    return bytes;
}

// A birth record that yields no finding. Tests copy it and spoil one field, so whatever is then
// reported comes from that field; the status keeps the default of the record type.
GeburtRecord sound()
{
    GeburtRecord r;
    r.MELD_DAT = QStringLiteral("01.12.2026");
    r.LOM = QStringLiteral("276000123456789");
    r.GEB_DATR = QStringLiteral("05.11.2026");
    r.RASSE = QStringLiteral("01");
    r.GESCHL_R = 2;
    return r;
}

} // namespace

// Each case spoils one value in one file of a fresh farm. Most records are otherwise left at their
// defaults, so the test also relies on an empty field being no finding.
TEST(FarmCheck, ImpossibleValuesAreNamedByFileRecordAndField)
{
    GeburtRecord status9 = sound();
    status9.status = 9;
    ZugangRecord badDate;
    // The shape is right but February has no 31st day, so this passes only a check that looks at
    // the pattern and not at the calendar.
    badDate.ZUGA_DAT = QStringLiteral("31.02.2020");
    AbgangRecord control;
    control.LOM = QString::fromLatin1("\x01\x02\x03\x04\x05\x06");
    TodRecord killed; // 3, a killing, is a death kind of the register
    killed.TOD_ART = 3;
    TodRecord death;
    death.TOD_ART = 4;
    SchlachtungRecord slaughter;
    slaughter.SCHL_KAT = -2;
    BestandRecord animal;
    animal.TIER_AUS = 5;
    animal.LAND_URS = 276;
    LomSerieRecord series;
    series.LOMS_IMP = 4;
    series.LOMS_DAT = QStringLiteral("01.01.2020");
    VerbleibRecord end;
    // A real day written year first. It is refused because the files hold dates as day.month.year.
    end.DAT_END = QStringLiteral("2020-01-31");
    VorbesitzerRecord previous;
    // Zeros in the right shape are still no date. A field that is blank or empty is accepted, as
    // WhatTheProgramStoresIsNoFinding shows, so "no date" has to be stored as blanks and not as
    // zeros.
    previous.ZUGA_DAT = QStringLiteral("00.00.0000");
    GruppeRecord group;
    // One escape character between printable ones is enough for a finding; the characters after it
    // are ordinary text.
    group.groupName = QString::fromLatin1("Weide\x1b[2J");
    GeburtRecord sex = sound();
    sex.GESCHL_R = 3;
    // Left unspoiled despite its own variable. It is written in front of the record with status 9,
    // so the expected "Satz 2" proves that records are counted from 1 and that a good one is
    // passed over.
    GeburtRecord later = sound();

    struct Case {
        FarmFile file;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {FarmFile::Geburt14, bytesOf(later) + bytesOf(status9),
         "DATEN/1/GEBURT14.DAT, Satz 2: Status 9 gibt es nicht"},
        {FarmFile::Zugang15, bytesOf(badDate),
         "DATEN/1/ZUGANG15.DAT, Satz 1: ZUGA_DAT „31.02.2020“ ist kein gültiges Datum"},
        {FarmFile::Abgang14, bytesOf(control), "DATEN/1/ABGANG14.DAT, Satz 1: LOM enthält Steuerzeichen"},
        // errorText of an arrival or death lies at offset 65 and holds at most 80 characters.
        {FarmFile::Tod14, withByte(TodRecord{}, 65, char(200)),
         "DATEN/1/TOD14.DAT, Satz 1: errorText gibt 200 Zeichen an, Platz ist für 80"},
        {FarmFile::Tod15, bytesOf(killed) + bytesOf(death),
         "DATEN/1/TOD15.DAT, Satz 2: TOD_ART 4 ist kein zulässiger Wert"},
        {FarmFile::Schlachtung14, bytesOf(slaughter),
         "DATEN/1/SCHLACHTUN14.DAT, Satz 1: SCHL_KAT -2 ist kein zulässiger Wert"},
        {FarmFile::Bestand14, bytesOf(animal),
         "DATEN/1/BESTAND14.DAT, Satz 1: TIER_AUS 5 ist kein zulässiger Wert"},
        {FarmFile::LomSerie14, bytesOf(series),
         "DATEN/1/LOMSERIE14.DAT, Satz 1: LOMS_IMP 4 ist kein zulässiger Wert"},
        {FarmFile::Ende14, bytesOf(end),
         "DATEN/1/ENDE14.DAT, Satz 1: DAT_END „2020-01-31“ ist kein gültiges Datum"},
        {FarmFile::Vbs14, bytesOf(previous),
         "DATEN/1/VBS14.DAT, Satz 1: ZUGA_DAT „00.00.0000“ ist kein gültiges Datum"},
        {FarmFile::Gruppen14, bytesOf(group),
         "DATEN/1/GRUPPEN14.DAT, Satz 1: groupName enthält Steuerzeichen"},
        {FarmFile::Geburt15, bytesOf(sex),
         "DATEN/1/GEBURT15.DAT, Satz 1: GESCHL_R 3 ist kein zulässiger Wert"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        Farm farm;
        farm.write(c.file, c.bytes);
        const FarmCheckResult result = checkFarm(farm.state);
        EXPECT_EQ(farm.texts(result), QStringList{c.expected});
        // Stops the case here if nothing was found, since first() on an empty list is not allowed.
        ASSERT_EQ(result.findings.size(), 1);
        EXPECT_EQ(result.findings.first().kind, Finding::Kind::BadValue);
        EXPECT_FALSE(result.findings.first().repairable());
        // The two verdicts differ on purpose: a bad value makes the farm unsound, yet the records
        // still end on a record boundary, so a new one can be appended. Compare
        // PartialRecordIsToldFirstWithTheBytesToCut, where appending is ruled out.
        EXPECT_FALSE(result.farmIsSound());
        EXPECT_TRUE(result.farmIsWritable()) << "bad values do not stand in the way of an append";
    }
}

TEST(FarmCheck, TheFarmListAndTheSettingsAreChecked)
{
    Farm farm;
    BetriebRecord second;
    second.BNR15 = QStringLiteral("09 123 456 7891");
    second.folderId = 2;
    second.farmKind = 7;
    RecordFile<BetriebRecord>(farm.state.farmListPath()).append(second);
    SetupRecord setup = SetupRecord::defaults();
    // The hex escape ends at the dot. A letter from a to f directly behind the 07 would be read as
    // part of the number.
    setup.primaryServer = QString::fromLatin1("hit\x07.de");
    RecordFile<SetupRecord>(farm.state.files.setupPath()).rebuild({setup});
    // The expected order is part of the test: the farm list is reported before the settings, and
    // the paths are given relative to the program folder.
    EXPECT_EQ(farm.texts(checkFarm(farm.state)),
              (QStringList{"DATEN/BETRIEBE.DAT, Satz 2: farmKind 7 ist kein zulässiger Wert",
                           "SETUP.DAT, Satz 1: primaryServer enthält Steuerzeichen"}));
}

TEST(FarmCheck, PartialRecordIsToldFirstWithTheBytesToCut)
{
    Farm farm;
    GeburtRecord status9 = sound();
    status9.status = 9;
    // Two whole records of 342 bytes make 684, and 100 more bytes give 784. The remainder of 784
    // by 342 is the 100 to cut, and 684 is what stays.
    farm.write(FarmFile::Geburt14, bytesOf(sound()) + bytesOf(status9) + QByteArray(100, 'x'));
    const FarmCheckResult result = checkFarm(farm.state);
    ASSERT_EQ(result.findings.size(), 2);
    // The partial record lies at the end of the file, behind the bad record 2, but is reported
    // ahead of it.
    const Finding &partial = result.findings.first();
    EXPECT_EQ(partial.kind, Finding::Kind::PartialRecord);
    EXPECT_EQ(partial.text(), "DATEN/1/GEBURT14.DAT: endet mit einem unvollständigen Satz: 100 Byte hinter "
                              "dem letzten vollständigen Satz (ein Satz hat 342 Byte)");
    EXPECT_EQ(partial.bytesToCut, 100);
    EXPECT_EQ(partial.wholeBytes, 2 * GeburtRecord::recordSize);
    EXPECT_TRUE(partial.repairable());
    // Of the two findings only the partial record can be repaired; for the bad status there is no
    // cut that would help.
    EXPECT_EQ(result.repairable().size(), 1);
    EXPECT_EQ(result.findings.at(1).text(), "DATEN/1/GEBURT14.DAT, Satz 2: Status 9 gibt es nicht");
    // Records are found by their position in steps of 342 bytes. One appended behind the 100 loose
    // bytes would start off such a step and be read shifted, so the farm must not be written to
    // until the cut.
    EXPECT_FALSE(result.farmIsWritable());

    // Outside the farm folder a partial record is told, not cut: those files are written whole.
    Farm other;
    QFile list(other.state.farmListPath());
    ASSERT_TRUE(list.open(QIODevice::Append));
    list.write(QByteArray(10, 'y'));
    // Closing flushes the ten bytes out of QFile's buffer; before that the check could still see
    // the old length.
    list.close();
    const FarmCheckResult listed = checkFarm(other.state);
    ASSERT_EQ(listed.findings.size(), 1);
    EXPECT_EQ(listed.findings.first().kind, Finding::Kind::PartialRecord);
    EXPECT_FALSE(listed.findings.first().repairable());
}

TEST(FarmCheck, FoldersAndFilesThatCannotBeRead)
{
    struct Case {
        const char *name;
        // Runs on a finished farm and breaks one thing in it. The functions return void, so a
        // failed ASSERT inside leaves only the function and the case goes on.
        std::function<void(const Farm &)> damage;
        QString expected;
        bool coversTheFolder; // a file inside the farm folder is explained by the finding
    } cases[] = {
        {"a plain file where the farm folder belongs",
         [](const Farm &f) {
             // The folder has to go first, because a plain file cannot be created under a name
             // that a folder still holds.
             QDir(f.state.files.farmFolder()).removeRecursively();
             f.env.writeFile(QStringLiteral("inst/DATEN/1"), "kein Ordner");
         },
         "DATEN/1: ist eine Datei, kein Ordner – die Daten des Betriebs können nicht gelesen werden", true},
        {"a farm folder that links to itself",
         [](const Farm &f) {
             QDir(f.state.files.farmFolder()).removeRecursively();
             // A relative link target is resolved from the folder the link lies in. "1" inside
             // DATEN therefore means DATEN/1, the link itself, and opening it ends in the system's
             // error for too many links.
             ASSERT_EQ(::symlink("1", QFile::encodeName(f.state.files.farmFolder()).constData()), 0);
         },
         "DATEN/1: der Betriebsordner kann nicht gelesen werden (zu viele symbolische Verknüpfungen)", true},
        {"a folder where a record file belongs",
         [](const Farm &f) {
             QFile::remove(f.path(FarmFile::Gruppen14));
             QDir().mkpath(f.path(FarmFile::Gruppen14));
         },
         "DATEN/1/GRUPPEN14.DAT: kann nicht gelesen werden (ist ein Ordner, keine Datei)", false},
        {"a missing record file", [](const Farm &f) { QFile::remove(f.path(FarmFile::Tod15)); },
         "DATEN/1/TOD15.DAT: kann nicht gelesen werden (Datei oder Ordner nicht gefunden)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Farm farm;
        c.damage(farm);
        const FarmCheckResult result = checkFarm(farm.state);
        // One finding is expected even where the whole folder is unreadable. Its sixteen files are
        // not reported one by one, as the finding for the folder explains them.
        EXPECT_EQ(farm.texts(result), QStringList{c.expected});
        ASSERT_EQ(result.findings.size(), 1);
        EXPECT_EQ(result.findings.first().kind, Finding::Kind::Unreadable);
        EXPECT_FALSE(result.farmIsWritable());
        // Whatever cannot be read inside a named folder is explained by it.
        EXPECT_TRUE(result.covers(result.findings.first().path));
        // Asks about a file that was not damaged itself. It counts as covered when the folder
        // above it is the finding, and not when the finding is a neighbouring file.
        EXPECT_EQ(result.covers(farm.path(FarmFile::Geburt14)), c.coversTheFolder);
        // The farm list lies in DATEN, one level above the farm's folder, so no finding about that
        // folder may explain a problem with it.
        EXPECT_FALSE(result.covers(farm.state.farmListPath()));
    }
}

TEST(FarmCheck, ReferenceLists)
{
    struct Case {
        // Null means that nothing is removed. Both uses below test for it first, since a
        // std::string must not be built from a null pointer.
        const char *remove;
        int nameMode;
        QStringList expected;
    } cases[] = {
        {"laender.dat",
         0,
         {"laender.dat: fehlt im Programmordner – die Ursprungsländer der Tiere bleiben leer"}},
        {"rassen.dat", 0, {"rassen.dat: fehlt im Programmordner – die Rassen werden ohne Namen gezeigt"}},
        // The names are needed only where the farm's name mode takes them from the list.
        {"namen.dat", 0, {}},
        {"namen.dat",
         1,
         {"namen.dat: fehlt im Programmordner – Kälbernamen können nicht aus der Namensliste gewählt "
          "werden"}},
        {"namen.dat",
         3,
         {"namen.dat: fehlt im Programmordner – Kälbernamen können nicht aus der Namensliste gewählt "
          "werden"}},
        {nullptr, 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.remove ? c.remove : "nothing") + " " + std::to_string(c.nameMode));
        Farm farm(c.nameMode);
        if (c.remove) {
            ASSERT_TRUE(QFile::remove(farm.state.appFolder + "/" + c.remove));
        }
        // checkInstallation looks at the reference lists as well as the farm, while checkFarm
        // below leaves them out. The same missing file is thus told by the one and not by the
        // other.
        const FarmCheckResult result = checkInstallation(farm.state);
        EXPECT_EQ(farm.texts(result), c.expected);
        EXPECT_TRUE(result.farmIsSound()) << "a reference list is no damage to the farm";
        EXPECT_TRUE(checkFarm(farm.state).isEmpty());
    }

    // A name list with a foreign list kind and a partial record.
    Farm farm(2);
    const QString names = farm.state.appFolder + "/namen.dat";
    // The first number of each entry is the list kind: 1 is accepted and 2 is reported. Adding
    // three bytes to these two records of 24 gives 51, which leaves a remainder of 3.
    RecordFile<NamenRecord>(names).rebuild({{1, 1, "Anke"}, {2, 7, "Bruno"}});
    QFile file(names);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("abc");
    file.close();
    const FarmCheckResult result = checkReferenceLists(farm.state);
    EXPECT_EQ(farm.texts(result),
              (QStringList{"namen.dat: endet mit einem unvollständigen Satz: 3 Byte hinter dem letzten "
                           "vollständigen Satz (ein Satz hat 24 Byte)",
                           "namen.dat, Satz 2: listKind 2 ist kein zulässiger Wert"}));
    // The list has a partial record, but it lies outside the farm's folder, so no cut is offered
    // for it.
    EXPECT_TRUE(result.repairable().isEmpty());
}

// Whatever the answers of the register and the import's digit test can store is no damage: the
// archive and download files the takeover builds from answers at the edges of their columns.
TEST(FarmCheck, WhatTheProgramStoresIsNoFinding)
{
    Farm farm;
    const QString batch = farm.state.batchDir;
    // Writes one answer of the register into the batch folder: lines end in CR LF, the last one
    // included, and the text is Latin-1, so an umlaut takes a single byte.
    auto answer = [&](const QString &name, const QStringList &lines) {
        farm.env.writeFile(QDir(farm.env.path()).relativeFilePath(batch + "/" + name),
                           lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    };
    // Every run of allowed digits the check of the answers takes over.
    QStringList births{
        QStringLiteral("LOM;GEB_DATR;RASSE;GESCHL_R;MEHRLING;GEB_VERL;VERBLEIB;ET_KALB;TIERNAME;"
                       "TIERNAMENR;MELD_DAT")};
    const QString runs = QStringLiteral("0123456789");
    // Goes through each start and length, from "0" up to "0123456789". Ten digits have 10 + 9 +
    // ... + 1 = 55 such runs, and each becomes one birth.
    for (qsizetype from = 0; from < runs.size(); ++from) {
        for (qsizetype length = 1; from + length <= runs.size(); ++length) {
            const QString run = runs.mid(from, length);
            // The run fills the five columns from GESCHL_R to ET_KALB, and its first two digits
            // fill RASSE. Runs of odd length get "%--" in place of a reporting date. The
            // three-argument arg() replaces the markers in one pass, so the percent sign in an
            // inserted "%--" is not taken for another marker.
            births << QStringLiteral("276000123456789;01.02.2020;%2;%1;%1;%1;%1;%1;Käthe\tvom Hof;17;%3")
                          .arg(run, run.left(2),
                               length % 2 ? QStringLiteral("%--") : QStringLiteral("15.12.2026"));
        }
    }
    answer(QStringLiteral("GebAbf.Out"), births);
    answer(QStringLiteral("ZugAbf.Out"),
           {QStringLiteral("LOM;ZUGA_DAT;MELD_DAT"), QStringLiteral("AT 1234;;k.A.")});
    // The 29th of February is valid here because 2024 is a leap year; a check with fixed month
    // lengths would report it.
    answer(QStringLiteral("AbgAbf.Out"), {QStringLiteral("LOM;ABGA_DAT;MELD_DAT"),
                                          QStringLiteral("276000123456789;29.02.2024;01.03.2024")});
    // Codes such as 12 or x are not among the death kinds the check accepts from a file. What the
    // takeover makes of them must still pass, so the two sides have to agree.
    answer(QStringLiteral("TodAbf.Out"),
           {QStringLiteral("LOM;TOD_DAT;TOD_ART;MELD_DAT"), QStringLiteral("276000123456789;01.01.2026;12;"),
            QStringLiteral("276000123456789;01.01.2026;x;")});
    // The second line holds column captions and not an animal. The rows after it mix empty
    // columns, unusual codes and a date with a blank inside it.
    answer(QStringLiteral("BESTAND.OUT"),
           {QStringLiteral("LOM_X;GEB_DATR;RASSE;GESCHL_R;LAND_URS;TIER_EIN;DAT_EIN;TIER_AUS;DAT_AUS"),
            QStringLiteral("Ohrmarke;Geburt"),
            QStringLiteral("DE 01 234 56789;01.01.2020;;2;;99;01.01.2020;62;0 2.02.2021"),
            QStringLiteral("276000123456789;;7;;40;5;;0;")});
    answer(QStringLiteral("VERBLEIB.OUT"),
           {QStringLiteral("LOM_X;TIER_END;DAT_END;SCHL_KAT;SCHL_NR"), QStringLiteral("Spalten;erklärt"),
            QStringLiteral("276000123456789;8;02.02.2021;;4711"), QStringLiteral("276000123456789;8;;7;")});
    answer(QStringLiteral("VORBES.OUT"),
           {QStringLiteral("LOM_X;ZUGA_DAT;ABGA_DAT;NAME;PLZ"), QStringLiteral("Spalten;erklärt"),
            QStringLiteral("276000123456789;01.01.2020;%--;Müller; 27 283")});
    // Captions without a single row: an answer that lists nothing must still be taken over without
    // a notice.
    answer(QStringLiteral("NACHBES.OUT"), {QStringLiteral("LOM_X;NAME"), QStringLiteral("Spalten;erklärt")});
    answer(QStringLiteral("LOMS.OUT"),
           {QStringLiteral("LOMS_UG;LOMS_OG;LOMS_DAT;LOMS_IMP"), QStringLiteral("Spalten;erklärt"),
            QStringLiteral("276000123450000;276000123459999;01.01.2020;3"),
            QStringLiteral("276000123460000;276000123469999;;")});

    // Takes the answers over as the program does and returns the bytes meant for each farm file.
    // Nothing is stored yet; the loop below writes and checks them.
    const RegisterCopies copies = readRegisterCopies(batch, 0);
    EXPECT_TRUE(copies.notices.isEmpty()) << copies.notices.join('\n').toStdString();
    // Nine answers were written above and nine files are expected, so none may be dropped
    // silently.
    EXPECT_EQ(copies.files.size(), 9);
    for (const auto &[target, bytes] : copies.files) {
        const QString path = farm.path(target);
        farm.write(target, bytes);
        // The record type is looked up from the path and used without a test, so each target of
        // the takeover must be known to recordTypeForFile.
        const FarmCheckResult result =
            checkRecordFile(path, *recordTypeForFile(path), FarmFiles::fileName(target));
        EXPECT_EQ(farm.texts(result), QStringList()) << FarmFiles::fileName(target).toStdString();
    }
    // Guards against a hollow pass: had the births been skipped, the empty file would have had no
    // findings either. The 55 lines above leave a little room over the limit.
    EXPECT_GT(RecordFile<GeburtRecord>(farm.path(FarmFile::Geburt15)).count(), 50);

    // Statuses 2 and 4 of another program, blank and empty dates, full-length texts.
    GeburtRecord cancelled = sound();
    cancelled.status = StatusCancelPending;
    // Ten blanks fill the full width of a date such as 01.12.2026. The next line covers the other
    // way to leave a date out, an empty text.
    cancelled.GEB_DATR = QStringLiteral("          ");
    cancelled.MELD_DAT.clear();
    cancelled.errorText = QString(80, QChar(0x20ac));
    GeburtRecord done = sound();
    done.status = StatusCancelled;
    done.TIERNAME = QString(40, QLatin1Char('x'));
    farm.write(FarmFile::Geburt14, bytesOf(cancelled) + bytesOf(done) + bytesOf(sound()));
    // The second check runs only when the first has failed, because the text behind an expectation
    // is evaluated only then.
    EXPECT_TRUE(checkInstallation(farm.state).isEmpty())
        << farm.texts(checkInstallation(farm.state)).join('\n').toStdString();
}

TEST(FarmCheck, ReportListsTheFirstFindingsThenCountsTheRest)
{
    Farm farm;
    QByteArray many;
    for (int i = 0; i < 25; ++i) {
        GeburtRecord r = sound();
        // The statuses go 5, 6, 7, 5 and so on, so neighbouring records give different texts and
        // the report's order can be told from them.
        r.status = 5 + i % 3;
        many += bytesOf(r);
    }
    farm.write(FarmFile::Geburt14, many + "xy");
    ZugangRecord arrival;
    arrival.ZUGA_DAT = QStringLiteral("32.01.2020");
    farm.write(FarmFile::Zugang14, bytesOf(arrival));
    const FarmCheckResult result = checkFarm(farm.state);
    // The partial record, ten of the 25 bad statuses kept (the other 15 counted), the bad date.
    ASSERT_EQ(result.findings.size(), 12);
    // 1 partial record, 25 bad statuses and 1 bad date make 27. The total includes the 15 statuses
    // that were counted but not kept.
    EXPECT_EQ(result.total(), 27);
    const QStringList lines = damageReport(result, 3).split('\n');
    // A heading, the three findings asked for and the line for the rest. That rest is 27 - 3 = 24,
    // taken from the total and not from the 12 findings kept.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(0), "Beschädigte oder fehlende Daten gefunden; gezeigt wird, was sich lesen lässt:");
    EXPECT_TRUE(
        lines.at(1).startsWith("• DATEN/1/GEBURT14.DAT: endet mit einem unvollständigen Satz: 2 Byte"));
    EXPECT_EQ(lines.at(2), "• DATEN/1/GEBURT14.DAT, Satz 1: Status 5 gibt es nicht");
    EXPECT_EQ(lines.at(3), "• DATEN/1/GEBURT14.DAT, Satz 2: Status 6 gibt es nicht");
    EXPECT_EQ(lines.at(4), "und 24 weitere");
    // Each file is named once, however many findings it has, in the order in which it first turns
    // up.
    EXPECT_EQ(result.names(), (QStringList{"DATEN/1/GEBURT14.DAT", "DATEN/1/ZUGANG14.DAT"}));
    // A limit of 12 shows each finding that was kept. Of the bad statuses those are records 1 to
    // 10, so record 12 is not named and 27 - 12 = 15 are left for the last line.
    EXPECT_FALSE(damageReport(result, 12).contains("Satz 12:"));
    EXPECT_TRUE(damageReport(result, 12).endsWith("und 15 weitere"));
}

TEST(FarmCheck, BackupNamesAreNeverTaken)
{
    TestEnv env;
    const QString file = env.writeFile(QStringLiteral("GEBURT14.DAT"), "x");
    const QDateTime when(QDate(2026, 12, 15), QTime(10, 15, 1));
    const QString first = backupPathFor(file, when);
    EXPECT_EQ(first, file + ".20261215-101501.BAK");
    env.writeFile(QStringLiteral("GEBURT14.DAT.20261215-101501.BAK"), "taken");
    // The same second again: with the first name occupied, a number is put behind the time, so an
    // earlier backup is not overwritten.
    EXPECT_EQ(backupPathFor(file, when), file + ".20261215-101501-2.BAK");
    EXPECT_EQ(backupMoment().date(), QDate(2026, 12, 15)) << "today comes from the clock";
}

class PartialRecordCut : public testing::Test
{
protected:
    PartialRecordCut()
    {
        GeburtRecord second = sound();
        second.LOM = QStringLiteral("276000987654321");
        // Two whole records and 57 loose bytes: 2 * 342 + 57 = 741 bytes, of which 684 are to
        // remain.
        old = bytesOf(sound()) + bytesOf(second) + QByteArray(57, 'z');
        farm.write(FarmFile::Geburt14, old);
        // The writer lock's file is there from any earlier writer.
        {
            // The inner block releases the lock again before the tests need it. As the lock's file
            // then already belongs to the tree recorded below, a cut that takes the lock adds no
            // file the comparisons would trip over.
            WriterLock lock(farm.state.appFolder, QStringLiteral("Test"));
        }
        // value(0) gives an empty finding instead of failing if nothing is repairable; the first
        // test of this fixture catches that by asserting the 57 bytes.
        finding = checkFarm(farm.state).repairable().value(0);
        // A fixed moment, so the name of the backup can be written out in the expected texts.
        backup = backupPathFor(finding.path, QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
        // Taken last, after the damage and the lock's file. It is the state a refused or failed
        // cut has to leave behind.
        before = treeOf(farm.state.appFolder);
    }
    // Runs after a failed test too, so a fault that is still armed cannot strike in the next one.
    void TearDown() override { faults::reset(); }
    QString backupName() const { return QDir(farm.state.appFolder).relativeFilePath(backup); }
    // The files once the cut is done: the backup beside the file, the file without the partial record.
    QMap<QString, QByteArray> cutTree() const
    {
        QMap<QString, QByteArray> tree = before;
        tree.insert(backupName(), old);
        tree.insert(QStringLiteral("DATEN/1/GEBURT14.DAT"), old.left(2 * GeburtRecord::recordSize));
        return tree;
    }

    Farm farm;
    QByteArray old;
    Finding finding;
    QString backup;
    QMap<QString, QByteArray> before;
};

TEST_F(PartialRecordCut, BackupFirstThenTheWholeRecordsStay)
{
    ASSERT_EQ(finding.bytesToCut, 57);
    EXPECT_EQ(
        repairQuestion(finding, backup, farm.state.appFolder),
        "Die Datei DATEN/1/GEBURT14.DAT endet mit einem unvollständigen Satz: 57 Byte hinter dem letzten "
        "vollständigen Satz. Vermutlich wurde ein anderes Programm beim Anhängen eines Satzes "
        "unterbrochen.\n\nSollen diese 57 Byte abgeschnitten werden? Die Datei wird vorher unverändert als "
        "DATEN/1/GEBURT14.DAT.20261215-093000.BAK gesichert.");
    cutPartialRecord(farm.state.appFolder, finding, backup, QStringLiteral("Test"));
    // Compares the whole program folder, not just the two files. A journal or temporary file left
    // by the cut would show up here.
    EXPECT_EQ(treeOf(farm.state.appFolder), cutTree());
    EXPECT_EQ(RecordFile<GeburtRecord>(finding.path).readAll().size(), 2);
    EXPECT_TRUE(checkFarm(farm.state).isEmpty());
    EXPECT_EQ(
        repairDoneText(finding, backup, farm.state.appFolder),
        "Von DATEN/1/GEBURT14.DAT wurden 57 Byte abgeschnitten. Die Datei, wie sie vorher war, liegt in "
        "DATEN/1/GEBURT14.DAT.20261215-093000.BAK.");
}

TEST_F(PartialRecordCut, FileChangedSinceTheCheckIsLeftAlone)
{
    QFile file(finding.path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The file now has 745 bytes, so the finding no longer describes its end. The added bytes
    // could belong to another program's record, and a cut based on the old numbers would destroy
    // them.
    file.write("more");
    file.close();
    const QMap<QString, QByteArray> changed = treeOf(farm.state.appFolder);
    try {
        cutPartialRecord(farm.state.appFolder, finding, backup, QStringLiteral("Test"));
        // Reached only when the cut did not throw.
        ADD_FAILURE() << "cut a file that changed";
    } catch (const IoError &error) {
        EXPECT_EQ(error.message(), "DATEN/1/GEBURT14.DAT: die Datei hat sich seit der Prüfung verändert; es "
                                   "wurde nichts abgeschnitten.");
    }
    // The tree was recorded after the append, so this also shows that no backup was made before
    // the refusal.
    EXPECT_EQ(treeOf(farm.state.appFolder), changed);
}

// A fault at each write point: before the commit's journal the files are exactly as they were; once
// it is written, the next start completes the cut.
TEST_F(PartialRecordCut, EveryWritePointLeavesTheFilesAsTheyWereOrTheNextStartCompletesTheCut)
{
    const QString journal = commitJournalPath(farm.state.appFolder);
    const QString start = farm.env.path(QStringLiteral("start"));
    // Keeps the uncut installation beside the working one, because each round below changes the
    // files and needs them fresh.
    copyTree(farm.state.appFolder, start);
    faults::reset();
    cutPartialRecord(farm.state.appFolder, finding, backup, QStringLiteral("Test"));
    // A first cut without a fault counts the write points. The loop relies on this number to reach
    // each of them once per error, and the reset before it keeps earlier writes out of the count.
    const int points = faults::count();
    ASSERT_GE(points, 8);
    ASSERT_EQ(treeOf(farm.state.appFolder), cutTree());
    int untouched = 0;
    for (const int error : {ENOSPC, EIO}) {
        for (int n = 1; n <= points; ++n) {
            SCOPED_TRACE("fault at write point " + std::to_string(n) + ", error " + std::to_string(error));
            // A backup or a cut file left by the round before would make the comparisons with the
            // starting state meaningless.
            copyTree(start, farm.state.appFolder);
            faults::failAt(n, error);
            // Stays empty if the cut does not throw. The check for the system's error text then
            // fails, so a fault that is swallowed does not go unnoticed.
            QString message;
            try {
                cutPartialRecord(farm.state.appFolder, finding, backup, QStringLiteral("Test"));
            } catch (const IoError &failure) {
                message = failure.message();
            }
            // Disarmed before the files are read and recovered: the recovery stands for a later
            // start of the program, on which the fault no longer acts.
            faults::reset();
            EXPECT_TRUE(message.contains(systemErrorText(error))) << message.toStdString();
            // The message has to begin with a bare file name in capitals, without folders, or with
            // "Ordner" and a path, so the user learns where writing failed.
            static const QRegularExpression namesFile(QStringLiteral("^[A-Z0-9.-]+: |^Ordner .+: "));
            EXPECT_TRUE(namesFile.match(message).hasMatch()) << message.toStdString();
            // Without a journal the cut either never began or was done (only a flush after it failed).
            const QMap<QString, QByteArray> now = treeOf(farm.state.appFolder);
            // With a journal present nothing is claimed about the files yet, since they may be
            // halfway through the cut. Only the state after the recovery counts then.
            if (!QFileInfo::exists(journal)) {
                EXPECT_TRUE(now == before || now == cutTree());
                if (now == before)
                    ++untouched;
            }
            // Does the work of the next start. If a journal is there, the cut is carried through
            // from it; without one the files have to stay as they are.
            recoverCommits(farm.state.appFolder);
            const QMap<QString, QByteArray> recovered = treeOf(farm.state.appFolder);
            EXPECT_TRUE(recovered == before || recovered == cutTree()) << "the cut is whole or not at all";
        }
    }
    // Two error codes times at least five write points each. A journal written too early would
    // lower the count, even though each single round might still recover.
    EXPECT_GE(untouched, 2 * 5) << "the backup and the cut file are written and flushed before the journal";
}

TEST_F(PartialRecordCut, AnotherWriterHoldsTheInstallation)
{
    LockHolder other(farm.state.appFolder);
    // Without this the test could pass or fail for the wrong reason, as the cut is refused only
    // while the other holder really has the lock.
    ASSERT_TRUE(other.held());
    try {
        cutPartialRecord(farm.state.appFolder, finding, backup, QStringLiteral("Test"));
        ADD_FAILURE() << "cut while another program writes";
    } catch (const WriterLockHeld &held) {
        EXPECT_TRUE(held.message().startsWith(otherWriterPrefix)) << held.message().toStdString();
    }
    // Released before the comparison because the recorded tree also dates from a moment when no
    // writer held the lock. Neither a backup nor a cut may show up in it.
    other.release();
    EXPECT_EQ(treeOf(farm.state.appFolder), before);
}
