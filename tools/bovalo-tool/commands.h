#pragma once

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QCoreApplication;
class QTextStream;

// Each sub-command gets its arguments (without the program and command names), its input and
// outputs, and returns the exit status. A command file registers itself with BOVALO_TOOL_COMMAND,
// so adding a command touches no other file.
namespace bovalo
{
struct AppState;
}

namespace bovalo::tool
{

struct Streams {
    QTextStream &in;
    QTextStream &out;
    QTextStream &err;
};

using CommandFunction = int (*)(const QStringList &args, Streams streams);
// True when the current directory holds an installation (its DATEN folder); else tells so.
bool inInstallationFolder(QTextStream &err);

// A command that draws (fonts, pages) needs a GUI application object instead of the core one.
using ApplicationFactory = std::unique_ptr<QCoreApplication> (*)(int &argc, char **argv);

struct Command {
    const char *name;
    const char *usage; // the lines of the usage text, each starting with the command's name
    CommandFunction run;
    ApplicationFactory makeApplication = nullptr; // nullptr: a QCoreApplication
};

bool registerCommand(const Command &command);
const QList<Command> &commands();

// Removes "--name VALUE" from args. Returns the value (empty when the option is absent); nullopt
// when the option is given without a value.
std::optional<QString> takeOption(QStringList &args, const QString &name);
// Removes "--name" from args; true when it was there.
bool takeFlag(QStringList &args, const QString &name);

// The installation in the current directory with its current farm, or the farm of "--farm
// NUMBER" (removed from args). On failure prints the reason and returns nullopt; exitCode is then
// 2 for a wrong command line and 1 otherwise.
std::optional<AppState> openCurrentInstallation(QStringList &args, Streams streams, int &exitCode);
// The same for a farm number taken from the command line before the rest of it was checked
// (empty: the current farm). On failure prints the reason and returns nullopt; exitCode is then 1.
std::optional<AppState> openFarm(const QString &farm, Streams streams, int &exitCode);

// How a sub-command tells a wrong command line on standard error; each returns the exit status 2.
struct Usage {
    const char *command; // the sub-command's name
    const char *lines;   // its usage lines, each ending in a line break

    // "bovalo-tool COMMAND: MESSAGE", then the usage lines.
    int error(QTextStream &err, const QString &message) const;
    // The usage lines alone.
    int show(QTextStream &err) const;
};
inline constexpr int usageExitCode = 2;

// Takes "--farm NUMBER" from args; nullopt (the usage error told) when the number is missing.
std::optional<QString> takeFarmOption(QStringList &args, const Usage &usage, QTextStream &err);

// Runs a step that reads or writes the installation and returns its exit status. What the step
// throws is told on standard error: another program holding the writer lock (exit status
// lockHeldExitCode), a file that cannot be read or written or a text that is no number (1).
int runFarmStep(Streams streams, const std::function<int()> &step);
// Opens the farm (openFarm) and runs step on it (runFarmStep); the exit status of either.
int runOnFarm(const QString &farm, Streams streams, const std::function<int(const AppState &)> &step);

// True when the current directory holds an installation (its DATEN folder); else tells so.
bool inInstallationFolder(QTextStream &err);

// A command that draws (fonts, pages) runs in a GUI application, offscreen without a display.
std::unique_ptr<QCoreApplication> makeGuiApplication(int &argc, char **argv);

} // namespace bovalo::tool

#define BOVALO_TOOL_COMMAND_CAT2(a, b) a##b
#define BOVALO_TOOL_COMMAND_CAT(a, b) BOVALO_TOOL_COMMAND_CAT2(a, b)
#define BOVALO_TOOL_COMMAND(name, usage, function)                                                           \
    [[maybe_unused]] static const bool BOVALO_TOOL_COMMAND_CAT(registered_, __LINE__) =                      \
        ::bovalo::tool::registerCommand({name, usage, function})
#define BOVALO_TOOL_COMMAND_WITH_APPLICATION(name, usage, function, factory)                                 \
    [[maybe_unused]] static const bool BOVALO_TOOL_COMMAND_CAT(registered_, __LINE__) =                      \
        ::bovalo::tool::registerCommand({name, usage, function, factory})
