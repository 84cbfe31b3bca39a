/*
 * Carries out a complete installation from command line arguments alone, answering the overwrite
 * questions itself and reporting through two text streams and an exit code. installSilently checks
 * the arguments and the target folder first, then drives one Installation object from start to
 * finish in a fixed order: installed copy, target, files, training register, runtime, program
 * group. Once copying has begun, a failed step is only remembered in a flag, so the later steps
 * still run and the result becomes 1 at the end.
 */
#include "installer/silentinstall.h"

#include "installer/installation.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

namespace bovalo::installer
{
namespace
{

// Folders are compared as text in installSilently, so "/opt/" and "/opt" must come out alike. The
// root "/" is kept, as the loop stops at one character.
QString cleanFolder(const QString &folder)
{
    QString clean = QDir::cleanPath(folder);
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return clean;
}

// The group helper runs to its end here, so its failure is known when the installation ends.
bool runToEnd(const QString &program, const QString &workingFolder)
{
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // The -1 switches off the time limit; with the default of 30 seconds a slow helper would count
    // as failed.
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1))
        return false;
    // The exit code means nothing after a crash, so the exit status is tested first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

bool isSilentCommandLine(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--silent"));
}

// Compares the whole list, so a second argument, even a repeated "--training", makes this false.
bool isTrainingWizardCommandLine(const QStringList &arguments)
{
    return arguments == QStringList{QStringLiteral("--training")};
}

QString usageText()
{
    return QStringLiteral(
        "Aufruf: Install [--training]\n"
        "       Install --silent --dir ZIELVERZEICHNIS [--no-group] [--training]\n"
        "--training richtet eine Übungsinstallation mit dem Übungsregister ein: nichts wird "
        "an HIT gemeldet.\n");
}

int installSilently(const QStringList &arguments, const QString &sourceFolder, const QString &startFolder,
                    QTextStream &out, QTextStream &err)
{
    bool silent = false;
    bool group = true;
    bool training = false;
    QString dir;
    // The "--dir" branch advances i to take the next argument as the folder, whatever it looks
    // like: "--dir --silent" uses up "--silent", silent stays false and the usage text follows. A
    // second "--dir", or one at the very end, falls through to the error branch.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--silent")) {
            silent = true;
        } else if (argument == QLatin1String("--no-group")) {
            group = false;
        } else if (argument == QLatin1String("--training")) {
            training = true;
        } else if (argument == QLatin1String("--dir") && i + 1 < arguments.size() && dir.isEmpty()) {
            dir = arguments.at(++i);
        } else {
            err << usageText();
            return 2;
        }
    }
    if (!silent || dir.isEmpty()) {
        err << usageText();
        return 2;
    }
    // A relative folder counts from startFolder; an absolute one passes through absoluteFilePath
    // unchanged.
    const QString target = cleanFolder(QDir(startFolder).absoluteFilePath(dir));
    if (!QFileInfo(target).isDir() && !QDir().mkpath(target)) {
        err << "Das Verzeichnis " << target << " kann nicht angelegt werden.\n";
        return 1;
    }

    Installation installation(sourceFolder, startFolder);
    installation.start();
    bool complete = true;

    const InstalledCopy copy = installation.findInstalledCopy();
    bool overwritten = false;
    if (copy.found) {
        // Only a copy in the chosen folder is replaced; one elsewhere stays as it is.
        const QString installedTarget = cleanFolder(QFileInfo(cleanFolder(copy.location)).absolutePath());
        const bool here = installedTarget == target;
        out << copy.question << (here ? " Ja" : " Nein") << '\n';
        overwritten = installation.decideInstalledCopy(copy, here);
    }
    // When the installed copy is already being overwritten the target is settled, and chooseTarget
    // is not called again.
    if (!overwritten && installation.chooseTarget(target)) {
        out << "In diesem Verzeichnis befindet sich bereits eine Kopie von Bovalo. "
               "Möchten Sie diese überschreiben ? Ja\n";
        installation.confirmOverwrite();
    }

    QString lastStatus;
    // The callback comes with each progress step, but a status is printed only when its text
    // changes, which keeps the output to one line per status.
    complete = installation.copyProgram([&](int, const QString &status) {
        if (status != lastStatus) {
            out << status << '\n';
            out.flush();
            lastStatus = status;
        }
    }) && complete;
    if (training)
        out << "Übungsregister einrichten...\n";
    if (!installation.arrangeTrainingRegister(training)) {
        err << "Das Übungsregister konnte nicht " << (training ? "eingerichtet" : "entfernt")
            << " werden. Näheres steht in " << installation.log().path() << '\n';
        complete = false;
    }

    installation.noteGroupChoice(group);
    int setupExit = 0;
    // Two different failures are told apart: false means the setup could not be started, a nonzero
    // setupExit means it ran and reported an error.
    if (!installation.runRuntimeSetup({QStringLiteral("--silent")}, {}, &setupExit, true)) {
        err << "Fehler beim Start der JRE-Installation\n";
        complete = false;
    } else if (setupExit != 0) {
        err << "Die Einrichtung der Java-Laufzeitumgebung endete mit dem Fehler " << setupExit << ".\n";
        complete = false;
    }
    // Passing runToEnd makes the helper's own failure count towards the exit code.
    if (group && !installation.createProgramGroup(runToEnd)) {
        err << "Die Programmgruppe konnte nicht angelegt werden. Näheres steht in "
            << installation.log().path() << '\n';
        complete = false;
    }
    installation.finish();
    installation.restoreFolder();
    out << (complete ? "Bovalo wurde vollständig installiert !" : "Die Installation ist nicht vollständig.")
        << '\n';
    out.flush();
    err.flush();
    return complete ? 0 : 1;
}

} // namespace bovalo::installer
