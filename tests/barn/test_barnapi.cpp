#include "barn/barnserver.h"
#include "barn/bodyreader.h"
#include "common/clock.h"
#include "common/durable.h"
#include "eartag/lomcoder.h"
#include "farmtest.h"
#include "lockholder.h"
#include "messagerecords.h"
#include "store/farmcommit.h"
#include "store/messagekind.h"
#include "store/movementrecords.h"
#include "store/writerlock.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace bovalo::test
{
namespace
{

// A clock whose moment the test moves: the pairing code's ten minutes pass in an instant.
class MovableClock : public Clock
{
public:
    explicit MovableClock(QDateTime now) : m_now(std::move(now)) {}
    QDate today() const override { return m_now.date(); }
    QDateTime now() const override { return m_now; }
    void pass(int seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};

// The nth valid German ear tag of a run of numbers (a number's last digit is its check digit).
QString validCalf(int n)
{
    for (int number = 56000, found = 0;; ++number) {
        const QString text = QStringLiteral("DE 01 234 %1").arg(number);
        if (lomcheck(text).isEmpty() && ++found == n)
            return lomnumeric(text, "DE", false);
    }
}

struct Answer {
    int status = 0; // 0: no answer (the connection was closed)
    QJsonObject json;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QHash<QByteArray, QByteArray> headers;
};

// The server of an installation with one farm (folder 1) on 127.0.0.1 at a free port; today is
// 15.12.2026, 10:00.
class BarnApi : public FarmTest
{
protected:
    BarnApi()
    {
        auto clock = std::make_unique<MovableClock>(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        m_clock = clock.get();
        Clock::install(std::move(clock));
        state.appFolder = env.path();
        state.batchDir = env.path("CLIENT/HITBATCH");
        state.farmNumber = QStringLiteral("01 234 567 8901");
        state.folderId = 1;
        state.nameMode = 1;
        state.breeds = QStringList(99, QString());
        state.breeds[0] = QStringLiteral("Holstein-Schwarzbunt");
        state.breeds[5] = QStringLiteral("Fleckvieh");
        state.openFarmFiles();
        server = std::make_unique<barn::Server>(state);
        QString error;
        port = server->start(QHostAddress::LocalHost, 0, error);
        EXPECT_NE(port, 0) << error.toStdString();
    }
    ~BarnApi() override { faults::reset(); }

    Answer call(const QByteArray &method, const QString &path, const QByteArray &body = {},
                const QString &token = {})
    {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        loop.exec();
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.error = reply->error();
        answer.body = reply->readAll();
        answer.json = QJsonDocument::fromJson(answer.body).object();
        for (const auto &[name, value] : reply->rawHeaderPairs())
            answer.headers.insert(name.toLower(), value);
        reply->deleteLater();
        return answer;
    }
    Answer post(const QString &path, const QJsonObject &body, const QString &token = {})
    {
        return call("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
    }

    QString paired()
    {
        const Answer answer =
            post("/api/koppeln", {{"code", server->pairing().newCode()}, {"geraet", "Stall"}});
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return answer.json.value("token").toString();
    }

    static QJsonObject birth(const QString &id, const QString &calf = calfA, const QString &mother = cowM)
    {
        return {{"id", id},         {"art", "geburt"},       {"ohrmarke", lomdisplay(calf, "DE", true)},
                {"mutter", mother}, {"datum", "2026-12-14"}, {"rasse", "Fleckvieh"},
                {"geschlecht", 1},  {"verlauf", 3},          {"verbleib", 1},
                {"name", "Berta"}};
    }

    QList<GeburtRecord> births() const { return stored<GeburtRecord>(FarmFile::Geburt14); }

    std::unique_ptr<barn::Server> server;
    quint16 port = 0;
    MovableClock *m_clock = nullptr;

private:
    QNetworkAccessManager m_network;
};

TEST_F(BarnApi, ACodeIsTradedOnceForATokenOfWhichOnlyTheHashIsKept)
{
    const QString code = server->pairing().newCode();
    EXPECT_EQ(code.size(), 6);
    const Answer first = post("/api/koppeln", {{"code", code}, {"geraet", "Stall\tHandy"}});
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const QString token = first.json.value("token").toString();
    EXPECT_GE(token.size(), 40);

    const Answer again = post("/api/koppeln", {{"code", code}, {"geraet", "Zweites"}});
    EXPECT_EQ(again.status, 403);
    EXPECT_EQ(again.json.value("fehler").toString(), "Der Code ist ungültig oder abgelaufen.");
    EXPECT_FALSE(again.json.contains("token"));

    EXPECT_EQ(call("GET", "/api/arten", {}, token).status, 200);
    const QList<barn::PairedDevice> devices = barn::pairedDevices(state.appFolder);
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].name, "StallHandy");
    EXPECT_EQ(devices[0].tokenHash, barn::tokenHash(token));
    EXPECT_FALSE(env.readFile("DATEN/HANDYS.DAT").contains(token.toLatin1()));
    struct stat info {
    };
    ASSERT_EQ(::stat(QFile::encodeName(barn::devicesPath(state.appFolder)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(BarnApi, ACodeExpiresAfterTenMinutes)
{
    const QString code = server->pairing().newCode();
    m_clock->pass(10 * 60);
    const Answer late = post("/api/koppeln", {{"code", code}, {"geraet", "Stall"}});
    EXPECT_EQ(late.status, 403);
    EXPECT_TRUE(barn::pairedDevices(state.appFolder).isEmpty());

    const QString fresh = server->pairing().newCode();
    m_clock->pass(10 * 60 - 1);
    EXPECT_EQ(post("/api/koppeln", {{"code", fresh}, {"geraet", "Stall"}}).status, 200);
}

TEST_F(BarnApi, PairingAttemptsAreLimitedToAFewAMinute)
{
    const QString code = server->pairing().newCode();
    const QString wrong = code == "000000" ? "111111" : "000000";
    for (int i = 0; i < barn::attemptsPerMinute; ++i)
        EXPECT_EQ(post("/api/koppeln", {{"code", wrong}}).status, 403);
    const Answer refused = post("/api/koppeln", {{"code", code}});
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.json.value("fehler").toString(), "Zu viele Versuche. Bitte warten Sie eine Minute.");
    m_clock->pass(60);
    EXPECT_EQ(post("/api/koppeln", {{"code", code}}).status, 200);
}

// Without a paired device's token nothing but the page and the pairing answers, and nothing is
// written.
TEST_F(BarnApi, EveryCallButThePageAndThePairingNeedsAValidToken)
{
    const QString token = paired();
    const QString revoked = paired();
    ASSERT_TRUE(barn::revokeDevice(state.appFolder, barn::tokenHash(revoked)));
    put(FarmFile::Bestand14, QList<BestandRecord>{animal(cowM, "01.01.2020")});

    const struct {
        QByteArray method;
        QString path;
    } calls[] = {{"GET", "/api/kuehe"},
                 {"GET", "/api/arten"},
                 {"GET", "/api/ohrmarke?nummer=DE0123456789"},
                 {"POST", "/api/meldung"},
                 {"GET", "/api/unbekannt"}};
    const QByteArray entry = QJsonDocument(birth("abcdefgh01")).toJson();
    for (const auto &c : calls) {
        for (const QString &credential : {QString(), revoked, QString("x").repeated(43), token + "x"}) {
            SCOPED_TRACE((c.path + " " + credential.left(5)).toStdString());
            const Answer answer =
                call(c.method, c.path, c.method == "POST" ? entry : QByteArray(), credential);
            EXPECT_EQ(answer.status, 401);
            EXPECT_EQ(answer.json.keys(), QStringList{"fehler"});
            EXPECT_FALSE(answer.body.contains("276"));
        }
    }
    EXPECT_TRUE(births().isEmpty());
    EXPECT_EQ(call("GET", "/api/unbekannt", {}, token).status, 404);
    EXPECT_EQ(call("GET", "/api/kuehe", {}, token).status, 200);
}

TEST_F(BarnApi, ThePageCarriesAStrictContentSecurityPolicy)
{
    for (const char *path : {"/", "/barn.js", "/barn.css"}) {
        SCOPED_TRACE(path);
        const Answer page = call("GET", path);
        EXPECT_EQ(page.status, 200);
        EXPECT_FALSE(page.body.isEmpty());
        EXPECT_TRUE(page.header("Content-Security-Policy").startsWith("default-src 'self'"));
        EXPECT_EQ(page.header("X-Content-Type-Options"), "nosniff");
    }
    const Answer page = call("GET", "/");
    EXPECT_TRUE(page.header("Content-Type").startsWith("text/html"));
    // Nothing inline that the policy would have to allow.
    EXPECT_FALSE(page.body.contains("<script>"));
    EXPECT_FALSE(page.body.contains("style="));
    EXPECT_FALSE(page.body.contains("onclick"));
    EXPECT_EQ(call("GET", "/../DATEN/HANDYS.DAT").status, 404);
    EXPECT_EQ(call("GET", "/DATEN/1/GEBURT14.DAT").status, 404);
}

TEST_F(BarnApi, TheFemalesAreThoseOfTheStockThatAreStillThere)
{
    const QString token = paired();
    put(FarmFile::Bestand14,
        QList<BestandRecord>{animal(cowM, "01.01.2020"), animal(cowN, "01.01.2019", 2, "01.06.2026"),
                             animal(bullX, "01.01.2021", 1)});
    const Answer answer = call("GET", "/api/kuehe", {}, token);
    ASSERT_EQ(answer.status, 200);
    const QJsonArray cows = answer.json.value("kuehe").toArray();
    ASSERT_EQ(cows.size(), 1);
    EXPECT_EQ(cows[0].toObject().value("nummer").toString(), cowM);
    EXPECT_EQ(cows[0].toObject().value("anzeige").toString(), "DE 08 000 00001");
}

TEST_F(BarnApi, TheKindsNameTheCodedValuesAndThisFarmsBreeds)
{
    const Answer answer = call("GET", "/api/arten", {}, paired());
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json.value("rassen").toArray(), (QJsonArray{"Holstein-Schwarzbunt", "Fleckvieh"}));
    EXPECT_EQ(answer.json.value("geschlecht").toArray(), (QJsonArray{"männlich", "weiblich"}));
    EXPECT_EQ(answer.json.value("verbleib").toArray().size(), 10);
    EXPECT_EQ(answer.json.value("todesart").toArray().at(2).toString(), "Hausschlachtung");
    EXPECT_EQ(answer.json.value("arten").toArray().size(), 4);
    EXPECT_FALSE(answer.body.contains("PIN"));
}

// A slaughterhouse records no births: the page does not offer them, and one sent anyway is refused
// with the window's words.
TEST_F(BarnApi, ASlaughterhouseIsOfferedNoBirths)
{
    state.farmKind = 2;
    server = std::make_unique<barn::Server>(state);
    QString error;
    port = server->start(QHostAddress::LocalHost, 0, error);
    ASSERT_NE(port, 0) << error.toStdString();
    const QString token = paired();
    const QJsonArray kinds = call("GET", "/api/arten", {}, token).json.value("arten").toArray();
    ASSERT_EQ(kinds.size(), 4);
    for (const QJsonValue &kind : kinds)
        EXPECT_EQ(kind.toObject().value("erlaubt").toBool(),
                  kind.toObject().value("art").toString() != "geburt");
    const Answer refused = post("/api/meldung", birth("slaughter1"), token);
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(refused.json.value("fehler").toString(), newMessageRefusal(MessageKind::Birth, 2));
    EXPECT_TRUE(births().isEmpty());
}

TEST_F(BarnApi, AnEarTagIsCheckedByTheCoderOfTheDialogs)
{
    const QString token = paired();
    for (const QString &text :
         {QString("DE 01 234 56789"), QString("DE 01 234 56788"), QString("XY"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        const Answer answer = call(
            "GET", "/api/ohrmarke?nummer=" + QString::fromLatin1(QUrl::toPercentEncoding(text)), {}, token);
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(answer.json.value("gueltig").toBool(), lomcheck(text).isEmpty());
        EXPECT_EQ(answer.json.value("fehler").toString(), lomcheck(text));
        EXPECT_EQ(answer.json.value("anzeige").toString(),
                  lomcheck(text).isEmpty() ? lomdisplay(text, "DE", true) : QString());
    }
}

// The dialog's own checks decide, in its words; an error cannot be overridden.
TEST_F(BarnApi, AnEntryWithAnErrorIsRefusedInTheDialogsWords)
{
    const QString token = paired();
    const QString wrong = QStringLiteral("DE 99 234 56789"); // no German state 99
    ASSERT_FALSE(lomcheck(wrong).isEmpty());
    QJsonObject wrongTag = birth("errorcase01");
    wrongTag["ohrmarke"] = wrong;
    QJsonObject noSex = birth("errorcase02");
    noSex.remove("geschlecht");
    QJsonObject noBreed = birth("errorcase03");
    noBreed["rasse"] = "Gibt es nicht";
    const struct {
        QJsonObject entry;
        QString error;
    } cases[] = {
        {wrongTag, lomcheck(wrong)},
        {noSex, "Es wurde kein Geschlecht gewählt"},
        {noBreed, "Es wurde keine Rasse gewählt"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        for (const QJsonArray &ignored : {QJsonArray{}, QJsonArray{c.error}}) {
            c.entry["trotzdem"] = ignored;
            const Answer answer = post("/api/meldung", c.entry, token);
            EXPECT_EQ(answer.status, 422);
            EXPECT_EQ(answer.json.value("fehler").toString(), c.error);
        }
    }
    EXPECT_TRUE(births().isEmpty());
    EXPECT_FALSE(QFile::exists(barn::storedIdsPath(state.files)));
}

TEST_F(BarnApi, AWarningIsStoredWhenSentAgainWithTrotzdem)
{
    const QString token = paired();
    put(FarmFile::Bestand14, QList<BestandRecord>{animal(cowN, "01.01.2019")});
    QJsonObject entry = birth("warncase01");
    const Answer warned = post("/api/meldung", entry, token);
    EXPECT_EQ(warned.status, 409);
    EXPECT_EQ(warned.json.value("warnung").toString(), "Diese Ohrmarke ist nicht im Tierbestand vorhanden !");
    EXPECT_TRUE(births().isEmpty());

    entry["trotzdem"] = QJsonArray{"Diese Ohrmarke ist nicht im Tierbestand vorhanden !"};
    const Answer stored = post("/api/meldung", entry, token);
    EXPECT_EQ(stored.status, 201) << stored.body.toStdString();
    const QList<GeburtRecord> records = births();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].status, 0);
    EXPECT_EQ(records[0].LOM, calfA);
    EXPECT_EQ(records[0].LOM_MUT, cowM);
    EXPECT_EQ(records[0].GEB_DATR, "14.12.2026");
    EXPECT_EQ(records[0].MELD_DAT, "15.12.2026");
    EXPECT_EQ(records[0].RASSE, "06");
    EXPECT_EQ(records[0].GESCHL_R, 2);
    EXPECT_EQ(records[0].GEB_VERL, 3);
    EXPECT_EQ(records[0].VERBLEIB, 1);
    EXPECT_EQ(records[0].TIERNAME, "Berta");
}

// As the dialog asks each question on its own, each warning is ignored only when the user saw and
// accepted it: accepting the first brings the next.
TEST_F(BarnApi, EachWarningIsIgnoredOnlyWhenAcceptedByItsText)
{
    const QString token = paired();
    put(FarmFile::Bestand14, QList<BestandRecord>{animal(cowN, "01.01.2019")});
    QJsonObject entry = birth("twowarns01");
    entry["datum"] = "2026-12-20"; // later than tomorrow
    const QString future = "Datum liegt in der Zukunft";
    const QString notInStock = "Diese Ohrmarke ist nicht im Tierbestand vorhanden !";
    const struct {
        QJsonArray ignored;
        int status;
        QString warning;
    } steps[] = {
        {{}, 409, future},           {{"Irgendein anderer Text"}, 409, future}, {{future}, 409, notInStock},
        {{notInStock}, 409, future}, {{future, notInStock}, 201, {}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(QJsonDocument(step.ignored).toJson().toStdString());
        entry["trotzdem"] = step.ignored;
        const Answer answer = post("/api/meldung", entry, token);
        EXPECT_EQ(answer.status, step.status);
        EXPECT_EQ(answer.json.value("warnung").toString(), step.warning);
    }
    EXPECT_EQ(births().size(), 1);
}

TEST_F(BarnApi, TheSameIdSentTwiceIsStoredOnce)
{
    const QString token = paired();
    EXPECT_EQ(post("/api/meldung", birth("samecase01"), token).status, 201);
    for (const QJsonArray &ignored : {QJsonArray{}, QJsonArray{"Datum liegt in der Zukunft"}}) {
        QJsonObject again = birth("samecase01");
        again["trotzdem"] = ignored;
        const Answer answer = post("/api/meldung", again, token);
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(answer.json.value("bereits").toBool());
        EXPECT_EQ(answer.json.value("text").toString(), "Diese Meldung ist bereits gespeichert.");
    }
    EXPECT_EQ(births().size(), 1);
    // Another entry of the same calf is the dialog's question, not a resend.
    const Answer twin = post("/api/meldung", birth("samecase02"), token);
    EXPECT_EQ(twin.status, 409);
    EXPECT_EQ(twin.json.value("warnung").toString(),
              "Für diese Ohrmarke liegt bereits eine Geburtsmeldung vor !");
    EXPECT_EQ(births().size(), 1);
}

TEST_F(BarnApi, AWriteRefusedUnderAHeldLockIsStoredOnTheRetry)
{
    const QString token = paired();
    {
        LockHolder holder(state.appFolder);
        ASSERT_TRUE(holder.held());
        const Answer refused = post("/api/meldung", birth("lockcase01"), token);
        EXPECT_EQ(refused.status, 503);
        EXPECT_TRUE(refused.json.value("fehler").toString().startsWith(otherWriterPrefix))
            << refused.body.toStdString();
        EXPECT_TRUE(births().isEmpty());
    }
    EXPECT_EQ(post("/api/meldung", birth("lockcase01"), token).status, 201);
    EXPECT_EQ(births().size(), 1);
}

// A step of this program that holds the lock across its dialogs (the window's farm administration,
// an import) is not joined by an entry arriving meanwhile on the event loop.
TEST_F(BarnApi, AnEntryDoesNotJoinAStepOfThisProgramThatHoldsTheLock)
{
    const QString token = paired();
    {
        WriterLock step(state.appFolder, QStringLiteral("Bovalo"));
        const Answer refused = post("/api/meldung", birth("lockcase02"), token);
        EXPECT_EQ(refused.status, 503);
        EXPECT_EQ(
            refused.json.value("fehler").toString(),
            "Bovalo ändert gerade die Daten des Betriebes. Die Meldung wird gleich noch einmal gesendet.");
        EXPECT_TRUE(births().isEmpty());
    }
    EXPECT_EQ(post("/api/meldung", birth("lockcase02"), token).status, 201);
    EXPECT_EQ(births().size(), 1);
}

TEST_F(BarnApi, DeathsArrivalsAndDeparturesRunTheirDialogsChecks)
{
    const QString token = paired();
    put(FarmFile::Bestand14, QList<BestandRecord>{animal(cowM, "01.01.2020")});
    const Answer death = post("/api/meldung",
                              {{"id", "deathcase01"},
                               {"art", "tod"},
                               {"ohrmarke", "DE 08 000 00001"},
                               {"datum", "2026-12-15"},
                               {"todesart", 2}},
                              token);
    EXPECT_EQ(death.status, 201) << death.body.toStdString();
    const QList<TodRecord> deaths = stored<TodRecord>(FarmFile::Tod14);
    ASSERT_EQ(deaths.size(), 1);
    EXPECT_EQ(deaths[0].LOM, cowM);
    EXPECT_EQ(deaths[0].TOD_DAT, "15.12.2026");
    EXPECT_EQ(deaths[0].TOD_ART, 2);

    const Answer departure = post(
        "/api/meldung",
        {{"id", "departcase1"}, {"art", "abgang"}, {"ohrmarke", "DE 09 134 56789"}, {"datum", "2026-12-15"}},
        token);
    EXPECT_EQ(departure.status, 409);
    EXPECT_EQ(departure.json.value("warnung").toString(),
              "Es befindet sich kein Tier mit dieser Ohrmarke im Bestand !");

    const Answer arrival = post(
        "/api/meldung",
        {{"id", "arrivecase1"}, {"art", "zugang"}, {"ohrmarke", "DE 09 134 56789"}, {"datum", "2026-12-15"}},
        token);
    EXPECT_EQ(arrival.status, 201);
    EXPECT_EQ(stored<ZugangRecord>(FarmFile::Zugang14).size(), 1);
    EXPECT_TRUE(stored<AbgangRecord>(FarmFile::Abgang14).isEmpty());
}

TEST_F(BarnApi, BodiesTooLargeOrTooDeepAreRefusedAndNothingIsWritten)
{
    const QString token = paired();
    QJsonObject large = birth("largecase01");
    large["name"] = QString(barn::maxBodySize, 'x');
    const Answer tooLarge = post("/api/meldung", large, token);
    EXPECT_EQ(tooLarge.status, 400);
    EXPECT_EQ(tooLarge.json.value("fehler").toString(), "Die Anfrage ist zu groß.");

    const Answer tooDeep =
        call("POST", "/api/meldung", "{\"id\":" + QByteArray(200, '[') + QByteArray(200, ']') + "}", token);
    EXPECT_EQ(tooDeep.status, 400);
    EXPECT_EQ(tooDeep.json.value("fehler").toString(), "Die Anfrage ist zu tief verschachtelt.");

    // A body far beyond any entry: the connection is cut or the reader refuses it.
    const Answer huge = call("POST", "/api/meldung", QByteArray(4 * 1024 * 1024, '['), token);
    EXPECT_TRUE(huge.status == 0 || huge.status == 400) << huge.status;
    EXPECT_TRUE(births().isEmpty());
    // The server still answers.
    EXPECT_EQ(call("GET", "/api/arten", {}, token).status, 200);
}

// The entry and its id are one commit: whichever write point fails, the farm holds both or neither,
// and the resend stores the entry exactly once.
TEST_F(BarnApi, AFaultAtAnyWritePointLeavesTheEntryAndItsIdTogether)
{
    const QString token = paired();
    faults::reset();
    ASSERT_EQ(post("/api/meldung", birth("faultcase00"), token).status, 201);
    const int points = faults::count();
    ASSERT_GE(points, 3);
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE("fault at write point " + std::to_string(n));
        const QString id = QStringLiteral("faultcase%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString calf = validCalf(n);
        const qsizetype before = births().size();
        faults::failAt(n, ENOSPC);
        const Answer failed = post("/api/meldung", birth(id, calf), token);
        faults::reset();
        EXPECT_EQ(failed.status, 500);
        recoverCommits(state.appFolder);
        const bool recordThere = births().size() == before + 1;
        EXPECT_EQ(recordThere, barn::idStored(state.files, id));
        const Answer resent = post("/api/meldung", birth(id, calf), token);
        EXPECT_EQ(resent.status, recordThere ? 200 : 201) << resent.body.toStdString();
        EXPECT_EQ(births().size(), before + 1);
    }
}

} // namespace
} // namespace bovalo::test
