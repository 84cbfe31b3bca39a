#pragma once

#include <QString>

#include <optional>

namespace bovalo
{

// The four connection fields of SETUP.DAT as the settings dialog edits them.
struct ConnectionInput {
    QString primaryServer;
    QString primaryPort;
    QString backupServer;
    QString backupPort;
};

enum class ConnectionField { PrimaryServer, BackupServer, PrimaryPort, BackupPort };

QString invalidSettingsText(); // "Ungültige Eingabe !"

// The first empty field (blanks ignored) in the order primary server, backup server, primary port,
// backup port; nullopt when all four are filled.
std::optional<ConnectionField> firstEmptyField(const ConnectionInput &input);

// The register's servers, as a new SETUP.DAT has them.
ConnectionInput defaultConnection();
// The four fields of the stored settings. Throws IoError.
ConnectionInput readConnection(const QString &setupPath);
// Replaces the four fields (cut to their widths) and keeps every other field. Throws IoError.
void saveConnection(const QString &setupPath, const ConnectionInput &input);

} // namespace bovalo
