#include "common/dateedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

#include <optional>
#include <utility>

namespace bovalo
{

namespace
{

struct DayMonthYear {
    int day;
    int month;
    int year;
};

// The parts of a completely typed date, also of one the calendar does not have.
std::optional<DayMonthYear> typedParts(const QString &text)
{
    static const QRegularExpression complete(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const QRegularExpressionMatch match = complete.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return DayMonthYear{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
}

QString dateText(int day, int month, int year)
{
    return QStringLiteral("%1.%2.%3")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year, 4, 10, QLatin1Char('0'));
}

bool isSeparator(const QKeyEvent *event)
{
    return event->text() == QLatin1String(".") || event->text() == QLatin1String(",");
}

bool isDigit(const QKeyEvent *event)
{
    return event->text().size() == 1 && event->text().at(0).isDigit();
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
}

void DateEdit::focusWholeDate()
{
    setFocus(Qt::OtherFocusReason);
    m_dateBefore = date();
    selectAll();
}

QString DateEdit::takeRejectedText()
{
    noteRejected();
    return std::exchange(m_rejected, QString());
}

QValidator::State DateEdit::validate(QString &input, int &position) const
{
    const std::optional<DayMonthYear> typed = typedParts(input);
    const QValidator::State state = QDateEdit::validate(input, position);
    const std::optional<DayMonthYear> shown = typedParts(input);
    if (state != QValidator::Acceptable || !typed || !shown)
        return state;
    // The date edit puts the month's last day in place of a day the month does not have; the
    // typed day is kept aside, and comes back when month and year have it after all.
    if (typed->day > shown->day)
        m_wantedDay = qMax(m_wantedDay, typed->day);
    else if (m_wantedDay > 0 && QDate(shown->year, shown->month, m_wantedDay).isValid()) {
        input = dateText(m_wantedDay, shown->month, shown->year);
        m_wantedDay = 0;
    }
    return state;
}

bool DateEdit::wholeDateSelected() const
{
    return lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text();
}

void DateEdit::noteRejected()
{
    if (m_wantedDay == 0)
        return;
    const QDate shown = date();
    m_rejected = dateText(m_wantedDay, shown.month(), shown.year());
    m_wantedDay = 0;
    // Not a day of the calendar's choosing: the field shows the date it had before.
    setDate(m_dateBefore);
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    m_movedOn = false;
    m_dateBefore = date();
    // The date edit selects one section or places the cursor at the click after this event.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    QDateEdit::focusOutEvent(event);
    noteRejected();
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        noteRejected();
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (isSeparator(event) && m_movedOn) {
        m_movedOn = false;
        event->accept();
        return;
    }
    m_movedOn = false;
    if (isDigit(event)) {
        if (wholeDateSelected())
            setSelectedSection(DaySection);
        // A new day replaces the one kept aside.
        if (currentSection() == DaySection)
            m_wantedDay = 0;
        const Section before = currentSection();
        QDateEdit::keyPressEvent(event);
        m_movedOn = currentSection() != before;
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void focusControl(QWidget *control)
{
    if (auto *date = qobject_cast<DateEdit *>(control))
        date->focusWholeDate();
    else
        control->setFocus();
}

} // namespace bovalo
