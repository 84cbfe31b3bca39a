#pragma once

#include "installer/installation.h"

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeView;

namespace bovalo
{

// The installation wizard: one window whose notebook pages follow one another. It has no
// title-bar buttons and closes only through "Beenden" or Cancel.
class TInstall : public QWidget
{
    Q_OBJECT

public:
    TInstall(const QString &sourceFolder, const QString &startFolder, QWidget *parent = nullptr);
    ~TInstall() override;

    installer::Installation &installation() { return m_installation; }
    // How the group helper is started; the default starts it without waiting.
    void setHelperLauncher(installer::Installation::Launcher launcher)
    {
        m_launchHelper = std::move(launcher);
    }

    // objectName of the page shown.
    QString currentPage() const;
    // The folder of the folder list on "Verzeichnis".
    QString selectedFolder() const { return m_folder; }
    void selectFolder(const QString &folder);
    // The copy runs; the page "install" cannot be left.
    bool copyRunning() const { return m_copyRunning; }
    // A training installation ("Install --training"): the copy also brings the training register.
    void setTraining(bool training);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum Page { Willkommen, Verzeichnis, Progicon, bereit, install, hinwjava, hinwproggrupp, Fertig };

    QWidget *makePage(const char *name, const QStringList &texts, QList<QPushButton *> buttons);
    QPushButton *makeButton(const char *name, const QString &text);
    QWidget *makeFolderChoice();
    void showPage(Page page);
    void back();

    void WillkommenWeiterClick();
    void VerzeichnisWeiterClick();
    void bereitWeiterClick();
    void runCopy();
    void installWeiterClick();
    void hinwjavaWeiterClick();
    void hinwproggruppWeiterClick();
    void FertigBeendenClick();
    void BitBtn1Click();
    void driveChosen(int index);

    installer::Installation m_installation;
    installer::Installation::Launcher m_launchHelper;
    QString m_folder;
    bool m_copyRunning = false;
    bool m_closing = false;
    bool m_training = false;

    QStackedWidget *Notebook1;
    QPushButton *BitBtn1;
    QComboBox *DriveComboBox1;
    QTreeView *DirectoryListBox1;
    QFileSystemModel *m_folderModel;
    QLabel *DirectoryLabel;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QProgressBar *ProgressBar1;
    QLabel *StatusLabel;
    QPushButton *installWeiter;
    QPushButton *hinwjavaWeiter;
    QLabel *GroupHint1;
    QLabel *GroupHint2;
};

// The maker's logo, painted.
QPixmap installerLogo(int size);

} // namespace bovalo
