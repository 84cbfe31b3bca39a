#pragma once

#include "common/progresswindow.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>

namespace bovalo::test
{

// Makes every progress window show its dialog at the first report and keeps title and text of each
// dialog shown; told to cancel, it presses the dialog's "Abbrechen" as soon as it shows (a dialog
// without that button cannot be cancelled).
class ProgressDialogWatch : public QObject
{
public:
    explicit ProgressDialogWatch(bool cancel = false)
        : m_cancel(cancel), m_showAfter(ProgressWindow::showAfter())
    {
        ProgressWindow::setShowAfter(0);
        qApp->installEventFilter(this);
    }
    ~ProgressDialogWatch() override
    {
        qApp->removeEventFilter(this);
        ProgressWindow::setShowAfter(m_showAfter);
    }

    // "title: text" of each dialog shown, with " [Abbrechen]" when it offered that button.
    const QStringList &shown() const { return m_shown; }
    // Whether a progress dialog is still on the screen.
    static bool anyVisible()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QProgressDialog *>(watched);
        if (event->type() != QEvent::Show || !dialog ||
            dialog->objectName() != QLatin1String("progressDialog"))
            return false;
        QPushButton *button = dialog->findChild<QPushButton *>();
        m_shown.append(dialog->windowTitle() + QStringLiteral(": ") + dialog->labelText() +
                       (button ? QStringLiteral(" [") + button->text() + QLatin1Char(']') : QString()));
        if (m_cancel && button)
            button->click();
        return false;
    }

private:
    bool m_cancel;
    int m_showAfter;
    QStringList m_shown;
};

} // namespace bovalo::test
