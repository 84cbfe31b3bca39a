/*
 * Lets the user pick a period and the kinds of message, then hands both to the report window given
 * at construction. The widgets alone hold the choices: options() reads them afresh, BitBtn1Click
 * has the result checked and passes it on, and the dialog closes after the report call has
 * returned. Only a reference to the report window is kept, so that window must outlive the dialog.
 */
#include "reports/tmeldungen.h"

#include "common/clock.h"
#include "common/dialogbuttons.h"
#include "common/prompter.h"
#include "platform/windowmemory.h"
#include "reports/reportdocuments.h"
#include "reports/tmeldungsliste.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovalo
{

// The time of day is fixed here for the field's life, and value() joins it to whatever date is
// shown. A field made with 23:59 and set to another day still gives 23:59 on that day.
DayPicker::DayPicker(QDate date, QTime timeOfDay, QWidget *parent) : DateEdit(parent), m_timeOfDay(timeOfDay)
{
    setDate(date);
}

TMeldungen::TMeldungen(TMeldungsliste &reports, QWidget *parent) : QDialog(parent), m_reports(reports)
{
    setObjectName(QStringLiteral("TMeldungen"));
    platform::fixWindowSize(this);
    setWindowTitle(QStringLiteral("Meldungen"));

    // Only the period is taken from the defaults; the check boxes below start unticked, as
    // QCheckBox does by itself.
    const MessageReportOptions defaults = MessageReportOptions::dialogDefaults();
    DateTimePicker2 = new DayPicker(defaults.from.date(), defaults.from.time(), this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker3 = new DayPicker(defaults.to.date(), defaults.to.time(), this);
    DateTimePicker3->setObjectName(QStringLiteral("DateTimePicker3"));

    auto box = [this](const QString &text, const char *name) {
        auto *check = new QCheckBox(text, this);
        check->setObjectName(QLatin1String(name));
        return check;
    };
    CheckBox1 = box(QStringLiteral("Geburten"), "CheckBox1");
    CheckBox2 = box(QStringLiteral("Abgänge"), "CheckBox2");
    CheckBox3 = box(QStringLiteral("Zugänge"), "CheckBox3");
    CheckBox4 = box(QStringLiteral("Verendungen/Hausschlachtungen"), "CheckBox4");
    CheckBox5 = box(QStringLiteral("Schlachtungen"), "CheckBox5");

    const OkCancelButtons buttons = okCancelButtons(this);
    BitBtn1 = buttons.ok;
    BitBtn2 = buttons.cancel;
    // A focused button with autoDefault answers the Return key; without it, Return on this button
    // does not press it.
    BitBtn2->setAutoDefault(false);

    auto *dates = new QFormLayout;
    dates->addRow(QStringLiteral("Von:"), DateTimePicker2);
    dates->addRow(QStringLiteral("Bis:"), DateTimePicker3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(new QLabel(QStringLiteral("Berücksichtigen:"), this));
    for (QCheckBox *check : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5})
        layout->addWidget(check);
    layout->addLayout(buttons.row);

    connect(BitBtn1, &QPushButton::clicked, this, &TMeldungen::BitBtn1Click);
}

MessageReportOptions TMeldungen::options() const
{
    MessageReportOptions o;
    o.births = CheckBox1->isChecked();
    o.departures = CheckBox2->isChecked();
    o.arrivals = CheckBox3->isChecked();
    o.deaths = CheckBox4->isChecked();
    o.slaughters = CheckBox5->isChecked();
    o.from = DateTimePicker2->value();
    o.to = DateTimePicker3->value();
    return o;
}

void TMeldungen::BitBtn1Click()
{
    const MessageReportOptions o = options();
    // On a refusal the dialog stays open with its entries kept, and the focus goes to the end of
    // the period.
    if (const QString refusal = checkMessageReportOptions(o); !refusal.isEmpty()) {
        showError(refusal);
        DateTimePicker3->setFocus();
        return;
    }
    // Five flags of the same type stand in a row, so a swapped pair would still compile:
    // departures come before arrivals. The call blocks while the report window is open.
    m_reports.ErstelleMeldungsListe(o.births, o.departures, o.arrivals, o.deaths, o.slaughters, o.from, o.to);
    accept();
}

} // namespace bovalo
