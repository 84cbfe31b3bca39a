/*
 * Runs the unattended installation inside the test process through installSilently, on the medium
 * and folders that InstallerTest prepares, and judges it by exit status, output, log and installed
 * files. The wizard serves as the yardstick: both ways must leave the same footprint. The other
 * tests install repeatedly on one system, so each run meets what the earlier ones left, and their
 * order matters. Status 0 means success, 1 a failed step and 2 a wrong command line.
 */
#include "installer/silentinstall.h"
#include "installerfixture.h"
#include "platform/settings.h"

#include <QTextStream>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

class Silent : public InstallerTest
{
protected:
    // Both texts are cleared first, so checks after a call see that run alone. The folder holding
    // the medium and the start folder are passed in, as the wizard gets them.
    int install(const QStringList &arguments)
    {
        output.clear();
        errors.clear();
        QTextStream out(&output);
        QTextStream err(&errors);
        return installer::installSilently(arguments, medium, startFolder, out, err);
    }

    // What an installation left: files below the folder, log lines, settings and group files of
    // the system root, with the folder written as "<T>".
    static QStringList footprint(const QString &folder, const QString &systemRoot)
    {
        // A missing file reads as empty text, so a file that only one of two installations wrote
        // shows up as a difference, not as an error.
        const auto read = [&](const QString &name) {
            QFile file(systemRoot + "/" + name);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        QStringList result = filesBelow(folder);
        // The platform calls take no systemRoot and read the system that is current at the time,
        // so a footprint has to be taken before another TestEnv is set up.
        result << read("BVINST.LOG").split(QLatin1Char('\n')) << platform::readInstallationValue("Version")
               << platform::readInstallationValue("Ort") << platform::readSharedIniValue("Bovalo", "Ort")
               << platform::readSharedIniValue("Bovalo", "Version") << read("setup.inf")
               << QString::number(QFileInfo::exists(systemRoot + "/winhset"));
        // Joining first lets one replace reach the folder in every element, log lines and settings
        // alike; the split then restores the list, so a mismatch is shown by element.
        return result.join("\n====\n").replace(folder, "<T>").split("\n====\n");
    }

    QString output;
    QString errors;
};

TEST_F(Silent, InstallsLikeTheWizard)
{
    installWithWizard(target, true);
    const QStringList byWizard = footprint(target, env.systemRoot());
    ASSERT_TRUE(QFileInfo::exists(marker("jre-ran")));
    // Guards against two nearly empty footprints being equal.
    ASSERT_GT(byWizard.size(), 20);

    // A second, fresh system: the same medium installed unattended into another folder.
    QFile::remove(marker("jre-ran"));
    // The medium still belongs to env, so its scripts go on writing their markers there, while log
    // and settings go to the second system.
    TestEnv second;
    const QString other = second.path("elsewhere");
    EXPECT_EQ(install({"--silent", "--dir", other}), 0) << errors.toStdString();
    EXPECT_EQ(footprint(other, second.systemRoot()), byWizard);

    // The runtime setup ran, told that nobody watches; the helper ran to its end.
    EXPECT_EQ(QString::fromUtf8(env.readFile("markers/jre-ran")).trimmed(), "--silent");
    // The wizard's launcher only records the helper's start, so this marker can come from the
    // silent run alone.
    EXPECT_TRUE(QFileInfo::exists(marker("helper-ran")));
    // On a fresh system the output starts with the first step; no question about an existing
    // version comes before it.
    EXPECT_EQ(output, "Verzeichnisse listen...\nVerzeichnisse erstellen...\nProgrammdateien kopieren...\n"
                      "Systemdateien kopieren...\nProgramm registrieren...\nProgramm erfolgreich kopiert !\n"
                      "Bovalo wurde vollständig installiert !\n");
    EXPECT_EQ(QDir::currentPath(), startFolder);
}

TEST_F(Silent, OverwritesTheCopyInTheChosenFolderOnly)
{
    ASSERT_EQ(install({"--silent", "--dir", "relative/folder", "--no-group"}), 0) << errors.toStdString();
    // A relative folder is resolved against startFolder.
    const QString installed = startFolder + "/relative/folder";
    EXPECT_TRUE(QFileInfo(installed + "/Bovalo/bovalo").isExecutable());
    EXPECT_FALSE(QFileInfo::exists(env.systemRoot() + "/setup.inf"));
    EXPECT_TRUE(logLines().contains("40 Programmgruppe soll nicht angelegt werden"));

    // Again into the same folder: the installed copy is taken over, the folder page skipped.
    ASSERT_EQ(install({"--silent", "--no-group", "--dir", installed}), 0);
    QStringList lines = logLines();
    EXPECT_TRUE(lines.contains("09 Vorhandene Version soll überschrieben werden"));
    // The number tells where the folder came from: 10 for one taken over from the installed copy,
    // 11 for one chosen anew, as in the third run below.
    EXPECT_TRUE(lines.contains("10 Installationsverzeichnis ist " + installed));
    EXPECT_TRUE(lines.contains("25 Verzeichnis " + installed + "/Bovalo ist schon vorhanden"));
    // The question the wizard would ask is printed together with the answer that --dir implies.
    EXPECT_TRUE(output.startsWith("Diese Version des Programmes ist auf Ihrem System bereits installiert. "
                                  "Möchten Sie diese überschreiben ? Ja\n"));

    // Into another folder: the copy elsewhere stays, the chosen folder gets the program.
    ASSERT_EQ(install({"--silent", "--no-group", "--dir", target}), 0);
    lines = logLines();
    EXPECT_TRUE(lines.contains("09 Vorhandene Version soll nicht überschrieben werden"));
    EXPECT_TRUE(lines.contains("11 Installationsverzeichnis ist " + target));
    EXPECT_TRUE(QFileInfo::exists(target + "/Bovalo/bovalo"));
    // The recorded location moves to the newest copy, although the older one stays on disk.
    EXPECT_EQ(platform::readInstallationValue("Ort"), target + "/Bovalo");
}

TEST_F(Silent, ExitsWithAFailureWhenAStepFailed)
{
    const struct {
        QStringList arguments;
        int status;
    } commandLines[] = {
        {{"--silent"}, 2},
        {{"--silent", "--dir"}, 2},
        {{"--silent", "--dir", "a", "--dir", "b"}, 2},
        {{"--silent", "--dir", "a", "--verbose"}, 2},
        {{"--dir", "a"}, 2},
    };
    // The cases are a missing --dir, --dir without a value, --dir given twice, an unknown option
    // and a missing --silent.
    for (const auto &c : commandLines) {
        EXPECT_EQ(install(c.arguments), c.status) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(errors.startsWith("Aufruf: Install"));
    }
    // Wrong command lines are turned away before the log is opened.
    EXPECT_FALSE(QFileInfo::exists(env.systemRoot() + "/BVINST.LOG"));

    // A copy error.
    env.writeFile("target/Bovalo/Hilfe", "in the way");
    // A file named Hilfe stands where the folder Hilfe has to be made, so index.html cannot be
    // copied.
    EXPECT_EQ(install({"--silent", "--dir", target, "--no-group"}), 1);
    EXPECT_TRUE(output.contains("Nicht alle Dateien konnten kopiert werden ! Näheres steht in " +
                                env.systemRoot() + "/BVINST.LOG\n"));
    QFile::remove(target + "/Bovalo/Hilfe");

    // A runtime setup that reports a runtime missing.
    writeMedium("Jre/setup", "#!/bin/sh\nexit 3\n", {}, true);
    // The setup's own exit code 3 appears in the message only; the installer still returns 1.
    EXPECT_EQ(install({"--silent", "--dir", target, "--no-group"}), 1);
    EXPECT_TRUE(errors.contains("Fehler 3")) << errors.toStdString();

    // No runtime setup at all.
    QFile::remove(medium + "Jre/setup");
    // A setup that cannot be started gets its own message, distinct from one that ran and failed.
    EXPECT_EQ(install({"--silent", "--dir", target, "--no-group"}), 1);
    EXPECT_TRUE(errors.contains("Fehler beim Start der JRE-Installation"));

    // A group helper that fails.
    writeMedium("Jre/setup", "#!/bin/sh\nexit 0\n", {}, true);
    writeMedium("Inst/winhset", "#!/bin/sh\nexit 1\n", {}, true);
    // --no-group is left out here because the helper runs only when a group is wanted. The setup
    // works again by now, so the helper is the one cause of the failure.
    EXPECT_EQ(install({"--silent", "--dir", target}), 1);
    EXPECT_TRUE(
        logLines().contains("Fehler beim Anlegen der Programmgruppe durch " + env.systemRoot() + "/winhset"));

    writeMedium("Inst/winhset", "#!/bin/sh\nexit 0\n", {}, true);
    // With both scripts repaired the same command succeeds, so the failed runs left nothing that
    // blocks a later one.
    EXPECT_EQ(install({"--silent", "--dir", target}), 0) << errors.toStdString();
}

} // namespace
