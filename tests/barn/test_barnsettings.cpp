// "Einstellungen" switches the barn server of the window on and off, shows the page's address,
// QR code and pairing code, and lists and revokes the paired phones.

#include "admin/teinstellungen.h"
#include "barn/barnhost.h"
#include "farmtest.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

namespace bovalo::test
{
namespace
{

// A port no one listens on now.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

class BarnSettings : public FarmTest
{
protected:
    BarnSettings() : host([this] { return state; })
    {
        state.appFolder = env.path();
        state.batchDir = env.path("CLIENT/HITBATCH");
        state.folderId = 1;
        state.breeds = QStringList(99, QString());
        state.openFarmFiles();
        barn::BarnHost::install(&host);
    }
    ~BarnSettings() override { barn::BarnHost::install(nullptr); }

    // POSTs to the page's server, as the phone's page does; returns the status and the JSON answer.
    std::pair<int, QJsonObject> post(const QString &url, const QJsonObject &body, const QString &token = {})
    {
        QNetworkRequest request{QUrl(url)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        QNetworkReply *reply = m_network.post(request, QJsonDocument(body).toJson());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject json = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return {status, json};
    }

    QString setupPath() const { return state.files.setupPath(); }

    barn::BarnHost host;

private:
    QNetworkAccessManager m_network;
};

TEST_F(BarnSettings, TheServerIsOffUntilSwitchedOnAndRunsOnTheChosenPort)
{
    const quint16 port = freePort();
    {
        TEinstellungen dialog(setupPath());
        dialog.show();
        auto *enabled = dialog.findChild<QCheckBox *>("barnEnabled");
        auto *portBox = dialog.findChild<QSpinBox *>("barnPort");
        ASSERT_NE(enabled, nullptr);
        ASSERT_NE(portBox, nullptr);
        EXPECT_FALSE(enabled->isChecked());
        EXPECT_EQ(portBox->value(), 8470);
        EXPECT_EQ(dialog.findChild<QLabel *>("barnAddress")->text(),
                  "Die Erfassung mit dem Handy ist ausgeschaltet.");
        EXPECT_EQ(host.server(), nullptr);

        enabled->setChecked(true);
        portBox->setValue(port);
        dialog.findChild<QPushButton *>("BitBtn1")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(barn::barnSetting(), (barn::BarnSetting{true, port}));
    ASSERT_NE(host.server(), nullptr);
    EXPECT_TRUE(host.pageAddress().endsWith(QStringLiteral(":%1/").arg(port)))
        << host.pageAddress().toStdString();
    EXPECT_FALSE(host.pageAddress().contains("0.0.0.0"));

    // The next opening shows the address, the code and the QR code of the address.
    TEinstellungen again(setupPath());
    again.show();
    const QString shown = again.findChild<QLabel *>("barnAddress")->text();
    EXPECT_TRUE(shown.contains(host.pageAddress()));
    EXPECT_TRUE(shown.contains(host.server()->pairing().code()));
    EXPECT_EQ(host.server()->pairing().code().size(), 6);
    const QPixmap qr = again.findChild<QLabel *>("barnQr")->pixmap();
    EXPECT_FALSE(qr.isNull());
    EXPECT_EQ(qr.width(), qr.height());

    again.findChild<QCheckBox *>("barnEnabled")->setChecked(false);
    again.findChild<QPushButton *>("BitBtn1")->click();
    EXPECT_EQ(host.server(), nullptr);
    EXPECT_FALSE(barn::barnSetting().enabled);
}

TEST_F(BarnSettings, APortInUseIsToldAndTheDialogStaysOpen)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    TEinstellungen dialog(setupPath());
    dialog.show();
    dialog.findChild<QCheckBox *>("barnEnabled")->setChecked(true);
    dialog.findChild<QSpinBox *>("barnPort")->setValue(taken.serverPort());
    prompter.answer(Prompter::Button::Ok);
    dialog.findChild<QPushButton *>("BitBtn1")->click();
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().first().startsWith("Der Server kann nicht an "))
        << prompter.texts().first().toStdString();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(host.server(), nullptr);
}

TEST_F(BarnSettings, APairedPhoneIsListedAndRevoked)
{
    ASSERT_EQ(host.apply({true, freePort()}), QString());
    const auto [status, paired] = post(host.pageAddress() + "api/koppeln",
                                       {{"code", host.server()->pairing().code()}, {"geraet", "Stallhandy"}});
    ASSERT_EQ(status, 200);
    const QString token = paired.value("token").toString();

    TEinstellungen dialog(setupPath());
    dialog.show();
    auto *devices = dialog.findChild<QListWidget *>("barnDevices");
    ASSERT_EQ(devices->count(), 1);
    EXPECT_TRUE(devices->item(0)->text().startsWith("Stallhandy (gekoppelt am 15.12.2026"));

    // "Nein" keeps it.
    devices->setCurrentRow(0);
    prompter.answer(Prompter::Button::No, "Soll das Handy \"" + devices->item(0)->text() +
                                              "\" entfernt werden? Es kann dann nichts mehr erfassen.");
    dialog.findChild<QPushButton *>("barnRevoke")->click();
    EXPECT_EQ(devices->count(), 1);
    const QJsonObject entryProbe{{"id", "probeprobe1"}, {"art", "zugang"}};
    EXPECT_NE(post(host.pageAddress() + "api/meldung", entryProbe, token).first, 401);

    prompter.answer(Prompter::Button::Yes);
    dialog.findChild<QPushButton *>("barnRevoke")->click();
    EXPECT_EQ(devices->count(), 0);
    EXPECT_EQ(post(host.pageAddress() + "api/meldung", entryProbe, token).first, 401);
    EXPECT_TRUE(barn::pairedDevices(state.appFolder).isEmpty());
}

} // namespace
} // namespace bovalo::test
