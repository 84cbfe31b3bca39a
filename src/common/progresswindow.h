#pragma once

#include "common/progress.h"

#include <QElapsedTimer>

#include <memory>

class QProgressDialog;
class QWidget;

namespace bovalo
{

// The wait cursor for as long as the guard lives.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The window's side of Progress: the wait cursor at once and, for work that takes longer than a
// moment, a German progress dialog over the parent. "Abbrechen" is offered only for work that a
// cancel leaves as it was. The dialog shows only from the work's own reports, never while another
// modal window (a question, an entry dialog the work opens) is open, and steps aside when one opens.
class ProgressWindow : public Progress
{
public:
    enum class Cancel { Offered, NotOffered };

    ProgressWindow(QWidget *parent, const QString &title, Cancel cancel);
    ~ProgressWindow() override;

    void begin(const QString &text, int steps) override;
    bool advance(int done) override;

    QProgressDialog &dialog() { return *m_dialog; }

    // How long work runs before the dialog shows (400 ms); a test that looks at the dialog sets 0.
    static void setShowAfter(int milliseconds);
    static int showAfter();

private:
    class ModalWatch;
    void showWhenDue();
    void stepAside();

    WaitCursor m_cursor;
    std::unique_ptr<QProgressDialog> m_dialog;
    std::unique_ptr<ModalWatch> m_watch;
    int m_showAfter;
    QElapsedTimer m_started;
};

} // namespace bovalo
