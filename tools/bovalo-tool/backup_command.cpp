/*
 * Provides the tool's backup and restore commands, both of which check their arguments before they
 * touch a farm. backup works on the current or the named farm through runOnFarm and either lists
 * its backups or makes a new one. restore takes the farm from the backup file itself and runs
 * through runFarmStep in the current directory. The value returned by each function is the exit
 * status.
 */
#include "commands.h"

#include "store/appstate.h"
#include "store/farmbackup.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace bovalo::tool
{
namespace
{

const Usage backupUsage{"backup", "usage: bovalo-tool backup [--farm NUMBER] [--list]\n"};
const Usage restoreUsage{"restore", "usage: bovalo-tool restore FILE\n"};

QString momentText(const QDateTime &moment)
{
    // MM is the month and mm the minutes, so 3 December 2026 at five past two in the afternoon
    // reads 03.12.2026 14:05:00.
    return moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

} // namespace

// bovalo-tool backup: saves the current farm (or the farm of --farm) as a new backup, or lists its
// backups with --list.
static int runBackup(const QStringList &arguments, Streams streams)
{
    // A copy, because the options are taken out of it one by one; what remains at the end was not
    // understood.
    QStringList args = arguments;
    const bool list = takeFlag(args, QStringLiteral("--list"));
    const std::optional<QString> farm = takeFarmOption(args, backupUsage, streams.err);
    // No value means a wrong --farm option, already reported on streams.err. Leaving the option
    // out is not an error and selects the current farm.
    if (!farm)
        return usageExitCode;
    // For example, "backup now" leaves "now" over and ends with the usage text instead of making a
    // backup.
    if (!args.isEmpty())
        return backupUsage.error(streams.err, QStringLiteral("unexpected argument: ") + args.first());
    return runOnFarm(*farm, streams, [&](const AppState &state) {
        if (list) {
            // One line per backup, its fields separated by tabs. A farm without backups prints
            // nothing and still ends with 0.
            for (const BackupInfo &backup : listBackups(state.appFolder, state.folderId))
                streams.out << momentText(backup.made) << '\t' << backupCauseText(backup.cause) << '\t'
                            << backup.size << '\t' << QDir::toNativeSeparators(backup.path) << "\n";
            return 0;
        }
        const QString path =
            backupFarmAsWriter(state.appFolder, state.folderId, QStringLiteral("bovalo-tool backup"));
        streams.out << "gesichert: " << QDir::toNativeSeparators(path) << "\n";
        return 0;
    });
}

// bovalo-tool restore FILE: restores the farm the backup belongs to, in the installation in the
// current directory.
static int runRestore(const QStringList &arguments, Streams streams)
{
    // An argument starting with "--" is refused, so that "restore --list" is not taken for a file
    // name.
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--")))
        return restoreUsage.error(streams.err, QStringLiteral("give the backup file as the one argument"));
    const QString archive = QFileInfo(arguments.first()).absoluteFilePath();
    // Read before the restore, both to turn away a file that is not a backup and to have the
    // folder, time and cause for the closing message.
    const std::optional<BackupInfo> info = readBackupInfo(archive);
    if (!info) {
        streams.err << QFileInfo(archive).fileName() << ": Die Datei ist keine Sicherung eines Betriebes.\n";
        return 1;
    }
    if (!inInstallationFolder(streams.err))
        return 1;
    return runFarmStep(streams, [&] {
        // The installation is the current directory, which is why inInstallationFolder() has to
        // succeed first.
        restoreBackup(QDir::currentPath(), archive, QStringLiteral("bovalo-tool restore"));
        streams.out << "wiederhergestellt: Betriebsordner " << info->folderId << ", Stand vom "
                    << momentText(info->made) << " (" << backupCauseText(info->cause) << ")\n";
        return 0;
    });
}

BOVALO_TOOL_COMMAND("backup",
                    "backup [--farm NUMBER]    save the farm as a backup (DATEN/Sicherung)\n"
                    "backup --list [--farm NUMBER]    the farm's backups: date, cause, size, file",
                    runBackup);
BOVALO_TOOL_COMMAND("restore", "restore FILE    restore the farm of a backup (its state saved first)",
                    runRestore);

} // namespace bovalo::tool
