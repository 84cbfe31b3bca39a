#include "barn/pairing.h"

#include "common/clock.h"
#include "common/durable.h"
#include "common/ioerror.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <array>

namespace bovalo::barn
{

namespace
{

QString cleanName(const QString &name)
{
    QString clean;
    for (const QChar c : name.left(40)) {
        if (c.isPrint() && c != QLatin1Char('\t'))
            clean += c;
    }
    clean = clean.trimmed();
    return clean.isEmpty() ? QStringLiteral("Handy") : clean;
}

void writeDevices(const QString &appFolder, const QList<PairedDevice> &devices)
{
    QByteArray content;
    for (const PairedDevice &device : devices)
        content += device.tokenHash + '\t' + device.pairedOn.toUtf8() + '\t' + device.name.toUtf8() + '\n';
    durable::replaceFile(devicesPath(appFolder), content, durable::Access::privateFile());
}

} // namespace

QString devicesPath(const QString &appFolder)
{
    return appFolder + QStringLiteral("/DATEN/HANDYS.DAT");
}

QList<PairedDevice> pairedDevices(const QString &appFolder)
{
    QFile file(devicesPath(appFolder));
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(file.fileName() + QStringLiteral(": ") + file.errorString());
    QList<PairedDevice> devices;
    // A hash is 64 characters; a list of more than a few thousand phones is no list of this farm.
    const QByteArray content = file.read(1024 * 1024);
    for (const QByteArray &line : content.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3 || fields[0].size() != 64)
            continue;
        devices.append({fields[0], QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2])});
    }
    return devices;
}

bool revokeDevice(const QString &appFolder, const QByteArray &hash)
{
    QList<PairedDevice> devices = pairedDevices(appFolder);
    const qsizetype removed =
        devices.removeIf([&](const PairedDevice &device) { return device.tokenHash == hash; });
    if (removed > 0)
        writeDevices(appFolder, devices);
    return removed > 0;
}

QByteArray tokenHash(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString Pairing::newCode()
{
    m_code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    m_expires = Clock::instance().now().addSecs(codeMinutes * 60);
    return m_code;
}

Pairing::Result Pairing::pair(const QString &code, const QString &deviceName)
{
    const QDateTime now = Clock::instance().now();
    m_attempts.removeIf([&](const QDateTime &at) { return at.secsTo(now) >= 60 || at > now; });
    if (m_attempts.size() >= attemptsPerMinute)
        return {429, {}, QStringLiteral("Zu viele Versuche. Bitte warten Sie eine Minute.")};
    m_attempts.append(now);

    if (m_code.isEmpty() || code.trimmed() != m_code || now >= m_expires)
        return {403, {}, QStringLiteral("Der Code ist ungültig oder abgelaufen.")};

    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray secret(reinterpret_cast<const char *>(words.data()), sizeof words);
    const QString token =
        QString::fromLatin1(secret.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    QList<PairedDevice> devices = pairedDevices(m_appFolder);
    devices.append(
        {tokenHash(token), now.toString(QStringLiteral("dd.MM.yyyy hh:mm")), cleanName(deviceName)});
    writeDevices(m_appFolder, devices);
    // Used once: the next phone needs a new code.
    m_code.clear();
    return {200, token, {}};
}

bool Pairing::admits(const QString &token) const
{
    if (token.size() < 20 || token.size() > 100)
        return false;
    try {
        const QByteArray hash = tokenHash(token);
        const QList<PairedDevice> devices = pairedDevices(m_appFolder);
        return std::any_of(devices.cbegin(), devices.cend(),
                           [&](const PairedDevice &device) { return device.tokenHash == hash; });
    } catch (const IoError &) {
        return false;
    }
}

} // namespace bovalo::barn
