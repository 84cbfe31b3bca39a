/*
 * Gives the sub-commands their common steps: taking options out of the argument list, opening a
 * farm, and turning failures into a message and an exit status. A command first strips its
 * options, then passes the farm number and its work to runOnFarm, which opens the farm with
 * openFarm and runs the work under runFarmStep. Status 2 stands for a wrong command line, 1 for a
 * failed read, write or conversion, and a held writer lock has its own status. Messages go to the
 * error stream, so standard output carries only results.
 */
#include "commands.h"

#include "app/installation.h"
#include "common/conversionerror.h"
#include "common/ioerror.h"
#include "store/writerlock.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

// What the sub-commands share: options, opening the farm, usage errors, the exit status of a step
// that fails.
namespace bovalo::tool
{

std::optional<QString> takeOption(QStringList &args, const QString &name)
{
    // Callers must tell an empty text (option absent, args unchanged) from nullopt (the name is
    // the last argument and stays in args). With "--farm 12 herd" the result is "12" and args
    // keeps only "herd".
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return QString();
    if (at + 1 >= args.size())
        return std::nullopt;
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

bool takeFlag(QStringList &args, const QString &name)
{
    // Removes every repetition, so a flag given twice leaves nothing behind for a later check of
    // leftover arguments.
    return args.removeAll(name) > 0;
}

std::optional<AppState> openCurrentInstallation(QStringList &args, Streams streams, int &exitCode)
{
    const std::optional<QString> farm = takeOption(args, QStringLiteral("--farm"));
    if (!farm) {
        streams.err << "--farm needs a farm number\n";
        exitCode = usageExitCode;
        return std::nullopt;
    }
    return openFarm(*farm, streams, exitCode);
}

std::optional<AppState> openFarm(const QString &farm, Streams streams, int &exitCode)
{
    // runOnFarm calls this outside runFarmStep, so an IoError from opening has to become a message
    // and a status here.
    try {
        return openInstallation(QDir::currentPath(), farm);
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
        exitCode = 1;
        return std::nullopt;
    }
}

int Usage::error(QTextStream &err, const QString &message) const
{
    err << "bovalo-tool " << command << ": " << message << "\n";
    return show(err);
}

int Usage::show(QTextStream &err) const
{
    err << lines;
    err.flush();
    return usageExitCode;
}

std::optional<QString> takeFarmOption(QStringList &args, const Usage &usage, QTextStream &err)
{
    std::optional<QString> farm = takeOption(args, QStringLiteral("--farm"));
    // The status that error() returns is dropped; the caller sees nullopt and returns
    // usageExitCode itself.
    if (!farm)
        usage.error(err, QStringLiteral("--farm needs a farm number"));
    return farm;
}

bool inInstallationFolder(QTextStream &err)
{
    if (QFileInfo(QDir::currentPath() + QStringLiteral("/DATEN")).isDir())
        return true;
    err << "Der Ordner " << QDir::toNativeSeparators(QDir::currentPath())
        << " ist keine Bovalo-Installation (DATEN fehlt).\n";
    return false;
}

int runFarmStep(Streams streams, const std::function<int()> &step)
{
    // Stays 1 when the step throws, because the assignment below is then never reached; only a
    // held lock replaces it.
    int status = 1;
    try {
        status = step();
    } catch (const WriterLockHeld &held) {
        streams.err << held.message() << "\n";
        status = lockHeldExitCode;
    } catch (const IoError &error) {
        streams.err << error.message() << "\n";
    } catch (const ConversionError &error) {
        streams.err << error.message() << "\n";
    }
    // Reached after a caught exception as well, so lines the step wrote before it failed still
    // come out.
    streams.out.flush();
    streams.err.flush();
    return status;
}

int runOnFarm(const QString &farm, Streams streams, const std::function<int(const AppState &)> &step)
{
    int exitCode = 0;
    const std::optional<AppState> state = openFarm(farm, streams, exitCode);
    if (!state)
        return exitCode;
    // The state lives in this function, so the step must not keep the reference after it returns.
    return runFarmStep(streams, [&] { return step(*state); });
}

std::unique_ptr<QCoreApplication> makeGuiApplication(int &argc, char **argv)
{
    // Has to happen before the constructor below, which picks the platform plugin. Offscreen is
    // chosen whenever the variable is unset or empty, even if there is a display; a value set by
    // the user wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace bovalo::tool
