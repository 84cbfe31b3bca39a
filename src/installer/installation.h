#pragma once

#include "common/version.h"
#include "installer/installlog.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The steps of an installation from the medium, shared by the wizard's pages and the unattended
// installation. Every step writes its numbered lines to the log.
namespace bovalo::installer
{

inline constexpr const char *installedVersion = programVersion;
// The program file in the program tree, on the medium and in an installation.
inline constexpr char programFileName[] = "bovalo";
// The medium's training register, beside the program tree: the substitute client and its register's
// data in the folders of an installation (Client/HitBatch, Client/register). UTF-8.
inline constexpr char trainingFolderName[] = "Übungsregister";

// The program tree of the medium, listed breadth-first: folders and files relative to the source
// folder, joined with "/".
struct ProgramTree {
    QStringList folders;
    QStringList files;
    bool complete = true; // false when a folder could not be listed
};

// An installation recorded in the installation key whose program file is still there.
struct InstalledCopy {
    bool found = false;
    QString location;  // "Ort"
    QString question;  // the version question to ask, by the dates of the two program files
    QDateTime newDate; // date of the program file on the medium
};

class Installation
{
public:
    // sourceFolder: the medium (folder of the Install program); startFolder: the current
    // folder when the installer was started.
    Installation(const QString &sourceFolder, const QString &startFolder,
                 const QString &logPath = InstallLog::defaultPath());

    const QString &sourceFolder() const { return m_source; }
    const QString &startFolder() const { return m_start; }
    const QString &target() const { return m_target; }
    InstallLog &log() { return m_log; }

    // Creates the log and notes where the installer was started from.
    void start();

    // Looks for an installed copy through the installation key.
    InstalledCopy findInstalledCopy();
    // The answer to the version question: with Yes the target becomes the folder above the
    // installed copy; returns whether it did.
    bool decideInstalledCopy(const InstalledCopy &copy, bool overwrite);

    // Takes the folder chosen on the folder page as target. True when a copy of the program is
    // already there, and the overwrite question has to be asked.
    bool chooseTarget(const QString &folder);
    void confirmOverwrite();

    using Progress = std::function<void(int percent, const QString &status)>;
    // Copies the program tree and the system files and registers the installation; every failure
    // is logged and the copy goes on. Returns whether every step succeeded.
    bool copyProgram(const Progress &progress);
    // The status line after the copy.
    QString finalStatus() const;
    bool copyComplete() const { return m_copyComplete; }

    // After the copy. A training installation (asked for with --training) gets the medium's
    // training register in its program folder; the register data already there stays, with what
    // was sent in training, and the register's own client is never replaced. A real installation
    // loses any training register an earlier medium left where the register's client belongs. Returns whether
    // every step succeeded; a failure shows in finalStatus().
    bool arrangeTrainingRegister(bool training);

    void noteGroupChoice(bool wanted);

    // The runtime setup program: the first executable file of the medium's Jre folder in name
    // order; empty when there is none.
    QString runtimeSetupProgram() const;
    // Runs the runtime setup and waits for it; idle is called while it runs. Returns false when
    // there is no setup program or it cannot be started. exitCode receives its exit code.
    bool runRuntimeSetup(const QStringList &arguments, const std::function<void()> &idle, int *exitCode,
                         bool forwardOutput = false);

    // Starts a program without waiting (the wizard) or runs it to its end (unattended); true when
    // it started (and, when waited for, ended with status 0).
    using Launcher = std::function<bool(const QString &program, const QString &workingFolder)>;
    // Copies the group helper and writes setup.inf into the drive root, then starts the helper.
    // Returns false (with the reason logged) when a step failed.
    bool createProgramGroup(const Launcher &launch);

    void finish();
    void cancel();
    // Changes back to the start folder when the copy left the current folder elsewhere.
    void restoreFolder();

    // Paths of the files the program group step writes.
    static QString helperPath();
    static QString setupInfPath();

    static ProgramTree walkProgramTree(const QString &sourceFolder, InstallLog &log);

private:
    QString m_source; // with a trailing "/"
    QString m_start;
    QString m_target;
    InstallLog m_log;
    bool m_copyComplete = true;
};

// Copies a file over its destination through a temporary file, keeping its permissions and
// modification date. Returns the system's message on failure, else an empty text.
QString copyFileReplacing(const QString &from, const QString &to);
// Clears the write protection of a copied file (the owner may write it); returns 0 or the
// system's error number.
int clearWriteProtection(const QString &path);

} // namespace bovalo::installer
