#pragma once

#include "barn/barnserver.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

// The barn server of the window: off by default; switched on in "Einstellungen" it runs, on the
// computer's address in the farm's network, for as long as the window runs.
namespace bovalo::barn
{

// The installation's setting "Erfassung mit dem Handy erlauben" with its port.
struct BarnSetting {
    bool enabled = false;
    quint16 port = defaultPort;
    bool operator==(const BarnSetting &) const = default;
};
BarnSetting barnSetting();
// False when the settings cannot be written.
bool setBarnSetting(const BarnSetting &setting);

class BarnHost
{
public:
    // The window's host. stateOf gives the installation and the current farm at each request.
    explicit BarnHost(std::function<AppState()> stateOf) : m_stateOf(std::move(stateOf)) {}

    // The one the window installed, or nullptr (a dialog opened without the window).
    static BarnHost *installed();
    static void install(BarnHost *host);

    // Starts, moves or stops the server as the setting says. Empty when it did; else why not, in
    // German. A started server offers a new pairing code.
    QString apply(const BarnSetting &setting);
    Server *server() const { return m_server.get(); }
    // "http://<address>:<port>/", empty while the server is off.
    QString pageAddress() const;

private:
    std::function<AppState()> m_stateOf;
    std::unique_ptr<Server> m_server;
    QString m_address;
    quint16 m_port = 0;
};

// The QR code of text, one module a pixel with a quiet zone of four, black on white; a null image
// when it cannot be made.
QImage qrCode(const QString &text);

} // namespace bovalo::barn
