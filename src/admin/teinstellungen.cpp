#include "admin/teinstellungen.h"

#include "barn/barnpanel.h"
#include "common/ioerror.h"
#include "common/prompter.h"
#include "platform/schedule.h"
#include "platform/settings.h"
#include "platform/windowmemory.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace bovalo
{

TEinstellungen::TEinstellungen(QString setupPath, QWidget *parent)
    : QDialog(parent), m_setupPath(std::move(setupPath))
{
    setObjectName(QStringLiteral("Einstellungen"));
    platform::fixWindowSize(this);
    setWindowTitle(QStringLiteral("Einstellungen"));

    auto *title = new QLabel(QStringLiteral("Einstellungen"), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto makeEdit = [this](const char *name, int maxLength) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(maxLength);
        return edit;
    };
    Edit1 = makeEdit("Edit1", 100);
    Edit3 = makeEdit("Edit3", 10);
    Edit2 = makeEdit("Edit2", 100);
    Edit4 = makeEdit("Edit4", 10);
    Edit1->setMinimumWidth(260);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("HIT-Hauptserver:"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Port:"), this), 0, 2);
    grid->addWidget(Edit3, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("HIT-Ersatzserver:"), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Port:"), this), 1, 2);
    grid->addWidget(Edit4, 1, 3);

    deadlineDays = new QSpinBox(this);
    deadlineDays->setObjectName(QStringLiteral("deadlineDays"));
    deadlineDays->setRange(platform::shortestReportingDeadline, platform::longestReportingDeadline);
    deadlineDays->setSuffix(QStringLiteral(" Tage"));
    auto *deadlineLabel = new QLabel(QStringLiteral("Hinweis auf ungesendete Meldungen nach:"), this);
    deadlineLabel->setBuddy(deadlineDays);
    grid->addWidget(deadlineLabel, 2, 0);
    grid->addWidget(deadlineDays, 2, 1, Qt::AlignLeft);

    scheduleEnabled = new QCheckBox(QStringLiteral("Täglich automatisch senden und empfangen um"), this);
    scheduleEnabled->setObjectName(QStringLiteral("scheduleEnabled"));
    scheduleTime = new QTimeEdit(this);
    scheduleTime->setObjectName(QStringLiteral("scheduleTime"));
    scheduleTime->setDisplayFormat(QStringLiteral("HH:mm"));
    grid->addWidget(scheduleEnabled, 3, 0);
    grid->addWidget(scheduleTime, 3, 1, Qt::AlignLeft);
    scheduleEnabled->setEnabled(false);
    scheduleTime->setEnabled(false);

    barnPanel = new BarnPanel(QFileInfo(m_setupPath).absolutePath(), this);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Standard"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    // Closes without saving anything, also not what "Standard" put into the fields.
    cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TEinstellungen::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TEinstellungen::BitBtn2Click);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addWidget(barnPanel);
    layout->addLayout(buttons);

    setTabOrder(Edit1, Edit3);
    setTabOrder(Edit3, Edit2);
    setTabOrder(Edit2, Edit4);
    setTabOrder(Edit4, deadlineDays);
    setTabOrder(deadlineDays, scheduleEnabled);
    setTabOrder(scheduleEnabled, scheduleTime);
    setTabOrder(scheduleTime, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, cancelButton);
}

void TEinstellungen::setScheduleTarget(QString installationFolder, QString toolPath)
{
    m_installationFolder = std::move(installationFolder);
    m_toolPath = std::move(toolPath);
    scheduleEnabled->setEnabled(true);
    scheduleTime->setEnabled(true);
}

ConnectionInput TEinstellungen::input() const
{
    return {Edit1->text(), Edit3->text(), Edit2->text(), Edit4->text()};
}

void TEinstellungen::setInput(const ConnectionInput &input)
{
    Edit1->setText(input.primaryServer);
    Edit3->setText(input.primaryPort);
    Edit2->setText(input.backupServer);
    Edit4->setText(input.backupPort);
}

void TEinstellungen::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TEinstellungen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TEinstellungen::FormActivate()
{
    deadlineDays->setValue(platform::reportingDeadlineDays());
    const platform::ScheduleState schedule = platform::scheduleState();
    scheduleEnabled->setChecked(schedule.on);
    scheduleTime->setTime(schedule.time);
    try {
        setInput(readConnection(m_setupPath));
    } catch (const IoError &error) {
        showError(error.message());
    }
}

void TEinstellungen::BitBtn1Click()
{
    const ConnectionInput entered = input();
    if (const auto empty = firstEmptyField(entered)) {
        showInfo(invalidSettingsText());
        // The box took the focus; coming back shows the stored values again, as on activation.
        FormActivate();
        switch (*empty) {
        case ConnectionField::PrimaryServer:
            Edit1->setFocus();
            break;
        case ConnectionField::BackupServer:
            Edit2->setFocus();
            break;
        case ConnectionField::PrimaryPort:
            Edit3->setFocus();
            break;
        case ConnectionField::BackupPort:
            Edit4->setFocus();
            break;
        }
        return;
    }
    try {
        saveConnection(m_setupPath, entered);
    } catch (const IoError &error) {
        showError(error.message());
        return;
    }
    if (deadlineDays->value() != platform::reportingDeadlineDays() &&
        !platform::setReportingDeadlineDays(deadlineDays->value())) {
        showError(QStringLiteral("Die Meldefrist konnte nicht in den Einstellungen der Installation "
                                 "gespeichert werden."));
        return;
    }
    if (!m_installationFolder.isEmpty()) {
        const platform::ScheduleState stored = platform::scheduleState();
        QString problem;
        if (scheduleEnabled->isChecked() && (!stored.on || stored.time != scheduleTime->time()))
            problem = platform::switchScheduleOn(m_installationFolder, m_toolPath, scheduleTime->time());
        else if (!scheduleEnabled->isChecked() && stored.on)
            problem = platform::switchScheduleOff();
        if (!problem.isEmpty())
            showWarning(problem);
    }
    if (!barnPanel->save())
        return;
    accept();
}

void TEinstellungen::BitBtn2Click()
{
    setInput(defaultConnection());
    deadlineDays->setValue(platform::defaultReportingDeadline);
}

} // namespace bovalo
