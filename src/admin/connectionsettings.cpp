/*
 * Reads, checks and writes the four connection fields kept in record 0 of the setup file. Reading
 * and saving both start from readSetup, which falls back to the defaults when the file holds no
 * record. Saving does not test for empty fields itself; firstEmptyField is a separate step for the
 * caller.
 */
#include "admin/connectionsettings.h"

#include "common/text.h"
#include "store/farmrecords.h"
#include "store/recordfile.h"

namespace bovalo
{
namespace
{

SetupRecord readSetup(const QString &setupPath)
{
    const RecordFile<SetupRecord> file(setupPath);
    return file.count() > 0 ? file.read(0) : SetupRecord::defaults();
}

} // namespace

QString invalidSettingsText()
{
    return QStringLiteral("Ungültige Eingabe !");
}

std::optional<ConnectionField> firstEmptyField(const ConnectionInput &input)
{
    if (delspaces(input.primaryServer).isEmpty())
        return ConnectionField::PrimaryServer;
    if (delspaces(input.backupServer).isEmpty())
        return ConnectionField::BackupServer;
    if (delspaces(input.primaryPort).isEmpty())
        return ConnectionField::PrimaryPort;
    if (delspaces(input.backupPort).isEmpty())
        return ConnectionField::BackupPort;
    return std::nullopt;
}

ConnectionInput defaultConnection()
{
    const SetupRecord setup = SetupRecord::defaults();
    // The values are matched by position: each server is followed by its port, unlike the order of
    // ConnectionField. All four are QString, so a swapped pair would still compile.
    return {setup.primaryServer, setup.primaryPort, setup.backupServer, setup.backupPort};
}

ConnectionInput readConnection(const QString &setupPath)
{
    const SetupRecord setup = readSetup(setupPath);
    return {setup.primaryServer, setup.primaryPort, setup.backupServer, setup.backupPort};
}

void saveConnection(const QString &setupPath, const ConnectionInput &input)
{
    SetupRecord setup = readSetup(setupPath);
    // left() cuts from the end: a port of 12 characters keeps its first 10, and a shorter text is
    // stored whole.
    setup.primaryServer = input.primaryServer.left(100);
    setup.primaryPort = input.primaryPort.left(10);
    setup.backupServer = input.backupServer.left(100);
    setup.backupPort = input.backupPort.left(10);
    RecordFile<SetupRecord> file(setupPath);
    if (file.count() > 0)
        file.overwrite(0, setup);
    else
        file.append(setup);
}

} // namespace bovalo
