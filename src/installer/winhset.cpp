// The group helper of the installation medium: reads the setup.inf the installer left beside it
// (or the file named on the command line) and makes one desktop menu entry per program or
// document of the group that exists.
#include "common/ioerror.h"
#include "installer/programgroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() > 1) {
        err << "Aufruf: winhset [SETUP.INF]\n";
        return 2;
    }
    const QString infPath = arguments.isEmpty()
                                ? QCoreApplication::applicationDirPath() + QStringLiteral("/setup.inf")
                                : QDir::current().absoluteFilePath(arguments.first());
    QFile inf(infPath);
    if (!inf.open(QIODevice::ReadOnly)) {
        err << infPath << ": " << inf.errorString() << '\n';
        return 1;
    }
    const bovalo::installer::SetupInf group = bovalo::installer::parseSetupInf(inf.read(1 << 20));

    QFile icon(QStringLiteral(":/installer/bovalo.svg"));
    if (!icon.open(QIODevice::ReadOnly)) {
        err << "Das Symbol fehlt.\n";
        return 1;
    }
    try {
        const bovalo::installer::GroupResult result =
            bovalo::installer::createGroupEntries(group, icon.readAll());
        for (const QString &file : result.created)
            out << "Verknüpfung angelegt: " << file << '\n';
        for (const QString &entry : result.skipped)
            out << "Übergangen (Ziel fehlt): " << entry << '\n';
    } catch (const bovalo::IoError &error) {
        err << error.message() << '\n';
        return 1;
    }
    return 0;
}
