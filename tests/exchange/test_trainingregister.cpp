// The training register is named wherever it answers: the send window, the send report and the
// protocol view, after a real run of the substitute; the register's own client gets no such line.

#include "exchangefixture.h"
#include "runhelpers.h"
#include "storedzip.h"
#include "widgets.h"

#include "exchange/logviews.h"
#include "exchange/registerclient.h"
#include "exchange/tsenden.h"
#include "printing/printseam.h"
#include "printing/recordingdevice.h"
#include "store/movementrecords.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

class TrainingRegister : public ExchangeFixture
{
protected:
    // The notice line of a window; empty when it has none.
    static QString notice(QWidget &window)
    {
        const auto *label = window.findChild<QLabel *>(QStringLiteral("RegisterNotice"));
        return label ? label->text() : QString();
    }
};

const QString trainingNotice = QString::fromUtf8(trainingRegisterNotice);

} // namespace

TEST_F(TrainingRegister, BothFormsOfTheSubstituteNameThemselves)
{
    for (ClientForm form : {ClientForm::TwoArchives, ClientForm::Complete}) {
        installClient(form);
        EXPECT_EQ(registerClient(state.programFolder, state.batchDir), RegisterClient::TrainingRegister)
            << static_cast<int>(form);
    }
#ifdef HITBATCH_COMPLETE_JAR
    EXPECT_EQ(jarManifestValue(QStringLiteral(HITBATCH_COMPLETE_JAR), QStringLiteral("Implementation-Title")),
              QStringLiteral("Übungsregister (Simulation des HIT-Registers)"));
#endif
}

TEST_F(TrainingRegister, TheSendWindowTheReportAndTheProtocolSayNothingReachesHit)
{
    installClient(ClientForm::Complete);
    AbgangRecord departure;
    departure.LOM = kCow;
    departure.ABGA_DAT = QStringLiteral("12.12.2026");
    add(FarmFile::Abgang14, departure);
    std::optional<SendReport> report;
    {
        TSenden window(state);
        window.showReport = [&report](const SendReport &shown) { report = shown; };
        window.showConnectionHelp = [] { ADD_FAILURE() << "the run failed"; };
        window.run().setPollInterval(100);
        window.show();
        EXPECT_EQ(notice(window), trainingNotice);
        QPushButton *ok = child<QPushButton>(window, "BitBtn1");
        ASSERT_TRUE(QTest::qWaitFor([ok] { return ok->isEnabled(); }, 120000)) << "the run did not end well";
        ok->click();
    }
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->accepted, QStringList{QStringLiteral("Abgang von DE 05 766 00200 am 12.12.2026")});
    TSendebericht shown(*report, state);
    EXPECT_EQ(notice(shown), trainingNotice);
    // On paper too: a printed report of the training register is no proof of a report to HIT.
    RecordingPrintSeam seam;
    ScopedPrintSeam installed(seam);
    child<QPushButton>(shown, "BitBtn2")->click();
    ASSERT_EQ(seam.jobs(), 1);
    EXPECT_NE(seam.device().page(0).find(trainingNotice), nullptr);
    TProtokoll protocol(state);
    EXPECT_EQ(notice(protocol), trainingNotice);
}

TEST_F(TrainingRegister, TheRegistersOwnClientGetsNoNotice)
{
    // The register's client in the batch folder, and a protocol it wrote.
    env.writeFile(
        QStringLiteral("inst/Client/HitBatch/hitbatch-complete.jar"),
        storedZip("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nImplementation-Title: HitBatch\r\n\r\n"));
    writeBatchFile(QStringLiteral("proto.hit"),
                   {QStringLiteral("10:15:02 HitBatch V62"), QStringLiteral("Bearbeite Set-2")});
    FakeProcess process;
    ScriptedDialUpMonitor monitor;
    TSenden window(state, nullptr, &process, &monitor);
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("RegisterNotice")), nullptr);
    TSendebericht report(SendReport{}, state);
    EXPECT_EQ(report.findChild<QLabel *>(QStringLiteral("RegisterNotice")), nullptr);
    RecordingPrintSeam seam;
    ScopedPrintSeam installed(seam);
    child<QPushButton>(report, "BitBtn2")->click();
    ASSERT_EQ(seam.jobs(), 1);
    EXPECT_EQ(seam.device().page(0).find(trainingNotice), nullptr);
    TProtokoll protocol(state);
    EXPECT_EQ(protocol.findChild<QLabel *>(QStringLiteral("RegisterNotice")), nullptr);
}
