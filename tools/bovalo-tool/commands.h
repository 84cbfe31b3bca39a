#pragma once

#include <QStringList>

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

} // namespace bovalo::tool

#define BOVALO_TOOL_COMMAND_CAT2(a, b) a##b
#define BOVALO_TOOL_COMMAND_CAT(a, b) BOVALO_TOOL_COMMAND_CAT2(a, b)
#define BOVALO_TOOL_COMMAND(name, usage, function)                                                           \
    [[maybe_unused]] static const bool BOVALO_TOOL_COMMAND_CAT(registered_, __LINE__) =                      \
        ::bovalo::tool::registerCommand({name, usage, function})
#define BOVALO_TOOL_COMMAND_WITH_APPLICATION(name, usage, function, factory)                                 \
    [[maybe_unused]] static const bool BOVALO_TOOL_COMMAND_CAT(registered_, __LINE__) =                      \
        ::bovalo::tool::registerCommand({name, usage, function, factory})
