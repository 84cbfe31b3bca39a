#pragma once

#include <QLabel>

class QBoxLayout;

// The line a window shows while the training register answers instead of HIT, or while the
// installation has no client of the register at all, so nobody takes a training run for a report.
namespace bovalo
{

struct AppState;

// A bold red line (objectName "RegisterNotice").
QLabel *registerNoticeLabel(const QString &text, QWidget *parent);
// Adds the training register's line to the layout when shown is true; nothing otherwise.
void addTrainingRegisterNotice(QBoxLayout *layout, QWidget *parent, bool shown);

// The main window's header mark: the training register's line, the missing client's line, or
// hidden for the register's own client. It looks again each time its window becomes active, so a
// client put in place while Bovalo runs shows at the next return to the window.
class RegisterClientMark : public QLabel
{
    Q_OBJECT

public:
    // parent already lies in the window the mark watches.
    RegisterClientMark(const AppState &state, QWidget *parent);
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const AppState &m_state;
    QWidget *m_window;
};

} // namespace bovalo
