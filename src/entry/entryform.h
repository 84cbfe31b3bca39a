#pragma once

#include "entry/entrycheck.h"

#include <QDialog>

#include <initializer_list>
#include <utility>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bovalo
{

// What every entry dialog shares: caption and heading, rows of labelled controls, the first
// activation, and putting the focus on the control a failed check names.
class EntryDialog : public QDialog
{
    Q_OBJECT

public:
    EntryDialog(const QString &caption, const QString &heading, QWidget *parent);
    ~EntryDialog() override;

protected:
    // Runs once, when the dialog is first shown.
    virtual void FormActivate() {}
    // The control of the dialog for a failed check's focus; nullptr when it has none.
    virtual QWidget *control(EntryControl which) const = 0;
    // Shows under the heading why the register refused the message loaded (status 3); hides it for
    // any other status.
    void showRefusal(int status, const QString &registerText);
    // Focuses the failed check's control; true when the check passed.
    bool passed(const CheckFailure &failure);

    void addRow(const QString &caption, QWidget *field);
    void addWide(QWidget *widget);
    void addSubheading(const QString &text);
    // A dialog with a list may be resized, and its size and place are remembered; the others keep
    // the size of their fields and open centred on their parent.
    void allowResizing();
    // The button row; ok is the default button, extra (when given) stands apart on the left.
    void addButtons(QPushButton *ok, QPushButton *cancel, QPushButton *extra = nullptr);

    void showEvent(QShowEvent *event) override;

    QGridLayout *m_grid;

private:
    QLabel *m_refusal;
    int m_row = 0;
    bool m_activated = false;
};

QLineEdit *entryLineEdit(QWidget *parent, const char *name);
QDateEdit *entryDateEdit(QWidget *parent, const char *name);
QComboBox *entryComboBox(QWidget *parent, const char *name, const QStringList &items);
QPushButton *entryButton(QWidget *parent, const char *name, const QString &text);
// The ear tag field's exit: the display form of what was typed (the text itself when invalid).
void showLomDisplay(QLineEdit *edit);
// Calls handler whenever the field loses the focus or Enter is pressed in it.
void onExit(QLineEdit *edit, const std::function<void()> &handler);
// The widget paired with which in a dialog's list of its controls; nullptr when none is.
QWidget *controlIn(EntryControl which, std::initializer_list<std::pair<EntryControl, QWidget *>> controls);

} // namespace bovalo
