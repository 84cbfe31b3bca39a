#include "common/progresswindow.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

namespace bovalo
{
namespace
{

int showAfterMilliseconds = 400;

} // namespace

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

ProgressWindow::ProgressWindow(QWidget *parent, const QString &title, Cancel cancel)
    : m_dialog(std::make_unique<QProgressDialog>(parent))
{
    m_dialog->setObjectName(QStringLiteral("progressDialog"));
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // Work done in a blink shows the wait cursor only.
    m_dialog->setMinimumDuration(showAfterMilliseconds);
    if (cancel == Cancel::Offered)
        m_dialog->setCancelButtonText(QStringLiteral("Abbrechen"));
    else
        m_dialog->setCancelButton(nullptr);
    m_dialog->setRange(0, 0);
    m_started.start();
}

ProgressWindow::~ProgressWindow()
{
    m_dialog->close();
}

void ProgressWindow::setShowAfter(int milliseconds)
{
    showAfterMilliseconds = std::max(milliseconds, 0);
}

int ProgressWindow::showAfter()
{
    return showAfterMilliseconds;
}

void ProgressWindow::begin(const QString &text, int steps)
{
    m_dialog->setLabelText(text);
    // No number of steps: the dialog shows that work goes on, without a share done.
    m_dialog->setRange(0, std::max(steps, 0));
    if (steps > 0)
        m_dialog->setValue(0);
}

bool ProgressWindow::advance(int done)
{
    if (m_dialog->maximum() > 0)
        m_dialog->setValue(std::clamp(done, 0, m_dialog->maximum()));
    // A cancel hides the dialog; it does not come back for the last report.
    if (!m_dialog->wasCanceled() && !m_dialog->isVisible() &&
        m_started.elapsed() >= m_dialog->minimumDuration())
        m_dialog->show();
    // While it shows, the events go through, so it repaints and "Abbrechen" is seen.
    if (m_dialog->isVisible())
        QCoreApplication::processEvents();
    return !m_dialog->wasCanceled();
}

} // namespace bovalo
