#include "barn/barnserver.h"

#include "barn/bodyreader.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>

namespace bovalo::barn
{

namespace
{

// The largest request a connection may send before it is answered: a body the reader accepts
// and its headers. A client that sends more is cut off before the parser keeps it all.
constexpr qint64 maxPendingBytes = maxBodySize + 16 * 1024;

class GuardedTcpServer : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        // Connected before the HTTP server's own slot, so it sees the bytes first.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            if (socket->bytesAvailable() > maxPendingBytes)
                socket->abort();
        });
        addPendingConnection(socket);
    }
};

QString listenErrorText(const QHostAddress &address, quint16 port, const QString &reason)
{
    return QStringLiteral("Der Server kann nicht an %1:%2 lauschen: %3")
        .arg(address.toString(), QString::number(port), reason);
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    default:
        return "OTHER";
    }
}

QByteArray headerOf(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace

Server::Server(std::function<AppState()> stateOf, QObject *parent)
    : QAbstractHttpServer(parent), m_pairing(stateOf().appFolder), m_service(stateOf, m_pairing)
{
}

quint16 Server::start(const QHostAddress &address, quint16 port, QString &error)
{
    auto *tcp = new GuardedTcpServer(this);
    if (!tcp->listen(address, port)) {
        error = listenErrorText(address, port, tcp->errorString());
        delete tcp;
        return 0;
    }
    bind(tcp);
    return tcp->serverPort();
}

bool Server::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const Reply reply = m_service.handle(methodName(request.method()), request.url().path(),
                                         request.url().query(QUrl::FullyEncoded),
                                         headerOf(request, "authorization"), request.body());
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(reply.body,
                    {{"Content-Type", reply.contentType},
                     {"Content-Security-Policy", contentSecurityPolicy},
                     {"X-Content-Type-Options", "nosniff"},
                     {"Referrer-Policy", "no-referrer"},
                     {"Cache-Control", "no-store"}},
                    static_cast<QHttpServerResponder::StatusCode>(reply.status));
    return true;
}

void Server::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

QString farmNetworkAddress()
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip().toString();
        }
    }
    return {};
}

} // namespace bovalo::barn
