#pragma once

#include "common/dateedit.h"

#include <QDateEdit>
#include <QDateTime>
#include <QDialog>

class QCheckBox;
class QPushButton;

namespace bovalo
{

class TMeldungsliste;
struct MessageReportOptions;

// The dialogs' date field that keeps a time of day: picking or typing a day changes only the date.
class DayPicker : public DateEdit
{
    Q_OBJECT

public:
    DayPicker(QDate date, QTime timeOfDay, QWidget *parent = nullptr);
    QDateTime value() const { return QDateTime(date(), m_timeOfDay); }
    QTime timeOfDay() const { return m_timeOfDay; }

private:
    QTime m_timeOfDay;
};

// The option dialog of the message report: the period and the kinds of message. OK builds the
// report in the report window and closes when that window has been closed.
class TMeldungen : public QDialog
{
    Q_OBJECT

public:
    TMeldungen(TMeldungsliste &reports, QWidget *parent = nullptr);

    MessageReportOptions options() const;
    void BitBtn1Click();

    DayPicker *DateTimePicker2 = nullptr;
    DayPicker *DateTimePicker3 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    QCheckBox *CheckBox5 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

private:
    TMeldungsliste &m_reports;
};

} // namespace bovalo
