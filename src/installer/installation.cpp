/*
 * Carries out an installation from the medium: finds an earlier copy, settles the target, copies
 * and registers the program, and starts the runtime setup and the group helper. The steps share
 * m_target, which decideInstalledCopy or chooseTarget should settle before copyProgram,
 * arrangeTrainingRegister and createProgramGroup build paths from it. A failed copy is logged and
 * the work goes on; m_copyComplete keeps the overall result for finalStatus. copyProgram sets that
 * flag afresh and arrangeTrainingRegister can only lower it, so the latter has to run second.
 * copyProgram also changes the process's current folder, which restoreFolder puts back.
 */
#include "installer/installation.h"

#include "common/ioerror.h"
#include "common/savefile.h"
#include "exchange/registerclient.h"
#include "installer/programgroup.h"
#include "platform/locations.h"
#include "platform/paths.h"
#include "platform/settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace bovalo::installer
{
namespace
{

// Paths on the medium are made by plain joining, as in m_source + "WinSys/", so the source folder
// has to end with a separator.
QString withTrailingSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// "/opt//" becomes "/opt", and "/" becomes empty. The empty text still works as a target, because
// later paths put their own "/" before "Bovalo".
QString withoutTrailingSeparator(QString folder)
{
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// File dates are compared to the second: media and file systems keep no finer times alike.
qint64 fileSeconds(const QString &path)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    // A missing file gives -1, which is below the time of any file dated since 1970, so the
    // comparison needs no case of its own.
    return modified.isValid() ? modified.toSecsSinceEpoch() : -1;
}

} // namespace

QString copyFileReplacing(const QString &from, const QString &to)
{
    const QFileInfo source(from);
    // Refuses a folder or a missing file before anything at the destination is touched.
    if (!source.isFile())
        return QStringLiteral("%1: keine Datei").arg(from);
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    const QByteArray content = in.readAll();
    // readAll returns what it got even when reading broke off, so without this check a truncated
    // file would replace the destination.
    if (in.error() != QFileDevice::NoError)
        return in.errorString();
    // The exception is turned into a text here, so callers such as the copy loops only have to
    // test for an empty result.
    try {
        saveFileAtomically(to, content);
    } catch (const IoError &error) {
        return error.message();
    }
    // The copy keeps the date of the medium's file, by which a later installation tells the
    // versions apart, and its permissions (a program stays executable).
    QFile out(to);
    // setFileTime needs an open file. It comes after the content is written, since writing sets
    // the date to now.
    if (!out.open(QIODevice::ReadOnly) ||
        !out.setFileTime(source.lastModified(), QFileDevice::FileModificationTime))
        return out.errorString();
    out.close();
    // The mode bits as they are: Qt's permission flags would add the rights of the user running
    // the copy.
    struct stat status {
    };
    // The mask keeps the permission, set-id and sticky bits and drops the file type, so a mode of
    // 0100755 is applied as 0755. A read-only file on the medium therefore arrives read-only,
    // which is why callers follow up with clearWriteProtection.
    if (::stat(QFile::encodeName(from).constData(), &status) != 0 ||
        ::chmod(QFile::encodeName(to).constData(), status.st_mode & 07777) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

int clearWriteProtection(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {
    };
    if (::stat(name.constData(), &status) != 0)
        return errno;
    // Only the owner's write bit is added and the others stay: 0444 becomes 0644 and 0555 becomes
    // 0755.
    if (::chmod(name.constData(), (status.st_mode & 07777) | S_IWUSR) != 0)
        return errno;
    return 0;
}

// The target is the drive root until one of the two deciding methods replaces it.
Installation::Installation(const QString &sourceFolder, const QString &startFolder, const QString &logPath)
    : m_source(withTrailingSeparator(QDir::fromNativeSeparators(sourceFolder))), m_start(startFolder),
      m_target(platform::driveRoot()), m_log(logPath)
{
}

QString Installation::helperPath()
{
    return platform::driveRoot() + QStringLiteral("/winhset");
}

QString Installation::setupInfPath()
{
    return platform::driveRoot() + QStringLiteral("/setup.inf");
}

void Installation::start()
{
    // Creating the log empties it, so this has to come before the first line is written.
    m_log.create();
    m_log.write(QStringLiteral("02 Aufruf erfolgte aus (progverz2) ") + m_start);
    m_log.write(QStringLiteral("03 Pfad von Install.exe ist (progverz) ") + m_source);
}

InstalledCopy Installation::findInstalledCopy()
{
    InstalledCopy copy;
    // Without recorded settings the result stays at its defaults, and none of the lines from 04 on
    // are written.
    if (!QFileInfo::exists(platform::installationSettingsPath()))
        return copy;
    m_log.write(QStringLiteral("04 Registryeintrag gefunden"));
    m_log.write(QStringLiteral("05 Version : ") + platform::readInstallationValue(QStringLiteral("Version")));
    copy.location = platform::readInstallationValue(QStringLiteral("Ort"));
    m_log.write(QStringLiteral("06 Verzeichnis : ") + copy.location);
    if (copy.location.isEmpty())
        return copy;
    const QString installed =
        platform::findPathIgnoringCase(copy.location, QString::fromLatin1(programFileName));
    // A record can outlive its program, for instance when the folder was deleted by hand. Then
    // found stays false, though location is already filled in.
    if (!QFileInfo(installed).isFile())
        return copy;
    copy.found = true;
    m_log.write(QStringLiteral("07 Vorhandene Version gefunden"));

    const QString medium = platform::findPathIgnoringCase(m_source + QStringLiteral("Bovalo"),
                                                          QString::fromLatin1(programFileName));
    copy.newDate = QFileInfo(medium).lastModified();
    const qint64 installedSeconds = fileSeconds(installed);
    const qint64 newSeconds = fileSeconds(medium);
    // copyFileReplacing gives an installed file the date of its source, so installing the same
    // medium twice compares equal and leads to the last question.
    if (installedSeconds < newSeconds)
        copy.question = QStringLiteral(
            "Auf Ihrem System ist eine ältere Version installiert. Möchten Sie diese updaten ?");
    else if (installedSeconds > newSeconds)
        copy.question = QStringLiteral(
            "Auf Ihrem System ist eine neuere Version installiert. Möchten Sie diese überschreiben ?");
    else
        copy.question =
            QStringLiteral("Diese Version des Programmes ist auf Ihrem System bereits installiert. "
                           "Möchten Sie diese überschreiben ?");
    return copy;
}

bool Installation::decideInstalledCopy(const InstalledCopy &copy, bool overwrite)
{
    // Without a found copy nothing is logged and the target stays, so the folder has to come from
    // chooseTarget.
    if (!copy.found)
        return false;
    m_log.write(QStringLiteral("08 Erstellungsdatum : ") +
                copy.newDate.date().toString(QStringLiteral("dd.MM.yyyy")));
    if (!overwrite) {
        m_log.write(QStringLiteral("09 Vorhandene Version soll nicht überschrieben werden"));
        return false;
    }
    m_log.write(QStringLiteral("09 Vorhandene Version soll überschrieben werden"));
    const QString location = withoutTrailingSeparator(QDir::fromNativeSeparators(copy.location));
    // The recorded location is the program folder itself, while copyProgram appends "/Bovalo" to
    // the target, so the last part is cut off: "/opt/Bovalo" has its last slash at 4 and gives
    // "/opt". Without a slash lastIndexOf returns -1, for which left() would return the whole
    // text; the lower bound of 0 makes the target empty instead.
    m_target = location.left(std::max<qsizetype>(location.lastIndexOf(QLatin1Char('/')), 0));
    m_log.write(QStringLiteral("10 Installationsverzeichnis ist ") + m_target);
    return true;
}

bool Installation::chooseTarget(const QString &folder)
{
    // The target is set before the check for a copy, so it holds even when the result is true. The
    // caller then either calls confirmOverwrite or comes back with another folder.
    m_target = withoutTrailingSeparator(QDir::fromNativeSeparators(folder));
    m_log.write(QStringLiteral("11 Installationsverzeichnis ist ") + m_target);
    const QString program = platform::findPathIgnoringCase(m_target + QStringLiteral("/Bovalo"),
                                                           QString::fromLatin1(programFileName));
    if (!QFileInfo(program).isFile())
        return false;
    m_log.write(QStringLiteral("12 In Zielverzeichnis bereits vorhanden"));
    return true;
}

// Only logs the answer, as chooseTarget has already set the target.
void Installation::confirmOverwrite()
{
    m_log.write(QStringLiteral("13 Vorhandene Installation soll überschrieben werden"));
}

ProgramTree Installation::walkProgramTree(const QString &sourceFolder, InstallLog &log)
{
    const QString source = withTrailingSeparator(sourceFolder);
    ProgramTree tree;
    // Folders are taken from the front and their subfolders added at the back, so a parent comes
    // before its children in the result: Bovalo, Bovalo/A, Bovalo/B, Bovalo/A/X. copyProgram
    // relies on this order when it creates them one level at a time.
    QStringList queue{QStringLiteral("Bovalo")};
    log.write(QStringLiteral("18 V: Bovalo"));
    while (!queue.isEmpty()) {
        // Taken as a copy, because appending to the queue in the loop below can move its elements.
        const QString folder = queue.first();
        const QDir dir(source + folder);
        if (!dir.isReadable()) {
            // The folder still counts, so the walk ends and the folder is created.
            log.write(QStringLiteral("Fehler beim Lesen von Verzeichnis ") + folder);
            tree.complete = false;
        } else {
            const QFileInfoList entries =
                dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name | QDir::IgnoreCase);
            for (const QFileInfo &entry : entries) {
                const QString path = folder + QLatin1Char('/') + entry.fileName();
                // A link to a folder is not followed: the walk could never end on a loop.
                if (entry.isDir() && !entry.isSymLink()) {
                    queue.append(path);
                    log.write(QStringLiteral("19 V: ") + path);
                } else {
                    tree.files.append(path);
                    log.write(QStringLiteral("20 D: ") + path);
                }
            }
        }
        tree.folders.append(queue.takeFirst());
    }
    return tree;
}

// Runs the steps in a fixed order: list the tree, create folders, copy program files, copy system
// files, register. Folders must exist before their files, since copying does not create them. A
// failure only lowers the local flag, so one unreadable file does not keep the rest from being
// installed.
bool Installation::copyProgram(const Progress &progress)
{
    bool complete = true;
    const QByteArray source = QFile::encodeName(m_source);
    // The process stays in the medium's folder after this, and a medium in use that way cannot
    // normally be unmounted until restoreFolder has run.
    if (::chdir(source.constData()) == 0) {
        m_log.write(QStringLiteral("15 Wechsel in Verzeichnis ") + m_source);
    } else {
        m_log.write(QStringLiteral("14 Fehler beim Wechsel in Verzeichnis %1: %2").arg(m_source).arg(errno));
        complete = false;
    }
    m_log.write(QStringLiteral("16 Das aktuelle Verzeichnis ist (aktdir) ") + m_source);

    QString status = QStringLiteral("Verzeichnisse listen...");
    progress(0, status);
    m_log.write(QStringLiteral("17 ") + status);
    const ProgramTree tree = walkProgramTree(m_source, m_log);
    complete = complete && tree.complete;

    status = QStringLiteral("Verzeichnisse erstellen...");
    progress(5, status);
    m_log.write(QStringLiteral("22 ") + status);
    for (const QString &folder : tree.folders) {
        const QString path = m_target + QLatin1Char('/') + folder;
        // An existing folder is normal when an installation is overwritten and does not count as a
        // failure. mkdir makes a single level, so m_target itself has to exist beforehand.
        if (QFileInfo(path).isDir()) {
            m_log.write(QStringLiteral("25 Verzeichnis %1 ist schon vorhanden").arg(path));
        } else if (QDir().mkdir(path)) {
            m_log.write(QStringLiteral("24 Verzeichnis %1 erstellt").arg(path));
        } else {
            m_log.write(QStringLiteral("23 Fehler beim Erstellen von ") + path);
            complete = false;
        }
    }

    status = QStringLiteral("Programmdateien kopieren...");
    progress(10, status);
    m_log.write(QStringLiteral("25 ") + status);
    for (const QString &file : tree.files) {
        const QString destination = m_target + QLatin1Char('/') + file;
        if (copyFileReplacing(m_source + file, destination).isEmpty()) {
            m_log.write(QStringLiteral("26 Datei %1 nach %2 kopiert").arg(file, destination));
        } else {
            m_log.write(QStringLiteral("27 Fehler beim Kopieren von %1 nach %2").arg(file, destination));
            complete = false;
        }
        if (const int code = clearWriteProtection(destination); code == 0) {
            m_log.write(QStringLiteral("28 Kopierschutz entfernt von ") + destination);
        } else {
            m_log.write(QStringLiteral("29 Kopierschutz von %1 konnte nicht entfernt werden (Fehler=%2)")
                            .arg(destination)
                            .arg(code));
            complete = false;
        }
        progress(10, status);
    }

    status = QStringLiteral("Systemdateien kopieren...");
    progress(30, status);
    m_log.write(QStringLiteral("30 ") + status);
    // The names in WinSys go straight into the program folder, after the program files, so a file
    // of the same name from WinSys wins. A medium without that folder gives an empty list, which
    // is no failure.
    const QStringList systemFiles =
        QDir(m_source + QStringLiteral("WinSys"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name | QDir::IgnoreCase);
    for (const QString &name : systemFiles) {
        const QString destination = m_target + QStringLiteral("/Bovalo/") + name;
        if (copyFileReplacing(m_source + QStringLiteral("WinSys/") + name, destination).isEmpty()) {
            m_log.write(QStringLiteral("31 Datei WinSys/%1 nach %2 kopiert").arg(name, destination));
        } else {
            m_log.write(
                QStringLiteral("32 Fehler beim Kopieren von WinSys/%1 nach %2").arg(name, destination));
            complete = false;
        }
        if (const int code = clearWriteProtection(destination); code == 0) {
            m_log.write(QStringLiteral("33 Kopierschutz entfernt von ") + destination);
        } else {
            m_log.write(QStringLiteral("34 Kopierschutz von %1 konnte nicht entfernt werden (Fehler=%2)")
                            .arg(destination)
                            .arg(code));
            complete = false;
        }
        progress(30, status);
    }

    progress(70, QStringLiteral("Programm registrieren..."));
    const QString version = QString::fromLatin1(installedVersion);
    const QString location = m_target + QStringLiteral("/Bovalo");
    // findInstalledCopy reads both values back at the next installation. If the version cannot be
    // written, the location is not attempted.
    if (platform::writeInstallationValue(QStringLiteral("Version"), version) &&
        platform::writeInstallationValue(QStringLiteral("Ort"), location)) {
        m_log.write(QStringLiteral("35 Programm registriert"));
    } else {
        m_log.write(QStringLiteral("36 Programm konnte nicht registriert werden"));
        complete = false;
    }
    // The shared ini file gets the same two values, with the location in the form that shortPath
    // returns.
    if (!platform::writeSharedIniValue(QStringLiteral("Bovalo"), QStringLiteral("Ort"),
                                       platform::shortPath(location)) ||
        !platform::writeSharedIniValue(QStringLiteral("Bovalo"), QStringLiteral("Version"), version)) {
        m_log.write(QStringLiteral("Fehler beim Schreiben von ") + platform::sharedIniPath());
        complete = false;
    }

    // Stored before the last progress call, because finalStatus reads it.
    m_copyComplete = complete;
    progress(100, finalStatus());
    return complete;
}

QString Installation::finalStatus() const
{
    if (m_copyComplete)
        return QStringLiteral("Programm erfolgreich kopiert !");
    return QStringLiteral("Nicht alle Dateien konnten kopiert werden ! Näheres steht in ") + m_log.path();
}

bool Installation::arrangeTrainingRegister(bool training)
{
    const QString program = m_target + QStringLiteral("/Bovalo");
    bool complete = true;
    if (!training) {
        // Where earlier media put the substitute, in both forms of the client.
        for (const char *place : {"Client/HitBatch/hitbatch-complete.jar", "Client/hitbatch-complete.jar",
                                  "Client/HitBatch/HitBatch.jar", "Client/HitUpros/HitUpros.jar"}) {
            const QString path = platform::findPathIgnoringCase(program, QLatin1String(place));
            // A place that is empty or holds an archive not recognised as the training one is
            // passed over without a failure, so the register's own client stays where it is.
            if (!QFileInfo(path).isFile() || !isTrainingArchive(path))
                continue;
            if (QFile::remove(path)) {
                m_log.write(QStringLiteral("43 Übungsregister entfernt: ") + path);
            } else {
                m_log.write(QStringLiteral("44 Übungsregister konnte nicht entfernt werden: ") + path);
                complete = false;
            }
        }
    } else {
        const QString source = m_source + QString::fromUtf8(trainingFolderName);
        if (!QFileInfo(source).isDir()) {
            m_log.write(QStringLiteral("45 Kein Übungsregister auf dem Medium: ") + source);
            complete = false;
        }
        // When the source folder is missing, this finds nothing and the loop is skipped; the
        // failure has been noted above.
        QDirIterator files(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString relative = QDir(source).relativeFilePath(from);
            const QString to = program + QLatin1Char('/') + relative;
            // Register data already in place is skipped without a log line and without lowering
            // the result, unlike the client below.
            if (relative.startsWith(QStringLiteral("Client/register/")) && QFileInfo::exists(to))
                continue;
            // The register's own client is never replaced by the substitute.
            if (QFileInfo(to).isFile() && to.endsWith(QStringLiteral(".jar")) && !isTrainingArchive(to)) {
                m_log.write(QStringLiteral("46 Batch-Client des Registers vorhanden, nicht ersetzt: ") + to);
                complete = false;
                continue;
            }
            // The iterator returns files only, so the folders above each one are made here; mkpath
            // creates as many levels as are missing. The chain stops at the first step that fails.
            if (QDir().mkpath(QFileInfo(to).absolutePath()) && copyFileReplacing(from, to).isEmpty() &&
                clearWriteProtection(to) == 0) {
                m_log.write(QStringLiteral("41 Übungsregister: Datei %1 nach %2 kopiert").arg(relative, to));
            } else {
                m_log.write(QStringLiteral("42 Fehler beim Kopieren von %1 nach %2").arg(relative, to));
                complete = false;
            }
        }
    }
    // A success here leaves the flag alone, since raising it would hide a failure of the copy
    // before.
    if (!complete)
        m_copyComplete = false;
    return complete;
}

void Installation::noteGroupChoice(bool wanted)
{
    m_log.write(wanted ? QStringLiteral("39 Programmgruppe soll angelegt werden")
                       : QStringLiteral("40 Programmgruppe soll nicht angelegt werden"));
}

QString Installation::runtimeSetupProgram() const
{
    const QFileInfoList entries =
        QDir(m_source + QStringLiteral("Jre")).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // Files that cannot be executed are passed over, so of "README" and "jresetup" the second
        // is taken if only it has the executable bit.
        if (entry.isExecutable())
            return entry.absoluteFilePath();
    }
    return {};
}

bool Installation::runRuntimeSetup(const QStringList &arguments, const std::function<void()> &idle,
                                   int *exitCode, bool forwardOutput)
{
    const QString program = runtimeSetupProgram();
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    // Output nobody reads must not fill a pipe and stop the setup.
    if (forwardOutput)
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    else
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    // Waits for the start without a time limit. On failure exitCode is left untouched.
    if (!process.waitForStarted(-1))
        return false;
    // Waiting in slices of 50 ms lets idle run about twenty times a second, so a caller can keep
    // its window alive meanwhile.
    while (process.state() != QProcess::NotRunning) {
        if (!process.waitForFinished(50) && idle)
            idle();
    }
    // A setup that crashed has no meaningful exit code and reports -1. The method still returns
    // true, so callers interested in the outcome must look at exitCode.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return true;
}

bool Installation::createProgramGroup(const Launcher &launch)
{
    bool complete = true;
    const QString helper = helperPath();
    const QString helperSource = m_source + QStringLiteral("Inst/winhset");
    // A failed copy does not return at once: setup.inf is still written, so that a second failure
    // is logged too. The helper is not started after either of them.
    if (!copyFileReplacing(helperSource, helper).isEmpty()) {
        m_log.write(QStringLiteral("Fehler beim Kopieren von Inst/winhset nach ") + helper);
        complete = false;
    }
    clearWriteProtection(helper);
    try {
        saveFileAtomically(setupInfPath(), setupInfText(bovaloGroup(m_target)));
    } catch (const IoError &) {
        m_log.write(QStringLiteral("Fehler beim Schreiben von ") + setupInfPath());
        return false;
    }
    if (!complete)
        return false;
    // The helper starts in the drive root, the folder where setup.inf was just written.
    if (!launch(helper, platform::driveRoot())) {
        m_log.write(QStringLiteral("Fehler beim Anlegen der Programmgruppe durch ") + helper);
        return false;
    }
    return true;
}

void Installation::finish()
{
    m_log.write(QStringLiteral("Installation Beendet"));
}

void Installation::cancel()
{
    m_log.write(QStringLiteral("01 Abbruch der Installation"));
}

// The start folder should be absolute: a relative one would be resolved against the folder
// copyProgram changed to, and not against the one the installer was started in.
void Installation::restoreFolder()
{
    // Linux folder names differ by case, so the folders are compared as they are.
    if (QDir::currentPath() != QDir(m_start).absolutePath())
        QDir::setCurrent(m_start);
}

} // namespace bovalo::installer
