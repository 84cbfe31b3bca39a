#include "commands.h"

#include "common/ioerror.h"
#include "store/appstate.h"
#include "store/farmbackup.h"
#include "store/writerlock.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace bovalo::tool
{
namespace
{

int backupUsage(QTextStream &err, const QString &message)
{
    err << "bovalo-tool backup: " << message << "\n"
        << "usage: bovalo-tool backup [--farm NUMBER] [--list]\n";
    err.flush();
    return 2;
}

int restoreUsage(QTextStream &err, const QString &message)
{
    err << "bovalo-tool restore: " << message << "\n"
        << "usage: bovalo-tool restore FILE\n";
    err.flush();
    return 2;
}

QString momentText(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

} // namespace

// bovalo-tool backup: saves the current farm (or the farm of --farm) as a new backup, or lists its
// backups with --list.
static int runBackup(const QStringList &arguments, Streams streams)
{
    QStringList args = arguments;
    const bool list = takeFlag(args, QStringLiteral("--list"));
    const std::optional<QString> farm = takeOption(args, QStringLiteral("--farm"));
    if (!farm)
        return backupUsage(streams.err, QStringLiteral("--farm needs a farm number"));
    if (!args.isEmpty())
        return backupUsage(streams.err, QStringLiteral("unexpected argument: ") + args.first());
    QStringList farmArgs;
    if (!farm->isEmpty())
        farmArgs << QStringLiteral("--farm") << *farm;
    int exitCode = 0;
    const std::optional<AppState> state = openCurrentInstallation(farmArgs, streams, exitCode);
    if (!state)
        return exitCode;
    if (list) {
        for (const BackupInfo &backup : listBackups(state->appFolder, state->folderId))
            streams.out << momentText(backup.made) << '\t' << backupCauseText(backup.cause) << '\t'
                        << backup.size << '\t' << QDir::toNativeSeparators(backup.path) << "\n";
        streams.out.flush();
        return 0;
    }
    try {
        const QString path =
            backupFarmAsWriter(state->appFolder, state->folderId, QStringLiteral("bovalo-tool backup"));
        streams.out << "gesichert: " << QDir::toNativeSeparators(path) << "\n";
    } catch (const WriterLockHeld &held) {
        streams.err << held.message() << "\n";
        return lockHeldExitCode;
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
        return 1;
    }
    streams.out.flush();
    return 0;
}

// bovalo-tool restore FILE: restores the farm the backup belongs to, in the installation in the
// current directory.
static int runRestore(const QStringList &arguments, Streams streams)
{
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--")))
        return restoreUsage(streams.err, QStringLiteral("give the backup file as the one argument"));
    const QString archive = QFileInfo(arguments.first()).absoluteFilePath();
    const std::optional<BackupInfo> info = readBackupInfo(archive);
    if (!info) {
        streams.err << QFileInfo(archive).fileName() << ": Die Datei ist keine Sicherung eines Betriebes.\n";
        return 1;
    }
    if (!QFileInfo(QDir::currentPath() + QStringLiteral("/DATEN")).isDir()) {
        streams.err << "Der Ordner " << QDir::toNativeSeparators(QDir::currentPath())
                    << " ist keine Bovalo-Installation (DATEN fehlt).\n";
        return 1;
    }
    try {
        restoreBackup(QDir::currentPath(), archive, QStringLiteral("bovalo-tool restore"));
    } catch (const WriterLockHeld &held) {
        streams.err << held.message() << "\n";
        return lockHeldExitCode;
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
        return 1;
    }
    streams.out << "wiederhergestellt: Betriebsordner " << info->folderId << ", Stand vom "
                << momentText(info->made) << " (" << backupCauseText(info->cause) << ")\n";
    streams.out.flush();
    return 0;
}

BOVALO_TOOL_COMMAND("backup",
                    "backup [--farm NUMBER]    save the farm as a backup (DATEN/Sicherung)\n"
                    "backup --list [--farm NUMBER]    the farm's backups: date, cause, size, file",
                    runBackup);
BOVALO_TOOL_COMMAND("restore", "restore FILE    restore the farm of a backup (its state saved first)",
                    runRestore);

} // namespace bovalo::tool
