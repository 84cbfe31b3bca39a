// The substitute batch client and its simulated register, run as Bovalo runs them: the real jars in a
// batch folder with HitBatch.ini and input files, the register's store beside it. Every case runs in
// both forms of the client: HitBatch.jar with HitUpros.jar on the class path, and hitbatch-complete.jar
// started by "java -jar".

#include "exchange/batchfiles.h"
#include "registerseed.h"
#include "store/farmrecords.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <gtest/gtest.h>

namespace
{

// Fifteen digits, the form the batch files and the store carry. The X columns of the answers show
// the same number in groups of 3, 2, 3, 3 and 4, so 276057660123456 is expected there as "276 05
// 766 012 3456".
const QString kFarm = QStringLiteral("276057660123456");     // Hof Sonnenwiese, PIN 135790
const QString kFarm2 = QStringLiteral("276057660123457");    // second farm of the same installation
const QString kFattener = QStringLiteral("276034512220007"); // previous holder of the cow
const QString kAbattoir = QStringLiteral("276055548000010"); // slaughterhouse, PIN 475869
const QString kPin = QStringLiteral("135790");

// The expected LOM_X cells turn a German tag into "DE" and its last ten digits in groups of 2, 3
// and 5: 276000576600200 becomes "DE 05 766 00200". The Dutch tag below is expected unchanged.
const QString kCow = QStringLiteral("276000576600200");   // born at kFattener, bought 01.03.2020
const QString kBull = QStringLiteral("276000576600300");  // born here 10.02.2026, moved to kFarm2
const QString kSteer = QStringLiteral("276000576600301"); // born here, sold to slaughter 01.06.2025
const QString kDead = QStringLiteral("276000576600302");  // born here, died 20.03.2025
const QString kDutch = QStringLiteral("528000123456789"); // imported, arrived 02.06.2023

// The register's store as the exchange tests seed it; the farm list with its header line.
const QByteArray kFarms =
    QByteArray("# BNR15;PIN;NAME;NAME2;ORTSTEIL;STR_NR;PLZ;ORT\n") + bovalo::test::kRegisterFarms;
const char *const kAnimals = bovalo::test::kRegisterAnimals;
// Besides seeding the store, this text is the yardstick for "nothing was registered": tests
// compare it, split at line feeds, with what storeLines() returns after a run.
const char *const kMovements = bovalo::test::kRegisterMovements;

// One [SET-n] section of HitBatch.ini. The input name and the stem are apart because several
// queries read the same file: "abfrage" feeds gebabf, zugabf, abgabf and todabf in a farm's run,
// while the stem gives each set its own .out, .log, .god and .bad. The names stand here without
// their extension. The members are plain pointers, so the strings must outlive the set; the tests
// use literals.
struct SetDef {
    const char *meldung;
    const char *command;
    const char *input;
    const char *stem;
};

// The sets of a farm's run, in the order Bovalo writes them.
const QList<SetDef> kFarmSets = {
    {"GEBURT", "*", "geburt", "geburt"},
    {"GEBURT", "RS", "abfrage", "gebabf"},
    {"ZUGANG", "*", "zugang", "zugang"},
    {"ZUGANG", "RS", "abfrage", "zugabf"},
    {"ABGANG", "*", "abgang", "abgang"},
    {"ABGANG", "RS", "abfrage", "abgabf"},
    {"TOD", "*", "tod", "tod"},
    {"TOD", "RS", "abfrage", "todabf"},
    {"BETRD", "RS", "bestand", "bestand"},
    {"ZUGANG", "RS", "vorbes", "vorbes"},
    {"ABGANG", "RS", "nachbes", "nachbes"},
    {"ABGANG", "RS", "verbleib", "verbleib"},
    {"BETRD", "RS", "abfrage", "betrdat"},
};

// The list serves twice: writeInputs() puts it into the #BESTREG query, and the stock test expects
// the answer's header in exactly this order. A field added here therefore changes both the
// question and the expected columns.
const char *const kStockFields = "LOM_X;GEB_DATR;RASSE;GESCHL_R;LOM_MUTX;LOM_A;LAND_URS;TIER_EIN;DAT_EIN;"
                                 "BNR15_VBX;TIER_AUS;DAT_AUS;BNR15_NBX;GVE";

// How the client is started: the two archives up to client version 58, the single one since 60.
enum class ClientForm { TwoArchives, Complete };

// The names also become the suffix of the test names at the end of the file, where Googletest
// takes letters and digits but no blanks or hyphens.
const char *formName(ClientForm form)
{
    return form == ClientForm::TwoArchives ? "TwoArchives" : "Complete";
}

// Googletest finds this function by argument-dependent lookup when it prints the test parameter,
// so it has to stay in the namespace of ClientForm.
void PrintTo(ClientForm form, std::ostream *out)
{
    *out << formName(form);
}

// JAVA_HOME wins over the search path. When neither leads to a java program the result is empty,
// which SetUp() turns into a failure of the test.
QString javaExecutable()
{
    const QString home = qEnvironmentVariable("JAVA_HOME");
    // A JAVA_HOME that is set but holds no executable bin/java does not end the search; the path
    // is tried next.
    if (!home.isEmpty() && QFileInfo(home + QStringLiteral("/bin/java")).isExecutable())
        return home + QStringLiteral("/bin/java");
    return QStandardPaths::findExecutable(QStringLiteral("java"));
}

// A download answer: header, (title line), rows and "*)" footnotes.
struct Answer {
    // Cells are found by column name through this list, so most checks do not depend on the order
    // of the columns. Tests for which the order matters compare the list itself.
    QStringList columns;
    QStringList titles;
    QList<QStringList> rows;
    QStringList footnotes;

    // Gives "?" for an unknown column, a row out of range or a row too short to have the cell. A
    // comparison then fails with a visible value instead of reading past the end of a list, which
    // matters for answers spoiled by the "malformed" fault.
    QString cell(int row, const QString &column) const
    {
        // An unknown column gives -1 here, which the range check below catches before the index is
        // used.
        const int c = static_cast<int>(columns.indexOf(column));
        return c >= 0 && row >= 0 && row < rows.size() && c < rows[row].size() ? rows[row][c]
                                                                               : QStringLiteral("?");
    }
    // Rows whose column holds the value.
    QList<int> find(const QString &column, const QString &value) const
    {
        // The hits are row numbers for use with cell(), in the order of the answer. A row that
        // lacks the column reads as "?" and so does not match an ear tag or a code.
        QList<int> hits;
        for (int r = 0; r < rows.size(); ++r)
            if (cell(r, column) == value)
                hits << r;
        return hits;
    }
};

// Makes the search for protocol marks independent of capitals and blanks: "Bearbeite Set-2 ("
// would become "BEARBEITESET-2(". Text to look for in the result must itself be written in
// capitals and without blanks.
QString compact(const QString &text)
{
    QString s = text.toUpper();
    s.remove(QLatin1Char(' '));
    return s;
}

// A test writes input files and HitBatch.ini into the batch folder, runs the client there as a
// process of its own, and then judges the files it left behind and the register's store. Nothing
// is shared with the client in memory. Googletest builds a new fixture for each test and
// parameter, so changes to the members do not carry over to another test; files do stay between
// several runs within one test.
class HitBatchSim : public ::testing::TestWithParam<ClientForm>
{
protected:
    bovalo::test::TestEnv env;
    // startClient() hands this to the client in HIT_SIM_TODAY at each start. A test that changes
    // it between two runs moves the register's date, as the resent run does to reach 16.12.2026.
    QString today = QStringLiteral("15.12.2026"); // the register's today

    void SetUp() override
    {
        // A fatal failure in SetUp() makes Googletest skip the test's body, so a machine without
        // Java reports this one message instead of a string of missing files.
        ASSERT_FALSE(javaExecutable().isEmpty()) << "no java found";
        // The folder has to exist before the client starts, because it is the process's working
        // directory.
        QDir().mkpath(batch());
        seedStore(QStringLiteral("Client/register"));
    }

    // Without a name this is the folder itself, with no slash at the end, ready for QDir and as a
    // working directory.
    QString batch(const QString &file = {}) const
    {
        return env.path(QStringLiteral("Client/HitBatch") +
                        (file.isEmpty() ? QString() : QLatin1Char('/') + file));
    }

    // Writes the three files of a register's store. Called again between two runs it sets the
    // movements back, so that messages accepted by the first run do not influence the second. It
    // leaves faults.txt alone. The second parameter lets a test seed movements of its own, such as
    // a line the register cannot read.
    void seedStore(const QString &folder, const QByteArray &movements = kMovements)
    {
        env.writeFile(folder + QStringLiteral("/farms.txt"), kFarms);
        env.writeFile(folder + QStringLiteral("/animals.txt"), kAnimals);
        env.writeFile(folder + QStringLiteral("/movements.txt"), movements);
    }

    // The text is the whole of faults.txt, one fault to a line, so a later call replaces the
    // earlier faults rather than adding to them.
    void setFaults(const QByteArray &faults)
    {
        env.writeFile(QStringLiteral("Client/register/faults.txt"), faults);
    }

    // Writes a batch file as Bovalo does: Windows code page, CR LF.
    void writeBatch(const QString &name, const QStringList &lines)
    {
        // Latin-1 and the Windows code page differ only in the bytes 0x80 to 0x9F. The umlauts and
        // the sharp s of the test data lie above that range and have the same byte in both.
        QStringEncoder encode(QStringConverter::Latin1);
        QByteArray bytes;
        for (const QString &l : lines)
            bytes += encode(l) + "\r\n";
        env.writeFile(QStringLiteral("Client/HitBatch/") + name, bytes);
    }

    // Returns the lines instead of writing them, so that tests can drop, replace or insert
    // parameters before the file is written. Callers rely on the order: "[GLOBAL]" is the first
    // line, and a line inserted at index 1 belongs to that section.
    static QStringList iniLines(const QString &user, const QString &pin, const QList<SetDef> &sets,
                                const QString &port = "2222", const QString &protoFile = "proto.hit")
    {
        // Port and protocol file are the only global values besides the log-in that callers can
        // choose. SETCOUNT stays at 14 however many sets are passed, so it may be higher than the
        // number of [SET-n] sections that follow.
        QStringList l = {"[GLOBAL]",
                         "USERID=" + user,
                         "PIN=" + pin,
                         "MBN=0",
                         "MANDANT=0",
                         "PRIMARYSERVER=hitserver.example",
                         "BACKUPSERVER=10.0.0.1",
                         "PRIMARYPORT=" + port,
                         "BACKUPPORT=" + port,
                         "LOOPBACKTEST=0",
                         "LOOPBACKMIN=7",
                         "LOOPBACKMAX=7",
                         "LOOPBACKSCHWERE=0;0;0;0;0;0;0;0",
                         "PROTOLEVEL=2",
                         "PROTOFILE=" + protoFile,
                         "PROTOAPPEND=0",
                         "SATZINTERVALL=100",
                         "MELDEWEG=4",
                         "ANTWORTVERBOSE=3",
                         "SCHWERE=1",
                         "BLOCKMAX=100",
                         "BLOCKRESTLOG=blockrest.log",
                         "SETCOUNT=14",
                         "STARTSET=1"};
        // The set number is the position in the list, counted from 1. With kFarmSets that makes
        // [SET-2] the birth query gebabf, [SET-4] the arrival query zugabf and [SET-13] the
        // address query betrdat; tests that look for "BEARBEITESET-n(" depend on this order.
        int n = 0;
        for (const SetDef &s : sets) {
            const QString stem = QString::fromLatin1(s.stem);
            l << QStringLiteral("[SET-%1]").arg(++n) << QStringLiteral("MELDUNG=") + s.meldung
              << QStringLiteral("COMMAND=") + s.command << "DATALINESSOFAR=0"
              << "INPUTAFTERSUCCESS=0"
              << "TESTDOPPELTEHEADER=1" << QStringLiteral("INFILE=%1.in").arg(QString::fromLatin1(s.input))
              << "OUFILE=" + stem + ".out"
              << "LOGFILE=" + stem + ".log"
              << "GOODFILE=" + stem + ".god"
              << "BADFILE=" + stem + ".bad"
              << "CSVIN=0"
              << "CSVOUT=0";
        }
        return l;
    }

    void writeIni(const QString &user, const QString &pin, const QList<SetDef> &sets,
                  const QString &port = "2222", const QString &protoFile = "proto.hit")
    {
        writeBatch(QStringLiteral("HitBatch.ini"), iniLines(user, pin, sets, port, protoFile));
    }

    // The input files of a farm's run with no messages to send.
    void writeInputs(const QString &farm)
    {
        // The second line of every query file below. It limits the answer to one farm, which must
        // be the farm that logs in; the register refuses a query for another one.
        const QString filter = "BNR15;EQ;" + farm;
        // A message file of just its header line holds no "IS;" line, so the set runs without a
        // message and leaves the store as it is.
        writeBatch("geburt.in",
                   {"*;LOM;BNR15;GEB_DATR;RASSE;GESCHL_R;LOM_MUT;GEB_VERL;VERBLEIB;MEHRLING;ET_KALB"});
        writeBatch("abgang.in", {"*;LOM;BNR15;ABGA_DAT"});
        writeBatch("zugang.in", {"*;LOM;BNR15;ZUGA_DAT"});
        writeBatch("tod.in", {"*;LOM;BNR15;TOD_DAT;TOD_ART"});
        // A star in the first line asks for the kind's usual columns. The four message queries of
        // the run share this one file; the kind comes from MELDUNG in the set, not from the file.
        writeBatch("abfrage.in", {"*", filter});
        // The stock query carries its period and, after the slash, the wanted fields inside the
        // function's parentheses. The period ends on the register's today, 15.12.2026.
        writeBatch("bestand.in",
                   {QStringLiteral("#BESTREG(26.09.1999;15.12.2026/%1)").arg(kStockFields), filter});
        writeBatch("vorbes.in", {"#TIEREIN()", filter});
        writeBatch("nachbes.in", {"#TIERAUS()", filter});
        writeBatch("verbleib.in", {"#TIERENDE()", filter});
        writeBatch("betrdat.in", {"#ADDRPOST()", filter});
    }

    // Prepares the complete run of thirteen sets without a message to send. It touches neither the
    // store nor the faults, and files left by an earlier run stay, so a test that runs twice has
    // to remove the ones it wants to see written anew.
    void prepareFarmRun(const QString &farm = kFarm, const QString &pin = kPin)
    {
        writeIni(farm, pin, kFarmSets);
        writeInputs(farm);
    }

    // The java arguments that start the client with HitBatch.ini, as the register's documentation
    // shows them for the form; with an archive in front on the class path when one is named (a security
    // provider, as the register allows).
    QStringList clientCommand(const QString &inFront = {}) const
    {
        // Java ignores -classpath when it is started with -jar. The single archive can therefore
        // be started by -jar only when nothing goes in front; with an archive in front it needs
        // the class path and the main class by name, like the two archives.
        QString classPath;
        if (GetParam() == ClientForm::TwoArchives)
            classPath = QStringLiteral(HITUPROS_JAR ":" HITBATCH_JAR);
        else if (inFront.isEmpty())
            return {"-jar", QStringLiteral(HITBATCH_COMPLETE_JAR), "HitBatch.ini"};
        else
            classPath = QStringLiteral(HITBATCH_COMPLETE_JAR);
        // Java searches the class path from left to right, so an archive in front is asked for a
        // class before the client's own archives.
        if (!inFront.isEmpty())
            classPath = inFront + QLatin1Char(':') + classPath;
        return {"-classpath", classPath, "HitBatch.HitBatchMain", "HitBatch.ini"};
    }

    // Starts the client and returns while it is still running, which the tests of hanging, delayed
    // and live runs need. The caller owns the process and has to wait for it or kill it.
    void startClient(QProcess &p, const QByteArray &input = {}, const QStringList &arguments = {},
                     const QString &inFront = {})
    {
        // The ini file and the input and output files are named without a folder, so they are
        // found only when the client runs inside the batch folder.
        p.setWorkingDirectory(batch());
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("HIT_SIM_TODAY", today);
        // A value inherited from the shell or build environment is taken away, so the client works
        // without this setting on every machine.
        e.remove("HIT_SIM_REGISTER");
        p.setProcessEnvironment(e);
        p.start(javaExecutable(), clientCommand(inFront) + arguments);
        // A fatal assertion leaves only this function, not the test that called it. The caller
        // goes on, and in runClient() the wait for the end then fails as well.
        ASSERT_TRUE(p.waitForStarted(20000));
        p.write(input);
        // Closing the channel gives the client an end of file. A run that asks for a PIN without
        // getting one then sees the end of its input instead of waiting for more.
        p.closeWriteChannel();
    }

    // Runs the client to its end; arguments follow the ini file's name.
    void runClient(const QByteArray &input = {}, const QStringList &arguments = {},
                   const QString &inFront = {})
    {
        // The process is local, so a client that does not end within the two minutes is killed
        // when the function returns.
        QProcess p;
        startClient(p, input, arguments, inFront);
        ASSERT_TRUE(p.waitForFinished(120000)) << "client did not finish";
        // This checks only that the client did not crash; its exit code is not looked at. A
        // refused log-in or a missing parameter is judged by the protocol and the files instead.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
    }

    // The bytes as they are on disk, for checks of size, code page and truncation that decoding
    // and splitting would hide.
    QByteArray raw(const QString &name) const
    {
        return env.readFile(QStringLiteral("Client/HitBatch/") + name);
    }
    bool exists(const QString &name) const { return QFileInfo::exists(batch(name)); }

    // The counterpart of writeBatch(). A file that ends with CR LF splits into one empty string
    // too many, which is dropped. An empty file yields just that string, so its list is empty; a
    // last line without CR LF is kept.
    QStringList lines(const QString &name) const
    {
        QStringDecoder decode(QStringConverter::Latin1);
        QString text = decode(raw(name));
        QStringList l = text.split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }

    // The caller has to know whether a title line follows the header. Queries by function, such as
    // #BESTREG or #ADDRPOST, have one; queries with a star and the .out files of message sets do
    // not. A wrong flag would take the first row for titles or the titles for a row.
    Answer answer(const QString &name, bool titleLine) const
    {
        Answer a;
        QStringList l = lines(name);
        if (l.isEmpty())
            return a;
        a.columns = l.takeFirst().split(QLatin1Char(';'));
        if (titleLine && !l.isEmpty())
            a.titles = l.takeFirst().split(QLatin1Char(';'));
        // Whatever is not a footnote counts as a row, even when its number of cells does not fit
        // the header, so a malformed line stays visible to the tests. Empty cells are kept, which
        // holds the columns in place.
        for (const QString &line : l) {
            if (line.startsWith(QStringLiteral("*)")))
                a.footnotes << line;
            else
                a.rows << line.split(QLatin1Char(';'));
        }
        return a;
    }

    // A run counts as good once the protocol mentions the second set. This needs an ini file with
    // at least two sets; a run with a single set could not pass, so tests with one set judge by
    // its output files. The protocol of an earlier run would count too, which is why some tests
    // delete it between runs.
    bool succeeded() const
    {
        for (const QString &l : lines("proto.hit"))
            if (compact(l).contains(QStringLiteral("BEARBEITESET-2")))
                return true;
        return false;
    }

    // The store is UTF-8 with plain line feeds, unlike the batch files. The empty string after the
    // last line feed is kept, so comparisons split kMovements in the same way.
    QStringList storeLines(const QString &folder = "Client/register") const
    {
        return QString::fromUtf8(env.readFile(folder + QStringLiteral("/movements.txt")))
            .split(QLatin1Char('\n'));
    }
};

// ---- messages ----

struct MessageCase {
    // The same text is used four times over: sent with "IS;" in front, expected unchanged in .god
    // or .bad, and expected in the log with "*" in front when the register answers the line.
    QString data; // the line without its command field
    int code;     // 0: accepted without remark
    const char *why;
    // Has a meaning only when the code is not 0. The default makes a case with a code an error, so
    // hints have to name their severity.
    int severity = 3;  // of an answer: 1 hint, 2 warning (both count as stored), 3 error
    QString text = {}; // the answer's text, when the case names it
};

// Checks the client's verdicts on the lines of one message set, given in file order: lines without
// answer and those with a hint or warning in .god, errors in .bad; the log is the set's header line, then
// for each answered line the line prefixed by "*" and "Schwere <n>, <code>: <text>", then the summary.
void expectVerdicts(const QStringList &good, const QStringList &bad, const QStringList &log,
                    const QList<MessageCase> &cases)
{
    // The expected files are built from the cases in their order, so the comparison also proves
    // that the client keeps the order of the input in both files.
    QStringList expectedGood, expectedBad;
    // Points into the caller's list, which has to live until this function returns; a list written
    // directly in the call does.
    QList<const MessageCase *> answered;
    for (const MessageCase &c : cases) {
        (c.code == 0 || c.severity < 3 ? expectedGood : expectedBad) << c.data;
        if (c.code != 0)
            answered << &c;
    }
    EXPECT_EQ(good, expectedGood);
    EXPECT_EQ(bad, expectedBad);
    // Example: the ten birth cases hold eight with a code, so the log has 2 + 2 * 8 = 18 lines.
    // The assertion is fatal because the loop below reads the log by index.
    ASSERT_EQ(log.size(), 2 + 2 * answered.size()) << log.join('\n').toStdString();
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("Set-"))) << log.first().toStdString();
    EXPECT_EQ(log.last(), QStringLiteral("Verarbeitet %1, angenommen %2, abgelehnt %3")
                              .arg(cases.size())
                              .arg(expectedGood.size())
                              .arg(expectedBad.size()));
    for (qsizetype i = 0; i < answered.size(); ++i) {
        const MessageCase &c = *answered[i];
        EXPECT_EQ(log[1 + 2 * i], QLatin1Char('*') + c.data) << c.why;
        const QString message = log[2 + 2 * i];
        const QString prefix = QStringLiteral("Schwere %1, %2: ").arg(c.severity).arg(c.code);
        EXPECT_TRUE(message.startsWith(prefix)) << c.why << ": " << message.toStdString();
        // Without an expected text it is enough that something follows "Schwere 3, 1002: ". Most
        // cases thus fix the code and leave the wording open.
        if (!c.text.isEmpty())
            EXPECT_EQ(message, prefix + c.text) << c.why;
        else
            EXPECT_GT(message.size(), prefix.size()) << c.why << ": text after the code";
    }
}

// Each refused line breaks one rule and is otherwise good, so the code shows which rule was
// applied. With 15.12.2026 as today, a birth dated 16.12.2026 still passes and 17.12.2026 gets
// 1004.
TEST_P(HitBatchSim, BirthsAreCheckedAndRegistered)
{
    const QString f = kFarm;
    const QList<MessageCase> cases = {
        {"276000576609001;" + f + ";01.12.2026;01;2;" + kCow + ";1;1;0;0", 0, "new calf of a known cow"},
        {"276001776609001;" + f + ";01.12.2026;01;2;" + kCow + ";1;1;0;0", 1002, "state 17 is no ear tag"},
        {"27600057660900;" + f + ";01.12.2026;01;2;" + kCow + ";1;1;0;0", 1002, "14 digits"},
        {kBull + ";" + f + ";01.12.2026;01;1;" + kCow + ";1;1;0;0", 2001, "calf already registered"},
        {"276000576609002;" + f + ";01.12.2026;01;2;276000576699999;1;1;0;0", 2003, "mother unknown"},
        {"276000576609003;" + f + ";01.12.2026;01;2;" + kBull + ";1;1;0;0", 2004, "mother is male"},
        {"276000576609004;" + f + ";17.12.2026;01;2;" + kCow + ";1;1;0;0", 1004,
         "born the day after tomorrow"},
        {"276000576609007;" + f + ";16.12.2026;01;2;" + kCow + ";1;1;0;0", 0, "born tomorrow"},
        {"276000576609005;" + kFarm2 + ";01.12.2026;01;2;" + kCow + ";1;1;0;0", 1001, "other farm"},
        {"276000576609006;" + f + ";01.12.2026;01;2;%--;1;1;0;0", 2002, "no mother"},
    };
    QStringList input = {"*;LOM;BNR15;GEB_DATR;RASSE;GESCHL_R;LOM_MUT;GEB_VERL;VERBLEIB;MEHRLING;ET_KALB"};
    for (const MessageCase &c : cases)
        input << "IS;" + c.data;
    writeBatch("geburt.in", input);
    writeBatch("abfrage.in", {"*", "BNR15;EQ;" + f});
    // The message set stands before the query, because the sets run in the order of the file. Only
    // then can the query below find the new calf.
    writeIni(f, kPin, {{"GEBURT", "*", "geburt", "geburt"}, {"GEBURT", "RS", "abfrage", "gebabf"}});
    runClient();

    expectVerdicts(lines("geburt.god"), lines("geburt.bad"), lines("geburt.log"), cases);
    // The register records the birth with today's date; the same run's query already returns it.
    Answer births = answer("gebabf.out", false);
    // Looked up by ear tag, since the answer also holds the births seeded for this farm. The size
    // is asserted before the first hit is used.
    const QList<int> calf = births.find("LOM", "276000576609001");
    ASSERT_EQ(calf.size(), 1);
    EXPECT_EQ(births.cell(calf[0], "MELD_DAT"), "15.12.2026");
    EXPECT_EQ(births.cell(calf[0], "LOM_MUT"), kCow);
    EXPECT_EQ(births.cell(calf[0], "GEB_DATR"), "01.12.2026");
    // A store entry starts with kind, animal, farm, date and day of reporting; the other values
    // follow as NAME=value. Their order is the register's own, not that of the input: MEHRLING
    // comes before GEB_VERL although the file sends it after VERBLEIB.
    EXPECT_TRUE(storeLines().contains("GEBURT;276000576609001;" + f +
                                      ";01.12.2026;15.12.2026;RASSE=01;GESCHL_R=2;"
                                      "LOM_MUT=" +
                                      kCow + ";MEHRLING=0;GEB_VERL=1;VERBLEIB=1;ET_KALB=0"));
    // No temporary file may be left beside the store when the run is over.
    EXPECT_TRUE(QDir(env.path("Client/register")).entryList({"*.tmp"}, QDir::Files).isEmpty());
}

// An arrival does not need a departure reported by the former holder: the bull is still on the
// second farm and is taken. A foreign tag may be new to the register, a German one may not. The
// steer's two lines show that the date is checked before the animal's state, as they get 1003 and
// not 3004 although the steer was slaughtered.
TEST_P(HitBatchSim, ArrivalsAreChecked)
{
    const QString f = kFarm;
    const QList<MessageCase> cases = {
        {kBull + ";" + f + ";10.12.2026", 0, "comes back from the second farm"},
        {"040000123456789;" + f + ";01.12.2026", 0, "unknown animal from abroad"},
        {"276000576699998;" + f + ";01.12.2026", 3001, "unknown German animal"},
        {kCow + ";" + f + ";01.12.2026", 3002, "already on the farm"},
        {kDead + ";" + f + ";01.12.2026", 3004, "died before"},
        {kSteer + ";" + f + ";31.02.2026", 1003, "no such day"},
        {kSteer + ";" + f + ";12.2026", 1003, "not a date"},
    };
    QStringList input = {"*;LOM;BNR15;ZUGA_DAT"};
    for (const MessageCase &c : cases)
        input << "IS;" + c.data;
    writeBatch("zugang.in", input);
    writeIni(f, kPin, {{"ZUGANG", "*", "zugang", "zugang"}});
    runClient();
    expectVerdicts(lines("zugang.god"), lines("zugang.bad"), lines("zugang.log"), cases);
    // The foreign animal is not in the seeded store, yet its arrival is registered like that of a
    // known one.
    EXPECT_TRUE(storeLines().contains("ZUGANG;040000123456789;" + f + ";01.12.2026;15.12.2026"));
}

// Both sets go out in one run, departures first. The Dutch cow's departure is refused for its
// date, so she is still on the farm when her death is reported in the next set. The cow has left
// by then, but her death without a date gets 1005, so the missing date is noticed first.
TEST_P(HitBatchSim, DeparturesAndDeathsNeedTheAnimalOnTheFarm)
{
    const QString f = kFarm;
    const QList<MessageCase> departures = {
        {kCow + ";" + f + ";01.12.2026", 0, "on the farm"},
        {kBull + ";" + f + ";10.12.2026", 3003, "left for the second farm"},
        {kDutch + ";" + f + ";01.01.2023", 3003, "before it arrived"},
        {"276000576699998;" + f + ";01.12.2026", 3001, "unknown animal"},
        {"IT123;" + f + ";01.12.2026", 1002, "not an ear tag"},
    };
    const QList<MessageCase> deaths = {
        {kDutch + ";" + f + ";10.12.2026;2", 0, "on the farm"},
        {kSteer + ";" + f + ";10.12.2026;1", 3004, "slaughtered before"},
        {kBull + ";" + f + ";10.12.2026;1", 3003, "on the second farm"},
        {kDead + ";" + f + ";10.12.2026;1", 3004, "died before"},
        {"276000576600200;" + f + ";%--;1", 1005, "no date"},
    };
    QStringList in1 = {"*;LOM;BNR15;ABGA_DAT"}, in2 = {"*;LOM;BNR15;TOD_DAT;TOD_ART"};
    for (const MessageCase &c : departures)
        in1 << "IS;" + c.data;
    for (const MessageCase &c : deaths)
        in2 << "IS;" + c.data;
    writeBatch("abgang.in", in1);
    writeBatch("tod.in", in2);
    writeIni(f, kPin, {{"ABGANG", "*", "abgang", "abgang"}, {"TOD", "*", "tod", "tod"}});
    runClient();
    expectVerdicts(lines("abgang.god"), lines("abgang.bad"), lines("abgang.log"), departures);
    expectVerdicts(lines("tod.god"), lines("tod.bad"), lines("tod.log"), deaths);
    EXPECT_TRUE(storeLines().contains("TOD;" + kDutch + ";" + f + ";10.12.2026;15.12.2026;TOD_ART=2"));
}

// The slaughterhouse logs in with its own number. No arrival has to be reported there first: the
// cow is still registered at the farm and her slaughter is accepted. The weights may be left open
// with "%--"; the steer's line is refused for his earlier slaughter, not for them.
TEST_P(HitBatchSim, SlaughterNeedsAKnownLiveAnimal)
{
    const QString s = kAbattoir;
    const QList<MessageCase> cases = {
        {kCow + ";" + s + ";4712;10.12.2026;301.5;580.0;6", 0, "known cow"},
        {"276000576699998;" + s + ";4713;10.12.2026;%--;%--;6", 3001, "unknown"},
        {kSteer + ";" + s + ";4714;10.12.2026;%--;%--;3", 3004, "slaughtered before"},
        {"27600;" + s + ";4715;10.12.2026;%--;%--;3", 1002, "no ear tag"},
    };
    QStringList input = {"*;LOM;BNR15;SCHL_NR;SCHL_DAT;SCHL_GEW;SCHL_LEB;SCHL_KAT"};
    for (const MessageCase &c : cases)
        input << "IS;" + c.data;
    writeBatch("schlachtun.in", input);
    writeBatch("schlachtabf.in", {"*", "BNR15;EQ;" + s});
    writeIni(s, "475869",
             {{"SCHLACHTUN", "*", "schlachtun", "schlachtun"},
              {"SCHLACHTUN", "RS", "schlachtabf", "schlachtabf"}});
    runClient();
    expectVerdicts(lines("schlachtun.god"), lines("schlachtun.bad"), lines("schlachtun.log"), cases);
    // The query follows the message set in the same run, so the cow's slaughter is already listed,
    // with today's date in MELD_DAT as the last column.
    Answer a = answer("schlachtabf.out", false);
    EXPECT_EQ(a.columns,
              QString("BNR15;LOM;SCHL_NR;SCHL_DAT;SCHL_GEW;SCHL_LEB;SCHL_KAT;MELD_DAT").split(';'));
    // Fatal, because the next line takes the first hit without a further check.
    ASSERT_EQ(a.find("LOM", kCow).size(), 1);
    const int r = a.find("LOM", kCow)[0];
    EXPECT_EQ(a.rows[r], QString(s + ";" + kCow + ";4712;10.12.2026;301.5;580.0;6;15.12.2026").split(';'));
}

// The Dutch cow is on the farm and the date is good, so the command XS is the one thing that can
// bring the code 1006.
TEST_P(HitBatchSim, LinesWithoutHeaderOrWithOtherCommandsAreHandled)
{
    // Without a header the kind's usual columns apply; a command other than IS is refused.
    writeBatch("abgang.in",
               {"IS;" + kCow + ";" + kFarm + ";01.12.2026", "XS;" + kDutch + ";" + kFarm + ";01.12.2026"});
    writeIni(kFarm, kPin, {{"ABGANG", "*", "abgang", "abgang"}});
    runClient();
    expectVerdicts(
        lines("abgang.god"), lines("abgang.bad"), lines("abgang.log"),
        {{kCow + ";" + kFarm + ";01.12.2026", 0, "IS"}, {kDutch + ";" + kFarm + ";01.12.2026", 1006, "XS"}});
}

// The register judges every line in the order it gets it. An animal bought and sold between two sends
// passes when the arrivals are sent first; sent the other way round, its departure finds it not on the
// farm, whatever comes later in the run.
TEST_P(HitBatchSim, LinesAreJudgedInTheOrderTheRegisterGetsThem)
{
    const QString f = kFarm;
    const QString bought = kBull; // on the second farm since 05.03.2026
    const QString foreign = QStringLiteral("040000123456789");
    // The same purchases and sales are sent in both orders. In the second pass the bull's
    // departure gets 3003, because he is known but stands elsewhere, while the foreign animal gets
    // 3001, because the register has not heard of it before its arrival. A refused arrival gives
    // no stay either: the dead animal's arrival gets 3004 and its departure 3003.
    struct Case {
        const char *why;
        bool arrivalsFirst;
        QList<MessageCase> departures, arrivals;
    } cases[] = {
        {"arrivals first",
         true,
         {
             {bought + ";" + f + ";12.12.2026", 0, "arrived on 10.12. earlier in the run"},
             {foreign + ";" + f + ";12.12.2026", 0, "unknown foreign animal arrived earlier in the run"},
             {kSteer + ";" + f + ";12.12.2026", 3003, "no arrival"},
             {kDutch + ";" + f + ";01.01.2023", 3003, "before its arrival"},
             {kDead + ";" + f + ";12.12.2026", 3003, "its arrival was refused"},
         },
         {
             {bought + ";" + f + ";10.12.2026", 0, "bought"},
             {foreign + ";" + f + ";11.12.2026", 0, "bought abroad"},
             {kDead + ";" + f + ";10.12.2026", 3004, "died before"},
             {kDutch + ";" + f + ";13.12.2026", 3002, "still on the farm"},
         }},
        {"departures first",
         false,
         {
             {bought + ";" + f + ";12.12.2026", 3003, "its arrival comes later in the run"},
             {foreign + ";" + f + ";12.12.2026", 3001, "unknown until its arrival later in the run"},
         },
         {
             {bought + ";" + f + ";10.12.2026", 0, "bought"},
             {foreign + ";" + f + ";11.12.2026", 0, "bought abroad"},
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The store is set back for each order; otherwise the second pass would find the animals
        // bought and sold by the first one.
        seedStore(QStringLiteral("Client/register"));
        QStringList in1 = {"*;LOM;BNR15;ABGA_DAT"}, in2 = {"*;LOM;BNR15;ZUGA_DAT"};
        for (const MessageCase &m : c.departures)
            in1 << "IS;" + m.data;
        for (const MessageCase &m : c.arrivals)
            in2 << "IS;" + m.data;
        writeBatch("abgang.in", in1);
        writeBatch("zugang.in", in2);
        writeBatch("abfrage.in", {"*", "BNR15;EQ;" + f});
        const SetDef arrivals = {"ZUGANG", "*", "zugang", "zugang"};
        const SetDef departures = {"ABGANG", "*", "abgang", "abgang"};
        // The two sets change places in the ini file, which alone decides the order; the input
        // files are the same in form for both passes.
        QList<SetDef> sets =
            c.arrivalsFirst ? QList<SetDef>{arrivals, departures} : QList<SetDef>{departures, arrivals};
        // The query comes last in both orders, so it sees the arrivals wherever their set stood.
        sets.append({"ZUGANG", "RS", "abfrage", "zugabf"});
        writeIni(f, kPin, sets);
        runClient();
        expectVerdicts(lines("abgang.god"), lines("abgang.bad"), lines("abgang.log"), c.departures);
        expectVerdicts(lines("zugang.god"), lines("zugang.bad"), lines("zugang.log"), c.arrivals);
        // Each arrival is registered once, each departure only when accepted.
        const QStringList store = storeLines();
        EXPECT_EQ(store.count("ZUGANG;" + bought + ";" + f + ";10.12.2026;15.12.2026"), 1);
        EXPECT_EQ(store.count("ZUGANG;" + foreign + ";" + f + ";11.12.2026;15.12.2026"), 1);
        // Expected once when the arrivals went first and not at all otherwise: the register does
        // not come back to a refused departure when the arrival turns up later in the run.
        EXPECT_EQ(store.count("ABGANG;" + bought + ";" + f + ";12.12.2026;15.12.2026"),
                  c.arrivalsFirst ? 1 : 0);
        EXPECT_EQ(answer("zugabf.out", false).find("LOM", bought).size(), 1);
    }
}

// One day ahead of the register's today is accepted, two days are not. Both animals are on the
// farm, so only the date can decide.
TEST_P(HitBatchSim, MovementsOfTomorrowAreAccepted)
{
    const QString f = kFarm;
    const QList<MessageCase> departures = {
        {kCow + ";" + f + ";16.12.2026", 0, "tomorrow"},
        {kDutch + ";" + f + ";17.12.2026", 1004, "the day after tomorrow"},
    };
    QStringList input = {"*;LOM;BNR15;ABGA_DAT"};
    for (const MessageCase &c : departures)
        input << "IS;" + c.data;
    writeBatch("abgang.in", input);
    writeIni(f, kPin, {{"ABGANG", "*", "abgang", "abgang"}});
    runClient();
    expectVerdicts(lines("abgang.god"), lines("abgang.bad"), lines("abgang.log"), departures);
}

// The register answers a message it holds already with the same data with a hint: the line counts as
// stored and is not registered again. The same key with other data is an error by the rules of its kind.
TEST_P(HitBatchSim, RepeatsOfRegisteredMessagesGetAHint)
{
    const QString f = kFarm;
    const QString same = QStringLiteral("Meldung liegt bereits identisch vor");
    // One message set with its own header line and its cases, so that a run of several kinds can
    // be described as a list and sent in one go.
    struct KindCases {
        SetDef set;
        QString header;
        QList<MessageCase> cases;
    };
    // Each kind has a true repeat and a near repeat. The steer's departure still gets the hint
    // although he has been slaughtered, so the comparison comes before the checks of the animal's
    // state. A "%--" equals only a value the register does not hold: it passes for the steer's
    // birth, but not for the kind of death, where the register holds 1, and that line gets 3004.
    const QList<KindCases> farmSets = {
        {{"GEBURT", "*", "geburt", "geburt"},
         "*;LOM;BNR15;GEB_DATR;RASSE;GESCHL_R;LOM_MUT;GEB_VERL;VERBLEIB;MEHRLING;ET_KALB;TIERNAMENR;TIERNAME",
         {{kBull + ";" + f + ";10.02.2026;01;1;" + kCow + ";1;4;0;0;0;Max", 1010, "the same birth", 1, same},
          {kSteer + ";" + f + ";01.01.2025;01;1;" + kCow + ";%--;%--;%--;%--;%--;%--", 1010,
           "null marks for the values the register does not hold", 1, same},
          {kBull + ";" + f + ";10.02.2026;01;1;" + kCow + ";1;4;0;0;0;Moritz", 2001, "another name"},
          {kBull + ";" + f + ";11.02.2026;01;1;" + kCow + ";1;4;0;0;0;Max", 2001, "another day"}}},
        {{"ABGANG", "*", "abgang", "abgang"},
         "*;LOM;BNR15;ABGA_DAT",
         {{kSteer + ";" + f + ";01.06.2025", 1010, "the same departure of the slaughtered steer", 1, same},
          {kBull + ";" + f + ";05.03.2026", 1010, "the same departure to the second farm", 1, same},
          {kSteer + ";" + f + ";02.06.2025", 3003, "another day"}}},
        {{"ZUGANG", "*", "zugang", "zugang"},
         "*;LOM;BNR15;ZUGA_DAT",
         {{kCow + ";" + f + ";01.03.2020", 1010, "the same arrival of the cow still on the farm", 1, same},
          {kDutch + ";" + f + ";02.06.2023", 1010, "the same import", 1, same},
          {kCow + ";" + f + ";02.03.2020", 3002, "another day"}}},
        {{"TOD", "*", "tod", "tod"},
         "*;LOM;BNR15;TOD_DAT;TOD_ART",
         {{kDead + ";" + f + ";20.03.2025;1", 1010, "the same death", 1, same},
          {kDead + ";" + f + ";20.03.2025;2", 3004, "another kind of death"},
          {kDead + ";" + f + ";20.03.2025;%--", 3004, "without the kind of death"}}},
    };
    const QList<KindCases> slaughterSets = {
        {{"SCHLACHTUN", "*", "schlachtun", "schlachtun"},
         "*;LOM;BNR15;SCHL_NR;SCHL_DAT;SCHL_GEW;SCHL_LEB;SCHL_KAT",
         {{kSteer + ";" + kAbattoir + ";4711;01.06.2025;280.5;460.0;3", 1010, "the same slaughter", 1, same},
          {kSteer + ";" + kAbattoir + ";4711;01.06.2025;281.0;460.0;3", 3004, "another weight"}}},
    };
    // Writes the files of the sets, runs the client once for the farm and checks each set. A farm
    // and a slaughterhouse cannot share a run, since the ini file has one log-in.
    auto send = [this](const QString &farm, const QString &pin, const QList<KindCases> &sets) {
        QList<SetDef> defs;
        for (const KindCases &k : sets) {
            QStringList input = {k.header};
            for (const MessageCase &c : k.cases)
                input << "IS;" + c.data;
            writeBatch(QString::fromLatin1(k.set.input) + ".in", input);
            defs << k.set;
        }
        writeIni(farm, pin, defs);
        runClient();
        for (const KindCases &k : sets) {
            // The checks fail inside expectVerdicts(), so the trace has to say which set they
            // belong to.
            SCOPED_TRACE(k.set.meldung);
            const QString stem = QString::fromLatin1(k.set.stem);
            expectVerdicts(lines(stem + ".god"), lines(stem + ".bad"), lines(stem + ".log"), k.cases);
        }
    };
    send(f, kPin, farmSets);
    // The second run replaces the ini file but writes only the files of its own set. The .out
    // files of the farm's run stay, and the loop at the end reads them.
    send(kAbattoir, "475869", slaughterSets);
    EXPECT_EQ(storeLines(), QString(kMovements).split('\n')) << "nothing registered twice";

    // The answer lists a repeated message with the day the register took it first.
    struct Stored {
        const char *file;
        // The day the message was first reported. For the cow's arrival it is 02.03.2020, although
        // the repeat is sent on 15.12.2026.
        QString lom, reported;
    } stored[] = {
        {"zugang.out", kCow, "02.03.2020"},
        {"zugang.out", kDutch, "03.06.2023"},
        {"tod.out", kDead, "21.03.2025"},
        {"schlachtun.out", kSteer, "03.06.2025"},
    };
    for (const Stored &e : stored) {
        const Answer a = answer(e.file, false);
        const QList<int> rows = a.find("LOM", e.lom);
        ASSERT_EQ(rows.size(), 1) << e.file;
        EXPECT_EQ(a.cell(rows[0], "MELD_DAT"), e.reported) << e.file;
    }
}

// A farm that lost the answers of a run sends the same lines again: each line is answered with a hint,
// counts as stored, and the register holds every message once.
TEST_P(HitBatchSim, ResentRunIsAnsweredWithHints)
{
    const QString f = kFarm;
    struct Sent {
        SetDef set;
        QString header;
        QString data;
    };
    // All four lines are good in this order. The birth names the cow as mother in the first set,
    // and the cow leaves in the second.
    const QList<Sent> sent = {
        {{"GEBURT", "*", "geburt", "geburt"},
         "*;LOM;BNR15;GEB_DATR;RASSE;GESCHL_R;LOM_MUT;GEB_VERL;VERBLEIB;MEHRLING;ET_KALB",
         "276000576609001;" + f + ";01.12.2026;01;2;" + kCow + ";1;1;0;0"},
        {{"ABGANG", "*", "abgang", "abgang"}, "*;LOM;BNR15;ABGA_DAT", kCow + ";" + f + ";01.12.2026"},
        {{"ZUGANG", "*", "zugang", "zugang"}, "*;LOM;BNR15;ZUGA_DAT", kBull + ";" + f + ";10.12.2026"},
        {{"TOD", "*", "tod", "tod"}, "*;LOM;BNR15;TOD_DAT;TOD_ART", kDutch + ";" + f + ";10.12.2026;2"},
    };
    QList<SetDef> defs;
    for (const Sent &s : sent) {
        writeBatch(QString::fromLatin1(s.set.input) + ".in", {s.header, "IS;" + s.data});
        defs << s.set;
    }
    writeIni(f, kPin, defs);
    runClient();
    for (const Sent &s : sent) {
        const QString stem = QString::fromLatin1(s.set.stem);
        expectVerdicts(lines(stem + ".god"), lines(stem + ".bad"), lines(stem + ".log"),
                       {{s.data, 0, s.set.meldung}});
    }
    // Each message once in the store: kind, animal, farm and date lead its entry.
    auto expectRegisteredOnce = [this, &sent]() {
        const QStringList store = storeLines();
        for (const Sent &s : sent) {
            // For the calf the key is "GEBURT;276000576609001;276057660123456;01.12.2026;". The
            // day of reporting lies behind it, so an entry registered again on another day would
            // match as well and raise the count.
            const QString key = QString::fromLatin1(s.set.meldung) + ';' + s.data.section(';', 0, 2) + ';';
            // The key is escaped because the dots of the date would otherwise match any character,
            // and tied to the start of the line because the kind stands there.
            EXPECT_EQ(store.filter(QRegularExpression('^' + QRegularExpression::escape(key))).size(), 1)
                << key.toStdString();
        }
    };
    expectRegisteredOnce();
    // The store after the first run, day of reporting included, to compare with the store after
    // the second.
    const QStringList registered = storeLines();

    // Another day makes a second registration visible: had the register taken the lines again,
    // MELD_DAT would read 16.12.2026.
    today = QStringLiteral("16.12.2026"); // sent again the next day
    // Neither the ini file nor the input files are written anew, so the client gets exactly the
    // same lines as before.
    runClient();
    for (const Sent &s : sent) {
        const QString stem = QString::fromLatin1(s.set.stem);
        expectVerdicts(lines(stem + ".god"), lines(stem + ".bad"), lines(stem + ".log"),
                       {{s.data, 1010, s.set.meldung, 1, "Meldung liegt bereits identisch vor"}});
        const Answer a = answer(stem + ".out", false);
        // Fatal, since the next line reads row 0. The set's answer lists its one message even
        // though it was only repeated.
        ASSERT_EQ(a.rows.size(), 1) << s.set.meldung;
        EXPECT_EQ(a.cell(0, "MELD_DAT"), "15.12.2026") << s.set.meldung;
    }
    expectRegisteredOnce();
    EXPECT_EQ(storeLines(), registered);
}

// ---- queries ----

TEST_P(HitBatchSim, MovementQueriesAnswerWithTheRegisteredMessagesOfTheFarm)
{
    prepareFarmRun();
    runClient();
    ASSERT_TRUE(succeeded());

    // The rows are compared with their order. The births come by date, 01.01.2025, 01.03.2025 and
    // 10.02.2026, and not by ear tag, which would put the bull first. Values the register does not
    // hold are expected as "%--", not as empty cells.
    struct QueryCase {
        const char *file;
        const char *columns;
        QStringList rows;
    } cases[] = {
        {"gebabf.out",
         "BNR15;LOM;GEB_DATR;RASSE;GESCHL_R;LOM_MUT;MEHRLING;GEB_VERL;VERBLEIB;ET_KALB;TIERNAMENR;TIERNAME;"
         "MELD_DAT",
         {kFarm + ";" + kSteer + ";01.01.2025;01;1;" + kCow + ";%--;%--;%--;%--;%--;%--;02.01.2025",
          kFarm + ";" + kDead + ";01.03.2025;01;2;" + kCow + ";%--;%--;%--;%--;%--;%--;02.03.2025",
          kFarm + ";" + kBull + ";10.02.2026;01;1;" + kCow + ";0;1;4;0;0;Max;12.02.2026"}},
        {"abgabf.out",
         "BNR15;LOM;ABGA_DAT;MELD_DAT",
         {kFarm + ";" + kSteer + ";01.06.2025;02.06.2025", kFarm + ";" + kBull + ";05.03.2026;06.03.2026"}},
        {"zugabf.out",
         "BNR15;LOM;ZUGA_DAT;MELD_DAT",
         {kFarm + ";" + kCow + ";01.03.2020;02.03.2020", kFarm + ";" + kDutch + ";02.06.2023;03.06.2023"}},
        {"todabf.out",
         "BNR15;LOM;TOD_DAT;TOD_ART;MELD_DAT",
         {kFarm + ";" + kDead + ";20.03.2025;1;21.03.2025"}},
    };
    for (const QueryCase &c : cases) {
        // The movement answers are plain tables: every line after the header is a row.
        EXPECT_EQ(lines(c.file), QStringList{QString::fromLatin1(c.columns)} + c.rows) << c.file;
        // A query that is answered leaves its .bad empty; one that is refused fills it, as the
        // test of refused queries checks.
        EXPECT_TRUE(lines(QString(c.file).replace(".out", ".bad")).isEmpty()) << c.file;
    }
}

// The rows come in the order of DAT_EIN, from 01.03.2020 to 10.02.2026. The cow bought in Germany
// is expected with 5 in TIER_EIN, the imported one with 4 and the animals born here with 1. In
// TIER_AUS the animals still present have 0, the sold ones 6 and the dead one 61.
TEST_P(HitBatchSim, StockRegisterFollowsTheFieldListAndDerivesHolders)
{
    prepareFarmRun();
    runClient();
    Answer a = answer("bestand.out", true);
    EXPECT_EQ(a.columns, QString(kStockFields).split(';'));
    EXPECT_EQ(a.titles.size(), a.columns.size());
    EXPECT_TRUE(a.footnotes.isEmpty()) << "the stock answer has no footnotes";
    // Fatal, because the loop below goes through exactly five expected rows.
    ASSERT_EQ(a.rows.size(), 5);

    struct Row {
        QString tag;
        // Previous and next holder are derived from the movements of other farms. They are "%--"
        // when there is none, as for a birth, an import or a death.
        QString tierEin, datEin, previous, tierAus, datAus, next, country;
    } expected[] = {
        {"DE 05 766 00200", "5", "01.03.2020", "276 03 451 222 0007", "0", "%--", "%--", "276"},
        {kDutch, "4", "02.06.2023", "%--", "0", "%--", "%--", "528"},
        {"DE 05 766 00301", "1", "01.01.2025", "%--", "6", "01.06.2025", "276 05 554 800 0010", "276"},
        {"DE 05 766 00302", "1", "01.03.2025", "%--", "61", "20.03.2025", "%--", "276"},
        {"DE 05 766 00300", "1", "10.02.2026", "%--", "6", "05.03.2026", "276 05 766 012 3457", "276"},
    };
    for (int i = 0; i < 5; ++i) {
        const Row &e = expected[i];
        EXPECT_EQ(a.cell(i, "LOM_X"), e.tag) << i;
        EXPECT_EQ(a.cell(i, "TIER_EIN"), e.tierEin) << i;
        EXPECT_EQ(a.cell(i, "DAT_EIN"), e.datEin) << i;
        EXPECT_EQ(a.cell(i, "BNR15_VBX"), e.previous) << i;
        EXPECT_EQ(a.cell(i, "TIER_AUS"), e.tierAus) << i;
        EXPECT_EQ(a.cell(i, "DAT_AUS"), e.datAus) << i;
        EXPECT_EQ(a.cell(i, "BNR15_NBX"), e.next) << i;
        EXPECT_EQ(a.cell(i, "LAND_URS"), e.country) << i;
    }
    EXPECT_EQ(a.cell(4, "LOM_MUTX"), "DE 05 766 00200");
    EXPECT_EQ(a.cell(4, "GESCHL_R"), "1");
    // The stock answer writes GVE with a decimal comma, whereas the slaughter weights elsewhere
    // have a point. The cell is compared as text, so the comma matters.
    EXPECT_EQ(a.cell(4, "GVE"), "0,30");
    EXPECT_EQ(a.cell(0, "GVE"), "1,00");
    EXPECT_EQ(a.cell(0, "LOM_A"), "%--");
}

// The steer left on 01.06.2025 and the other animal died on 20.03.2025, both before the period, so
// they are missing. The bull left on 05.03.2026, inside it, and is listed with his departure. The
// answer has just the two fields asked for, in their order, and LOM gives the tag as plain digits.
TEST_P(HitBatchSim, StockQueryWithOwnFieldsAndPeriod)
{
    writeBatch("bestand.in", {"#BESTREG(01.01.2026;15.12.2026/LOM;TIER_AUS)", "BNR15;EQ;" + kFarm});
    writeIni(kFarm, kPin, {{"BETRD", "RS", "bestand", "bestand"}});
    runClient();
    // Only stays that reach into 2026: the cow, the Dutch cow and the bull.
    EXPECT_EQ(lines("bestand.out"),
              QStringList({"LOM;TIER_AUS", "Ohrmarke;Abgangsart", kCow + ";0", kDutch + ";0", kBull + ";6"}));
}

TEST_P(HitBatchSim, HolderAndWhereaboutsQueries)
{
    prepareFarmRun();
    runClient();

    // Of the farm's animals only the cow had a holder before. The Dutch cow came from abroad and
    // the others were born here, so one row is expected.
    Answer previous = answer("vorbes.out", true);
    EXPECT_EQ(previous.columns,
              QString("LOM;LOM_X;ZUGA_DAT;ABGA_DAT;BNR15_VB;BNR15_VBX;NAME;NAME2;ORTSTEIL;STR_NR;PLZ;ORT")
                  .split(';'));
    ASSERT_EQ(previous.rows.size(), 1);
    EXPECT_EQ(previous.rows[0],
              QString(kCow + ";DE 05 766 00200;05.01.2019;01.03.2020;" + kFattener +
                      ";276 03 451 222 0007;Mastbetrieb Ahlers;%--;Holte;Am Moor 21;49661;Cloppenburg")
                  .split(';'));
    EXPECT_FALSE(previous.footnotes.isEmpty());

    Answer next = answer("nachbes.out", true);
    EXPECT_EQ(next.columns,
              QString("LOM;LOM_X;ZUGA_DAT;ABGA_DAT;BNR15_NB;BNR15_NBX;NAME;NAME2;ORTSTEIL;STR_NR;PLZ;ORT")
                  .split(';'));
    // The bull stands before the steer, although the steer left earlier; here the order is that of
    // the ear tags and not of the dates as in the stock register.
    ASSERT_EQ(next.rows.size(), 2);
    EXPECT_EQ(next.cell(0, "LOM"), kBull);
    EXPECT_EQ(next.cell(0, "BNR15_NB"), kFarm2);
    EXPECT_EQ(next.cell(0, "ZUGA_DAT"), "05.03.2026");
    // The bull is still with the second farm, so his stay there has a first day and no last one.
    EXPECT_EQ(next.cell(0, "ABGA_DAT"), "%--");
    EXPECT_EQ(next.cell(0, "NAME"), "Jungviehhof");
    EXPECT_EQ(next.cell(1, "LOM"), kSteer);
    EXPECT_EQ(next.cell(1, "BNR15_NBX"), "276 05 554 800 0010");
    EXPECT_FALSE(next.footnotes.isEmpty());

    Answer end = answer("verbleib.out", true);
    EXPECT_EQ(end.columns,
              QString("LOM;LOM_X;TIER_END;TIER_ENDX;DAT_END;BNR15_EB;BNR15_EBX;SCHL_KAT;SCHL_KATX;"
                      "SCHL_NR;SCHL_GEW;SCHL_LEB")
                  .split(';'));
    // The bull lives on at the second farm and has no end yet.
    ASSERT_EQ(end.rows.size(), 2);
    EXPECT_EQ(end.rows[0], QString(kSteer + ";DE 05 766 00301;8;Schl;01.06.2025;" + kAbattoir +
                                   ";276 05 554 800 0010;3;Jungbullenfleisch;4711;280.5;460.0")
                               .split(';'));
    EXPECT_EQ(end.rows[1], QString(kDead + ";DE 05 766 00302;61;Ver;20.03.2025;" + kFarm +
                                   ";276 05 766 012 3456;%--;%--;%--;%--;%--")
                               .split(';'));

    Answer address = answer("betrdat.out", true);
    EXPECT_EQ(address.columns, QString("BNR15;BNR15_X;NAME;NAME2;ORTSTEIL;STR_NR;PLZ;ORT").split(';'));
    ASSERT_EQ(address.rows.size(), 1);
    EXPECT_EQ(address.cell(0, "BNR15"), kFarm);
    EXPECT_EQ(address.cell(0, "NAME"), "Hof Sonnenwiese");
    EXPECT_EQ(address.cell(0, "STR_NR"), QString::fromUtf8("Dorfstraße 12"));
    // The literal is in two pieces because a hexadecimal escape takes in every hexadecimal digit
    // that follows: written in one, the "e" of "Dorfstraße" would become part of the number.
    EXPECT_TRUE(raw("betrdat.out")
                    .contains("Dorfstra\xdf"
                              "e 12"))
        << "answers are in the Windows code page";
}

TEST_P(HitBatchSim, RebookingShowsOnBothFarms)
{
    // The bull left this farm for the second farm: the second farm sees this farm as previous holder.
    prepareFarmRun(kFarm2, "246801");
    runClient();
    ASSERT_TRUE(succeeded());
    Answer previous = answer("vorbes.out", true);
    // One row for the bull's stay at the first farm, from his birth on 10.02.2026 to 05.03.2026.
    ASSERT_EQ(previous.rows.size(), 1) << "only the bull's holders, not those of his mother";
    EXPECT_EQ(previous.cell(0, "LOM"), kBull);
    EXPECT_EQ(previous.cell(0, "BNR15_VB"), kFarm);
    EXPECT_EQ(previous.cell(0, "ZUGA_DAT"), "10.02.2026");
    EXPECT_EQ(previous.cell(0, "ABGA_DAT"), "05.03.2026");
    EXPECT_EQ(previous.cell(0, "NAME"), "Hof Sonnenwiese");
    Answer stock = answer("bestand.out", true);
    ASSERT_EQ(stock.rows.size(), 1);
    EXPECT_EQ(stock.cell(0, "TIER_EIN"), "5");
    EXPECT_EQ(stock.cell(0, "BNR15_VBX"), "276 05 766 012 3456");
    // The header line and the bull's arrival; lines() counts the header as well.
    EXPECT_EQ(lines("zugabf.out").size(), 2);
}

TEST_P(HitBatchSim, QueriesForAnotherFarmOrWithUnknownFieldsAreRefused)
{
    // Each query breaks one rule and is otherwise in order, so a missing answer can be put down to
    // that rule.
    struct Case {
        QStringList query;
        const char *why;
    } cases[] = {
        {{"*", "BNR15;EQ;" + kFarm2}, "another farm"},
        {{"*", "LOM;EQ;" + kCow}, "filter on another field"},
        {{"LOM;GEWICHT", "BNR15;EQ;" + kFarm}, "unknown column"},
        {{"#GEHEIM()", "BNR15;EQ;" + kFarm}, "unknown function"},
        {{"#BESTREG(31.12.2026;01.01.2026/LOM)", "BNR15;EQ;" + kFarm}, "period backwards"},
    };
    for (const Case &c : cases) {
        writeBatch("abfrage.in", c.query);
        writeIni(kFarm, kPin, {{"GEBURT", "RS", "abfrage", "gebabf"}});
        // Removed before the run, so that the file's absence afterwards speaks for this case.
        QFile::remove(batch("gebabf.out"));
        runClient();
        EXPECT_FALSE(exists("gebabf.out")) << c.why;
        EXPECT_GE(raw("gebabf.bad").size(), 128) << c.why;
        // The pattern wants a line feed in front, so the code must start a line and cannot be in
        // the first one. Codes from 4000 to 4099 fit; 4003, for one, is the unknown kind of
        // message.
        EXPECT_TRUE(lines("gebabf.log").join('\n').contains(QRegularExpression("\n40\\d\\d: "))) << c.why;
    }
}

// ---- log-in, protocol, configuration ----

TEST_P(HitBatchSim, FailedLoginLeavesAProtocolWithoutSets)
{
    struct Case {
        QString user, pin;
        const char *why;
    } cases[] = {
        {"276099999999999", kPin, "unknown farm"},
        {kFarm, "999999", "wrong PIN"},
    };
    for (const Case &c : cases) {
        // The whole folder goes, since the check below is that no set left a file. The ini and
        // input files are written again for each case.
        QDir(batch()).removeRecursively();
        QDir().mkpath(batch());
        prepareFarmRun(c.user, c.pin);
        runClient();
        ASSERT_TRUE(exists("proto.hit")) << c.why;
        EXPECT_FALSE(compact(lines("proto.hit").join('\n')).contains("BEARBEITESET-")) << c.why;
        // An unknown farm and a wrong PIN are expected with the same code, 101.
        EXPECT_TRUE(lines("proto.hit").join('\n').contains("101: ")) << c.why;
        EXPECT_TRUE(QDir(batch()).entryList({"*.out", "*.god", "*.bad", "*.log"}, QDir::Files).isEmpty())
            << c.why;
    }
}

TEST_P(HitBatchSim, GoodRunCarriesTheSuccessMarkAndNoPin)
{
    prepareFarmRun();
    runClient();
    ASSERT_TRUE(succeeded());
    const QString proto = lines("proto.hit").join('\n');
    // The parenthesis after the number keeps "BEARBEITESET-1(" from being found in the lines of
    // sets 10 to 13.
    for (int n = 1; n <= 13; ++n)
        EXPECT_TRUE(compact(proto).contains(QStringLiteral("BEARBEITESET-%1(").arg(n))) << n;
    EXPECT_FALSE(exists("proto.hit.tmp"));
    QStringList files = QDir(batch()).entryList(QDir::Files);
    // The ini file holds the PIN because the test wrote it there. The files that remain, the
    // protocol among them, must not contain it.
    files.removeAll("HitBatch.ini");
    for (const QString &name : files)
        EXPECT_FALSE(raw(name).contains(kPin.toLatin1())) << name.toStdString();
}

TEST_P(HitBatchSim, PinQuestionMarkReadsThePinFromStandardInput)
{
    prepareFarmRun(kFarm, "?");
    // The line feed ends the PIN like the enter key. After it startClient() closes the channel.
    runClient(kPin.toLatin1() + "\n");
    EXPECT_TRUE(succeeded());

    // The first run's protocol carries the success mark, so it has to go before the failing run is
    // judged.
    QFile::remove(batch("proto.hit"));
    runClient("111111\n");
    ASSERT_TRUE(exists("proto.hit"));
    EXPECT_FALSE(succeeded());
}

// The register's test system knows its test farms: 276, the state, six zeros and a running number, with
// the PIN 9000 and the number's last two digits.
TEST_P(HitBatchSim, TestPortUsesTheTestRegister)
{
    const QString testFarm = QStringLiteral("276060000000001");
    // The cow is known to the real register only. As the birth names her as mother, its refusal
    // shows that the test port is served from another store.
    writeBatch("geburt.in", {"*;LOM;BNR15;GEB_DATR;RASSE;GESCHL_R;LOM_MUT;GEB_VERL;VERBLEIB;MEHRLING;ET_KALB",
                             "IS;276000576609001;" + testFarm + ";01.12.2026;01;2;" + kCow + ";1;1;0;0"});
    writeBatch("abfrage.in", {"*", "BNR15;EQ;" + testFarm});
    writeIni(testFarm, "900001", {{"GEBURT", "*", "geburt", "geburt"}, {"GEBURT", "RS", "abfrage", "gebabf"}},
             "2223");
    runClient();
    ASSERT_TRUE(succeeded());
    // The test register knows the test farm from its first log-in on, but not the cow of the real register.
    EXPECT_TRUE(
        QString::fromUtf8(env.readFile("Client/register-test/farms.txt")).contains(testFarm + ";900001;"));
    // One line in .bad is the refused birth. The log-in and the sets themselves went through.
    EXPECT_EQ(lines("geburt.bad").size(), 1);
    EXPECT_EQ(storeLines(), QString(kMovements).split('\n'));

    // The PIN is 9000 followed by the last two digits of the running number: farm 276090000000015
    // has 900015, and farm 276160000009999 has 900099. The refused cases each leave one part of
    // the rule: the PIN, the state, the number 0000 or the zeros in between.
    struct Case {
        QString farm, pin;
        bool loggedIn;
        const char *why;
    } cases[] = {
        {testFarm, "900001", true, "known since the first log-in"},
        {testFarm, "123456", false, "another PIN for the test farm"},
        {"276090000000015", "900015", true, "a test farm of another state"},
        {"276160000009999", "900099", true, "the last state, the last number"},
        {"276090000000015", "900001", false, "the PIN of another test farm"},
        {"276170000000001", "900001", false, "no state 17"},
        {"276060000000000", "900000", false, "no running number 0000"},
        {"276061000000001", "900001", false, "no test farm: digits where the zeros stand"},
        {kFarm, kPin, false, "the real register's farm"},
    };
    for (const Case &c : cases) {
        writeBatch("abfrage.in", {"*", "BNR15;EQ;" + c.farm});
        // Two query sets, because succeeded() looks for the second one in the protocol.
        writeIni(c.farm, c.pin,
                 {{"GEBURT", "RS", "abfrage", "gebabf"}, {"ZUGANG", "RS", "abfrage", "zugabf"}}, "2223");
        QFile::remove(batch("proto.hit"));
        runClient();
        EXPECT_EQ(succeeded(), c.loggedIn) << c.why;
    }
}

// The changed names hit sets 2, 5, 3, 8 and 7 of kFarmSets, and these are the sets expected to be
// missing from the protocol. Sets in between run as usual, which sets 4 and 6 show.
TEST_P(HitBatchSim, FileNamesOutsideTheBatchFolderAreRefused)
{
    prepareFarmRun();
    // The finished file is changed as text and written back with env.writeFile(), because it
    // already has its CR LF; writeBatch() would add them a second time.
    QString ini = QString::fromLatin1(raw("HitBatch.ini"));
    ini.replace("OUFILE=gebabf.out", "OUFILE=../escape.out");
    ini.replace("LOGFILE=abgang.log", "LOGFILE=" + env.path("abs.log"));
    // The way goes down one folder and up two, so it ends beside the batch folder although it
    // starts inside it. A check of the first characters alone would not notice.
    ini.replace("INFILE=zugang.in", "INFILE=sub/../../zugang.in");
    ini.replace("PROTOFILE=proto.hit", "PROTOFILE=../proto.hit");
    // A link inside the folder that points outside is no way out either.
    ASSERT_TRUE(QFile::link(env.path("Client/linked.out"), batch("link.out")));
    ini.replace("OUFILE=todabf.out", "OUFILE=link.out");
    // A dot names the batch folder itself, which cannot be a file to write to.
    ini.replace("GOODFILE=tod.god", "GOODFILE=.");
    env.writeFile("Client/HitBatch/HitBatch.ini", ini.toLatin1());
    runClient();
    EXPECT_FALSE(QFileInfo::exists(env.path("Client/escape.out")));
    EXPECT_FALSE(QFileInfo::exists(env.path("abs.log")));
    EXPECT_FALSE(QFileInfo::exists(env.path("Client/proto.hit")));
    // The link's target did not exist before the run, so it would be there now if the client had
    // written through the link.
    EXPECT_FALSE(QFileInfo::exists(env.path("Client/linked.out")));
    ASSERT_TRUE(exists("proto.hit")) << "the protocol falls back to proto.hit in the batch folder";
    const QString proto = compact(lines("proto.hit").join('\n'));
    for (int skipped : {2, 3, 5, 7, 8})
        EXPECT_FALSE(proto.contains(QStringLiteral("BEARBEITESET-%1(").arg(skipped))) << skipped;
    EXPECT_TRUE(proto.contains("BEARBEITESET-4("));
    EXPECT_TRUE(exists("abgabf.out"));
    // A skipped set leaves none of its files, not even the log, whose own name was in order.
    EXPECT_FALSE(exists("gebabf.log"));
}

TEST_P(HitBatchSim, MissingInputFileFailsOnlyItsSet)
{
    prepareFarmRun();
    // Set 12 of 13 loses its input. Its log has to name the file, and the address query after it
    // still has to bring its answer.
    QFile::remove(batch("verbleib.in"));
    runClient();
    EXPECT_TRUE(succeeded());
    EXPECT_FALSE(exists("verbleib.out"));
    EXPECT_TRUE(lines("verbleib.log").join('\n').contains("verbleib.in"));
    EXPECT_TRUE(exists("betrdat.out"));
}

TEST_P(HitBatchSim, BrokenStoreEndsTheRunWithoutSets)
{
    // VERKAUF is no kind of movement the store knows. One such line is enough to end the run
    // before the first set, and the protocol names the file it stands in.
    seedStore("Client/register",
              QByteArray(kMovements) + "VERKAUF;276000576600200;276057660123456;01.12.2026;\n");
    prepareFarmRun();
    runClient();
    ASSERT_TRUE(exists("proto.hit"));
    EXPECT_FALSE(compact(lines("proto.hit").join('\n')).contains("BEARBEITESET-"));
    EXPECT_TRUE(lines("proto.hit").join('\n').contains("movements.txt"));
}

TEST_P(HitBatchSim, DemoRegisterServesTheDemoFarm)
{
    // The demo's client works as the register's own: its protocol written as the run goes.
    for (const char *file : {"farms.txt", "animals.txt", "movements.txt", "faults.txt"}) {
        // The folder comes from the build as a string literal, which is joined with the slash at
        // compile time.
        QFile source(QStringLiteral(HITSIM_DEMO_DIR "/") + file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file;
        env.writeFile(QStringLiteral("Client/register/") + file, source.readAll());
    }
    prepareFarmRun("276057660123456", "135790");
    runClient();
    ASSERT_TRUE(succeeded());
    // Lower limits instead of exact numbers, so the demo's data can grow without changing the
    // test.
    EXPECT_GE(answer("bestand.out", true).rows.size(), 30);
    EXPECT_GE(answer("vorbes.out", true).rows.size(), 5);
    EXPECT_GE(answer("nachbes.out", true).rows.size(), 5);
    Answer end = answer("verbleib.out", true);
    EXPECT_FALSE(end.find("TIER_END", "8").isEmpty());
    EXPECT_FALSE(end.find("TIER_END", "61").isEmpty());
    EXPECT_GE(answer("gebabf.out", false).rows.size(), 20);
}

TEST_P(HitBatchSim, MissingRequiredParameterStopsTheRunBeforeTheLogIn)
{
    struct Case {
        // The name is used twice: to find the line in the ini file and to form the message
        // expected in the protocol.
        const char *key;
        const char *value; // null: the line is left out
        const char *why;
    } cases[] = {
        {"USERID", nullptr, "no farm"},
        {"USERID", "   ", "blanks only"},
        {"PIN", "", "empty PIN"},
        {"MELDEWEG", nullptr, "no way of reporting"},
        {"PRIMARYPORT", nullptr, "no port"},
        {"BACKUPPORT", "", "no backup port"},
        {"PRIMARYSERVER", nullptr, "no server"},
        {"BACKUPSERVER", "", "no backup server"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        QDir(batch()).removeRecursively();
        QDir().mkpath(batch());
        writeInputs(kFarm);
        QStringList ini = iniLines(kFarm, kPin, kFarmSets);
        // indexOf() with a regular expression takes only a match of the whole line, so "PIN=.*"
        // finds the line of that parameter and no line that merely contains the letters.
        const qsizetype at = ini.indexOf(QRegularExpression(QStringLiteral("%1=.*").arg(c.key)));
        ASSERT_GE(at, 0);
        // A null value removes the line, an empty one leaves "PIN=" behind. Both must count as
        // missing, as must a value of blanks.
        if (c.value)
            ini[at] = QStringLiteral("%1=%2").arg(c.key, c.value);
        else
            ini.removeAt(at);
        writeBatch("HitBatch.ini", ini);
        runClient();
        ASSERT_TRUE(exists("proto.hit"));
        const QStringList proto = lines("proto.hit");
        const QStringList errors = proto.filter("Pflichtparameter");
        ASSERT_EQ(errors.size(), 1) << proto.join('\n').toStdString();
        // Only the end of the line is compared, whatever the protocol puts before the message.
        EXPECT_TRUE(
            errors[0].endsWith(QStringLiteral("FEHLER: Pflichtparameter %1 fehlt in [GLOBAL]").arg(c.key)))
            << errors[0].toStdString();
        EXPECT_TRUE(proto.filter("Anmeldung").isEmpty()) << "no log-in";
        EXPECT_FALSE(compact(proto.join('\n')).contains("BEARBEITESET-"));
        EXPECT_TRUE(QDir(batch()).entryList({"*.out", "*.god", "*.bad", "*.log"}, QDir::Files).isEmpty());
    }
    // Checked once after the loop: since the store is not seeded again in between, a change by one
    // of the runs would still show.
    EXPECT_EQ(storeLines(), QString(kMovements).split('\n'));
}

TEST_P(HitBatchSim, NumberedServerStandsInForTheServerPair)
{
    QStringList ini = iniLines(kFarm, kPin, kFarmSets);
    ini.removeAll("PRIMARYSERVER=hitserver.example");
    ini.removeAll("BACKUPSERVER=10.0.0.1");
    // Index 1 is the first line after "[GLOBAL]". The name is in mixed case and is accepted; the
    // ports from iniLines() stay in the file.
    ini.insert(1, "HitServer.1=hitserver.example:2222");
    writeBatch("HitBatch.ini", ini);
    writeInputs(kFarm);
    runClient();
    EXPECT_TRUE(succeeded());
    const QString proto = lines("proto.hit").join('\n');
    EXPECT_FALSE(proto.contains("FEHLER")) << proto.toStdString();
    EXPECT_FALSE(proto.contains("unbekannt")) << proto.toStdString();
}

TEST_P(HitBatchSim, UnknownParametersAreNotedAndIgnored)
{
    QStringList ini = iniLines(kFarm, kPin, kFarmSets);
    // Both lines go into the global section. HITSERVER.2 is a known parameter, so it brings no
    // note and the count below is two, not three.
    ini.insert(1, "FARBE=blau");
    ini.insert(1, "HITSERVER.2=hitbackup.example:2222");
    // The line after the heading belongs to the set. The note is expected with ZUSATZ in capitals
    // although the file writes "Zusatz".
    ini.insert(ini.indexOf("[SET-2]") + 1, "Zusatz=1");
    writeBatch("HitBatch.ini", ini);
    writeInputs(kFarm);
    runClient();
    ASSERT_TRUE(succeeded());
    const QStringList notes = lines("proto.hit").filter("unbekannt");
    ASSERT_EQ(notes.size(), 2) << notes.join('\n').toStdString();
    EXPECT_TRUE(notes[0].endsWith("Hinweis: unbekannter Parameter FARBE ignoriert"))
        << notes[0].toStdString();
    EXPECT_TRUE(notes[1].endsWith("Hinweis: unbekannter Parameter ZUSATZ in [SET-2] ignoriert"))
        << notes[1].toStdString();
    EXPECT_TRUE(exists("gebabf.out")) << "the set runs as usual";
}

// What Bovalo writes into HitBatch.ini passes the check without a note, for a farm and a slaughterhouse.
TEST_P(HitBatchSim, TheIniBovaloWritesPassesTheCheck)
{
    // The number is passed on to hitBatchIniLines(), which writes the sets for that kind of farm.
    struct Case {
        int farmKind;
        QString farm, pin;
    } cases[] = {{0, kFarm, kPin}, {2, kAbattoir, "475869"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.farmKind);
        QDir(batch()).removeRecursively();
        QDir().mkpath(batch());
        // The first three digits, 276, are cut off: the function gets 057660123456 for the farm.
        // The PIN goes in by standard input below, as in the test with the question mark.
        writeBatch("HitBatch.ini", bovalo::hitBatchIniLines(c.farm.mid(3), bovalo::SetupRecord::defaults(),
                                                            false, c.farmKind));
        // The inputs of both kinds of farm are there in each case, so every set finds its file and
        // "FEHLER" in the protocol would come from the ini file.
        writeInputs(c.farm);
        writeBatch("schlachtun.in", {"*;LOM;BNR15;SCHL_NR;SCHL_DAT;SCHL_GEW;SCHL_LEB;SCHL_KAT"});
        writeBatch("schlachtabf.in", {"*", "BNR15;EQ;" + c.farm});
        runClient(c.pin.toLatin1() + "\n");
        ASSERT_TRUE(succeeded());
        const QString proto = lines("proto.hit").join('\n');
        EXPECT_FALSE(proto.contains("unbekannt", Qt::CaseInsensitive)) << proto.toStdString();
        EXPECT_FALSE(proto.contains("FEHLER")) << proto.toStdString();
    }
}

// "Set/Key=Value" after the ini file's name hold for this run: they replace the file's values or add
// new ones, the file stays as it is, and an argument of another form is noted and ignored.
TEST_P(HitBatchSim, SetKeyValueArgumentsHoldForThisRunOnly)
{
    const QString header = "*;LOM;BNR15;GEB_DATR;RASSE;GESCHL_R;LOM_MUT;GEB_VERL;VERBLEIB;MEHRLING;ET_KALB";
    // Two different calves, one in each input file. Which of them ends up in geburt.god tells
    // whether the file's INFILE or the argument's was used.
    const QString inFile = "276000576609001;" + kFarm + ";01.12.2026;01;2;" + kCow + ";1;1;0;0";
    const QString inArgument = "276000576609002;" + kFarm + ";02.12.2026;01;1;" + kCow + ";1;1;0;0";
    writeBatch("geburt.in", {header, "IS;" + inFile});
    writeBatch("nachtrag.in", {header, "IS;" + inArgument});
    writeBatch("betrdat.in", {"#ADDRPOST()", "BNR15;EQ;" + kFarm});
    // The PIN in the file is wrong on purpose: the first run can log in only through the argument,
    // and the second run, without it, has to fail.
    writeIni(kFarm, "999999", {{"GEBURT", "*", "geburt", "geburt"}});
    const QByteArray iniBefore = raw("HitBatch.ini");
    // "global/pin" in small letters has to reach the same parameter as GLOBAL/PIN. The arguments
    // for SET-2 make up a whole set that the file does not have.
    runClient({}, {"SET-1/INFILE=nachtrag.in", "global/pin=" + kPin, "GLOBAL/PROTOFILE=lauf.hit",
                   "SET-2/MELDUNG=BETRD", "SET-2/COMMAND=RS", "SET-2/INFILE=betrdat.in",
                   "SET-2/OUFILE=betrdat.out", "SET-2/LOGFILE=betrdat.log", "SET-2/GOODFILE=betrdat.god",
                   "SET-2/BADFILE=betrdat.bad", "PROTOLEVEL=3", "GLOBAL/=1"});
    EXPECT_EQ(raw("HitBatch.ini"), iniBefore);
    // The protocol went to lauf.hit, as the argument says, so proto.hit must not appear. Its
    // presence after the second run then proves that the file's own value is back.
    EXPECT_FALSE(exists("proto.hit"));
    const QStringList proto = lines("lauf.hit");
    const QString text = proto.join('\n');
    EXPECT_TRUE(compact(text).contains("BEARBEITESET-2(")) << "the set the arguments add";
    EXPECT_EQ(lines("geburt.god"), QStringList{inArgument});
    EXPECT_EQ(answer("betrdat.out", true).cell(0, "NAME"), "Hof Sonnenwiese");
    EXPECT_FALSE(text.contains(kPin)) << "the PIN is never written";
    EXPECT_FALSE(text.contains("unbekannt")) << text.toStdString();
    const QStringList ignored = proto.filter("nicht in der Form");
    // "PROTOLEVEL=3" has no set in front and "GLOBAL/=1" has no key; both are noted in the order
    // they were given.
    ASSERT_EQ(ignored.size(), 2) << text.toStdString();
    EXPECT_TRUE(ignored[0].contains("PROTOLEVEL=3"));
    EXPECT_TRUE(ignored[1].contains("GLOBAL/=1"));

    // Without the arguments the file counts again: its PIN is wrong.
    runClient();
    ASSERT_TRUE(exists("proto.hit"));
    EXPECT_FALSE(succeeded());
}

// The first protocol line names the form of the client. An archive put in front on the class path (the
// register allows a Bouncy Castle provider there) changes nothing.
TEST_P(HitBatchSim, ProtocolNamesTheFormOfTheClient)
{
    const QString form = GetParam() == ClientForm::TwoArchives
                             ? QStringLiteral(" als HitBatch (zwei Archive), ")
                             : QStringLiteral(" als hitbatch-complete, ");
    prepareFarmRun();
    runClient();
    ASSERT_TRUE(succeeded());
    EXPECT_TRUE(lines("proto.hit").first().contains(form)) << lines("proto.hit").first().toStdString();

    // The provider is not shipped here: an empty archive of its name stands in for it.
    const QString provider =
        env.writeFile("Client/bcprov-jdk18on-176.jar", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    // The old protocol carries the same mark and would let the second check pass without a new
    // run.
    QFile::remove(batch("proto.hit"));
    // With an archive in front clientCommand() starts the single archive by class path instead of
    // -jar, so the client must not tell its form from the way it was started.
    runClient({}, {}, provider);
    ASSERT_TRUE(succeeded());
    EXPECT_TRUE(lines("proto.hit").first().contains(form)) << lines("proto.hit").first().toStdString();
}

// The register's client runs on Java 8 or later: the archives hold class files of version 52.
TEST_P(HitBatchSim, ArchivesHoldJava8ClassFiles)
{
    struct Entry {
        QString archive, classFile;
    };
    const QList<Entry> entries = GetParam() == ClientForm::TwoArchives
                                     ? QList<Entry>{{HITBATCH_JAR, "HitBatch/HitBatchMain.class"},
                                                    {HITUPROS_JAR, "HitUpros/Register.class"}}
                                     : QList<Entry>{{HITBATCH_COMPLETE_JAR, "HitBatch/HitBatchMain.class"},
                                                    {HITBATCH_COMPLETE_JAR, "HitUpros/Register.class"}};
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.classFile.toStdString());
        // One folder for each archive, so that the classes of one are not taken for those of
        // another.
        const QString folder = env.path("classes/" + QFileInfo(e.archive).completeBaseName());
        ASSERT_TRUE(QDir().mkpath(folder));
        QProcess jar;
        jar.setWorkingDirectory(folder);
        // Unpacks just the one class, with its package folder, into the working directory.
        jar.start(QStringLiteral(JAVA_JAR_TOOL), {"xf", e.archive, e.classFile});
        ASSERT_TRUE(jar.waitForFinished(60000));
        ASSERT_EQ(jar.exitCode(), 0) << jar.readAllStandardError().toStdString();
        QFile file(folder + QLatin1Char('/') + e.classFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A class file begins with four bytes of magic number, two of minor and two of major
        // version.
        const QByteArray head = file.read(8);
        ASSERT_EQ(head.size(), 8);
        EXPECT_EQ(head.left(4), QByteArray("\xCA\xFE\xBA\xBE", 4));
        // The major version has its high byte first: 0x00 and 0x34 give 52, which is Java 8. The
        // casts keep a byte from 0x80 on from turning negative before it is shifted.
        EXPECT_EQ((static_cast<uchar>(head[6]) << 8) | static_cast<uchar>(head[7]), 52);
    }
}

// ---- faults on demand ----

// The protocol is renamed into place at the end, or with "protocol-live" written as the run goes, as the
// register's client writes it: there from the start, line by line, while the client may still run for
// ever.
TEST_P(HitBatchSim, HangFaultNeverFinishes)
{
    const struct {
        QByteArray mode;
        bool protocolWhileRunning;
    } modes[] = {{"", false}, {"protocol-live\n", true}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m.mode.toStdString());
        // The protocol has to be absent at the start, since its presence during the run is what
        // the two modes differ in.
        QFile::remove(batch("proto.hit"));
        setFaults(m.mode + "hang\n");
        prepareFarmRun();
        QProcess p;
        startClient(p);
        // Waits for the line instead of a fixed time, because Java's start takes longer on some
        // machines. After a minute the loop ends and the checks below report the missing line.
        if (m.protocolWhileRunning) {
            // Up to the connection, where it hangs.
            QElapsedTimer clock;
            clock.start();
            while (!lines("proto.hit").join('\n').contains("Verbindung zum Register") &&
                   clock.elapsed() < 60000)
                QThread::msleep(50);
        }
        // The wait has to run out; a client that ends within the three seconds does not hang.
        EXPECT_FALSE(p.waitForFinished(3000));
        EXPECT_EQ(exists("proto.hit"), m.protocolWhileRunning);
        if (m.protocolWhileRunning) {
            const QString proto = lines("proto.hit").join('\n');
            EXPECT_TRUE(proto.contains("Verbindung zum Register")) << proto.toStdString();
            EXPECT_FALSE(proto.contains("Ende der Verarbeitung")) << proto.toStdString();
        }
        p.kill();
        // Waits until the killed process is gone, so that it does not share the folder with the
        // client of the next pass.
        p.waitForFinished(10000);
    }
}

TEST_P(HitBatchSim, DelayFaultFinishesLaterWithTheProtocolLast)
{
    setFaults("delay 3\n");
    prepareFarmRun();
    QElapsedTimer timer;
    // Started before the process, so the time measured includes Java's start. That can only make
    // it longer and does not upset the lower limit of three seconds.
    timer.start();
    QProcess p;
    startClient(p);
    // Half of the three seconds' delay, so the client is surely still running when the protocol is
    // looked for.
    QThread::msleep(1500);
    EXPECT_FALSE(exists("proto.hit")) << "no protocol while the client runs";
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_GE(timer.elapsed(), 3000);
    EXPECT_TRUE(succeeded());
}

// "protocol-live": proto.hit is created at the start and every line is on disk as soon as it is
// written; each set's answers are there when the set ends, before the next set's line. PROTOAPPEND=1
// keeps the earlier protocol in front.
TEST_P(HitBatchSim, LiveProtocolGrowsAsTheRunGoes)
{
    // The pause after each set is longer than the 50 ms between two looks at the folder. Without
    // it the run could be over before the growth is seen.
    setFaults("protocol-live\nset-pause 300\n");
    prepareFarmRun();
    QProcess p;
    startClient(p);
    QList<qsizetype> sizes;
    bool answersBeforeTheNextSet = true;
    bool sawSetThree = false;
    QElapsedTimer clock;
    clock.start();
    while (!p.waitForFinished(50)) {
        ASSERT_LT(clock.elapsed(), 120000) << "the client does not end";
        if (!exists("proto.hit"))
            continue;
        const QStringList proto = lines("proto.hit");
        // Notes a size only when it has changed, so the length of the list says how many stages of
        // the protocol were seen.
        if (sizes.isEmpty() || sizes.last() != proto.size())
            sizes << proto.size();
        if (compact(proto.join('\n')).contains("BEARBEITESET-3(")) {
            sawSetThree = true;
            // The line of set 3 may appear only after sets 1 and 2 have left their files. One look
            // that finds it otherwise makes the flag false for good.
            answersBeforeTheNextSet = answersBeforeTheNextSet && exists("gebabf.out") && exists("geburt.god");
        }
    }
    EXPECT_GE(sizes.size(), 5) << "the protocol grew while the client ran";
    EXPECT_TRUE(sawSetThree);
    EXPECT_TRUE(answersBeforeTheNextSet);
    EXPECT_TRUE(succeeded());
    EXPECT_FALSE(exists("proto.hit.tmp"));
    EXPECT_TRUE(lines("proto.hit").last().endsWith("Ende der Verarbeitung"))
        << lines("proto.hit").last().toStdString();
    const qsizetype first = lines("proto.hit").size();

    setFaults("protocol-live\n");
    // The argument outweighs the PROTOAPPEND=0 of the ini file for this run. The next call goes
    // without it and starts a new protocol.
    runClient({}, {"GLOBAL/PROTOAPPEND=1"});
    const QStringList both = lines("proto.hit");
    // Each of the thirteen sets has a line of its own and there are others besides, so the second
    // run must add more than thirteen.
    EXPECT_GT(both.size(), first + 13);
    EXPECT_EQ(both.filter("Ende der Verarbeitung").size(), 2);
    runClient();
    EXPECT_EQ(lines("proto.hit").filter("Ende der Verarbeitung").size(), 1) << "PROTOAPPEND=0 starts afresh";
}

// The register's entity of a slaughter is SCHLACHTUN, sent and queried; it knows no SCHLACHTUNG.
TEST_P(HitBatchSim, TheSlaughterEntityIsSchlachtun)
{
    // The line is a good one for the cow, so only the name of the kind can be the reason for the
    // refusal.
    const QString line = kCow + ";" + kAbattoir + ";4712;10.12.2026;%--;%--;6";
    writeBatch("schlachtun.in", {"*;LOM;BNR15;SCHL_NR;SCHL_DAT;SCHL_GEW;SCHL_LEB;SCHL_KAT", "IS;" + line});
    writeBatch("schlachtabf.in", {"*", "BNR15;EQ;" + kAbattoir});
    writeIni(kAbattoir, "475869",
             {{"SCHLACHTUNG", "*", "schlachtun", "schlachtun"},
              {"SCHLACHTUNG", "RS", "schlachtabf", "schlachtabf"}});
    runClient();
    expectVerdicts(lines("schlachtun.god"), lines("schlachtun.bad"), lines("schlachtun.log"),
                   {{line, 1007, "no entity of the register", 3, "Unbekannte Meldungsart"}});
    EXPECT_FALSE(exists("schlachtabf.out"));
    // A message gets 1007 and a query 4003 for the same cause, with the same text.
    EXPECT_TRUE(lines("schlachtabf.bad").contains("4003: Unbekannte Meldungsart"))
        << lines("schlachtabf.bad").join('\n').toStdString();
    EXPECT_EQ(storeLines(), QString(kMovements).split('\n'));
}

TEST_P(HitBatchSim, LoginFault)
{
    // The line with "#" is a remark and the fault after it still works. Farm and PIN are right, so
    // the log-in fails because of the fault alone.
    setFaults("# the register turns the connection down\nlogin-fail\n");
    prepareFarmRun();
    runClient();
    ASSERT_TRUE(exists("proto.hit"));
    EXPECT_FALSE(compact(lines("proto.hit").join('\n')).contains("BEARBEITESET-"));
}

// The first run, without faults, gives the answers to compare with. The second run asks the same,
// so the differences come from the faults.
TEST_P(HitBatchSim, AnswerFaults)
{
    prepareFarmRun();
    runClient();
    const QByteArray fullStock = raw("bestand.out");
    const QByteArray fullPrevious = raw("vorbes.out");
    const QByteArray fullNext = raw("nachbes.out");
    ASSERT_FALSE(fullPrevious.isEmpty());
    // Only the client's own files are removed; the ini and input files stay for the second run.
    for (const QString &name :
         QDir(batch()).entryList({"*.out", "*.log", "*.god", "*.bad", "proto.hit"}, QDir::Files))
        QFile::remove(batch(name));

    // The faults name their set by its stem or by its .out file, in small or capital letters; each
    // of these forms has to hit.
    setFaults(
        "refuse gebabf\nomit zugabf.out\ntruncate vorbes.out\nmalformed BESTAND.OUT\nmalformed nachbes\n");
    runClient();
    ASSERT_TRUE(succeeded());

    EXPECT_FALSE(exists("gebabf.out")) << "refused query";
    EXPECT_GE(raw("gebabf.bad").size(), 128);
    EXPECT_FALSE(exists("zugabf.out")) << "left out";
    // The set itself was processed, so its log is there, and only the answer is missing.
    EXPECT_TRUE(exists("zugabf.log"));
    EXPECT_TRUE(exists("abgabf.out")) << "other answers as usual";

    const QByteArray truncated = raw("vorbes.out");
    EXPECT_GT(truncated.size(), 0);
    EXPECT_LT(truncated.size(), fullPrevious.size());
    // What is left has to be an unchanged beginning of the full answer that breaks off within a
    // line, so it has no line feed at the end.
    EXPECT_TRUE(fullPrevious.startsWith(truncated));
    EXPECT_FALSE(truncated.endsWith('\n'));

    Answer stock = answer("bestand.out", true);
    EXPECT_NE(raw("bestand.out"), fullStock);
    ASSERT_FALSE(stock.rows.isEmpty());
    EXPECT_EQ(stock.rows[0].size(), 1) << "a line that is no row";
    // Starts at 1, because row 0 is the line without cells. In the other rows single values are
    // spoiled while their columns stay in place.
    for (int r = 1; r < stock.rows.size(); ++r) {
        EXPECT_EQ(stock.cell(r, "TIER_EIN"), "#?");
        EXPECT_EQ(stock.cell(r, "GESCHL_R"), "#?");
    }
    EXPECT_NE(raw("nachbes.out"), fullNext);
}

TEST_P(HitBatchSim, RefuseFaultOnAMessageSetRefusesEveryLine)
{
    setFaults("refuse geburt\n");
    // A birth that is accepted without the fault, so the code 9001 can only come from it.
    const QString line = "276000576609001;" + kFarm + ";01.12.2026;01;2;" + kCow + ";1;1;0;0";
    writeBatch("geburt.in", {"*;LOM;BNR15;GEB_DATR;RASSE;GESCHL_R;LOM_MUT;GEB_VERL;VERBLEIB;MEHRLING;ET_KALB",
                             "IS;" + line});
    writeIni(kFarm, kPin, {{"GEBURT", "*", "geburt", "geburt"}});
    runClient();
    expectVerdicts(lines("geburt.god"), lines("geburt.bad"), lines("geburt.log"),
                   {{line, 9001, "fault", 3, "Meldung vom Register abgelehnt"}});
    EXPECT_EQ(storeLines(), QString(kMovements).split('\n'));
}

// Faults that keep the register from processing a message set: every line goes to .bad with the
// register's answer, nothing is registered, and the set's arrivals do not help a later departure.
TEST_P(HitBatchSim, SetsTheRegisterDoesNotProcess)
{
    const QString f = kFarm;
    struct Case {
        QByteArray fault;
        int code;
        QString text;
    } cases[] = {
        {"busy zugang", 9100, "Satz aus Systemgründen nicht verarbeitet (Server ausgelastet)"},
        {"timeout ZUGANG.OUT", 9101, "Satz aus Systemgründen nicht verarbeitet (Zeitüberschreitung)"},
        {"refuse zugang", 9001, "Meldung vom Register abgelehnt"},
    };
    // The bull is on the second farm in the seeded store. If one of the faults let the arrival
    // through, this departure would be accepted.
    const QString departure = kBull + ";" + f + ";12.12.2026"; // needs the arrival of the same run
    const QString arrival = kBull + ";" + f + ";10.12.2026";
    // Without the fault this line would get 3002. It gets the fault's code like the other, so the
    // register does not judge the lines of such a set at all.
    const QString second = kCow + ";" + f + ";01.12.2026"; // otherwise refused: on the farm
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault.toStdString());
        setFaults(c.fault + "\n");
        writeBatch("abgang.in", {"*;LOM;BNR15;ABGA_DAT", "IS;" + departure});
        writeBatch("zugang.in", {"*;LOM;BNR15;ZUGA_DAT", "IS;" + arrival, "IS;" + second});
        writeIni(f, kPin, {{"ZUGANG", "*", "zugang", "zugang"}, {"ABGANG", "*", "abgang", "abgang"}});
        runClient();
        expectVerdicts(lines("abgang.god"), lines("abgang.bad"), lines("abgang.log"),
                       {{departure, 3003, "its arrival was not processed"}});
        expectVerdicts(
            lines("zugang.god"), lines("zugang.bad"), lines("zugang.log"),
            {{arrival, c.code, "would pass", 3, c.text}, {second, c.code, "would be refused", 3, c.text}});
        EXPECT_EQ(storeLines(), QString(kMovements).split('\n'));
        // The line is still there after the run, in contrast to "busy-once".
        EXPECT_EQ(env.readFile("Client/register/faults.txt"), c.fault + "\n") << "holds for every run";
    }
}

// "busy-once" holds for the run that meets it: that run takes its line out of faults.txt, the next run
// goes through. A line for a set the run does not have stays.
TEST_P(HitBatchSim, BusyOnceHoldsForOneRun)
{
    // Two of the three faults belong to sets of this run, one a message set and one a query. The
    // third names todabf, which the ini file does not have.
    setFaults(
        "# the register is busy for one run\nbusy-once geburt\nbusy-once gebabf.out\nbusy-once todabf\n");
    const QString calf = "276000576609001;" + kFarm + ";01.12.2026;01;2;" + kCow + ";1;1;0;0";
    writeBatch("geburt.in", {"*;LOM;BNR15;GEB_DATR;RASSE;GESCHL_R;LOM_MUT;GEB_VERL;VERBLEIB;MEHRLING;ET_KALB",
                             "IS;" + calf});
    writeBatch("abfrage.in", {"*", "BNR15;EQ;" + kFarm});
    writeIni(kFarm, kPin, {{"GEBURT", "*", "geburt", "geburt"}, {"GEBURT", "RS", "abfrage", "gebabf"}});
    runClient();
    const QString busy = QStringLiteral("Satz aus Systemgründen nicht verarbeitet (Server ausgelastet)");
    expectVerdicts(lines("geburt.god"), lines("geburt.bad"), lines("geburt.log"),
                   {{calf, 9100, "busy", 3, busy}});
    EXPECT_FALSE(exists("gebabf.out"));
    EXPECT_GE(raw("gebabf.bad").size(), 128);
    EXPECT_TRUE(lines("gebabf.bad").contains("9100: " + busy));
    EXPECT_EQ(storeLines(), QString(kMovements).split('\n'));
    // The two used lines are gone; the remark and the line for todabf stay in their places.
    EXPECT_EQ(env.readFile("Client/register/faults.txt"),
              "# the register is busy for one run\nbusy-once todabf\n");
    EXPECT_FALSE(QFileInfo::exists(env.path("Client/register/faults.txt.tmp")));

    // The same files once more, with the two faults used up: the calf is accepted without remark,
    // as no trace of it was left by the first run.
    runClient();
    expectVerdicts(lines("geburt.god"), lines("geburt.bad"), lines("geburt.log"), {{calf, 0, "sent again"}});
    EXPECT_EQ(answer("gebabf.out", false).find("LOM", "276000576609001").size(), 1);
    EXPECT_EQ(env.readFile("Client/register/faults.txt"),
              "# the register is busy for one run\nbusy-once todabf\n");
}

// Runs each test of the fixture once for either form of the client. The archives must have been
// built before, since the tests start them as programs.
INSTANTIATE_TEST_SUITE_P(hitbatch, HitBatchSim,
                         ::testing::Values(ClientForm::TwoArchives, ClientForm::Complete),
                         [](const ::testing::TestParamInfo<ClientForm> &info) {
                             // Gives names such as hitbatch/HitBatchSim.LoginFault/Complete in
                             // place of a running number, so a filter can pick one form.
                             return std::string(formName(info.param));
                         });

} // namespace
