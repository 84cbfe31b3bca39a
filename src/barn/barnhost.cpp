#include "barn/barnhost.h"

#include "platform/settings.h"

#include <qrencode.h>

namespace bovalo::barn
{

namespace
{
BarnHost *theHost = nullptr;
}

BarnSetting barnSetting()
{
    BarnSetting setting;
    setting.enabled =
        platform::readInstallationValue(QStringLiteral("Handyerfassung")).trimmed() == QLatin1String("1");
    bool ok = false;
    const uint port = platform::readInstallationValue(QStringLiteral("HandyPort")).trimmed().toUInt(&ok);
    if (ok && port >= 1 && port <= 65535)
        setting.port = static_cast<quint16>(port);
    return setting;
}

bool setBarnSetting(const BarnSetting &setting)
{
    return platform::writeInstallationValue(QStringLiteral("Handyerfassung"),
                                            setting.enabled ? QStringLiteral("1") : QStringLiteral("0")) &&
           platform::writeInstallationValue(QStringLiteral("HandyPort"), QString::number(setting.port));
}

BarnHost *BarnHost::installed()
{
    return theHost;
}

void BarnHost::install(BarnHost *host)
{
    theHost = host;
}

QString BarnHost::apply(const BarnSetting &setting)
{
    if (!setting.enabled) {
        m_server.reset();
        m_port = 0;
        return {};
    }
    // Only the farm's network: the address of this computer there, or this computer alone.
    const QString network = farmNetworkAddress();
    const QString address = network.isEmpty() ? QStringLiteral("127.0.0.1") : network;
    if (m_server && m_port == setting.port && m_address == address)
        return {};
    m_server.reset();
    m_port = 0;
    auto server = std::make_unique<Server>(m_stateOf);
    QString error;
    const quint16 port = server->start(QHostAddress(address), setting.port, error);
    if (port == 0)
        return error;
    server->pairing().newCode();
    m_server = std::move(server);
    m_address = address;
    m_port = port;
    return {};
}

QString BarnHost::pageAddress() const
{
    if (!m_server)
        return {};
    return QStringLiteral("http://%1:%2/").arg(m_address).arg(m_port);
}

QImage qrCode(const QString &text)
{
    QRcode *code = QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    const int quiet = 4;
    const int size = code->width + 2 * quiet;
    QImage image(size, size, QImage::Format_Mono);
    image.fill(1);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + quiet, y + quiet, 0);
        }
    }
    QRcode_free(code);
    return image;
}

} // namespace bovalo::barn
