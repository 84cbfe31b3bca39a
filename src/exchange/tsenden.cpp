#include "exchange/tsenden.h"

#include "common/ioerror.h"
#include "common/prompter.h"
#include "exchange/connectionaids.h"
#include "exchange/exchangeprint.h"
#include "exchange/logviews.h"
#include "exchange/registerclient.h"
#include "exchange/registernotice.h"
#include "platform/windowmemory.h"
#include "store/appstate.h"
#include "store/recordfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace bovalo
{
TSenden::TSenden(const AppState &state, QWidget *parent, BatchProcess *process, DialUpMonitor *monitor)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_state(state)
{
    setObjectName(QStringLiteral("TSenden"));
    platform::rememberWindow(this);
    setWindowTitle(QStringLiteral("senden und empfangen"));
    if (!process) {
        m_ownProcess = std::make_unique<ClientProcess>();
        process = m_ownProcess.get();
    }
    if (!monitor) {
        m_ownMonitor = systemDialUpMonitor();
        monitor = m_ownMonitor.get();
    }
    m_run = std::make_unique<BatchRun>(state, *process, *monitor);

    auto *layout = new QVBoxLayout(this);
    Label7 = bigTitle({}, this);
    layout->addWidget(Label7);
    addTrainingRegisterNotice(layout, this,
                              registerClient(state.programFolder, state.batchDir) ==
                                  RegisterClient::TrainingRegister);
    Animate1 = new QProgressBar(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setRange(0, 1);
    Animate1->setValue(0);
    Animate1->setTextVisible(false);
    layout->addWidget(Animate1);
    StatusLabel = new QLabel(QStringLiteral("Bitte warten..."), this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    layout->addWidget(StatusLabel);
    HangUpAfterCheckbox = new QCheckBox(QStringLiteral("Verbindung beim Beenden trennen"), this);
    HangUpAfterCheckbox->setObjectName(QStringLiteral("HangUpAfterCheckbox"));
    HangUpAfterCheckbox->setChecked(true);
    layout->addWidget(HangUpAfterCheckbox);
    HangUpAfterCheckbox->setVisible(monitor->canDial());
    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setEnabled(false);
    BitBtn2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    askPin = [this](const QString &name, const QString &number) -> std::optional<QString> {
        TPinabfrage dialog(this);
        dialog.setFarm(name, number);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.pin();
    };
    showReport = [this](const SendReport &report) {
        TSendebericht dialog(report, m_state, parentWidget());
        dialog.exec();
    };
    showConnectionHelp = [this] {
        TVPHilfe::instance().setSystemLines(systemLines({}, m_state.programFolder, m_state.batchDir));
        TVPHilfe::instance().setAfterFailure(true);
        TVPHilfe::instance().exec();
    };

    connect(BitBtn1, &QPushButton::clicked, this, &TSenden::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TSenden::BitBtn2Click);
    connect(HangUpAfterCheckbox, &QCheckBox::clicked, this, &TSenden::hangUpToggled);
    connect(m_run.get(), &BatchRun::statusChanged, StatusLabel, &QLabel::setText);
    connect(m_run.get(), &BatchRun::ended, this, &TSenden::runEnded);
}

TSenden::~TSenden()
{
    restoreCursor();
    // The run removes HitBatch.ini when it goes, however the window closed.
    m_run.reset();
}

void TSenden::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &TSenden::startRun);
    }
}

void TSenden::restoreCursor()
{
    if (m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
}

void TSenden::closeWindow(int result)
{
    restoreCursor();
    m_mayClose = true;
    done(result);
}

void TSenden::startRun()
{
    Label7->setText(windowTitle());
    try {
        const SetupRecord setup = RecordFile<SetupRecord>(m_state.files.setupPath()).read(0);
        HangUpAfterCheckbox->setChecked(setup.hangUpAtEnd != 0);
    } catch (const IoError &) {
        // A missing SETUP.DAT shows up when the run reads it.
    }
    Animate1->setRange(0, 0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
    m_run->begin();
    // A run that cannot start (no client, no fitting Java) says so before it asks for the PIN.
    if (!m_run->canStart())
        return; // runEnded has closed the window with the reason

    std::optional<QString> pin;
    try {
        pin = m_run->knownPin();
        if (!pin) {
            restoreCursor();
            pin = askPin(farmName(m_state.farmListPath(), m_state.folderId), m_run->sendingFarmNumber());
            if (!pin) {
                closeWindow(QDialog::Rejected);
                return;
            }
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_waitCursor = true;
        }
    } catch (const IoError &error) {
        closeWindow(QDialog::Rejected);
        showError(error.message());
        return;
    }
    m_run->setHangUpAfter(HangUpAfterCheckbox->isChecked());
    if (!m_run->launch(*pin))
        return; // runEnded has closed the window with the reason
    // The client can be stopped from its start on, also where no dial-up connection ever shows.
    BitBtn2->setEnabled(true);
    if (!m_run->earlierClientEnded().isEmpty())
        showInfo(m_run->earlierClientEnded());
}

void TSenden::runEnded()
{
    Animate1->setRange(0, 1);
    Animate1->setValue(m_run->state() == BatchRun::State::Succeeded ? 1 : 0);
    restoreCursor();
    switch (m_run->state()) {
    case BatchRun::State::Succeeded:
        // The register has the run's messages now: only OK takes its answers over.
        BitBtn2->setEnabled(false);
        BitBtn1->setEnabled(true);
        BitBtn1->setDefault(true);
        BitBtn1->setFocus();
        break;
    case BatchRun::State::Failed: {
        const QString message = m_run->failureMessage();
        if (m_run->failure() == BatchRun::Failure::LoginRefused) {
            restoreCursor();
            showError(message);
            // A mistyped PIN is corrected here and the run starts again.
            const std::optional<QString> pin =
                askPin(farmName(m_state.farmListPath(), m_state.folderId), m_run->sendingFarmNumber());
            if (pin) {
                Animate1->setRange(0, 0);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                m_waitCursor = true;
                m_run->begin();
                if (m_run->launch(*pin))
                    BitBtn2->setEnabled(true);
                return;
            }
            closeWindow(QDialog::Rejected);
            break;
        }
        closeWindow(QDialog::Rejected);
        if (!m_run->partialTakeover().error.isEmpty())
            showError(m_run->partialTakeover().error);
        if (!message.isEmpty())
            showError(message);
        else
            showConnectionHelp();
        break;
    }
    default:
        break;
    }
}

void TSenden::hangUpToggled(bool checked)
{
    m_run->setHangUpAfter(checked);
    try {
        const RecordFile<SetupRecord> file(m_state.files.setupPath());
        SetupRecord setup = file.read(0);
        setup.hangUpAtEnd = checked ? -1 : 0;
        file.overwrite(0, setup);
    } catch (const IoError &error) {
        showError(error.message());
    }
}

void TSenden::BitBtn1Click()
{
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
    const BatchRun::Acceptance done = m_run->accept();
    restoreCursor();
    for (const QString &notice : done.notices)
        showError(notice);
    if (!done.error.isEmpty())
        showError(done.error);
    closeWindow(QDialog::Accepted);
    if (done.reportBuilt)
        showReport(done.report);
}

void TSenden::BitBtn2Click()
{
    m_run->cancel();
    closeWindow(QDialog::Rejected);
}

void TSenden::closeEvent(QCloseEvent *event)
{
    if (m_mayClose)
        event->accept();
    else
        event->ignore();
}

void TSenden::reject()
{
    // No close box and no Escape: the run ends by OK, Cancel or by itself.
    if (m_mayClose)
        QDialog::reject();
}

namespace
{

// A list of the send report: a line longer than the list is wide wraps onto the next rows rather
// than being cut (the register's reasons can be long).
QListWidget *reportList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setResizeMode(QListView::Adjust);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

void addReportLines(QListWidget *list, const QStringList &lines)
{
    for (const QString &line : lines) {
        auto *item = new QListWidgetItem(line, list);
        item->setToolTip(line);
    }
}

} // namespace

TSendebericht::TSendebericht(const SendReport &report, const AppState &state, QWidget *parent)
    : QDialog(parent), m_state(state), m_report(report)
{
    setObjectName(QStringLiteral("TSendebericht"));
    setWindowTitle(QStringLiteral("Sendebericht"));
    resize(760, 480);
    platform::rememberWindow(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bigTitle(QStringLiteral("Sendebericht"), this));
    addTrainingRegisterNotice(layout, this, trainingRegisterAnswered(state.batchDir));
    layout->addWidget(new QLabel(QStringLiteral("Von HIT akzeptierte Meldungen:"), this));
    ListBox1 = reportList(this, "ListBox1");
    addReportLines(ListBox1, report.accepted);
    layout->addWidget(ListBox1);
    layout->addWidget(new QLabel(QStringLiteral("Von HIT abgelehnte Meldungen:"), this));
    ListBox2 = reportList(this, "ListBox2");
    addReportLines(ListBox2, report.refused);
    // Lines the register did not get to judge are listed with the refused ones; they stay open.
    addReportLines(ListBox2, report.resend);
    layout->addWidget(ListBox2);
    // Refused in an earlier run and not corrected yet: they go again only once corrected.
    auto *waitingCaption = new QLabel(QStringLiteral("Früher abgelehnt, noch zu korrigieren:"), this);
    waitingCaption->setObjectName(QStringLiteral("waitingCaption"));
    layout->addWidget(waitingCaption);
    waitingList = reportList(this, "waitingList");
    addReportLines(waitingList, report.waiting);
    layout->addWidget(waitingList);
    waitingCaption->setVisible(!report.waiting.isEmpty());
    waitingList->setVisible(!report.waiting.isEmpty());
    auto *buttons = new QHBoxLayout;
    BitBtn2 = new QPushButton(QStringLiteral("Drucken"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("Protokoll"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);

    showProtocol = [this] {
        TProtokoll protocol(m_state, this);
        protocol.exec();
    };
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TSendebericht::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { showProtocol(); });
}

void TSendebericht::BitBtn2Click()
{
    printSendReportJob(m_state, m_report.accepted, m_report.refused + m_report.resend, this,
                       trainingRegisterAnswered(m_state.batchDir) ? QString::fromUtf8(trainingRegisterNotice)
                                                                  : QString());
}

void HitContact(const AppState &state, QWidget *parent)
{
    TSenden window(state, parent);
    window.exec();
}

} // namespace bovalo
