#pragma once

#include "store/farmbackup.h"

#include <QDialog>
#include <QList>

#include <functional>

class QPushButton;
class QTreeWidget;

namespace bovalo
{

struct AppState;

// "Datensicherung": the backups of the current farm with their date, cause, size and why each is
// kept (or that the next backup removes it), under the rule of what is kept; "Jetzt
// sichern" saves the farm, "Wiederherstellen" restores the chosen backup after a confirmation (the
// current state is saved first). "Sicherung kopieren nach …" copies the chosen backup to a folder the
// user picks (a USB stick), "Aus Datei wiederherstellen …" restores from such a copy. The logic is
// farmbackup.h and backupcopy.h; the window asks and shows.
class TDatensicherung : public QDialog
{
    Q_OBJECT

public:
    explicit TDatensicherung(const AppState &state, QWidget *parent = nullptr);

    // Re-reads the backups of the farm into the list, the newest first and selected.
    void refresh();
    void backupNow();
    void restoreChosen();
    void copyChosen();
    void restoreFromFile();
    // The folder a copy goes to and the archive a restore comes from; empty when the user cancels.
    // The file dialogs by default, replaced by the tests.
    std::function<QString(const QString &start)> chooseCopyFolder;
    std::function<QString(const QString &start)> chooseArchive;
    // Whether a restore changed the farm's files while the window was open.
    bool restored() const { return m_restored; }
    const QList<BackupInfo> &backups() const { return m_backups; }

private:
    const AppState &m_state;
    QList<BackupInfo> m_backups;
    bool m_restored = false;

    QTreeWidget *backupList;
    QPushButton *backupButton;
    QPushButton *restoreButton;
    QPushButton *copyButton;
    QPushButton *restoreFromFileButton;
    QPushButton *closeButton;

    void restoreFrom(const BackupInfo &backup);
};

// The rule of what is kept, as the window tells it above the list.
QString keepingRuleText(const QString &farmNumber);
// The question before a restore.
QString restoreQuestion(const BackupInfo &backup);

} // namespace bovalo
