// Whole batch runs: the real substitute client on a temporary installation, and the run's own logic over
// a fake process and a scripted dial-up monitor.

#include "exchangefixture.h"
#include "runhelpers.h"
#include "storedzip.h"

#include "exchange/batchclient.h"
#include "exchange/batchrun.h"
#include "platform/javaruntime.h"
#include "store/movementrecords.h"
#include "store/stockrecords.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// The status is left at the record's default, and the tests count on such a birth being sent as a
// new one. GESCHL_R 2 stands for female here: a test that needs a male calf overwrites it with 1
// after the call.
GeburtRecord birth(const QString &lom, const QString &mother, const QString &date, const QString &name = {})
{
    GeburtRecord r;
    r.LOM = lom;
    r.LOM_MUT = mother;
    r.GEB_DATR = date;
    r.RASSE = QStringLiteral("01");
    r.GESCHL_R = 2;
    r.GEB_VERL = 1;
    r.VERBLEIB = 1;
    r.TIERNAME = name;
    return r;
}
// The primary template has no body, so only the three specialisations below can be used; another
// record type fails when linking. The default status stands here because an explicit
// specialisation may not declare default arguments.
template <class R> R movement(const QString &lom, const QString &date, int status = StatusPending);
template <> AbgangRecord movement(const QString &lom, const QString &date, int status)
{
    AbgangRecord r;
    r.status = status;
    r.LOM = lom;
    r.ABGA_DAT = date;
    return r;
}
template <> ZugangRecord movement(const QString &lom, const QString &date, int status)
{
    ZugangRecord r;
    r.status = status;
    r.LOM = lom;
    r.ZUGA_DAT = date;
    return r;
}
template <> TodRecord movement(const QString &lom, const QString &date, int status)
{
    TodRecord r;
    r.status = status;
    r.LOM = lom;
    r.TOD_DAT = date;
    // A death needs a kind as well as a day. 1 is a mere preset: the farm run overwrites it with
    // 3, to see that the value survives the way to the register and back.
    r.TOD_ART = 1;
    return r;
}

// Runs with the real substitute client.
class RealClientRuns : public ExchangeFixture
{
protected:
    // Process and monitor belong to the fixture because every BatchRun built from them goes on
    // using them while it runs. Fixture members outlive the runs that a test body holds in its
    // local variables.
    ClientProcess process;
    NoDialUpMonitor monitor;
    QStringList statuses;

    void SetUp() override
    {
        // The base must come first: it makes the temporary installation into which the client is
        // then put.
        ExchangeFixture::SetUp();
        installClient();
    }

    // The run's own steps among its statuses, without the lines of the client's protocol shown while
    // it ran (they begin with the client's time of day).
    QStringList steps() const
    {
        // The pattern wants three pairs of digits with colons and a blank at the start of the
        // line. So "10:00:01 Bearbeite Set-1 (GEBURT, *)" is dropped, while "Batchclient aufrufen"
        // is kept. It is static so that it is compiled once.
        static const QRegularExpression protocolLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d "));
        QStringList result;
        for (const QString &status : statuses)
            if (!protocolLine.match(status).hasMatch())
                result << status;
        return result;
    }

    // A run up to its end, with the PIN it knows.
    std::unique_ptr<BatchRun> run()
    {
        auto batchRun = std::make_unique<BatchRun>(state, process, monitor);
        // A test may call run() several times, so each run starts with an empty list. The
        // connection is made before begin(), so that no status of the run is missed.
        statuses.clear();
        QObject::connect(batchRun.get(), &BatchRun::statusChanged,
                         [this](const QString &text) { statuses.append(text); });
        batchRun->setPollInterval(100);
        batchRun->begin();
        // An unknown PIN is recorded as a failure, but the helper goes on with an empty text
        // instead of reading an empty optional. It cannot use ASSERT_ here, since that returns
        // without a value and this function returns the run.
        const std::optional<QString> pin = batchRun->knownPin();
        EXPECT_TRUE(pin.has_value());
        // Even after a failed launch the caller gets the run object and not a null pointer, so
        // that its check of state() reports the failure instead of crashing.
        if (!batchRun->launch(pin.value_or(QString()))) {
            ADD_FAILURE() << "launch failed: " << batchRun->failureMessage().toStdString();
            return batchRun;
        }
        // waitForEnd() lets the run poll until it leaves its running state. If time runs out, the
        // message shows the files in the batch folder and the temporary protocol, which tells how
        // far a client that renames its protocol at the end had come.
        EXPECT_TRUE(waitForEnd(*batchRun))
            << "the client did not finish: " << QDir(batch()).entryList(QDir::Files).join(' ').toStdString()
            << " " << env.readFile("inst/Client/HitBatch/proto.hit.tmp").toStdString();
        return batchRun;
    }

    // Compares whole files byte by byte, which also catches a file rewritten with equal records in
    // another form. A file that cannot be opened gives the word "unreadable", so it is not
    // mistaken for an empty one.
    QByteArray fileBytes(FarmFile file) const
    {
        QFile f(state.files.path(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
    }
};

// Every whole run goes both ways the client may write its protocol: renamed into place at its end,
// and as it goes, as the register's own client does. Either way the run ends when the client ends.
class RealClient : public RealClientRuns, public ::testing::WithParamInterface<ExchangeFixture::ProtocolWay>
{
protected:
    void SetUp() override
    {
        // The way is set before the base SetUp() because that one installs the client; by then the
        // parameter has to be in place.
        protocolWay = GetParam();
        RealClientRuns::SetUp();
    }
};

} // namespace

TEST_P(RealClient, FarmRunSendsSettlesAndRebuilds)
{
    const QString calf = QStringLiteral("276000576609001");
    add(FarmFile::Geburt14, birth(calf, kCow, QStringLiteral("01.12.2026"), QStringLiteral("Anna Lena")));
    add(FarmFile::Geburt14, birth(QStringLiteral("276000576609002"), QStringLiteral("276000576699999"),
                                  QStringLiteral("02.12.2026"), QStringLiteral("Berta Maria")));
    add(FarmFile::Zugang14, movement<ZugangRecord>(kBull, QStringLiteral("10.12.2026")));
    // This departure was refused earlier and must not be sent again. Of the seven messages added,
    // two births, one arrival, two departures and one death go out, which makes the six that
    // sentCount() has to give.
    add(FarmFile::Abgang14, movement<AbgangRecord>(kSteer, QStringLiteral("11.12.2026"), StatusRejected));
    add(FarmFile::Abgang14, movement<AbgangRecord>(kCow, QStringLiteral("12.12.2026")));
    add(FarmFile::Abgang14, movement<AbgangRecord>(kDead, QStringLiteral("12.12.2026")));
    TodRecord killed = movement<TodRecord>(kDutch, QStringLiteral("16.12.2026"));
    killed.TOD_ART = 3; // "Tötung"
    add(FarmFile::Tod14, killed);
    // The farm's names are free names, so a refused birth line holds blanks.
    QList<BetriebRecord> farms = RecordFile<BetriebRecord>(state.farmListPath()).readAll();
    // The name mode is set twice, in the farm list on disk and in the state already loaded, so
    // that both agree whichever of them the run asks.
    farms[0].nameMode = 1;
    RecordFile<BetriebRecord>(state.farmListPath()).rebuild(farms);
    state.nameMode = 1;

    auto batchRun = run();
    ASSERT_EQ(batchRun->state(), BatchRun::State::Succeeded) << batchRun->failureMessage().toStdString();
    EXPECT_EQ(batchRun->sentCount(), 6);
    // The order of these steps is that of the conversion, with departures before arrivals. It says
    // nothing about the order in which the register gets the sets, which has arrivals first.
    EXPECT_EQ(steps(),
              QStringList({"Konfigurationsdatei erstellen", "Geburtsmeldungen konvertieren",
                           "Abgangsmeldungen konvertieren", "Zugangsmeldungen konvertieren",
                           "Todesmeldungen konvertieren", "Batchclient aufrufen", "Übertragung beendet"}));
    // The client got its PIN on standard input only, and its configuration is gone once it ended.
    EXPECT_FALSE(QFileInfo::exists(batch(QStringLiteral("HitBatch.ini"))));
    for (const QString &name : QDir(batch()).entryList(QDir::Files))
        EXPECT_FALSE(env.readFile(QStringLiteral("inst/Client/HitBatch/") + name).contains(kPin.toLatin1()))
            << name.toStdString();

    // The end of the client does not settle anything yet. accept() reads the answers, moves or
    // marks the messages, rebuilds the archives and makes the report, so all checks of the record
    // files have to come after it.
    const BatchRun::Acceptance done = batchRun->accept();
    EXPECT_TRUE(done.error.isEmpty()) << done.error.toStdString();
    EXPECT_TRUE(done.notices.isEmpty()) << done.notices.join('\n').toStdString();
    ASSERT_TRUE(done.reportBuilt);
    // The report lists births, departures, arrivals and deaths in turn. An ear tag is shown by its
    // last ten digits in groups of two, three and five: 276000576609001 becomes DE 05 766 09001,
    // with 276 turned into DE.
    EXPECT_EQ(done.report.accepted,
              QStringList({QStringLiteral("Geburt von DE 05 766 09001 am 01.12.2026"),
                           QStringLiteral("Abgang von DE 05 766 00200 am 12.12.2026"),
                           QStringLiteral("Zugang von DE 05 766 00300 am 10.12.2026"),
                           QStringLiteral("Verendung/Hausschlachtung von NL 123 456 789 am 16.12.2026")}));
    EXPECT_EQ(
        done.report.refused,
        QStringList(
            {QStringLiteral("Geburt von DE 05 766 09002 am 02.12.2026 (Muttertier im Register nicht "
                            "bekannt)"),
             QStringLiteral("Abgang von DE 05 766 00302 am 12.12.2026 (Tier ist zu diesem Datum nicht im "
                            "Bestand des Betriebes)")}));

    // Open files: the refused stay with status 3 and the register's text, the earlier refusal is kept.
    const QList<GeburtRecord> openBirths = records<GeburtRecord>(FarmFile::Geburt14);
    ASSERT_EQ(openBirths.size(), 1);
    EXPECT_EQ(openBirths.at(0).status, StatusRejected);
    EXPECT_EQ(openBirths.at(0).errorText, QStringLiteral("Muttertier im Register nicht bekannt"));
    const QList<AbgangRecord> openDepartures = records<AbgangRecord>(FarmFile::Abgang14);
    // The cow's accepted departure has left the file. The two others keep their order: first the
    // steer refused before this run, then the animal refused by it.
    ASSERT_EQ(openDepartures.size(), 2);
    EXPECT_EQ(openDepartures.at(0).LOM, kSteer);
    EXPECT_EQ(openDepartures.at(1).LOM, kDead);
    EXPECT_EQ(openDepartures.at(1).status, StatusRejected);
    EXPECT_TRUE(records<ZugangRecord>(FarmFile::Zugang14).isEmpty());
    EXPECT_TRUE(records<TodRecord>(FarmFile::Tod14).isEmpty());

    // Archives hold the register's copy with status 1.
    const QList<GeburtRecord> births = records<GeburtRecord>(FarmFile::Geburt15);
    // The calf is looked up by its number because the archive comes from the register's answer,
    // whose other births and order are not this test's concern. The iterator is checked against
    // end() before it is read.
    const auto calfRecord =
        std::find_if(births.begin(), births.end(), [&](const GeburtRecord &r) { return r.LOM == calf; });
    ASSERT_NE(calfRecord, births.end());
    EXPECT_EQ(calfRecord->status, StatusKnown);
    EXPECT_EQ(calfRecord->TIERNAME, QStringLiteral("Anna Lena"));
    // birth() sets no MELD_DAT. A date here therefore shows that the archive holds the register's
    // copy and not the farm's own record moved over.
    EXPECT_EQ(calfRecord->MELD_DAT, QStringLiteral("15.12.2026"));
    const QList<TodRecord> deaths = records<TodRecord>(FarmFile::Tod15);
    EXPECT_TRUE(std::any_of(deaths.begin(), deaths.end(), [](const TodRecord &r) {
        return r.LOM == kDutch && r.TOD_ART == 3 && r.status == StatusKnown;
    }));
    EXPECT_FALSE(records<AbgangRecord>(FarmFile::Abgang15).isEmpty());
    EXPECT_FALSE(records<ZugangRecord>(FarmFile::Zugang15).isEmpty());
    // Stock, holders and whereabouts rebuilt.
    const QList<BestandRecord> stock = records<BestandRecord>(FarmFile::Bestand14);
    EXPECT_TRUE(
        std::any_of(stock.begin(), stock.end(), [&](const BestandRecord &r) { return r.LOM == calf; }));
    EXPECT_FALSE(records<VorbesitzerRecord>(FarmFile::Vbs14).isEmpty());
    EXPECT_FALSE(records<NachbesitzerRecord>(FarmFile::Nbs14).isEmpty());
    EXPECT_FALSE(records<VerbleibRecord>(FarmFile::Ende14).isEmpty());

    batchRun.reset();
    EXPECT_FALSE(QFile::exists(batch(QStringLiteral("HitBatch.ini")))) << "the ini goes with the run";
}

// The register judges each line in the order it gets it; the run sends arrivals before departures,
// so an animal bought and sold between two sends is accepted in one run.
TEST_P(RealClient, AnimalBoughtAndSoldInOneRun)
{
    // Were the departure judged first, it would meet a bull that is not yet in the stock and be
    // refused, as the departure of kDead is in the farm run above.
    add(FarmFile::Zugang14, movement<ZugangRecord>(kBull, QStringLiteral("10.12.2026")));
    add(FarmFile::Abgang14, movement<AbgangRecord>(kBull, QStringLiteral("12.12.2026")));
    auto batchRun = run();
    ASSERT_EQ(batchRun->state(), BatchRun::State::Succeeded);
    const BatchRun::Acceptance done = batchRun->accept();
    EXPECT_EQ(done.report.accepted.size(), 2);
    EXPECT_TRUE(done.report.refused.isEmpty()) << done.report.refused.join('\n').toStdString();
    EXPECT_TRUE(records<ZugangRecord>(FarmFile::Zugang14).isEmpty());
    EXPECT_TRUE(records<AbgangRecord>(FarmFile::Abgang14).isEmpty());
}

// While the client runs, the status is the last line of its protocol, as far as it can be read: a
// protocol written as the run goes shows the sets passing, in their order; the run ends with the client.
TEST_P(RealClient, TheStatusFollowsTheClientsProtocol)
{
    // The pause between the sets must be longer than the poll interval of 100 that run() sets.
    // Without it several sets could pass between two polls and never be seen as a status.
    setFaults("set-pause 250\n");
    add(FarmFile::Abgang14, movement<AbgangRecord>(kCow, QStringLiteral("12.12.2026")));
    auto batchRun = run();
    ASSERT_EQ(batchRun->state(), BatchRun::State::Succeeded) << batchRun->failureMessage().toStdString();
    const QStringList shown = statuses.filter(QStringLiteral("Bearbeite Set-"));
    QList<int> sets;
    // Takes the number between the mark and the next blank: "10:00:02 Bearbeite Set-2 (GEBURT,
    // RS)" leaves "2 (GEBURT, RS)", then "2", and so the number 2.
    for (const QString &line : shown)
        sets << line.section(QStringLiteral("Bearbeite Set-"), 1).section(QLatin1Char(' '), 0, 0).toInt();
    if (GetParam() == ProtocolWay::Live) {
        // Only a lower bound is asked, since polling may still skip a set. The sorted check allows
        // equal neighbours. With the renamed protocol there is nothing to read before the end, so
        // no set may show up.
        EXPECT_GE(sets.size(), 5) << statuses.join('\n').toStdString();
        EXPECT_TRUE(std::is_sorted(sets.begin(), sets.end())) << statuses.join('\n').toStdString();
    } else {
        EXPECT_TRUE(sets.isEmpty()) << "no protocol before the end";
    }
    EXPECT_EQ(statuses.last(), QStringLiteral("Übertragung beendet"));
    EXPECT_EQ(batchRun->accept().report.accepted,
              QStringList{QStringLiteral("Abgang von DE 05 766 00200 am 12.12.2026")});
}

TEST_P(RealClient, SlaughterhouseSendsSlaughters)
{
    makeInstallation(kAbattoir, 2, 0, QStringLiteral("475869"));
    GeburtRecord oldBirth;
    oldBirth.LOM = QStringLiteral("276000576600999");
    // This birth is a marker. A slaughterhouse neither sends nor fetches births, so the archive
    // must come out of the run byte for byte as it went in, and no geburt.in may be written.
    add(FarmFile::Geburt15, oldBirth);
    const QByteArray births = fileBytes(FarmFile::Geburt15);
    SchlachtungRecord s;
    s.LOM = kCow;
    s.SCHL_NR = QStringLiteral("4712");
    s.SCHL_DAT = QStringLiteral("10.12.2026");
    s.SCHL_GEW = QStringLiteral("301.5");
    s.SCHL_KAT = 6;
    add(FarmFile::Schlachtung14, s);
    auto batchRun = run();
    ASSERT_EQ(batchRun->state(), BatchRun::State::Succeeded) << batchRun->failureMessage().toStdString();
    const BatchRun::Acceptance done = batchRun->accept();
    EXPECT_TRUE(done.notices.isEmpty()) << done.notices.join('\n').toStdString();
    EXPECT_EQ(done.report.accepted,
              QStringList{QStringLiteral("Schlachtung von DE 05 766 00200 am 10.12.2026")});
    EXPECT_TRUE(records<SchlachtungRecord>(FarmFile::Schlachtung14).isEmpty());
    const QList<SchlachtungRecord> slaughters = records<SchlachtungRecord>(FarmFile::Schlachtung15);
    ASSERT_EQ(slaughters.size(), 2) << "the one sent and the earlier one of the steer";
    // The weight has to come back as the text "301.5", and SCHL_LEB, which was never set, has to
    // stay empty rather than turn into a zero. any_of leaves the order of the two slaughters open.
    EXPECT_TRUE(std::any_of(slaughters.begin(), slaughters.end(), [](const SchlachtungRecord &r) {
        return r.LOM == kCow && r.SCHL_GEW == QLatin1String("301.5") && r.SCHL_LEB.isEmpty() &&
               r.SCHL_KAT == 6;
    }));
    EXPECT_EQ(fileBytes(FarmFile::Geburt15), births);
    EXPECT_FALSE(QFile::exists(batch(QStringLiteral("geburt.in"))));
    EXPECT_EQ(steps(), QStringList({"Konfigurationsdatei erstellen", "Abgangsmeldungen konvertieren",
                                    "Zugangsmeldungen konvertieren", "Todesmeldungen konvertieren",
                                    "Schlachtungsmeldungen konvertieren", "Batchclient aufrufen",
                                    "Übertragung beendet"}));
}

TEST_P(RealClient, TestModeTalksToTheTestRegister)
{
    // The mode has to be set before run(), which asks for the known PIN and launches: in test mode
    // both the farm number and the PIN are those of the test farm.
    state.testMode = true;
    add(FarmFile::Abgang14, movement<AbgangRecord>(kCow, QStringLiteral("12.12.2026")));
    auto batchRun = run();
    ASSERT_EQ(batchRun->state(), BatchRun::State::Succeeded);
    // The test register knows the test farm from this log-in on.
    EXPECT_TRUE(QString::fromUtf8(env.readFile(QStringLiteral("inst/Client/register-test/farms.txt")))
                    .contains(QStringLiteral("276060000000001;900001;")))
        << "the register's test farm logs in with its PIN, 900001";
    const BatchRun::Acceptance done = batchRun->accept();
    // The test register does not know the cow, and the real register is untouched.
    EXPECT_EQ(done.report.refused.size(), 1);
    // A test changes no message of the farm: the departure is still new, to be sent for real.
    const QList<AbgangRecord> open = records<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.at(0).status, StatusPending);
    EXPECT_TRUE(open.at(0).errorText.isEmpty());
    // The real register must hold exactly the movements it was set up with. Empty parts are
    // skipped because the last line break would otherwise give one empty line too many.
    EXPECT_EQ(registerMovements(), QString::fromUtf8(kRegisterMovements).split('\n', Qt::SkipEmptyParts));
    // The user's own farm stays selected; only the sending number differs. The register writes
    // that number with 276 in front, so 060000000001 is the 276060000000001 found in farms.txt
    // above.
    EXPECT_EQ(state.farmNumber, kFarm);
    EXPECT_EQ(batchRun->sendingFarmNumber(), QStringLiteral("060000000001"));
}

TEST_P(RealClient, FaultsOfTheRegister)
{
    add(FarmFile::Geburt14, birth(QStringLiteral("276000576609001"), kCow, QStringLiteral("01.12.2026")));
    // The old arrival and the old birth are markers with numbers of their own. If an answer that
    // cannot be used replaced an archive, they would be gone.
    ZugangRecord oldArrival;
    oldArrival.status = StatusKnown;
    oldArrival.LOM = QStringLiteral("276000576600998");
    GeburtRecord oldBirth;
    oldBirth.status = StatusKnown;
    oldBirth.LOM = QStringLiteral("276000576600999");
    // Each case spoils one answer. A refused query is reported by the step it belongs to, "Beim
    // Abgleich der Geburten", while an omitted, truncated or malformed answer is reported by the
    // name of its file.
    struct Case {
        QByteArray fault;
        FarmFile kept;  // the file that must keep its old content
        QString notice; // part of the message about it
    } cases[] = {
        {"refuse gebabf\n", FarmFile::Geburt15, QStringLiteral("Beim Abgleich der Geburten")},
        {"omit zugabf.out\n", FarmFile::Zugang15, QStringLiteral("ZugAbf.Out")},
        {"truncate vorbes.out\n", FarmFile::Vbs14, QStringLiteral("VORBES.OUT")},
        {"malformed bestand\n", FarmFile::Bestand14, QStringLiteral("BESTAND.OUT")},
        {"malformed gebabf\n", FarmFile::Geburt15, QStringLiteral("GebAbf.Out")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault.toStdString());
        // Every round puts the client, its fault and the five record files back in place, since
        // the round before has sent the birth and rebuilt the archives. A check would otherwise
        // see what the last case left.
        installClient();
        setFaults(c.fault);
        RecordFile<ZugangRecord>(state.files.path(FarmFile::Zugang15)).rebuild({oldArrival});
        RecordFile<GeburtRecord>(state.files.path(FarmFile::Geburt15)).rebuild({oldBirth});
        // A record with default values is enough here: it gives the file some content, so that
        // emptying or replacing it shows in the comparison of bytes.
        RecordFile<VorbesitzerRecord>(state.files.path(FarmFile::Vbs14)).rebuild({VorbesitzerRecord{}});
        RecordFile<BestandRecord>(state.files.path(FarmFile::Bestand14)).rebuild({BestandRecord{}});
        RecordFile<GeburtRecord>(state.files.path(FarmFile::Geburt14))
            .rebuild({birth(QStringLiteral("276000576609001"), kCow, QStringLiteral("01.12.2026"))});
        // Taken after the files are rebuilt and before the run starts; this is the content that
        // must survive.
        const QByteArray before = fileBytes(c.kept);
        auto batchRun = run();
        ASSERT_EQ(batchRun->state(), BatchRun::State::Succeeded);
        const BatchRun::Acceptance done = batchRun->accept();
        EXPECT_TRUE(done.error.isEmpty()) << done.error.toStdString();
        // Exactly one notice: the spoiled answer is named, and the remaining answers must be taken
        // over without a word.
        ASSERT_EQ(done.notices.size(), 1) << done.notices.join('\n').toStdString();
        EXPECT_TRUE(done.notices.at(0).contains(c.notice)) << done.notices.at(0).toStdString();
        const QByteArray after = fileBytes(c.kept);
        // Compares only the beginning, because the archive of births may grow behind the old
        // records. If the file became shorter, left() returns all of it and the comparison fails.
        // For the other files the exact comparison below is added.
        EXPECT_EQ(after.left(before.size()), before) << "the old records stay";
        if (c.kept == FarmFile::Geburt15) {
            // The accepted birth joins the kept archive, once.
            const QList<GeburtRecord> archive = records<GeburtRecord>(FarmFile::Geburt15);
            // Two records are the old marker and the birth just accepted. A third would mean that
            // the birth was added twice, once from its verdict and once from the archive's answer.
            ASSERT_EQ(archive.size(), 2);
            EXPECT_EQ(archive.at(1).LOM, QStringLiteral("276000576609001"));
            EXPECT_EQ(archive.at(1).status, StatusKnown);
        } else {
            EXPECT_EQ(after, before);
        }
        EXPECT_TRUE(records<GeburtRecord>(FarmFile::Geburt14).isEmpty())
            << "the accepted birth left the open file";
        EXPECT_EQ(done.report.accepted.size(), 1) << "the verdicts are settled all the same";
    }
}

TEST_P(RealClient, RefusedMessageSetKeepsEveryMessageWithItsText)
{
    // The whole set is refused, not a single line, so there is no verdict for each birth. Both
    // births must still stay open as rejected, with a general text in place of the register's own.
    setFaults("refuse geburt\n");
    add(FarmFile::Geburt14, birth(QStringLiteral("276000576609001"), kCow, QStringLiteral("01.12.2026")));
    add(FarmFile::Geburt14, birth(QStringLiteral("276000576609002"), kCow, QStringLiteral("02.12.2026")));
    auto batchRun = run();
    ASSERT_EQ(batchRun->state(), BatchRun::State::Succeeded);
    const BatchRun::Acceptance done = batchRun->accept();
    EXPECT_EQ(done.report.refused.size(), 2);
    const QList<GeburtRecord> open = records<GeburtRecord>(FarmFile::Geburt14);
    ASSERT_EQ(open.size(), 2);
    for (const GeburtRecord &r : open) {
        EXPECT_EQ(r.status, StatusRejected);
        EXPECT_EQ(r.errorText, QStringLiteral("Meldung vom Register abgelehnt"));
    }
}

TEST_P(RealClient, FailedLogInAndDelay)
{
    add(FarmFile::Geburt14, birth(QStringLiteral("276000576609001"), kCow, QStringLiteral("01.12.2026")));
    const QByteArray open = fileBytes(FarmFile::Geburt14);
    // The message is empty on purpose: with no dial-up connection seen, the run leaves the
    // explanation to the connection help. An empty QString equals a null one, so either form
    // passes.
    setFaults("login-fail\n");
    auto failed = run();
    EXPECT_EQ(failed->state(), BatchRun::State::Failed);
    EXPECT_EQ(failed->failureMessage(), QString()) << "no dial-up connection: the connection help answers";
    EXPECT_EQ(fileBytes(FarmFile::Geburt14), open);
    // The failed run is destroyed before the next one is made, because both work with the same
    // process object and the same batch folder.
    failed.reset();

    // A wrong stored PIN fails the same way.
    QList<BetriebRecord> farms = RecordFile<BetriebRecord>(state.farmListPath()).readAll();
    // The list holds the PIN scrambled with platform::pinKey(), so the wrong one is stored in the
    // same form. It has six digits, so that it is refused by the register and not already by
    // knownPin().
    farms[0].storedPin = scrambleAdd("999999", platform::pinKey());
    RecordFile<BetriebRecord>(state.farmListPath()).rebuild(farms);
    // The fault is cleared first, so that the wrong PIN is the only reason left for the next
    // failure.
    setFaults("");
    EXPECT_EQ(run()->state(), BatchRun::State::Failed);

    farms[0].storedPin = scrambleAdd(kPin.toLatin1(), platform::pinKey());
    RecordFile<BetriebRecord>(state.farmListPath()).rebuild(farms);
    // A slow client is no failed one: the run has to wait for its end and then settle the birth as
    // usual.
    setFaults("delay 2\n");
    auto delayed = run();
    EXPECT_EQ(delayed->state(), BatchRun::State::Succeeded);
    EXPECT_EQ(delayed->accept().report.accepted.size(), 1);
}

TEST_P(RealClient, HangingClientIsCancelledAndNothingReconciled)
{
    setFaults("hang\n");
    add(FarmFile::Geburt14, birth(QStringLiteral("276000576609001"), kCow, QStringLiteral("01.12.2026")));
    const QByteArray open = fileBytes(FarmFile::Geburt14);
    // This run is built by hand because run() counts a client that does not end as a failure, and
    // here that is what is wanted.
    BatchRun batchRun(state, process, monitor);
    batchRun.setPollInterval(100);
    batchRun.begin();
    ASSERT_TRUE(batchRun.launch(kPin));
    EXPECT_FALSE(waitForEnd(batchRun, 2500)) << "a protocol that can be read is no end of the run";
    // A protocol written as the run goes is there while the client hangs.
    EXPECT_EQ(QFile::exists(batch(QStringLiteral("proto.hit"))), GetParam() == ProtocolWay::Live);
    // cancel() has to end the client as well as the run, which the vanished marker file at the end
    // shows. accept() may still be called after it, but then it reconciles nothing: no notice, and
    // the open file is the same to the last byte.
    batchRun.cancel();
    EXPECT_EQ(batchRun.state(), BatchRun::State::Cancelled);
    EXPECT_TRUE(batchRun.accept().notices.isEmpty());
    EXPECT_EQ(fileBytes(FarmFile::Geburt14), open);
    EXPECT_FALSE(QFile::exists(batch(QString::fromLatin1(clientMarkerName)))) << "the client is gone";
}

TEST_P(RealClient, WithoutJavaTheRunStops)
{
    BatchRun batchRun(state, process, monitor);
    // The folder does not exist. launch() looks for the runtime itself and returns false with a
    // message, so the caller learns of it at once and does not have to wait for an end.
    batchRun.setJavaHome(env.path(QStringLiteral("nojava")));
    batchRun.begin();
    EXPECT_FALSE(batchRun.launch(kPin));
    EXPECT_EQ(batchRun.state(), BatchRun::State::Failed);
    EXPECT_EQ(batchRun.failureMessage(),
              QStringLiteral("Die Java Laufzeit-Komponente konnte nicht gefunden werden."));
}

// A message refused earlier that the register holds by now (reported another way) is settled by
// the register's archive, not sent again.
TEST_P(RealClient, ARefusedMessageTheRegisterHoldsIsSettledByItsArchive)
{
    add(FarmFile::Abgang14, movement<AbgangRecord>(kCow, QStringLiteral("12.12.2026"), StatusRejected));
    // The register's file is written anew with its usual movements and one more: the same cow, the
    // same farm and the same day as the open message. These have to agree for the archive to
    // settle it.
    env.writeFile(QStringLiteral("inst/Client/register/movements.txt"),
                  QByteArray(kRegisterMovements) + "ABGANG;" + kCow.toLatin1() + ";" +
                      kFarmRegister.toLatin1() + ";12.12.2026;13.12.2026\n");
    auto batchRun = run();
    ASSERT_EQ(batchRun->state(), BatchRun::State::Succeeded) << batchRun->failureMessage().toStdString();
    // Nothing is sent, yet the run still takes place, since only the fetched archive can show that
    // the register holds the departure.
    EXPECT_EQ(batchRun->sentCount(), 0);
    const BatchRun::Acceptance done = batchRun->accept();
    EXPECT_EQ(done.report.accepted,
              QStringList{QStringLiteral("Abgang von DE 05 766 00200 am 12.12.2026 (bereits im Register)")});
    EXPECT_TRUE(records<AbgangRecord>(FarmFile::Abgang14).isEmpty());
}

// Runs each test of the class twice, once for each way of writing the protocol. The last argument
// names the instances after the way, so that a failure tells which one it was.
INSTANTIATE_TEST_SUITE_P(BothProtocols, RealClient,
                         ::testing::Values(ExchangeFixture::ProtocolWay::Renamed,
                                           ExchangeFixture::ProtocolWay::Live),
                         [](const auto &info) { return std::string(protocolWayName(info.param)); });

// ---- today's register, with both forms of the client ----

class RegisterAnswers : public RealClientRuns,
                        public ::testing::WithParamInterface<ExchangeFixture::ClientForm>
{
protected:
    void SetUp() override
    {
        RealClientRuns::SetUp();
        // The base has already installed a client in its default form. This second call puts the
        // form under test in its place.
        installClient(GetParam());
    }
    // One complete send, from launch to accept(). The run is destroyed on return, so the next call
    // starts afresh on the files and the register this one left. The checks are EXPECT_ because
    // ASSERT_ cannot be used in a function that returns a value.
    BatchRun::Acceptance sendAndAccept(int expectedSent)
    {
        auto batchRun = run();
        EXPECT_EQ(batchRun->state(), BatchRun::State::Succeeded) << batchRun->failureMessage().toStdString();
        EXPECT_EQ(batchRun->client().form, GetParam() == ClientForm::Complete
                                               ? BatchClient::Form::Complete
                                               : BatchClient::Form::TwoArchives);
        EXPECT_EQ(batchRun->sentCount(), expectedSent);
        BatchRun::Acceptance done = batchRun->accept();
        EXPECT_TRUE(done.error.isEmpty()) << done.error.toStdString();
        EXPECT_TRUE(done.notices.isEmpty()) << done.notices.join('\n').toStdString();
        return done;
    }
    // Counts the register's movements that begin with the given text. The fields are divided by
    // semicolons, so a caller narrows the count by adding fields: kind and animal, or kind,
    // animal, farm and day.
    qsizetype registered(const QString &prefix) const
    {
        const QStringList lines = registerMovements();
        return std::count_if(lines.cbegin(), lines.cend(),
                             [&](const QString &l) { return l.startsWith(prefix); });
    }
};

TEST_P(RegisterAnswers, AnIdenticalRepeatIsStoredOnceWithAHintAndOtherDataIsRefused)
{
    const QString calf = QStringLiteral("276000576609001");
    const GeburtRecord first = birth(calf, kCow, QStringLiteral("01.12.2026"), QStringLiteral("Anna"));
    add(FarmFile::Geburt14, first);
    EXPECT_EQ(sendAndAccept(1).report.accepted,
              QStringList{QStringLiteral("Geburt von DE 05 766 09001 am 01.12.2026")});
    EXPECT_EQ(registered(QStringLiteral("GEBURT;") + calf), 1);

    // The same message again, as after an answer that was lost: the register holds it already.
    add(FarmFile::Geburt14, first);
    const BatchRun::Acceptance repeat = sendAndAccept(1);
    ASSERT_EQ(repeat.report.accepted.size(), 1) << repeat.report.refused.join('\n').toStdString();
    // Only the beginning is compared, up to "(Hinweis: ", because what follows is the register's
    // wording. The hint marks a repeat, but the message still counts as accepted and leaves the
    // open file.
    EXPECT_TRUE(repeat.report.accepted.at(0).startsWith(
        QStringLiteral("Geburt von DE 05 766 09001 am 01.12.2026 (Hinweis: ")))
        << repeat.report.accepted.at(0).toStdString();
    EXPECT_TRUE(repeat.report.refused.isEmpty());
    EXPECT_EQ(registered(QStringLiteral("GEBURT;") + calf), 1) << "stored once";
    EXPECT_TRUE(records<GeburtRecord>(FarmFile::Geburt14).isEmpty());
    // The archive, rebuilt from the register's answer, keeps the hint for the card.
    const QList<GeburtRecord> archive = records<GeburtRecord>(FarmFile::Geburt15);
    const auto it = std::find_if(archive.cbegin(), archive.cend(), [&](const GeburtRecord &r) {
        return r.LOM.contains(QStringLiteral("09001"));
    });
    ASSERT_NE(it, archive.cend());
    EXPECT_TRUE(it->errorText.startsWith(QStringLiteral("Hinweis: "))) << it->errorText.toStdString();

    // The same animal with other data is an error: it stays open, refused, for the user to correct.
    add(FarmFile::Geburt14, birth(calf, kCow, QStringLiteral("02.12.2026"), QStringLiteral("Anna")));
    const BatchRun::Acceptance other = sendAndAccept(1);
    EXPECT_TRUE(other.report.accepted.isEmpty());
    ASSERT_EQ(other.report.refused.size(), 1);
    const QList<GeburtRecord> open = records<GeburtRecord>(FarmFile::Geburt14);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.at(0).status, StatusRejected);
    EXPECT_FALSE(open.at(0).errorText.trimmed().isEmpty());
    EXPECT_EQ(registered(QStringLiteral("GEBURT;") + calf), 1);
}

// The register holds the calf as male; the farmer sends it as female. The register refuses the
// line: the message stays open with the register's text, although the archive holds a birth of the
// same calf and day, and the report says what the register holds.
TEST_P(RegisterAnswers, ARefusedLineStaysOpenWhenTheArchiveHoldsTheKeyWithOtherData)
{
    const QString calf = QStringLiteral("276000576609001");
    GeburtRecord male = birth(calf, kCow, QStringLiteral("01.12.2026"));
    // birth() gives 2, female. With 1 the register first learns of a male calf, which the second
    // message, equal in animal, mother and day, then contradicts.
    male.GESCHL_R = 1;
    add(FarmFile::Geburt14, male);
    ASSERT_EQ(sendAndAccept(1).report.accepted.size(), 1);

    add(FarmFile::Geburt14, birth(calf, kCow, QStringLiteral("01.12.2026")));
    const BatchRun::Acceptance other = sendAndAccept(1);
    EXPECT_TRUE(other.report.accepted.isEmpty()) << other.report.accepted.join('\n').toStdString();
    ASSERT_EQ(other.report.refused.size(), 1);
    EXPECT_TRUE(other.report.refused.at(0).contains(
        QStringLiteral("Das Register führt diese Geburt mit anderen Angaben: Geschlecht männlich")))
        << other.report.refused.at(0).toStdString();
    const QList<GeburtRecord> open = records<GeburtRecord>(FarmFile::Geburt14);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.at(0).status, StatusRejected);
    // The farmer's own entry must stay as it was typed. The register's answer goes into the error
    // text and the report, not into the record's fields.
    EXPECT_EQ(open.at(0).GESCHL_R, 2);
    EXPECT_FALSE(open.at(0).errorText.trimmed().isEmpty());

    // The next run sends nothing and does not take the refused message as registered either.
    const BatchRun::Acceptance again = sendAndAccept(0);
    EXPECT_TRUE(again.report.accepted.isEmpty());
    EXPECT_TRUE(again.report.refused.isEmpty());
    // It waits for its correction, and the report says so with what the register holds.
    ASSERT_EQ(again.report.waiting.size(), 1);
    EXPECT_TRUE(
        again.report.waiting.at(0).startsWith(QStringLiteral("Geburt von DE 05 766 09001 am 01.12.2026 (")))
        << again.report.waiting.at(0).toStdString();
    EXPECT_TRUE(again.report.waiting.at(0).contains(QStringLiteral("Geschlecht männlich")));
    ASSERT_EQ(records<GeburtRecord>(FarmFile::Geburt14).size(), 1);
    EXPECT_EQ(records<GeburtRecord>(FarmFile::Geburt14).at(0).status, StatusRejected);
}

TEST_P(RegisterAnswers, ALineTheRegisterDidNotProcessIsSentAgainByTheNextRun)
{
    // The fault acts once only, so the second send below succeeds without clearing it.
    setFaults("busy-once abgang\n");
    add(FarmFile::Abgang14, movement<AbgangRecord>(kCow, QStringLiteral("12.12.2026")));
    const BatchRun::Acceptance busy = sendAndAccept(1);
    EXPECT_TRUE(busy.report.accepted.isEmpty());
    EXPECT_TRUE(busy.report.refused.isEmpty());
    ASSERT_EQ(busy.report.resend.size(), 1);
    EXPECT_TRUE(busy.report.resend.at(0).startsWith(
        QStringLiteral("Abgang von DE 05 766 00200 am 12.12.2026 (nicht verarbeitet, wird erneut gesendet:")))
        << busy.report.resend.at(0).toStdString();
    QList<AbgangRecord> open = records<AbgangRecord>(FarmFile::Abgang14);
    ASSERT_EQ(open.size(), 1);
    // The message stays pending and not rejected. This status makes the next run pick it up
    // without any action of the user.
    EXPECT_EQ(open.at(0).status, StatusPending);
    // The prefix names the farm and the day as well, so that other movements of the cow in the
    // register are not counted. It goes from 0 after the busy run to 1 after the repeat.
    EXPECT_EQ(registered(QStringLiteral("ABGANG;") + kCow + QStringLiteral(";") + kFarmRegister +
                         QStringLiteral(";12.12.2026")),
              0);

    const BatchRun::Acceptance again = sendAndAccept(1);
    EXPECT_EQ(again.report.accepted, QStringList{QStringLiteral("Abgang von DE 05 766 00200 am 12.12.2026")});
    EXPECT_TRUE(again.report.resend.isEmpty());
    EXPECT_TRUE(records<AbgangRecord>(FarmFile::Abgang14).isEmpty());
    EXPECT_EQ(registered(QStringLiteral("ABGANG;") + kCow + QStringLiteral(";") + kFarmRegister +
                         QStringLiteral(";12.12.2026")),
              1);
}

// The ini the run writes is one today's client takes without a remark.
TEST_P(RegisterAnswers, TheClientTakesTheIniWithoutARemark)
{
    // No message is added, and still the run writes its ini and the client reads it. Remarks in
    // the protocol can therefore only concern the ini or the queries, not a message.
    auto batchRun = run();
    ASSERT_EQ(batchRun->state(), BatchRun::State::Succeeded) << batchRun->failureMessage().toStdString();
    const QString protocol =
        QString::fromLatin1(env.readFile(QStringLiteral("inst/Client/HitBatch/proto.hit")));
    EXPECT_FALSE(protocol.contains(QStringLiteral("unbekannt"), Qt::CaseInsensitive))
        << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("FEHLER"))) << protocol.toStdString();
    batchRun->accept();
}

// Each test of the class runs with both forms of the client. The complete form is called
// "SingleArchive" in the test names.
INSTANTIATE_TEST_SUITE_P(BothForms, RegisterAnswers,
                         ::testing::Values(ExchangeFixture::ClientForm::TwoArchives,
                                           ExchangeFixture::ClientForm::Complete),
                         [](const auto &info) {
                             return info.param == ExchangeFixture::ClientForm::Complete ? "SingleArchive"
                                                                                        : "TwoArchives";
                         });

// ---- the run's own logic, over a fake process ----

class FakeClient : public ExchangeFixture
{
protected:
    FakeProcess process;
    ScriptedDialUpMonitor monitor;
    QString javaHome;

    void SetUp() override
    {
        ExchangeFixture::SetUp();
        javaHome = env.path(QStringLiteral("jre"));
        // The launcher is never run as a client, because the process is a fake; it only has to
        // exist and be executable for launch() to accept the home. It prints no version, which
        // does not stop a launch: only a version known to be too old does.
        env.writeFile(QStringLiteral("jre/bin/java"), "#!/bin/sh\n");
        QFile::setPermissions(javaHome + QStringLiteral("/bin/java"), QFile::ReadOwner | QFile::ExeOwner);
    }
    std::unique_ptr<BatchRun> launched(bool hangUpAfter = true)
    {
        // The process object is shared by all runs of a test and may still be marked as ended by
        // the one before. Without this line the new run would take its client for finished at the
        // first poll.
        process.ended = false;
        auto run = std::make_unique<BatchRun>(state, process, monitor);
        run->setJavaHome(javaHome);
        run->setPollInterval(10);
        run->setHangUpAfter(hangUpAfter);
        run->begin();
        EXPECT_TRUE(run->launch(kPin));
        return run;
    }
    // The client leaves its protocol and ends.
    void finishClient(bool succeeded)
    {
        // The protocol has to be there before the process counts as ended, since the run then
        // reads it and decides. Set-2 is the mark of success: a protocol that stops at Set-1 means
        // a failed transfer.
        writeBatchFile(QStringLiteral("proto.hit"),
                       {QStringLiteral("Anmeldung"), succeeded
                                                         ? QStringLiteral("Bearbeite Set-2 (GEBURT, RS)")
                                                         : QStringLiteral("Bearbeite Set-1 (GEBURT, *)")});
        process.ended = true;
    }
};

TEST(BatchClientArchive, MainClassFromTheManifest)
{
    TestEnv env;
    // A manifest line that begins with a blank continues the one before, without that blank:
    // "de.hit.batch.HitBa" and "tchMain" make "de.hit.batch.HitBatchMain". The archive cut at 40
    // bytes ends within its first entry's name, as a zip entry starts with 30 fixed bytes and this
    // name has 20. Whatever cannot be read gives an empty name.
    struct Case {
        const char *what;
        QByteArray bytes;
        QString mainClass;
    } cases[] = {
        {"stored manifest",
         storedZip("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMain-Class: de.hit.Batch\r\n\r\n"),
         QStringLiteral("de.hit.Batch")},
        {"name continued on the next line",
         storedZip("META-INF/MANIFEST.MF",
                   "Manifest-Version: 1.0\nMain-Class: de.hit.batch.HitBa\n tchMain\n"),
         QStringLiteral("de.hit.batch.HitBatchMain")},
        {"no main class", storedZip("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"), QString()},
        {"no manifest", storedZip("a/B.class", "Main-Class: x.Y\n"), QString()},
        {"cut off", storedZip("META-INF/MANIFEST.MF", "Main-Class: x.Y\n").left(40), QString()},
        {"no archive at all", "jar", QString()},
    };
    for (const Case &c : cases) {
        const QString path = env.writeFile(QStringLiteral("client.jar"), c.bytes);
        EXPECT_EQ(jarMainClass(path), c.mainClass) << c.what;
    }
#ifdef HITBATCH_COMPLETE_JAR
    // The substitute's archive, built by the Java tools (its manifest compressed).
    EXPECT_EQ(jarMainClass(QStringLiteral(HITBATCH_COMPLETE_JAR)), QStringLiteral("HitBatch.HitBatchMain"));
#endif
}

TEST(JavaVersion, FeatureReleaseOfTheVersionText)
{
    // Old version texts start with "1." and carry the release in second place, so "1.8.0_402"
    // gives 8. Newer ones carry it first: "17.0.9" gives 17, and "9-ea" gives 9, as reading stops
    // at the first other character. A text without a number gives 0.
    const struct {
        const char *text;
        int feature;
    } cases[] = {{"1.3.1_20", 3}, {"1.7.0_80", 7}, {"1.8.0_402", 8}, {"9-ea", 9},
                 {"17.0.9", 17},  {"21", 21},      {"", 0},          {"unbekannt", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(platform::javaFeatureVersion(QString::fromLatin1(c.text)), c.feature) << c.text;
}

TEST_F(FakeClient, TheClientFormDecidesTheCommandLine)
{
    const QString app1 = app(QStringLiteral("Client/hitbatch-complete.jar"));
    const QString inBatch = batch(QStringLiteral("hitbatch-complete.jar"));
    const QString upros = app(QStringLiteral("Client/HitUpros/HitUpros.jar"));
    const QString twoBatch = batch(QStringLiteral("HitBatch.jar"));
    const QString bc176 = batch(QStringLiteral("bcprov-jdk18on-176.jar"));
    const QString bc177 = batch(QStringLiteral("bcprov-jdk18on-177.jar"));
    const QByteArray manifest =
        storedZip("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\nMain-Class: HitBatch.HitBatchMain\n");
    const QString ini = QStringLiteral("HitBatch.ini");
    // With a provider beside the archive, -jar will not do, because Java then ignores any other
    // class path. So -cp is used and the main class, read from the manifest, is named. If the
    // manifest cannot be read, there is no name to give and -jar is used after all.
    struct Case {
        const char *what;
        QMap<QString, QByteArray> files; // besides the stand-in in Client/
        QStringList arguments;
    } cases[] = {
        {"the single archive in Client", {}, {QStringLiteral("-jar"), app1, ini}},
        {"the batch folder's archive first", {{inBatch, manifest}}, {QStringLiteral("-jar"), inBatch, ini}},
        {"Bouncy Castle beside it: the main class on a class path with the newest provider",
         {{inBatch, manifest}, {bc176, "bc"}, {bc177, "bc"}},
         {QStringLiteral("-cp"), bc177 + QLatin1Char(':') + inBatch, QStringLiteral("HitBatch.HitBatchMain"),
          ini}},
        {"a provider but an archive whose manifest cannot be read",
         {{inBatch, "jar"}, {bc176, "bc"}},
         {QStringLiteral("-jar"), inBatch, ini}},
    };
    for (const Case &c : cases) {
        // The files of the case before are removed first. An archive or provider left over would
        // change which form the run picks.
        for (const QString &path : {inBatch, bc176, bc177})
            QFile::remove(path);
        for (auto it = c.files.cbegin(); it != c.files.cend(); ++it) {
            QFile file(it.key());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
        // A new fake forgets the program and the arguments recorded for the last case, so the
        // checks below can only see this launch.
        process = FakeProcess();
        auto run = launched();
        EXPECT_EQ(process.program, javaHome + QStringLiteral("/bin/java")) << c.what;
        EXPECT_EQ(process.arguments, c.arguments) << c.what;
        EXPECT_EQ(run->client().form, BatchClient::Form::Complete) << c.what;
        run->cancel();
    }
    for (const QString &path : {inBatch, bc176, bc177})
        QFile::remove(path);

    // The older form only when the installation holds nothing else.
    QFile::remove(app1);
    env.writeFile(QStringLiteral("inst/Client/HitUpros/HitUpros.jar"), "jar");
    env.writeFile(QStringLiteral("inst/Client/HitBatch/HitBatch.jar"), "jar");
    process = FakeProcess();
    auto run = launched();
    // Both archives here contain just the text "jar", so the main class cannot come from a
    // manifest; for this form the run names it itself. The colon is the separator of class paths
    // on Unix.
    EXPECT_EQ(process.arguments,
              QStringList({QStringLiteral("-classpath"), upros + QLatin1Char(':') + twoBatch,
                           QStringLiteral("HitBatch.HitBatchMain"), ini}));
    EXPECT_EQ(process.workingDirectory, batch());
    // The PIN goes to the client as one line on its standard input and ends with a line break. It
    // is not among the arguments compared above.
    EXPECT_EQ(process.input, kPin.toLatin1() + "\n");
    EXPECT_TRUE(run->client().description().contains(QStringLiteral("HitUpros.jar und HitBatch.jar")));
    run->cancel();

    // The client and the runtime are both found, and only the start itself fails. The run is built
    // by hand because launched() expects its launch to succeed.
    process.startSucceeds = false;
    BatchRun failing(state, process, monitor);
    failing.setJavaHome(javaHome);
    failing.begin();
    EXPECT_FALSE(failing.launch(kPin));
    EXPECT_EQ(failing.state(), BatchRun::State::Failed);
    EXPECT_EQ(failing.failureMessage(), QStringLiteral("Der Batch-Client konnte nicht gestartet werden."));
}

// Nothing is written when the client or a runtime that can run it is missing: no lock, no ini, no
// input files, no pending note.
TEST_F(FakeClient, WithoutAClientOrWithAnOldJavaNothingIsWritten)
{
    add(FarmFile::Zugang14, movement<ZugangRecord>(kDutch, QStringLiteral("01.12.2026")));
    // Taken once, with an open message waiting that a launch would otherwise convert. After every
    // case the whole installation has to match it again.
    const auto before = treeOf(app());
    // A real launcher prints its version on standard error, hence the ">&2". The Java 6 launcher
    // prints nothing, so its version can only come from the release file. The messages are
    // beginnings only: after "in " the folder follows.
    struct Case {
        const char *what;
        const char *javaScript; // what "java -version" prints; empty: no launcher at all
        const char *release;    // the home's release file, when there is one
        bool removeClient;
        QString message;
    } cases[] = {
        {"no client", "#!/bin/sh\n", nullptr, true,
         QStringLiteral("Der Batch-Client des Registers wurde nicht gefunden.")},
        {"Java 7 by its launcher", "#!/bin/sh\necho 'java version \"1.7.0_80\"' >&2\n", nullptr, false,
         QStringLiteral("Die Java-Laufzeitumgebung ist zu alt: gefunden wurde Java 1.7.0_80 in ")},
        {"Java 6 by its release file", "#!/bin/sh\n", "JAVA_VERSION=\"1.6.0_45\"\n", false,
         QStringLiteral("Die Java-Laufzeitumgebung ist zu alt: gefunden wurde Java 1.6.0_45 in ")},
        {"no launcher", nullptr, nullptr, false,
         QStringLiteral("Die Java Laufzeit-Komponente konnte nicht gefunden werden.")},
    };
    for (const Case &c : cases) {
        // Each case gets a home of its own, for example "java-Java-7-by-its-launcher", so no
        // launcher or release file carries over. The homes lie beside the installation, and making
        // them does not change the compared tree.
        const QString relative = QStringLiteral("java-") + QString::fromLatin1(c.what).replace(' ', '-');
        const QString home = env.path(relative);
        QDir().mkpath(home);
        if (c.javaScript) {
            env.writeFile(relative + QStringLiteral("/bin/java"), c.javaScript);
            QFile::setPermissions(home + QStringLiteral("/bin/java"), QFile::ReadOwner | QFile::ExeOwner);
        }
        if (c.release)
            env.writeFile(relative + QStringLiteral("/release"), c.release);
        const QString standIn = app(QStringLiteral("Client/hitbatch-complete.jar"));
        if (c.removeClient)
            QFile::rename(standIn, standIn + QStringLiteral(".weg"));
        process = FakeProcess();
        BatchRun run(state, process, monitor);
        run.setJavaHome(home);
        run.begin();
        EXPECT_FALSE(run.launch(kPin)) << c.what;
        EXPECT_EQ(run.state(), BatchRun::State::Failed) << c.what;
        EXPECT_TRUE(run.failureMessage().startsWith(c.message))
            << c.what << run.failureMessage().toStdString();
        // No program recorded means that launch() gave up before it started anything.
        EXPECT_TRUE(process.program.isEmpty()) << c.what;
        // The archive has to get its name back before the trees are compared, otherwise the test's
        // own renaming would show up as a difference.
        if (c.removeClient)
            QFile::rename(standIn + QStringLiteral(".weg"), standIn);
        EXPECT_EQ(treeOf(app()), before) << c.what;
    }
    EXPECT_TRUE(QDir(batch()).entryList(QDir::Files).isEmpty());
}

TEST_F(FakeClient, OwnDialUpConnectionIsHungUpAtTheEnd)
{
    // Only a connection that came up during the run is hung up, and only if the user wants it. In
    // the third case it was there before the run, so it belongs to somebody else and stays,
    // whatever the setting says.
    struct Case {
        bool before;      // the connection was up before the run
        bool hangUpAfter; // "Verbindung beim Beenden trennen"
        bool expectHangUp;
    } cases[] = {{false, true, true}, {false, false, false}, {true, true, false}};
    for (const Case &c : cases) {
        monitor = ScriptedDialUpMonitor();
        // The connection is set before launched(), so that the run finds it when it starts. In the
        // other cases it appears only after the launch, as if dialled for this transfer.
        if (c.before)
            monitor.connections = {ScriptedDialUpMonitor::connected(7, QStringLiteral("T-Online"))};
        auto run = launched(c.hangUpAfter);
        monitor.connections = {ScriptedDialUpMonitor::connected(7, QStringLiteral("T-Online"))};
        // The protocol of the round before is removed, so that the run judges only what this
        // round's client writes.
        QFile::remove(batch(QStringLiteral("proto.hit")));
        // The client ends after 50 while the run polls every 10, so the connection is seen several
        // times before the end.
        QTimer::singleShot(50, [this] { finishClient(true); });
        ASSERT_TRUE(waitForEnd(*run, 5000));
        EXPECT_EQ(run->state(), BatchRun::State::Succeeded);
        EXPECT_TRUE(run->connectionSeen());
        EXPECT_EQ(monitor.hungUp, c.expectHangUp ? QList<quintptr>{7} : QList<quintptr>{})
            << c.before << c.hangUpAfter;
    }
}

TEST_F(FakeClient, LostConnectionAndFailedTransfer)
{
    auto lost = launched();
    // The connection appears after the launch and goes after 60. The run must have seen it once
    // before its absence can count as a loss; it then stops the client itself, which the single
    // kill shows.
    monitor.connections = {ScriptedDialUpMonitor::connected(3, QStringLiteral("ISP"))};
    QTimer::singleShot(60, [this] { monitor.connections.clear(); });
    ASSERT_TRUE(waitForEnd(*lost, 5000));
    EXPECT_EQ(lost->failureMessage(), QStringLiteral("Verbindung wurde vorzeitig unterbrochen !"));
    EXPECT_EQ(process.kills, 1);

    auto failed = launched();
    // Here the connection is still up when the client ends without the mark of success. That is
    // why there is a message, unlike a failure without any connection, where it stays empty.
    monitor.connections = {ScriptedDialUpMonitor::connected(3, QStringLiteral("ISP"))};
    QTimer::singleShot(60, [this] { finishClient(false); });
    ASSERT_TRUE(waitForEnd(*failed, 5000));
    EXPECT_EQ(failed->failureMessage(), QStringLiteral("Bei der Datenübertragung sind Fehler aufgetreten !"));
}

// The run ends when the client ends, not when its protocol can be read: the register's client writes
// it as it goes. While the client runs its protocol's last line is the status; once it has ended, the
// protocol read whole decides.
TEST_F(FakeClient, TheRunEndsWhenTheClientEnds)
{
    const QString set1 = QStringLiteral("10:00:01 Bearbeite Set-1 (GEBURT, *)");
    const QString set2 = QStringLiteral("10:00:02 Bearbeite Set-2 (GEBURT, RS)");
    // Success depends on Set-2 in the protocol and not on the exit code. The exit code appears
    // only in the message for a client that wrote no protocol at all, where nothing else can be
    // told.
    struct Case {
        const char *what;
        QStringList protocol; // as the client writes it, line by line; empty: it writes none
        int exitCode;
        BatchRun::State state;
        QString message;
    } cases[] = {
        {"the success mark",
         {QStringLiteral("10:00:00 Anmeldung erfolgreich"), set1, set2,
          QStringLiteral("10:00:03 Ende der Verarbeitung")},
         0,
         BatchRun::State::Succeeded,
         {}},
        {"no success mark: no connection, the help answers",
         {QStringLiteral("10:00:00 Verbindung zum Register"), set1},
         1,
         BatchRun::State::Failed,
         {}},
        {"no protocol",
         {},
         3,
         BatchRun::State::Failed,
         QStringLiteral(
             "Der Batch-Client hat sich beendet, ohne ein Protokoll zu schreiben (Exit-Status 3).")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(batch(QStringLiteral("proto.hit")));
        process = FakeProcess();
        auto run = launched();
        // Connected after the launch, so the list does not hold the run's own preparing steps and
        // can be compared directly with the protocol.
        QStringList shown;
        QObject::connect(run.get(), &BatchRun::statusChanged, [&shown](const QString &s) { shown << s; });
        QStringList written;
        for (const QString &line : c.protocol) {
            written << line;
            writeBatchFile(QStringLiteral("proto.hit"), written);
            // tick() is called by hand and no event loop runs in between, so each line is followed
            // by exactly one poll and the result does not depend on timing.
            run->tick();
            EXPECT_EQ(run->state(), BatchRun::State::Running) << "a readable protocol does not end the run";
            EXPECT_EQ(shown.value(shown.size() - 1), line) << "the protocol's last line is the status";
        }
        // One more poll with an unchanged protocol: the last line must not be reported a second
        // time.
        run->tick();
        EXPECT_EQ(shown, c.protocol) << "each line once";
        // The exit code is set before the process counts as ended, because the next tick() reads
        // both.
        process.exitCode = c.exitCode;
        process.ended = true;
        run->tick();
        EXPECT_EQ(run->state(), c.state);
        EXPECT_EQ(run->failureMessage(), c.message);
        // value() gives an empty text for an index outside the list. Without a protocol nothing
        // was shown, the index is -1, and the check stands for "no status at all", not even the
        // one for the end of the transfer.
        EXPECT_EQ(shown.value(shown.size() - 1),
                  c.protocol.isEmpty() ? QString() : QStringLiteral("Übertragung beendet"));
    }
}

// A client whose program died without ending it is found by its note in the batch folder and ended
// before the next run takes over or clears any answer. A note whose process has gone, or whose id a
// later process has got, ends nothing.
TEST_F(FakeClient, AClientLeftRunningByAnEarlierProgramIsEndedFirst)
{
    // A real process stands in for the client left behind, since finding and ending it works on
    // the system's processes and not on the fake.
    QProcess leftover;
    leftover.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    ASSERT_TRUE(leftover.waitForStarted(5000));
    const QString marker = batch(QString::fromLatin1(clientMarkerName));
    // A note holds the process id and a second number that tells two processes with the same id
    // apart. The second case names this test program itself: a run that went by the id alone would
    // end it. The case that does end the leftover comes last, because the others need it running.
    struct Case {
        const char *what;
        QByteArray note; // empty: the note of the leftover client
        bool ends;
    } cases[] = {
        {"its process has gone", "2147483000 123456\n", false},
        {"another process has its id by now", QByteArray::number(QCoreApplication::applicationPid()) + " 1\n",
         false},
        {"it still runs", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.note.isEmpty())
            noteRunningClient(batch(), leftover.processId());
        else
            writeBatchFile(QString::fromLatin1(clientMarkerName), {QString::fromLatin1(c.note.trimmed())});
        QStringList shown;
        process = FakeProcess();
        // Not made by launched(), because the notice is sent during begin() or launch(), and the
        // list has to be connected before that.
        auto run = std::make_unique<BatchRun>(state, process, monitor);
        QObject::connect(run.get(), &BatchRun::statusChanged, [&shown](const QString &s) { shown << s; });
        run->setJavaHome(javaHome);
        run->begin();
        ASSERT_TRUE(run->launch(kPin)) << run->failureMessage().toStdString();
        // The old note is gone in every case, whether or not it led to a process that was ended.
        EXPECT_FALSE(QFile::exists(marker));
        if (c.ends) {
            // The text has to be built before waitForFinished(): once QProcess knows that its
            // process has ended, processId() returns 0.
            const QString notice =
                QStringLiteral("Der Batch-Client einer früheren Sendung lief noch (Prozess %1); "
                               "er wurde beendet, bevor diese Sendung begann.")
                    .arg(leftover.processId());
            EXPECT_EQ(run->earlierClientEnded(), notice);
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown.first(), notice) << "before the run writes anything";
            EXPECT_TRUE(leftover.waitForFinished(1000));
        } else {
            EXPECT_TRUE(run->earlierClientEnded().isEmpty());
            EXPECT_EQ(leftover.state(), QProcess::Running);
        }
        run->cancel();
    }
}

TEST_F(FakeClient, PinComesFromTheFarmOrTheTestSetting)
{
    BatchRun run(state, process, monitor);
    EXPECT_EQ(run.knownPin(), std::optional<QString>(kPin));
    QList<BetriebRecord> farms = RecordFile<BetriebRecord>(state.farmListPath()).readAll();
    // Blanks in the stored PIN do not count: " 1 2 3 4 5 6 " gives "123456". The same run object
    // sees the change, so the farm list is read at each call and not kept.
    farms[0].storedPin = scrambleAdd(" 1 2 3 4 5 6 ", platform::pinKey());
    RecordFile<BetriebRecord>(state.farmListPath()).rebuild(farms);
    EXPECT_EQ(run.knownPin(), std::optional<QString>(QStringLiteral("123456")));
    farms[0].storedPin.clear();
    // The legacy PIN is asked only after the stored one is empty. It needs its six characters:
    // "65432" gives no PIN at all, so the user has to be asked, and "654321" is taken.
    farms[0].legacyPin = scrambleAdd("65432", platform::pinKey());
    RecordFile<BetriebRecord>(state.farmListPath()).rebuild(farms);
    EXPECT_EQ(run.knownPin(), std::nullopt) << "a legacy PIN of five characters is none";
    farms[0].legacyPin = scrambleAdd("654321", platform::pinKey());
    RecordFile<BetriebRecord>(state.farmListPath()).rebuild(farms);
    EXPECT_EQ(run.knownPin(), std::optional<QString>(QStringLiteral("654321")));

    // The register's test farm 060000000001 logs in with 900001; an installation may name another.
    state.testMode = true;
    BatchRun testRun(state, process, monitor);
    EXPECT_EQ(testRun.knownPin(), std::optional<QString>(QStringLiteral("900001")));
    // A value of the installation goes before the built-in 900001. testRun already exists at this
    // point, so the value is looked up when knownPin() is called.
    platform::writeInstallationValue(QStringLiteral("TestPin"), QStringLiteral("777888"));
    EXPECT_EQ(testRun.knownPin(), std::optional<QString>(QStringLiteral("777888")));
}
