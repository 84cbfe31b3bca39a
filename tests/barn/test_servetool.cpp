// bovalo-tool serve: prints the page's address and a pairing code, serves until SIGTERM, and tells
// a wrong command line.

#include "../app/farmfixture.h"
#include "toolrun.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

using namespace bovalo;
using namespace bovalo::test;

TEST(ServeTool, PrintsTheAddressAndACodeThatPairsAndEndsOnSigterm)
{
    LindenauInstallation farm;
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QProcess serve;
    serve.setWorkingDirectory(farm.inst.folder());
    serve.start(QStringLiteral(BOVALO_TOOL_PATH), {"serve", "--port", QString::number(port)});
    ASSERT_TRUE(serve.waitForStarted());
    QByteArray printed;
    while (!printed.contains("Code zum Koppeln") && serve.waitForReadyRead(10000))
        printed += serve.readAllStandardOutput();
    const QString out = QString::fromUtf8(printed);
    // Only this computer unless told otherwise.
    EXPECT_TRUE(out.contains(QStringLiteral("Adresse: http://127.0.0.1:%1/\n").arg(port)))
        << out.toStdString();
    const QRegularExpressionMatch code =
        QRegularExpression(QStringLiteral("Code zum Koppeln: (\\d{6}) \\(gültig 10 Minuten\\)")).match(out);
    ASSERT_TRUE(code.hasMatch()) << out.toStdString();

    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/koppeln").arg(port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = network.post(
        request, QJsonDocument(QJsonObject{{"code", code.captured(1)}, {"geraet", "Stall"}}).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_FALSE(QJsonDocument::fromJson(reply->readAll()).object().value("token").toString().isEmpty());
    reply->deleteLater();

    ::kill(static_cast<pid_t>(serve.processId()), SIGTERM);
    ASSERT_TRUE(serve.waitForFinished(10000));
    EXPECT_EQ(serve.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(serve.exitCode(), 0);
    EXPECT_TRUE(serve.readAllStandardOutput().contains("beendet"));
}

TEST(ServeTool, AWrongCommandLineIsToldWithStatusTwo)
{
    LindenauInstallation farm;
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"serve", "--port", "0"}, "--port takes a number from 1 to 65535"},
        {{"serve", "--port", "acht"}, "--port takes a number from 1 to 65535"},
        {{"serve", "--port"}, "--port needs a port number"},
        {{"serve", "--listen", "hof.local"}, "--listen takes an IP address: hof.local"},
        {{"serve", "weiter"}, "unexpected argument: weiter"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = runTool(farm.inst.folder(), c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
}

TEST(ServeTool, APortInUseEndsWithStatusOne)
{
    LindenauInstallation farm;
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const ToolRun run = runTool(farm.inst.folder(), {"serve", "--port", QString::number(taken.serverPort())});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(
        QStringLiteral("Der Server kann nicht an 127.0.0.1:%1 lauschen: ").arg(taken.serverPort())))
        << run.err.toStdString();
}
