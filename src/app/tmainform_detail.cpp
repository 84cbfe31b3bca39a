// The main window's detail pane: what it shows of the chosen row, and what its links ask for.
#include "app/detailpane.h"
#include "app/tmainform.h"
#include "common/ioerror.h"
#include "common/prompter.h"
#include "farmview/recordlistmodel.h"

#include <QLabel>
#include <QMenu>
#include <QTreeView>

namespace bovalo
{

void TMainForm::connectDetailPane()
{
    connect(m_detailPane, &DetailPane::deleteRequested, this, &TMainForm::onDeleteRecord);
    connect(m_detailPane, &DetailPane::correctRequested, this, &TMainForm::onEditRecord);
    connect(m_detailPane, &DetailPane::printRequested, this, &TMainForm::onPrintCard);
    connect(m_detailPane, &DetailPane::printStockRegisterRequested, this, &TMainForm::onPrintStockRegister);
    connect(m_detailPane, &DetailPane::animalRequested, this, &TMainForm::jumpToAnimal);
    connect(m_detailPane, &DetailPane::originRequested, this, &TMainForm::openOrigin);
    connect(m_detailPane, &DetailPane::whereaboutsRequested, this, &TMainForm::openWhereabouts);
    connect(m_detailPane, &DetailPane::dissolveGroupRequested, this, &TMainForm::onDissolveGroup);
    connect(m_detailPane, &DetailPane::removeMemberRequested, this, &TMainForm::onRemoveGroupMember);
    connect(m_detailPane, &DetailPane::groupReportRequested, this, &TMainForm::openGroupReport);

    m_shownRecordLabel = new QLabel(this);
    m_shownRecordLabel->setObjectName(QStringLiteral("Label25"));
    m_shownRecordLabel->setVisible(false);

    // The animal list's context menu acts on the animal shown.
    m_animalMenu = new QMenu(this);
    m_animalMenu->setObjectName(QStringLiteral("BestPopup"));
    QAction *print = m_animalMenu->addAction(QStringLiteral("Drucken"));
    print->setObjectName(QStringLiteral("BestPopupDrucken"));
    m_animalMenu->addSeparator();
    QAction *origin = m_animalMenu->addAction(QStringLiteral("Herkunft"));
    origin->setObjectName(QStringLiteral("BestPopupHerkunft"));
    QAction *whereabouts = m_animalMenu->addAction(QStringLiteral("Verbleib"));
    whereabouts->setObjectName(QStringLiteral("BestPopupVerbleib"));
    const auto shownTag = [this] {
        const std::optional<Card> &card = m_view.shown().card;
        return card ? card->earTag : QString();
    };
    connect(origin, &QAction::triggered, this, [this, shownTag] { openOrigin(shownTag()); });
    connect(whereabouts, &QAction::triggered, this, [this, shownTag] { openWhereabouts(shownTag()); });
    connect(print, &QAction::triggered, this, &TMainForm::onPrintCard);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (m_view.content() == ListContent::Animals && m_model->rowCount() > 0)
            m_animalMenu->popup(m_list->viewport()->mapToGlobal(at));
    });
}

void TMainForm::showRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_list->scrollTo(m_model->index(row, 0));
    try {
        const ShownRecord &shown = m_view.show(row);
        if (shown.content == ListContent::Groups) {
            showGroupMembers(shown.group);
            return;
        }
        if (shown.isOpenMessage())
            m_shownRecordLabel->setText(QString::number(shown.recordNumber));
        m_detailPane->showRecord(shown);
    } catch (const IoError &error) {
        showError(error.message());
    }
}

void TMainForm::showGroupMembers(const QString &group)
{
    m_detailPane->showGroup(group, m_view.groupMemberLines(group, &m_groupMembers));
}

void TMainForm::jumpToAnimal(const QString &earTag)
{
    if (!showAnimal(earTag))
        showInfo(QStringLiteral("Über dieses Tier liegen keine weiterführenden Daten vor !"));
}

bool TMainForm::showAnimal(const QString &earTag)
{
    const int found = m_view.animalRow(earTag);
    if (found < 0)
        return false;
    selectNode(TreeNode::Tierdaten);
    m_list->clearSelection();
    selectRow(found);
    m_list->setFocus();
    return true;
}

} // namespace bovalo
