// The main window's side of the reports, the search and the origin and whereabouts views: the
// commands that open them and the selection they ask for.
#include "app/recordlistmodel.h"
#include "app/tmainform.h"
#include "common/prompter.h"
#include "reports/terfassung.h"
#include "reports/therdenentwicklung.h"
#include "reports/tmeldungen.h"
#include "reports/tmeldungsliste.h"
#include "reports/tsuchen.h"

#include <QTreeView>

namespace bovalo
{
namespace
{

// The list node that shows the records of a file.
std::optional<TreeNode> nodeOfFile(FarmFile file)
{
    switch (file) {
    case FarmFile::Geburt14:
        return messageNode(MessageKind::Birth, false);
    case FarmFile::Geburt15:
        return messageNode(MessageKind::Birth, true);
    case FarmFile::Abgang14:
        return messageNode(MessageKind::Departure, false);
    case FarmFile::Abgang15:
        return messageNode(MessageKind::Departure, true);
    case FarmFile::Zugang14:
        return messageNode(MessageKind::Arrival, false);
    case FarmFile::Zugang15:
        return messageNode(MessageKind::Arrival, true);
    case FarmFile::Tod14:
        return messageNode(MessageKind::Death, false);
    case FarmFile::Tod15:
        return messageNode(MessageKind::Death, true);
    case FarmFile::Schlachtung14:
        return messageNode(MessageKind::Slaughter, false);
    case FarmFile::Schlachtung15:
        return messageNode(MessageKind::Slaughter, true);
    case FarmFile::Bestand14:
        return TreeNode::Tierdaten;
    default:
        return std::nullopt;
    }
}

} // namespace

bool TMainForm::openRecord(FarmFile file, qsizetype recordNumber)
{
    const std::optional<TreeNode> node = nodeOfFile(file);
    if (!node)
        return false;
    const QStringList &entries = m_lists.entries(*node);
    const bool animals = *node == TreeNode::Tierdaten;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype number =
            animals ? animalEntryRecord(entries.at(i)) : messageEntryRecord(entries.at(i));
        if (number != recordNumber)
            continue;
        selectNode(*node);
        ListView1->clearSelection();
        selectRow(static_cast<int>(i));
        return true;
    }
    return false;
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
    dialog.exec();
}

void TMainForm::openMessageReport()
{
    TMeldungen dialog(reportWindow(), this);
    dialog.exec();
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
    window.exec();
}

void TMainForm::openConsistencyReport()
{
    reportWindow().ErstelleAbgleichsbericht();
}

void TMainForm::openGroupReport()
{
    const QList<int> rows = selectedRows();
    if (m_kindCaption != QLatin1String("Gruppen") || rows.isEmpty()) {
        showError(QStringLiteral("Es wurde keine Gruppe gewählt"));
        return;
    }
    reportWindow().ErstelleGruppenBericht(m_model->entry(rows.first()));
}

void TMainForm::openOrigin(const QString &earTag)
{
    THerkunft view(m_state, earTag, reportHooks(), this);
    view.exec();
}

void TMainForm::openWhereabouts(const QString &earTag)
{
    TVerbleib view(m_state, earTag, reportHooks(), this);
    view.exec();
}

} // namespace bovalo
