#pragma once

#include <QDateEdit>

namespace bovalo
{

// The date field of the dialogs ("dd.MM.yyyy", drop-down calendar). Focus, by key or mouse,
// selects the whole date, and a digit typed over the whole date starts the date afresh with the
// day, so a date typed in one go (15122026, 15.12.2026, 1.4.2026) replaces the shown one wherever
// the cursor stood. A day the month does not have (31.02.2020) is not quietly made the month's
// last day without a word: leaving the field brings back the date it had, and the typed date is
// kept as rejected for the dialog to name.
class DateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget *parent = nullptr);

    // Gives the field the focus and selects the whole date, so that typing replaces it; for the
    // field a message has been about.
    void focusWholeDate();

    // The impossible date typed last ("31.02.2020"), empty when there is none; taking it forgets it.
    QString takeRejectedText();

    QValidator::State validate(QString &input, int &position) const override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool wholeDateSelected() const;
    void noteRejected();

    QString m_rejected;
    QDate m_dateBefore;          // the date when the field got the focus
    mutable int m_wantedDay = 0; // a typed day the shown month does not have (0: none)
    // The day section was just completed by a digit and the cursor moved on by itself: a typed
    // separator then belongs to that move and is swallowed.
    bool m_movedOn = false;
};

// Focuses the control a failed check names; a date field gets its whole date selected.
void focusControl(QWidget *control);

} // namespace bovalo
