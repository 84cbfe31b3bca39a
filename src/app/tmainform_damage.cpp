// The main window and a damaged farm: the check when a farm is opened, the notice naming what is
// damaged, the message telling it, and the cut of a partial record the user agrees to.

#include "app/tmainform.h"

#include "common/ioerror.h"
#include "common/prompter.h"

#include <QLabel>

namespace bovalo
{
namespace
{

// The findings the notice lists; the link shows them all.
constexpr int noticeLines = 3;

} // namespace

void TMainForm::checkFarmFiles()
{
    m_damage = checkInstallation(m_state);
    updateDamageNotice();
}

void TMainForm::updateDamageNotice()
{
    if (m_damage.isEmpty()) {
        m_damageNotice->clear();
        m_damageNotice->setVisible(false);
        return;
    }
    QString text =
        QStringLiteral("<b>Beschädigte oder fehlende Daten</b> (<a href=\"details\">Einzelheiten</a>):");
    const qsizetype shown = qMin<qsizetype>(noticeLines, m_damage.findings.size());
    for (qsizetype i = 0; i < shown; ++i)
        text += QStringLiteral("<br>• ") + m_damage.findings.at(i).text().toHtmlEscaped();
    if (m_damage.total() > shown)
        text += QStringLiteral("<br>und %1 weitere").arg(m_damage.total() - shown);
    m_damageNotice->setText(text);
    m_damageNotice->setVisible(true);
}

bool TMainForm::reportDamage()
{
    updateDamageNotice();
    // What cannot be read of the farm is told at once, a partial record by the question that
    // offers to cut it. Bad values and missing reference lists are named by the notice: the
    // records still show, values outside their tables as empty texts.
    FarmCheckResult told;
    for (const Finding &finding : std::as_const(m_damage.findings)) {
        if (!finding.referenceList && finding.kind == Finding::Kind::Unreadable)
            told.findings.append(finding);
    }
    if (!told.isEmpty())
        showWarning(damageReport(told));
    bool attempted = false;
    for (const Finding &finding : m_damage.repairable()) {
        if (offerCut(finding))
            attempted = true;
    }
    // A cut, or one that failed after its commit had begun, changed the files.
    if (attempted) {
        checkFarmFiles();
        reloadFarm();
    }
    return m_damage.farmIsSound();
}

bool TMainForm::offerCut(const Finding &finding)
{
    const QString backup = backupPathFor(finding.path, backupMoment());
    if (!askYesNo(repairQuestion(finding, backup, m_state.appFolder)))
        return false;
    try {
        cutPartialRecord(m_state.appFolder, finding, backup, QStringLiteral("Bovalo"));
    } catch (const IoError &error) {
        showError(error.message());
        return true;
    }
    showInfo(repairDoneText(finding, backup, m_state.appFolder));
    return true;
}

} // namespace bovalo
