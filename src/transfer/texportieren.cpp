/*
 * Builds the export window and runs the export when OK is clicked. The list and the folder field
 * hold the user's choice; checkedItems() and folder() read it back from the widgets at that
 * moment, so no second copy has to be kept in step. The folder comes from the setting of the last
 * export, can be typed or picked, and is saved again after a successful export. A refused,
 * cancelled or failed export leaves the window open for another try.
 */
#include "transfer/texportieren.h"

#include "common/ioerror.h"
#include "common/progresswindow.h"
#include "common/prompter.h"
#include "platform/settings.h"
#include "platform/windowmemory.h"
#include "store/appstate.h"

#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovalo
{
namespace
{

const QString folderSetting = QStringLiteral("ExportFolder");

TExportieren::FolderChooser &folderChooser()
{
    // Starts as an empty std::function, which tests as false and so selects the system's folder
    // dialog in chooseFolder().
    static TExportieren::FolderChooser chooser;
    return chooser;
}

QString systemFolderDialog(QWidget *parent, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Zielverzeichnis"), start);
}

} // namespace

TExportieren::TExportieren(const AppState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("Exportieren"));
    platform::rememberWindow(this);
    setWindowTitle(QStringLiteral("Exportieren"));

    auto *title = new QLabel(QStringLiteral("Daten exportieren"), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    title->setFont(titleFont);

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    // The entries carry no item of their own: row n stands for allExportItems()[n], and
    // checkedItems() relies on that order.
    for (ExportItem item : allExportItems()) {
        auto *entry = new QListWidgetItem(exportCaption(item), CheckListBox1);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        entry->setCheckState(Qt::Unchecked);
    }

    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("folderEdit"));
    m_folder->setMinimumWidth(280);
    m_folder->setText(QDir::toNativeSeparators(rememberedFolder()));
    m_choose = new QPushButton(QStringLiteral("Auswählen..."), this);
    m_choose->setObjectName(QStringLiteral("chooseFolderButton"));
    // Push buttons in a dialog are auto-default, so Enter would press this one while it has the
    // focus. Turned off, Enter stays with OK.
    m_choose->setAutoDefault(false);
    connect(m_choose, &QPushButton::clicked, this, &TExportieren::chooseFolder);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TExportieren::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_choose);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("zu exportierende Daten:"), this));
    layout->addWidget(CheckListBox1);
    layout->addWidget(new QLabel(QStringLiteral("Zielverzeichnis:"), this));
    layout->addLayout(folderRow);
    layout->addLayout(buttons);
}

void TExportieren::setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

QString TExportieren::rememberedFolder()
{
    const QString remembered = platform::readInstallationValue(folderSetting);
    return remembered.isEmpty() ? QDir::homePath() : remembered;
}

QString TExportieren::folder() const
{
    // Undoes the native form that setFolder() shows: on Windows C:\Export in the field comes back
    // as C:/Export.
    return QDir::fromNativeSeparators(m_folder->text().trimmed());
}

void TExportieren::setFolder(const QString &folder)
{
    m_folder->setText(QDir::toNativeSeparators(folder));
}

QList<ExportItem> TExportieren::checkedItems() const
{
    QList<ExportItem> items;
    const QList<ExportItem> all = allExportItems();
    for (int row = 0; row < CheckListBox1->count(); ++row) {
        // With rows 0 and 2 checked the result is the first and third of allExportItems(), in list
        // order.
        if (CheckListBox1->item(row)->checkState() == Qt::Checked)
            items.append(all.at(row));
    }
    return items;
}

void TExportieren::chooseFolder()
{
    const FolderChooser &chooser = folderChooser();
    const QString chosen = chooser ? chooser(this, folder()) : systemFolderDialog(this, folder());
    // An empty text means that nothing was chosen, so the folder already in the field stays.
    if (!chosen.isEmpty())
        setFolder(chosen);
}

void TExportieren::BitBtn1Click()
{
    const QList<ExportItem> items = checkedItems();
    if (items.isEmpty()) {
        showInfo(exportNothingChosenMessage());
        return;
    }
    const QString target = folder();
    int count = 0;
    try {
        // Lives inside the try block, so it is gone before a handler or the closing message shows
        // anything.
        ProgressWindow progress(this, QStringLiteral("Exportieren"), ProgressWindow::Cancel::Offered);
        count = exportItems(m_state.files, items, target, &progress);
    } catch (const JobCancelled &) {
        // Cancelling needs no message; the count is not reported and the folder is not remembered.
        return;
    } catch (const IoError &error) {
        showError(error.message());
        return;
    }
    // An empty path would turn into the working directory in absolutePath(). A relative one is
    // stored absolute, so it still names the same folder when the program starts elsewhere.
    if (!target.isEmpty())
        platform::writeInstallationValue(folderSetting, QDir(target).absolutePath());
    showInfo(exportCountMessage(count));
    accept();
}

} // namespace bovalo
