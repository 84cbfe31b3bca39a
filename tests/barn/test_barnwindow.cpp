// A birth recorded on the phone appears in the running window's "Ausgang/Geburt" within two
// seconds, through the window's own watch of the farm's files.

#include "../app/farmfixture.h"
#include "barn/barnserver.h"
#include "scriptedprompter.h"
#include "startedwindow.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

std::pair<int, QJsonObject> post(QNetworkAccessManager &network, quint16 port, const QString &path,
                                 const QJsonObject &body, const QString &token = {})
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    QNetworkReply *reply = network.post(request, QJsonDocument(body).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject json = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return {status, json};
}

QStringList shownLoms(TMainForm &form)
{
    QAbstractItemModel *model = form.findChild<QTreeView *>("ListView1")->model();
    QStringList loms;
    for (int r = 0; r < model->rowCount(); ++r)
        loms.append(model->index(r, 1).data().toString());
    return loms;
}

} // namespace

TEST(BarnWindow, ABirthFromThePhoneAppearsInTheWindowWithinTwoSeconds)
{
    LindenauInstallation farm;
    ScriptedPrompter prompter;
    StartedWindow w(farm.inst.options());
    w.form.selectNode(TreeNode::AusgangGeburt);
    ASSERT_TRUE(shownLoms(w.form).isEmpty());

    barn::Server server([&w] { return w.form.state(); });
    QString error;
    const quint16 port = server.start(QHostAddress::LocalHost, 0, error);
    ASSERT_NE(port, 0) << error.toStdString();
    QNetworkAccessManager network;
    const auto [paired, pairing] =
        post(network, port, "/api/koppeln", {{"code", server.pairing().newCode()}, {"geraet", "Stall"}});
    ASSERT_EQ(paired, 200);
    const auto [stored, answer] = post(network, port, "/api/meldung",
                                       {{"id", "windowcase1"},
                                        {"art", "geburt"},
                                        {"ohrmarke", "DE 01 234 56789"},
                                        {"mutter", "DE 08 000 00001"},
                                        {"datum", "2026-12-14"},
                                        {"rasse", "Fleckvieh"},
                                        {"geschlecht", 1}},
                                       pairing.value("token").toString());
    ASSERT_EQ(stored, 201) << QJsonDocument(answer).toJson().toStdString();

    QElapsedTimer waited;
    waited.start();
    while (shownLoms(w.form).isEmpty() && waited.elapsed() < 2000)
        QTest::qWait(50);
    EXPECT_EQ(shownLoms(w.form), QStringList{"DE 01 234 56789"});
    EXPECT_LE(waited.elapsed(), 2000);
}
