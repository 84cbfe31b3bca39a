#include "reports/terfassung.h"

#include "common/ioerror.h"
#include "common/prompter.h"
#include "eartag/lomcoder.h"
#include "reports/animaldocuments.h"

#include <QLabel>
#include <QShowEvent>
#include <QTextBrowser>

namespace bovalo
{
namespace
{

bool loadInto(const std::function<QStringList()> &build, QStringList &lines)
{
    try {
        lines = build();
    } catch (const IoError &error) {
        showError(error.message());
        return false;
    }
    return true;
}

} // namespace

TErsterfassung::TErsterfassung(AppState &state, MainWindowHooks hooks, QWidget *parent)
    : TMeldungsliste(state, std::move(hooks), parent)
{
    setObjectName(QStringLiteral("TErsterfassung"));
    titleLabel->setText(QStringLiteral("Ersterfassungsdaten"));
}

THerkunft::THerkunft(AppState &state, const QString &earTag, MainWindowHooks hooks, QWidget *parent)
    : TErsterfassung(state, std::move(hooks), parent), originLom(lomnumeric(earTag, "DE", true))
{
    setObjectName(QStringLiteral("THerkunft"));
    setWindowTitle(QStringLiteral("Herkunft"));
    titleLabel->setText(QStringLiteral("Herkunft"));
}

bool THerkunft::FormActivate()
{
    QStringList lines;
    if (!loadInto([this] { return originDocument(m_state.files, originLom); }, lines)) {
        ReportLines.clear();
        HTMLViewer1->clear();
        return false;
    }
    loadDocument(QStringLiteral("Herkunft"), lines);
    return true;
}

void THerkunft::showEvent(QShowEvent *event)
{
    TErsterfassung::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

TVerbleib::TVerbleib(AppState &state, const QString &earTag, MainWindowHooks hooks, QWidget *parent)
    : TErsterfassung(state, std::move(hooks), parent), whereaboutsLom(lomnumeric(earTag, "DE", true))
{
    setObjectName(QStringLiteral("TVerbleib"));
    setWindowTitle(QStringLiteral("Verbleib"));
    titleLabel->setText(QStringLiteral("Verbleib"));
}

bool TVerbleib::FormActivate()
{
    QStringList lines;
    if (!loadInto([this] { return whereaboutsDocument(m_state.files, whereaboutsLom); }, lines)) {
        ReportLines.clear();
        HTMLViewer1->clear();
        return false;
    }
    loadDocument(QStringLiteral("Verbleib"), lines);
    return true;
}

void TVerbleib::showEvent(QShowEvent *event)
{
    TErsterfassung::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

} // namespace bovalo
