#pragma once

#include "transfer/export.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace bovalo
{

struct AppState;

// The export window: the data to export, checked in a list, and the target folder. The folder
// is chosen in a folder dialog; it starts in the user's home folder and remembers the folder of
// the last export.
class TExportieren : public QDialog
{
    Q_OBJECT

public:
    // Asks the user for a folder, starting at start; an empty text when nothing was chosen.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &start)>;

    explicit TExportieren(const AppState &state, QWidget *parent = nullptr);

    // Tests answer the folder dialog here; nullptr restores the system's folder dialog.
    static void setFolderChooser(FolderChooser chooser);

    QString folder() const;
    void setFolder(const QString &folder);
    QList<ExportItem> checkedItems() const;

    void BitBtn1Click(); // OK: write the checked files and report their count
    void chooseFolder();

    // The folder of the last export; the user's home folder before the first one.
    static QString rememberedFolder();

private:
    const AppState &m_state;
    QListWidget *CheckListBox1;
    QLineEdit *m_folder;
    QPushButton *m_choose;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};

} // namespace bovalo
