#include "csvtext.h"
#include "fakeprogress.h"

#include "common/ioerror.h"
#include "common/progress.h"
#include "store/csvtable.h"
#include "store/farmcommit.h"
#include "store/valuetexts.h"
#include "transfer/import.h"
#include "transferfixture.h"

#include <QBuffer>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Farm 1 is "01 234 567 8901", farm 2 "05 766 012 3456".
const QString ours = QStringLiteral("276012345678901");
const QString theirs = QStringLiteral("276 05 766 012 3456");

// Answers the questions from a list and decides every row alike; records what it was given.
class RecordingHandler : public ImportHandler
{
public:
    bool confirmSource(const QString &sourceName) override
    {
        questions.append(sourceName);
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    Outcome importRow(const ImportRow &row, FarmCommit &) override
    {
        rows.append(row);
        return decide ? decide(row) : Outcome::Stored;
    }

    QList<bool> answers;
    std::function<Outcome(const ImportRow &)> decide;
    QStringList questions;
    QList<ImportRow> rows;
};

QString rowsOf(const QString &header, const QStringList &bnrs)
{
    QString text = header + "\r\n";
    for (const QString &bnr : bnrs)
        text += bnr + ";DE 01 234 56789;01.12.2026\r\n";
    return text;
}

} // namespace

TEST(ImportRules, CodedColumns)
{
    const struct {
        const char *value;
        const char *allowed;
        int code;
    } cases[] = {
        {"1", "01", 1},
        {" 1 ", "01", 1},
        {"01", "01", 1},
        {"2", "01", 0},
        {"", "012", 0},
        {"2", "012", 2},
        {"12", "012", 0},
        {"x", "012", 0},
        {"4", "01234", 4},
        {"34", "01234", 0},
        {"9", "0123456789", 9},
        {"10", "0123456789", 0},
        {"-1", "012", 0},
        {"0 2", "012", 0},
        // TOD_ART: 3 is a killing.
        {"3", valuetext::deathKindDigits, 3},
        {"4", valuetext::deathKindDigits, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(importCode(QString::fromLatin1(c.value), QString::fromLatin1(c.allowed)), c.code)
            << c.value << " in " << c.allowed;
}

TEST(ImportRules, FarmTestWithAndWithoutTheCountryNumber)
{
    const QString farm = QStringLiteral("01 234 567 8901");
    for (const char *bnr :
         {"276012345678901", "276 01 234 567 8901", "012345678901", "01 234 567 8901", " 0123 4567 8901 "})
        EXPECT_TRUE(importRowBelongsTo(QString::fromLatin1(bnr), farm)) << bnr;
    for (const char *bnr : {"", "276", "276057660123456", "2760123456789012", "0123456789", "DE012345678901"})
        EXPECT_FALSE(importRowBelongsTo(QString::fromLatin1(bnr), farm)) << bnr;
}

TEST(ImportRules, RecordsFromAnotherProgramsFile)
{
    TestEnv env; // today 15.12.2026
    // Columns in another order and case, columns that are not read, a short line.
    const CsvTable births = tableOf("Satzart;bnr15;lom;GEB_DATR;Lom_Mut;rasse;GESCHL_R;MEHRLING;tiername;"
                                    "Bemerkung;GEB_VERL;VERBLEIB;ET_KALB;"
                                    "TIERNAMENR\r\n"
                                    "G;276012345678901;DE 01 234 56789;01.12.2026;de 08 000 00001;01;2;1;"
                                    "Berta mit einem Namen der viel zu lang ist;frei;3;12;1;17\r\n"
                                    "G;276012345678901;XY 12;31.11.2026;;1;x\r\n");
    const auto first = std::get<GeburtRecord>(importRecord(MessageKind::Birth, births, 0));
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.MELD_DAT, QStringLiteral("15.12.2026"));
    EXPECT_EQ(first.LOM, QStringLiteral("276000123456789"));
    EXPECT_EQ(first.LOM_MUT, QStringLiteral("276000800000001"));
    EXPECT_EQ(first.GEB_DATR, QStringLiteral("01.12.2026"));
    EXPECT_EQ(first.RASSE, QStringLiteral("01"));
    EXPECT_EQ(first.GESCHL_R, 2);
    EXPECT_EQ(first.MEHRLING, 1);
    EXPECT_EQ(first.TIERNAME, QStringLiteral("Berta mit einem Namen der viel zu lang i")); // 40 characters
    EXPECT_EQ(first.TIERNAMENR, QStringLiteral("17"));
    EXPECT_EQ(first.GEB_VERL, 3);
    EXPECT_EQ(first.VERBLEIB, 0); // "12" is no whereabouts code
    EXPECT_EQ(first.ET_KALB, 1);

    const auto second = std::get<GeburtRecord>(importRecord(MessageKind::Birth, births, 1));
    EXPECT_EQ(second.LOM, QStringLiteral("XY 12")); // no ear tag: kept as written
    EXPECT_EQ(second.LOM_MUT, QString());
    EXPECT_EQ(second.GEB_DATR, QStringLiteral("31.11.2026"));
    EXPECT_EQ(second.RASSE, QStringLiteral("1"));
    EXPECT_EQ(second.GESCHL_R, 0);
    EXPECT_EQ(second.TIERNAME, QString());

    const CsvTable deaths = tableOf("LOM;TOD_DAT;TOD_ART;BNR15\r\n276000913456789;05.12.2026 12:00;2;x\r\n");
    const auto death = std::get<TodRecord>(importRecord(MessageKind::Death, deaths, 0));
    EXPECT_EQ(death.LOM, QStringLiteral("276000913456789"));
    EXPECT_EQ(death.TOD_DAT, QStringLiteral("05.12.2026")); // cut to the field
    EXPECT_EQ(death.TOD_ART, 2);
    const auto departure = std::get<AbgangRecord>(
        importRecord(MessageKind::Departure, tableOf("abga_dat;LOM\r\n03.12.2026;DE 05 612 34567\r\n"), 0));
    EXPECT_EQ(departure.LOM, QStringLiteral("276000561234567"));
    EXPECT_EQ(departure.ABGA_DAT, QStringLiteral("03.12.2026"));
    const auto arrival =
        std::get<ZugangRecord>(importRecord(MessageKind::Arrival, tableOf("ZUGA_DAT\r\n02.12.2026\r\n"), 0));
    EXPECT_EQ(arrival.LOM, QString());
    EXPECT_EQ(arrival.ZUGA_DAT, QStringLiteral("02.12.2026"));
}

// A kept last line that had no line end gets one, and a CR it ended with becomes part of that end,
// so the table reader reads the line as before.
TEST(ImportRules, ARewriteEndsAnUnendedLastLineAsTheReaderReadIt)
{
    const struct {
        QByteArray content;
        QByteArray rest;
    } cases[] = {
        {"BNR15;LOM\r\n1;A\r", "BNR15;LOM\r\n1;A\r\n"},
        {"BNR15;LOM\n1;A", "BNR15;LOM\n1;A\r\n"},
        {"BNR15;LOM\r", "BNR15;LOM\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        EXPECT_EQ(remainingImportContent(c.content, c.content.count('\n') > 0 ? QList<int>{0} : QList<int>{}),
                  c.rest);
    }
}

using ImportFilesTest = TransferTest;

TEST_F(ImportFilesTest, AFileOfTwoFarmsKeepsOnlyTheOtherFarmsRows)
{
    dropFile("Weidlon/Zugang.in", "Satzart;BNR15;LOM;ZUGA_DAT;Herkunft\r\n"
                                  "Z;276 05 766 012 3456;DE 01 234 56789;01.12.2026;Hof Müller\r\n"
                                  "Z;01 234 567 8901;DE 05 612 34567;02.12.2026;Hof Meyer;\r\n"
                                  "Z;05 766 012 3456;DE 08 000 00001;03.12.2026\r\n");
    RecordingHandler handler;
    const ImportSummary summary = importMessageFiles(state, handler);
    EXPECT_EQ(summary.stored, 1);
    ASSERT_EQ(handler.rows.size(), 1);
    EXPECT_EQ(handler.rows.first().row, 1);
    EXPECT_EQ(handler.rows.first().kind, MessageKind::Arrival);
    EXPECT_EQ(handler.rows.first().lomDisplay(), QStringLiteral("DE 05 612 34567"));
    EXPECT_EQ(handler.questions, QStringList{QStringLiteral("Weidlon für Windows")});
    // The other program's lines, as it wrote them.
    EXPECT_EQ(importFile("Weidlon/Zugang.in"),
              "Satzart;BNR15;LOM;ZUGA_DAT;Herkunft\r\n"
              "Z;276 05 766 012 3456;DE 01 234 56789;01.12.2026;Hof M\xfcller\r\n"
              "Z;05 766 012 3456;DE 08 000 00001;03.12.2026\r\n");
}

// Each import file is a stage of its rows; its last row is reported. A file is committed as a
// whole, one after the other, so the import goes on even when the progress answers "cancelled".
TEST_F(ImportFilesTest, EachFileReportsItsRowsAndTheImportCannotBeCancelled)
{
    dropFile("Weidlon/Abgang.in", rowsOf("BNR15;LOM;ABGA_DAT", {ours, theirs, ours}));
    dropFile("Holdi/Tod.in", rowsOf("BNR15;LOM;TOD_DAT", {ours, ours}));
    RecordingHandler handler;
    FakeProgress progress(1);
    const ImportSummary summary = importMessageFiles(state, handler, &progress);
    EXPECT_EQ(summary.stored, 4);
    EXPECT_FALSE(importFileExists("Holdi/Tod.in"));
    ASSERT_EQ(progress.stages().size(), 2);
    EXPECT_EQ(progress.stages().at(0).text,
              QStringLiteral("Die Meldungen aus Weidlon/Abgang.in werden übernommen ..."));
    EXPECT_EQ(progress.stages().at(0).steps, 3);
    EXPECT_EQ(progress.stages().at(0).done, QList<int>{3});
    EXPECT_EQ(progress.stages().at(1).text,
              QStringLiteral("Die Meldungen aus Holdi/Tod.in werden übernommen ..."));
    EXPECT_EQ(progress.stages().at(1).steps, 2);
    EXPECT_EQ(progress.stages().at(1).done, QList<int>{2});
}

TEST_F(ImportFilesTest, AFileOfTheCurrentFarmIsDeletedEvenWhenRowsWereDropped)
{
    dropFile("Holdi/Tod.in", rowsOf("BNR15;LOM;TOD_DAT", {ours, ours, "012345678901"}));
    RecordingHandler handler;
    handler.decide = [](const ImportRow &row) {
        return row.row == 1 ? ImportHandler::Outcome::Dropped : ImportHandler::Outcome::Stored;
    };
    const ImportSummary summary = importMessageFiles(state, handler);
    EXPECT_EQ(summary.stored, 2);
    EXPECT_EQ(summary.dropped, 1);
    EXPECT_EQ(handler.questions, QStringList{QStringLiteral("HOLDI")});
    EXPECT_FALSE(importFileExists("Holdi/Tod.in"));
}

TEST_F(ImportFilesTest, KeptRowsStayWithTheOtherFarmsRows)
{
    dropFile("Weidlon/Abgang.in", rowsOf("BNR15;LOM;ABGA_DAT", {ours, theirs, ours}));
    RecordingHandler handler;
    handler.decide = [](const ImportRow &row) {
        return row.row == 2 ? ImportHandler::Outcome::Kept : ImportHandler::Outcome::Stored;
    };
    EXPECT_EQ(importMessageFiles(state, handler).kept, 1);
    EXPECT_EQ(importFile("Weidlon/Abgang.in"), "BNR15;LOM;ABGA_DAT\r\n"
                                               "276 05 766 012 3456;DE 01 234 56789;01.12.2026\r\n"
                                               "276012345678901;DE 01 234 56789;01.12.2026\r\n");
}

TEST_F(ImportFilesTest, NoLeavesEveryFileOfTheSourceAndTheOtherSourceIsStillAsked)
{
    const QString weidlon = rowsOf("BNR15;LOM;GEB_DATR", {theirs, ours});
    for (const char *file : {"Geburt.in", "Abgang.in", "Zugang.in", "Tod.in"})
        dropFile(QStringLiteral("Weidlon/") + file, weidlon);
    dropFile("Weidlon/Zugang.in", rowsOf("BNR15;LOM;ZUGA_DAT", {theirs})); // only another farm's rows
    dropFile("Holdi/Abgang.in", rowsOf("BNR15;LOM;ABGA_DAT", {ours}));
    QHash<QString, QByteArray> before;
    for (const char *file : {"Geburt.in", "Abgang.in", "Zugang.in", "Tod.in"})
        before.insert(file, importFile(QStringLiteral("Weidlon/") + file));

    RecordingHandler handler;
    handler.answers = {false, true};
    const ImportSummary summary = importMessageFiles(state, handler);
    EXPECT_EQ(handler.questions,
              (QStringList{QStringLiteral("Weidlon für Windows"), QStringLiteral("HOLDI")}));
    EXPECT_EQ(summary.stored, 1);
    ASSERT_EQ(handler.rows.size(), 1);
    EXPECT_TRUE(handler.rows.first().filePath.endsWith("Holdi/Abgang.in"));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(importFile("Weidlon/" + it.key()), it.value()) << it.key().toStdString();
    EXPECT_FALSE(importFileExists("Holdi/Abgang.in"));

    // The question comes back at the next load.
    RecordingHandler again;
    importMessageFiles(state, again);
    EXPECT_EQ(again.questions, QStringList{QStringLiteral("Weidlon für Windows")});
    EXPECT_EQ(again.rows.size(), 3); // births, departures, deaths of the current farm, in that order
    QList<MessageKind> kinds;
    for (const ImportRow &row : again.rows)
        kinds.append(row.kind);
    EXPECT_EQ(kinds, (QList<MessageKind>{MessageKind::Birth, MessageKind::Departure, MessageKind::Death}));
}

TEST_F(ImportFilesTest, ASlaughterhouseNeverReadsTheBirths)
{
    state.farmKind = 2;
    dropFile("Weidlon/Geburt.in", rowsOf("BNR15;LOM;GEB_DATR", {ours}));
    dropFile("Weidlon/Tod.in", rowsOf("BNR15;LOM;TOD_DAT", {ours}));
    const QByteArray births = importFile("Weidlon/Geburt.in");
    RecordingHandler handler;
    importMessageFiles(state, handler);
    ASSERT_EQ(handler.rows.size(), 1);
    EXPECT_EQ(handler.rows.first().kind, MessageKind::Death);
    EXPECT_EQ(importFile("Weidlon/Geburt.in"), births);
}

TEST_F(ImportFilesTest, FoldersAndFilesAreFoundWithoutRegardToCase)
{
    // The program made the folder "Import" when it bound the farm's files.
    ASSERT_TRUE(QFileInfo(folder() + "/Import").isDir());
    QDir().mkpath(folder() + "/Import/weidlon"); // an empty source folder: nothing asked
    env.writeFile("inst/Import/hOlDi/TOD.IN", cp1252::encode(rowsOf("bnr15;lom;tod_dat", {ours})));
    env.writeFile("inst/Import/hOlDi/notes.txt", "not an import file");
    RecordingHandler handler;
    EXPECT_EQ(importMessageFiles(state, handler).stored, 1);
    EXPECT_EQ(handler.questions, QStringList{QStringLiteral("HOLDI")});
    EXPECT_FALSE(QFileInfo::exists(folder() + "/Import/hOlDi/TOD.IN"));

    // A folder without any "*.in" file is skipped before anything is asked.
    RecordingHandler none;
    EXPECT_EQ(importMessageFiles(state, none).stored, 0);
    EXPECT_TRUE(none.questions.isEmpty());
}

TEST_F(ImportFilesTest, AFailureLeavesTheFileAsItWas)
{
    const QString content = rowsOf("BNR15;LOM;ZUGA_DAT", {ours, theirs, "012345678901", ours});
    dropFile("Weidlon/Zugang.in", content);
    RecordingHandler handler;
    handler.decide = [](const ImportRow &row) {
        if (row.row == 2)
            throw IoError(QStringLiteral("ZUGANG14.DAT: kein Speicherplatz mehr"));
        return ImportHandler::Outcome::Stored;
    };
    EXPECT_THROW(importMessageFiles(state, handler), IoError);
    // Nothing of the file was committed: every row is still there, exactly as it was.
    EXPECT_EQ(importFile("Weidlon/Zugang.in"), cp1252::encode(content));
}

// Rows of other farms and kept rows come back as the other program wrote them: every cell, also
// cells beyond the header's columns, byte for byte (Windows-1252 bytes, even ones without a
// character), with their line ends; nothing is added.
TEST_F(ImportFilesTest, ARewriteKeepsTheLinesOfTheRowsItLeaves)
{
    const QByteArray content = "BNR15;LOM;ABGA_DAT\r\n"
                               "276 05 766 012 3456;DE 01 234 56789;01.12.2026;Notiz \xe4\x81;;letzte\r\n"
                               "276012345678901;DE 05 612 34567;02.12.2026;weg\r\n"
                               "\r\n"
                               "276012345678901;DE 08 000 00001;03.12.2026;bleibt;x\n"
                               "276 05 766 012 3456;DE 09 134 56789\r\n";
    env.writeFile("inst/Import/Weidlon/Abgang.in", content);
    RecordingHandler handler;
    handler.decide = [](const ImportRow &row) {
        return row.row == 2 ? ImportHandler::Outcome::Kept : ImportHandler::Outcome::Stored;
    };
    const ImportSummary summary = importMessageFiles(state, handler);
    EXPECT_EQ(summary.stored, 1);
    EXPECT_EQ(summary.kept, 1);
    EXPECT_EQ(importFile("Weidlon/Abgang.in"),
              QByteArray("BNR15;LOM;ABGA_DAT\r\n"
                         "276 05 766 012 3456;DE 01 234 56789;01.12.2026;Notiz \xe4\x81;;letzte\r\n"
                         "276012345678901;DE 08 000 00001;03.12.2026;bleibt;x\n"
                         "276 05 766 012 3456;DE 09 134 56789\r\n"));
}

// An import file that is a symbolic link, or lies outside the installation through a linked
// folder, is never read nor rewritten; the import says so and goes on with the other files.
// A file without the farm number column (an export file dropped into the import folder) cannot be
// given to any farm: it is named with the reason, stays untouched, and the other files go on.
TEST_F(ImportFilesTest, AFileWithoutTheFarmNumberColumnIsNamed)
{
    const QString exported = "LOM;ZUGA_DAT\r\nDE 01 234 56789;01.12.2026\r\n";
    dropFile("Weidlon/Zugang.in", exported);
    dropFile("Weidlon/Abgang.in", rowsOf("BNR15;LOM;ABGA_DAT", {ours}));
    RecordingHandler handler;
    const ImportSummary summary = importMessageFiles(state, handler);
    EXPECT_EQ(summary.stored, 1);
    EXPECT_EQ(summary.refused,
              QStringList{"Die Importdatei Weidlon/Zugang.in wird nicht eingelesen: ihr fehlt "
                          "die Spalte BNR15 mit der Betriebsnummer."});
    EXPECT_EQ(importFile("Weidlon/Zugang.in"), cp1252::encode(exported));
}

TEST_F(ImportFilesTest, SymbolicLinksAreRefused)
{
    const QByteArray outside = cp1252::encode(rowsOf("BNR15;LOM;ZUGA_DAT", {ours, theirs}));
    const QString target = env.writeFile("elsewhere/Zugang.in", outside);
    env.writeFile("elsewhere/folder/Tod.in", outside);
    QDir().mkpath(folder() + "/Import/Weidlon");
    ASSERT_TRUE(QFile::link(target, folder() + "/Import/Weidlon/Zugang.in"));
    ASSERT_TRUE(QFile::link(env.path("elsewhere/folder"), folder() + "/Import/Holdi"));
    dropFile("Weidlon/Abgang.in", rowsOf("BNR15;LOM;ABGA_DAT", {ours}));

    RecordingHandler handler;
    const ImportSummary summary = importMessageFiles(state, handler);
    EXPECT_EQ(summary.stored, 1);
    ASSERT_EQ(handler.rows.size(), 1);
    EXPECT_EQ(handler.rows.first().kind, MessageKind::Departure);
    EXPECT_EQ(
        summary.refused,
        (QStringList{"Die Importdatei Weidlon/Zugang.in ist eine Verknüpfung und wird nicht eingelesen.",
                     "Die Importdatei Holdi/Tod.in liegt außerhalb der Installation und wird nicht "
                     "eingelesen."}));
    EXPECT_EQ(readAll(target), outside);
    EXPECT_EQ(readAll(env.path("elsewhere/folder/Tod.in")), outside);
    EXPECT_TRUE(QFileInfo(folder() + "/Import/Weidlon/Zugang.in").isSymLink());
    EXPECT_FALSE(importFileExists("Weidlon/Abgang.in"));
}

// A file no herd program writes for a farm (a line of a megabyte, a million lines) is refused with
// its name and what is wrong, stays as it was, and the other files are imported all the same.
TEST_F(ImportFilesTest, FilesBeyondTheLimitsOfAnyFarmAreRefusedAndStay)
{
    const QByteArray row = cp1252::encode(ours) + ";DE 05 612 34567;02.12.2026\r\n";
    QByteArray millionLines = "BNR15;LOM;ZUGA_DAT\r\n";
    for (int i = 0; i < 1000000; ++i)
        millionLines += row;
    struct Case {
        QByteArray content;
        const char *refusal;
    } cases[] = {
        {"BNR15;LOM;ZUGA_DAT\r\n" + row + QByteArray(1024 * 1024, ';') + "\r\n",
         "Die Importdatei Weidlon/Zugang.in wird nicht eingelesen: Zeile 3 ist länger als 64 KB."},
        {millionLines, "Die Importdatei Weidlon/Zugang.in wird nicht eingelesen: mehr als 200000 Zeilen."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal);
        const QString path = env.writeFile("inst/Import/Weidlon/Zugang.in", c.content);
        dropFile("Holdi/Abgang.in", rowsOf("BNR15;LOM;ABGA_DAT", {ours}));
        RecordingHandler handler;
        const ImportSummary summary = importMessageFiles(state, handler);
        EXPECT_EQ(summary.refused, QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(summary.stored, 1);
        ASSERT_EQ(handler.rows.size(), 1);
        EXPECT_EQ(handler.rows.first().kind, MessageKind::Departure);
        EXPECT_FALSE(importFileExists("Holdi/Abgang.in"));
        EXPECT_EQ(readAll(path), c.content);
    }
}
