#include "admin/tdatensicherung.h"

#include "common/clock.h"
#include "common/ioerror.h"
#include "common/prompter.h"
#include "platform/windowmemory.h"
#include "store/appstate.h"
#include "store/backupcopy.h"

#include <QDir>
#include <QFileDialog>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bovalo
{
namespace
{

QString momentText(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

} // namespace

QString keepingRuleText(const QString &farmNumber)
{
    return QStringLiteral("Sicherungen des Betriebes %1. Aufbewahrt werden alle Sicherungen der letzten %2 "
                          "Tage, davor für %3 Wochen die letzte jeder Woche und bis zu einem Jahr zurück die "
                          "letzte jedes Monats, dazu immer die neueste, die vor einer noch ausstehenden "
                          "Übernahme und der letzte Stand ohne beschädigte Dateien. Übernahme, Import und "
                          "Umbuchung sichern einen unveränderten Stand nur einmal.")
        .arg(farmNumber)
        .arg(keptDays)
        .arg(keptWeeks);
}

QString restoreQuestion(const BackupInfo &backup)
{
    return QStringLiteral("Sollen die Daten des Betriebes auf den Stand vom %1 (%2) zurückgesetzt werden?\n"
                          "Der jetzige Stand wird vorher gesichert.")
        .arg(momentText(backup.made), backupCauseText(backup.cause));
}

TDatensicherung::TDatensicherung(const AppState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("TDatensicherung"));
    setWindowTitle(QStringLiteral("Datensicherung"));
    resize(760, 420);
    platform::rememberWindow(this);

    auto *intro = new QLabel(keepingRuleText(state.farmNumber), this);
    intro->setObjectName(QStringLiteral("KeepingRule"));
    intro->setWordWrap(true);
    backupList = new QTreeWidget(this);
    backupList->setObjectName(QStringLiteral("BackupList"));
    backupList->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Anlass"), QStringLiteral("Größe"),
                                 QStringLiteral("Aufbewahrt")});
    backupList->setRootIsDecorated(false);
    backupList->setSelectionMode(QAbstractItemView::SingleSelection);
    backupList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    backupList->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    backupList->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    backupList->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);

    backupButton = new QPushButton(QStringLiteral("Jetzt sichern"), this);
    backupButton->setObjectName(QStringLiteral("BackupButton"));
    restoreButton = new QPushButton(QStringLiteral("Wiederherstellen"), this);
    restoreButton->setObjectName(QStringLiteral("RestoreButton"));
    copyButton = new QPushButton(QStringLiteral("Sicherung kopieren nach …"), this);
    copyButton->setObjectName(QStringLiteral("CopyButton"));
    restoreFromFileButton = new QPushButton(QStringLiteral("Aus Datei wiederherstellen …"), this);
    restoreFromFileButton->setObjectName(QStringLiteral("RestoreFromFileButton"));
    closeButton = new QPushButton(QStringLiteral("Schließen"), this);
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    closeButton->setDefault(true);
    connect(backupButton, &QPushButton::clicked, this, &TDatensicherung::backupNow);
    connect(restoreButton, &QPushButton::clicked, this, &TDatensicherung::restoreChosen);
    connect(copyButton, &QPushButton::clicked, this, &TDatensicherung::copyChosen);
    connect(restoreFromFileButton, &QPushButton::clicked, this, &TDatensicherung::restoreFromFile);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(backupList, &QTreeWidget::itemSelectionChanged, this, [this] {
        restoreButton->setEnabled(!backupList->selectedItems().isEmpty());
        copyButton->setEnabled(!backupList->selectedItems().isEmpty());
    });
    chooseCopyFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Sicherung kopieren nach"), start);
    };
    chooseArchive = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Sicherung wählen"), start,
                                            QStringLiteral("Bovalo-Sicherungen (*.zip)"));
    };

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(backupButton);
    buttons->addStretch(1);
    buttons->addWidget(restoreButton);
    buttons->addWidget(closeButton);
    auto *elsewhere = new QHBoxLayout;
    elsewhere->addWidget(copyButton);
    elsewhere->addWidget(restoreFromFileButton);
    elsewhere->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(backupList, 1);
    layout->addLayout(elsewhere);
    layout->addLayout(buttons);
    refresh();
}

void TDatensicherung::refresh()
{
    m_backups = listBackups(m_state.appFolder, m_state.folderId);
    const QList<KeptBecause> kept =
        keptBackups(m_backups, Clock::instance().today(), pendingRunOf(m_state.appFolder, m_state.folderId));
    backupList->clear();
    for (qsizetype i = 0; i < m_backups.size(); ++i) {
        const BackupInfo &backup = m_backups.at(i);
        auto *item = new QTreeWidgetItem({momentText(backup.made), backupCauseText(backup.cause),
                                          backupSizeText(backup.size), keptText(kept.at(i), backup)});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        backupList->addTopLevelItem(item);
    }
    if (backupList->topLevelItemCount() > 0)
        backupList->setCurrentItem(backupList->topLevelItem(0));
    restoreButton->setEnabled(!backupList->selectedItems().isEmpty());
    copyButton->setEnabled(!backupList->selectedItems().isEmpty());
}

void TDatensicherung::backupNow()
{
    try {
        backupFarmAsWriter(m_state.appFolder, m_state.folderId, QStringLiteral("Bovalo"));
    } catch (const IoError &error) {
        showError(error.message());
    }
    refresh();
}

void TDatensicherung::restoreChosen()
{
    const int row = backupList->indexOfTopLevelItem(backupList->currentItem());
    if (row < 0 || row >= m_backups.size() || backupList->selectedItems().isEmpty()) {
        showError(QStringLiteral("Es wurde keine Sicherung gewählt."));
        return;
    }
    restoreFrom(m_backups.at(row));
}

void TDatensicherung::restoreFrom(const BackupInfo &backup)
{
    if (!askYesNo(restoreQuestion(backup)))
        return;
    try {
        restoreBackup(m_state.appFolder, backup.path, QStringLiteral("Bovalo"), m_state.folderId);
        m_restored = true;
        showInfo(QStringLiteral("Die Daten des Betriebes wurden auf den Stand vom %1 zurückgesetzt.")
                     .arg(momentText(backup.made)));
    } catch (const IoError &error) {
        showError(error.message());
    }
    refresh();
}

void TDatensicherung::copyChosen()
{
    const int row = backupList->indexOfTopLevelItem(backupList->currentItem());
    if (row < 0 || row >= m_backups.size() || backupList->selectedItems().isEmpty()) {
        showError(QStringLiteral("Es wurde keine Sicherung gewählt."));
        return;
    }
    // The place of the last copy is offered again: usually the same stick.
    const QString memory = QStringLiteral("Kopierziel");
    const QString start = platform::windowValue(this, memory).toString();
    const QString folder = chooseCopyFolder(start.isEmpty() ? QDir::homePath() : start);
    if (folder.isEmpty())
        return;
    platform::setWindowValue(this, memory, folder);
    const BackupInfo &chosen = m_backups.at(row);
    try {
        const QString copy = copyBackup(chosen.path, folder, m_state.farmNumber);
        showInfo(QStringLiteral("Die Sicherung vom %1 wurde nach %2 kopiert.")
                     .arg(momentText(chosen.made), QDir::toNativeSeparators(copy)));
    } catch (const IoError &error) {
        showError(error.message());
    }
}

void TDatensicherung::restoreFromFile()
{
    const QString start = platform::windowValue(this, QStringLiteral("Kopierziel")).toString();
    const QString path = chooseArchive(start.isEmpty() ? QDir::homePath() : start);
    if (path.isEmpty())
        return;
    const std::optional<BackupInfo> backup = readBackupInfo(path);
    if (!backup) {
        showError(QStringLiteral("Die Datei %1 ist keine Sicherung von Bovalo.")
                      .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // Whether it is a backup of this farm, whole and sound, the restore checks before anything changes.
    restoreFrom(*backup);
}

} // namespace bovalo
