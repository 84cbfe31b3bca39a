#include "commands.h"

#include "barn/barnserver.h"
#include "store/appstate.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace bovalo::tool
{
namespace
{

const Usage usage{"serve", "usage: bovalo-tool serve [--farm NUMBER] [--port PORT] [--listen ADDRESS]\n"};

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

// bovalo-tool serve: the barn page for the phones, served until SIGINT or SIGTERM. Listens on
// 127.0.0.1 unless --listen names the address of the farm's network (0.0.0.0 for every one).
static int runServe(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    const std::optional<QString> portText = takeOption(args, QStringLiteral("--port"));
    const std::optional<QString> listenText = takeOption(args, QStringLiteral("--listen"));
    if (!portText)
        return usage.error(streams.err, QStringLiteral("--port needs a port number"));
    if (!listenText)
        return usage.error(streams.err, QStringLiteral("--listen needs an address"));
    quint16 port = barn::defaultPort;
    if (!portText->isEmpty()) {
        bool ok = false;
        const uint number = portText->toUInt(&ok);
        if (!ok || number < 1 || number > 65535)
            return usage.error(streams.err, QStringLiteral("--port takes a number from 1 to 65535"));
        port = static_cast<quint16>(number);
    }
    QHostAddress address(QHostAddress::LocalHost);
    if (!listenText->isEmpty() && !address.setAddress(*listenText))
        return usage.error(streams.err, QStringLiteral("--listen takes an IP address: ") + *listenText);

    int exitCode = 0;
    std::optional<AppState> state = openCurrentInstallation(args, streams, exitCode);
    if (!state)
        return exitCode;
    if (!args.isEmpty())
        return usage.error(streams.err, QStringLiteral("unexpected argument: ") + args.first());

    barn::Server server(*state);
    QString error;
    const quint16 bound = server.start(address, port, error);
    if (bound == 0) {
        streams.err << error << "\n";
        return 1;
    }
    const QString host =
        address == QHostAddress(QHostAddress::AnyIPv4) || address == QHostAddress(QHostAddress::Any)
            ? barn::farmNetworkAddress()
            : address.toString();
    streams.out << "Adresse: http://" << (host.isEmpty() ? address.toString() : host) << ":" << bound
                << "/\n";
    streams.out << "Code zum Koppeln: " << server.pairing().newCode() << " (gültig " << barn::codeMinutes
                << " Minuten)\n";
    streams.out.flush();

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        streams.err << "bovalo-tool serve: no signal pipe\n";
        return 1;
    }
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &notifier, [] { QCoreApplication::quit(); });
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    QCoreApplication::exec();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    streams.out << "beendet\n";
    return 0;
}

BOVALO_TOOL_COMMAND("serve", "serve [--port PORT] [--listen ADDRESS]    the barn page for paired phones",
                    runServe);

} // namespace bovalo::tool
