#pragma once

#include "barn/barnservice.h"
#include "barn/pairing.h"

#include <QAbstractHttpServer>
#include <QHostAddress>

// The small web server of the barn page: Qt HTTP Server on the program's event loop, so an entry
// is written on the main thread like a dialog's. Off until started; it listens only on the address
// it is given.
namespace bovalo::barn
{

inline constexpr quint16 defaultPort = 8470;

// The Content-Security-Policy of every answer: the page's own script and style, nothing inline.
inline constexpr const char *contentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "object-src 'none'; base-uri 'none'; frame-ancestors 'none'; form-action 'none'";

class Server : public QAbstractHttpServer
{
    Q_OBJECT
public:
    // stateOf: the installation and its current farm, asked at each request.
    explicit Server(std::function<AppState()> stateOf, QObject *parent = nullptr);
    // A fixed installation and farm.
    explicit Server(const AppState &state, QObject *parent = nullptr)
        : Server([state] { return state; }, parent)
    {
    }

    // Listens on address and port (0: any free one). Returns the port, or 0 with the reason in
    // German in error.
    quint16 start(const QHostAddress &address, quint16 port, QString &error);

    Pairing &pairing() { return m_pairing; }
    Service &service() { return m_service; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Pairing m_pairing;
    Service m_service;
};

// The address a phone on the farm's network reaches this computer by: the first IPv4 address of an
// interface that is up and no loopback; empty when there is none.
QString farmNetworkAddress();

} // namespace bovalo::barn
