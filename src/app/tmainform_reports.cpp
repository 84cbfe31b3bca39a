// The main window's side of the reports, the search and the origin and whereabouts views: the
// commands that open them and the selection they ask for.
#include "app/tmainform.h"
#include "common/prompter.h"
#include "farmview/recordlistmodel.h"
#include "printing/therdenentwicklung.h"
#include "reports/terfassung.h"
#include "reports/tmeldungen.h"
#include "reports/tmeldungsliste.h"
#include "reports/tsuchen.h"

#include <QTreeView>

namespace bovalo
{
bool TMainForm::openRecord(FarmFile file, qsizetype recordNumber)
{
    const std::optional<TreeNode> node = nodeOfFile(file);
    if (!node)
        return false;
    const int row = m_view.rowOf(*node, recordNumber);
    if (row < 0)
        return false;
    selectNode(*node);
    m_list->clearSelection();
    selectRow(row);
    return true;
}

MainWindowHooks TMainForm::reportHooks()
{
    MainWindowHooks hooks;
    hooks.showAnimal = [this](const QString &earTag) { return showAnimal(earTag); };
    hooks.openRecord = [this](FarmFile file, qsizetype number) { return openRecord(file, number); };
    return hooks;
}

TMeldungsliste &TMainForm::reportWindow()
{
    if (!m_reports)
        m_reports = new TMeldungsliste(m_state, reportHooks(), this);
    return *m_reports;
}

void TMainForm::openSearch()
{
    TSuchen dialog(m_state, reportHooks(), this);
    runDialog(dialog);
}

void TMainForm::openMessageReport()
{
    TMeldungen dialog(reportWindow(), this);
    runDialog(dialog);
}

void TMainForm::openFirstRegistrations()
{
    reportWindow().ErstelleErsterfassungsListe();
}

void TMainForm::openSeriesList()
{
    reportWindow().ErstelleOhrmarkenSerienListe();
}

void TMainForm::openHerdChart()
{
    THerdenentwicklung window(m_state, this);
    runDialog(window);
}

void TMainForm::openConsistencyReport()
{
    reportWindow().ErstelleAbgleichsbericht();
}

void TMainForm::openGroupReport()
{
    const QList<int> rows = selectedRows();
    const QString group = rows.isEmpty() ? QString() : m_view.groupAt(rows.first());
    if (group.isEmpty()) {
        showError(QStringLiteral("Es wurde keine Gruppe gewählt"));
        return;
    }
    reportWindow().ErstelleGruppenBericht(group);
}

void TMainForm::openOrigin(const QString &earTag)
{
    THerkunft view(m_state, earTag, reportHooks(), this);
    runDialog(view);
}

void TMainForm::openWhereabouts(const QString &earTag)
{
    TVerbleib view(m_state, earTag, reportHooks(), this);
    runDialog(view);
}

} // namespace bovalo
