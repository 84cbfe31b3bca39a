#include "common/progresswindow.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QSet>

#include <algorithm>
#include <limits>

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

// Moves the progress dialog out of the way of every other modal window the work opens (a question,
// an entry dialog): shown over them, the window-modal dialog would block the answer the work is
// waiting for. While such a window is open, the user sees the normal cursor over it.
class ProgressWindow::ModalWatch : public QObject
{
public:
    explicit ModalWatch(ProgressWindow &window) : m_window(window) { qApp->installEventFilter(this); }
    ~ModalWatch() override
    {
        qApp->removeEventFilter(this);
        // The wait cursor's guard takes back one cursor: give back the one put aside.
        if (!m_open.isEmpty())
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget == m_window.m_dialog.get() || !widget->isWindow())
            return false;
        if (event->type() == QEvent::Show && widget->isModal() && !m_open.contains(widget)) {
            if (m_open.isEmpty())
                QApplication::restoreOverrideCursor();
            m_open.insert(widget);
            m_window.stepAside();
        } else if (event->type() == QEvent::Hide && m_open.remove(widget) && m_open.isEmpty()) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        return false;
    }

private:
    ProgressWindow &m_window;
    QSet<const QObject *> m_open;
};

ProgressWindow::ProgressWindow(QWidget *parent, const QString &title, Cancel cancel)
    : m_dialog(std::make_unique<QProgressDialog>(parent)), m_showAfter(showAfterMilliseconds)
{
    m_dialog->setObjectName(QStringLiteral("progressDialog"));
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // The dialog never shows itself: its own timer would bring it up in the middle of a question
    // the work asks (a nested event loop) and block that question. It shows only when the work
    // reports, after m_showAfter; work done in a blink shows the wait cursor only.
    m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
    if (cancel == Cancel::Offered)
        m_dialog->setCancelButtonText(QStringLiteral("Abbrechen"));
    else
        m_dialog->setCancelButton(nullptr);
    m_dialog->setRange(0, 0);
    m_watch = std::make_unique<ModalWatch>(*this);
    m_started.start();
}

ProgressWindow::~ProgressWindow()
{
    m_watch.reset();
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
    showWhenDue();
}

bool ProgressWindow::advance(int done)
{
    if (m_dialog->maximum() > 0)
        m_dialog->setValue(std::clamp(done, 0, m_dialog->maximum()));
    showWhenDue();
    // While it shows, the events go through, so it repaints and "Abbrechen" is seen.
    if (m_dialog->isVisible())
        QCoreApplication::processEvents();
    return !m_dialog->wasCanceled();
}

void ProgressWindow::showWhenDue()
{
    // A cancel hides the dialog; it does not come back for the last report.
    if (!m_dialog->wasCanceled() && !m_dialog->isVisible() && m_started.elapsed() >= m_showAfter)
        m_dialog->show();
}

void ProgressWindow::stepAside()
{
    // Back only when the work has gone on for a while after the other window.
    if (m_dialog->isVisible())
        m_dialog->hide();
    m_started.restart();
}

} // namespace bovalo
