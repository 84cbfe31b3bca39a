#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The phones that may record entries: a short code shown on the PC is traded once for a device
// token that the phone's browser keeps. The installation keeps only the token's SHA-256 hash with
// the device's name, in DATEN/HANDYS.DAT, readable by its owner only.
namespace bovalo::barn
{

struct PairedDevice {
    QByteArray tokenHash; // hex SHA-256 of the token
    QString pairedOn;     // "dd.mm.yyyy hh:mm"
    QString name;         // as the phone named itself
};

QString devicesPath(const QString &appFolder);
// The paired devices; none when the file is missing. Throws IoError when it cannot be read.
QList<PairedDevice> pairedDevices(const QString &appFolder);
// Takes the device's right away. Returns whether it was paired. Throws IoError.
bool revokeDevice(const QString &appFolder, const QByteArray &tokenHash);
QByteArray tokenHash(const QString &token);

// How long a pairing code holds and how many attempts a minute may bring.
inline constexpr int codeMinutes = 10;
inline constexpr int attemptsPerMinute = 5;

class Pairing
{
public:
    explicit Pairing(QString appFolder) : m_appFolder(std::move(appFolder)) {}

    // A new six-digit code, valid codeMinutes minutes from the clock's now, used once; it replaces
    // the code before it.
    QString newCode();
    QString code() const { return m_code; }
    QDateTime codeExpires() const { return m_expires; }

    struct Result {
        int status = 200;
        QString token; // the device token, when paired
        QString error; // German, when not
    };
    // Trades the code for a new device token and stores its hash with the name. Refused when the
    // code is wrong, used or expired (403), or after attemptsPerMinute attempts within a minute
    // (429). Throws IoError when the device list cannot be written.
    Result pair(const QString &code, const QString &deviceName);

    // Whether the token belongs to a paired device; reads the list each time, so a device revoked
    // elsewhere is refused at once. A list that cannot be read admits nobody.
    bool admits(const QString &token) const;

private:
    QString m_appFolder;
    QString m_code;
    QDateTime m_expires;
    QList<QDateTime> m_attempts;
};

} // namespace bovalo::barn
