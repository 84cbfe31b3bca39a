// The send window driven through its widgets: a real run with the substitute client, and the window's
// reactions over a fake process.

#include "exchangefixture.h"
#include "runhelpers.h"
#include "scriptedprompter.h"
#include "widgets.h"

#include "exchange/registerclient.h"
#include "exchange/tsenden.h"
#include "store/movementrecords.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Processes events until the condition holds or the time is up.
template <class Condition> bool waitFor(Condition condition, int milliseconds = 120000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

class SendWindow : public ExchangeFixture
{
protected:
    std::optional<SendReport> shownReport;
    int helpShown = 0;
    int pinAsked = 0;
    std::optional<QString> pinAnswer;

    void hook(TSenden &window)
    {
        window.showReport = [this](const SendReport &report) { shownReport = report; };
        window.showConnectionHelp = [this] { ++helpShown; };
        window.askPin = [this](const QString &, const QString &) {
            ++pinAsked;
            return pinAnswer;
        };
    }
    QByteArray setupBytes() const { return env.readFile(QStringLiteral("inst/SETUP.DAT")); }
};

} // namespace

TEST_F(SendWindow, RealRunFromHitToTheSendReport)
{
    installClient();
    AbgangRecord departure;
    departure.LOM = kCow;
    departure.ABGA_DAT = QStringLiteral("12.12.2026");
    add(FarmFile::Abgang14, departure);
    const QByteArray setup = setupBytes();
    {
        TSenden window(state);
        hook(window);
        window.run().setPollInterval(100);
        window.show();
        EXPECT_EQ(window.windowTitle(), QStringLiteral("senden und empfangen"));
        QPushButton *ok = child<QPushButton>(window, "BitBtn1");
        EXPECT_FALSE(ok->isEnabled());
        ASSERT_TRUE(waitFor([ok] { return ok->isEnabled(); })) << "the run did not end well";
        EXPECT_EQ(child<QLabel>(window, "Label7")->text(), QStringLiteral("senden und empfangen"));
        EXPECT_EQ(child<QLabel>(window, "StatusLabel")->text(), QStringLiteral("Übertragung beendet"));
        EXPECT_TRUE(child<QCheckBox>(window, "HangUpAfterCheckbox")->isChecked());
        EXPECT_EQ(setupBytes(), setup) << "opening the window writes nothing";
        EXPECT_EQ(pinAsked, 0) << "the farm's PIN is stored";
        ok->click();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    ASSERT_TRUE(shownReport.has_value());
    EXPECT_EQ(shownReport->accepted, QStringList{QStringLiteral("Abgang von DE 05 766 00200 am 12.12.2026")});
    EXPECT_TRUE(records<AbgangRecord>(FarmFile::Abgang14).isEmpty());
    EXPECT_FALSE(records<AbgangRecord>(FarmFile::Abgang15).isEmpty());
    EXPECT_FALSE(QFile::exists(batch(QStringLiteral("HitBatch.ini"))));
}

// The register's client writes its protocol as it goes: the window shows the sets passing, waits for the
// client's end and ends with the send report, as with a protocol that appears at the end.
TEST_F(SendWindow, TheStatusShowsTheSetsPassing)
{
    protocolWay = ProtocolWay::Live;
    installClient();
    setFaults("set-pause 250\n");
    AbgangRecord departure;
    departure.LOM = kCow;
    departure.ABGA_DAT = QStringLiteral("12.12.2026");
    add(FarmFile::Abgang14, departure);
    TSenden window(state);
    hook(window);
    window.run().setPollInterval(100);
    window.show();
    QPushButton *ok = child<QPushButton>(window, "BitBtn1");
    QLabel *status = child<QLabel>(window, "StatusLabel");
    QStringList shown;
    ASSERT_TRUE(waitFor([&] {
        if (shown.isEmpty() || shown.last() != status->text())
            shown << status->text();
        return ok->isEnabled();
    })) << shown.join('\n').toStdString();
    const QStringList sets = shown.filter(QStringLiteral("Bearbeite Set-"));
    EXPECT_GE(sets.size(), 3) << shown.join('\n').toStdString();
    EXPECT_EQ(status->text(), QStringLiteral("Übertragung beendet"));
    ok->click();
    ASSERT_TRUE(shownReport.has_value());
    EXPECT_EQ(shownReport->accepted, QStringList{QStringLiteral("Abgang von DE 05 766 00200 am 12.12.2026")});
}

class SendWindowFake : public SendWindow
{
protected:
    FakeProcess process;
    ScriptedDialUpMonitor monitor;

    void SetUp() override
    {
        SendWindow::SetUp();
        env.writeFile(QStringLiteral("jre/bin/java"), "#!/bin/sh\n");
        QFile::setPermissions(env.path(QStringLiteral("jre/bin/java")), QFile::ReadOwner | QFile::ExeOwner);
    }
    std::unique_ptr<TSenden> window()
    {
        auto w = std::make_unique<TSenden>(state, nullptr, &process, &monitor);
        hook(*w);
        w->run().setJavaHome(env.path(QStringLiteral("jre")));
        w->run().setPollInterval(10);
        return w;
    }
    // The client leaves its protocol and ends.
    void finishClient(bool succeeded)
    {
        writeBatchFile(QStringLiteral("proto.hit"),
                       {succeeded ? QStringLiteral("Bearbeite Set-2") : QStringLiteral("Fehler")});
        process.ended = true;
    }
};

TEST_F(SendWindowFake, PinIsAskedWhenNoneIsStored)
{
    makeInstallation(kFarm, 0, 0, QString());
    {
        auto w = window();
        w->show();
        ASSERT_TRUE(waitFor([&] { return !w->isVisible(); }, 5000));
        EXPECT_EQ(pinAsked, 1);
        EXPECT_EQ(w->result(), QDialog::Rejected);
        EXPECT_TRUE(process.program.isEmpty());
    }
    EXPECT_TRUE(QDir(batch()).entryList(QDir::Files).isEmpty()) << "a cancelled PIN question writes nothing";

    pinAnswer = QStringLiteral("246 801");
    auto w = window();
    w->show();
    ASSERT_TRUE(waitFor([&] { return !process.program.isEmpty(); }, 5000));
    EXPECT_EQ(process.input, "246 801\n");
    EXPECT_TRUE(child<QPushButton>(*w, "BitBtn2")->isEnabled()) << "Cancel is usable from the launch on";
    // Escape does not leave a running client.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    child<QPushButton>(*w, "BitBtn2")->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(process.kills, 1);
    EXPECT_EQ(w->run().state(), BatchRun::State::Cancelled);
    EXPECT_FALSE(shownReport.has_value());
}

// A run that cannot start says why before it asks for anything: the farmer types no PIN for a
// client that is not there, and nothing is written.
TEST_F(SendWindowFake, WithoutAClientTheWindowSaysSoBeforeAskingThePin)
{
    makeInstallation(kFarm, 0, 0, QString());
    QFile::remove(app(QStringLiteral("Client/hitbatch-complete.jar")));
    const auto before = treeOf(app());
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Ok,
                    QStringLiteral("Der Batch-Client des Registers wurde nicht gefunden. Es wurde nichts "
                                   "gesendet.\n\n") +
                        missingClientText(state.batchDir));
    auto w = window();
    w->show();
    ASSERT_TRUE(waitFor([&] { return !w->isVisible(); }, 5000));
    EXPECT_EQ(pinAsked, 0);
    EXPECT_EQ(prompter.pending(), 0);
    EXPECT_TRUE(process.program.isEmpty());
    EXPECT_EQ(treeOf(app()), before);
}

TEST_F(SendWindowFake, FailedRunsCloseWithHelpOrMessage)
{
    {
        auto w = window();
        w->show();
        ASSERT_TRUE(waitFor([&] { return !process.program.isEmpty(); }, 5000));
        finishClient(false);
        ASSERT_TRUE(waitFor([&] { return !w->isVisible(); }, 5000));
        EXPECT_EQ(helpShown, 1) << "no dial-up connection: the connection help";
    }
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Ok,
                    QStringLiteral("Bei der Datenübertragung sind Fehler aufgetreten !"));
    QFile::remove(batch(QStringLiteral("proto.hit")));
    process = FakeProcess();
    auto w = window();
    w->show();
    ASSERT_TRUE(waitFor([&] { return !process.program.isEmpty(); }, 5000));
    monitor.connections = {ScriptedDialUpMonitor::connected(5, QStringLiteral("ISP"))};
    QTest::qWait(50);
    finishClient(false);
    ASSERT_TRUE(waitFor([&] { return !w->isVisible(); }, 5000));
    EXPECT_EQ(helpShown, 1);
    EXPECT_EQ(prompter.pending(), 0);
    EXPECT_EQ(monitor.hungUp, QList<quintptr>{5}) << "the run's own connection is hung up";
}

// A client an earlier program left running is ended before the run begins, and the window says so.
TEST_F(SendWindowFake, AClientOfAnEarlierProgramIsEndedAndTheWindowSaysSo)
{
    QProcess leftover;
    leftover.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    ASSERT_TRUE(leftover.waitForStarted(5000));
    noteRunningClient(batch(), leftover.processId());
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Ok,
                    QStringLiteral("Der Batch-Client einer früheren Sendung lief noch (Prozess %1); er wurde "
                                   "beendet, bevor diese Sendung begann.")
                        .arg(leftover.processId()));
    auto w = window();
    w->show();
    ASSERT_TRUE(waitFor([&] { return prompter.pending() == 0; }, 5000));
    EXPECT_EQ(prompter.messages().at(0).kind, Prompter::Kind::Information);
    EXPECT_TRUE(leftover.waitForFinished(1000));
    EXPECT_FALSE(process.program.isEmpty()) << "the run goes on";
    child<QPushButton>(*w, "BitBtn2")->click();
    EXPECT_EQ(w->run().state(), BatchRun::State::Cancelled);
}

TEST_F(SendWindowFake, TheHangUpBoxIsOfferedOnlyWhereTheMachineCanDial)
{
    auto dialing = window();
    dialing->show();
    EXPECT_TRUE(child<QCheckBox>(*dialing, "HangUpAfterCheckbox")->isVisible());
    dialing->run().cancel();

    NoDialUpMonitor noDialUp;
    TSenden plain(state, nullptr, &process, &noDialUp);
    plain.show();
    EXPECT_FALSE(child<QCheckBox>(plain, "HangUpAfterCheckbox")->isVisible());
    plain.run().cancel();
}

TEST_F(SendWindowFake, HangUpBoxWritesTheSettingWhenClicked)
{
    auto w = window();
    w->show();
    ASSERT_TRUE(waitFor([&] { return !process.program.isEmpty(); }, 5000));
    QCheckBox *box = child<QCheckBox>(*w, "HangUpAfterCheckbox");
    ASSERT_TRUE(box->isChecked());
    box->click();
    EXPECT_EQ(RecordFile<SetupRecord>(state.files.setupPath()).read(0).hangUpAtEnd, 0);
    box->click();
    EXPECT_EQ(RecordFile<SetupRecord>(state.files.setupPath()).read(0).hangUpAtEnd, -1);
    finishClient(true);
    QPushButton *ok = child<QPushButton>(*w, "BitBtn1");
    ASSERT_TRUE(waitFor([ok] { return ok->isEnabled(); }, 5000));
    // Nothing was sent: OK reconciles (the answers are missing here) and shows no send report.
    ScriptedPrompter prompter;
    for (int i = 0; i < 8; ++i)
        prompter.answer(Prompter::Button::Ok);
    ok->click();
    EXPECT_FALSE(shownReport.has_value());
    EXPECT_EQ(prompter.messages().size(), 8) << "births, departures, arrivals, deaths kept their archives; "
                                                "stock, holders and whereabouts did not come";
    EXPECT_EQ(w->result(), QDialog::Accepted);
}

TEST_F(SendWindow, CancelIsGoneOnceTheRegisterHasTheMessages)
{
    installClient();
    AbgangRecord departure;
    departure.LOM = kCow;
    departure.ABGA_DAT = QStringLiteral("12.12.2026");
    add(FarmFile::Abgang14, departure);
    TSenden window(state);
    hook(window);
    window.run().setPollInterval(100);
    window.show();
    QPushButton *ok = child<QPushButton>(window, "BitBtn1");
    QPushButton *cancel = child<QPushButton>(window, "BitBtn2");
    ASSERT_TRUE(waitFor([cancel] { return cancel->isEnabled(); }, 10000)) << "Cancel while the client runs";
    ASSERT_TRUE(waitFor([ok] { return ok->isEnabled(); }));
    EXPECT_FALSE(cancel->isEnabled()) << "after success only OK takes the answers over";
    ok->click();
    EXPECT_TRUE(records<AbgangRecord>(FarmFile::Abgang14).isEmpty());
    const QList<AbgangRecord> archive = records<AbgangRecord>(FarmFile::Abgang15);
    EXPECT_EQ(std::count_if(archive.begin(), archive.end(),
                            [](const AbgangRecord &r) {
                                return r.LOM == kCow && r.ABGA_DAT == QStringLiteral("12.12.2026");
                            }),
              1);
}

TEST_F(SendWindow, ARefusedLogInShowsTheProtocolAndAsksForThePinAgain)
{
    installClient();
    makeInstallation(kFarm, 0, 0, QString()); // no PIN stored
    AbgangRecord departure;
    departure.LOM = kCow;
    departure.ABGA_DAT = QStringLiteral("12.12.2026");
    add(FarmFile::Abgang14, departure);
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Ok);
    TSenden window(state);
    hook(window);
    QStringList pins = {QStringLiteral("111111"), kPin};
    window.askPin = [&](const QString &, const QString &) -> std::optional<QString> {
        ++pinAsked;
        return pins.isEmpty() ? std::nullopt : std::optional<QString>(pins.takeFirst());
    };
    window.run().setPollInterval(100);
    window.show();
    QPushButton *ok = child<QPushButton>(window, "BitBtn1");
    ASSERT_TRUE(waitFor([ok] { return ok->isEnabled(); })) << "the second PIN logs in";
    EXPECT_EQ(pinAsked, 2);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().at(0).text.contains(
        QStringLiteral("101: Anmeldung abgelehnt, Betriebsnummer oder PIN falsch")))
        << prompter.messages().at(0).text.toStdString();
    EXPECT_EQ(helpShown, 0) << "no connection help for a wrong PIN";
    ok->click();
    EXPECT_TRUE(records<AbgangRecord>(FarmFile::Abgang14).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(batch(QStringLiteral("HitBatch.ini"))));
}
