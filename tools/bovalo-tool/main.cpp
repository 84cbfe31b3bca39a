/*
 * Picks the sub-command named by the first argument and returns its exit status. The command files
 * add themselves to one shared list while static objects are initialised, so the list is filled
 * before main reads it. main goes through the list twice: first to create the application object
 * the command needs, then, with the streams set to UTF-8, to run it. No command or an unknown one
 * prints the sorted usage text and gives status 2.
 */
#include "commands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace bovalo::tool
{

namespace
{

QList<Command> &registry()
{
    // A local static is built on first use. Registrations run from static initialisers in several
    // files, whose order is not fixed, so a namespace-level list might not exist yet.
    static QList<Command> list;
    return list;
}

void usage(QTextStream &err)
{
    // Sorts a copy, because the registration order depends on how the program was linked.
    QList<Command> sorted = commands();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command &a, const Command &b) { return qstrcmp(a.name, b.name) < 0; });
    err << "usage: bovalo-tool COMMAND [ARGS]\ncommands:\n";
    for (const Command &command : sorted) {
        // A usage text may hold several lines, as that of "lom" does; each gets the same indent.
        for (const QString &line :
             QString::fromUtf8(command.usage).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            err << "  " << line << "\n";
    }
}

} // namespace

bool registerCommand(const Command &command)
{
    registry().append(command);
    // The registration macros need a value to initialise their static bool with; it does not
    // report success.
    return true;
}

const QList<Command> &commands()
{
    return registry();
}

} // namespace bovalo::tool

int main(int argc, char **argv)
{
    // The command named first decides which application object it needs.
    std::unique_ptr<QCoreApplication> application;
    // Looks at the raw argv because QCoreApplication::arguments() needs the application object
    // that is still to be created.
    if (argc > 1) {
        for (const bovalo::tool::Command &known : bovalo::tool::commands()) {
            if (qstrcmp(argv[1], known.name) == 0 && known.makeApplication)
                application = known.makeApplication(argc, argv);
        }
    }
    if (!application)
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    in.setEncoding(QStringConverter::Utf8);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        bovalo::tool::usage(err);
        return 2;
    }
    const QString command = args.takeFirst();
    for (const bovalo::tool::Command &known : bovalo::tool::commands()) {
        if (command == QLatin1String(known.name))
            return known.run(args, bovalo::tool::Streams{in, out, err});
    }
    err << "unknown command: " << command << "\n";
    bovalo::tool::usage(err);
    return 2;
}
