#include "commands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace
{

void usage(QTextStream &err)
{
    err << "usage: bovalo-tool COMMAND [ARGS]\n"
           "commands:\n"
#ifdef BOVALO_TOOL_LOM
           "  lom [--default CC] TEXT...    convert ear tags (one tab-separated line each)\n"
           "  lom [--default CC] --stdin    convert one ear tag per input line\n"
#endif
#ifdef BOVALO_TOOL_DUMP
           "  dump FILE                     decode a record file into ';'-separated text\n"
#endif
        ;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    in.setEncoding(QStringConverter::Utf8);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        usage(err);
        return 2;
    }
    const QString command = args.takeFirst();
    bovalo::tool::Streams streams{in, out, err};
#ifdef BOVALO_TOOL_LOM
    if (command == QLatin1String("lom"))
        return bovalo::tool::runLom(args, streams);
#endif
#ifdef BOVALO_TOOL_DUMP
    if (command == QLatin1String("dump"))
        return bovalo::tool::runDump(args, streams);
#endif
    err << "unknown command: " << command << "\n";
    usage(err);
    return 2;
}
