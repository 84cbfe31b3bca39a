#include "app/tmainform.h"

#include "app/farmbridge.h"
#include "app/startup.h"
#include "common/ioerror.h"
#include "common/prompter.h"
#include "platform/desktop.h"
#include "platform/locations.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace bovalo
{

StartOptions StartOptions::fromEnvironment()
{
    StartOptions options;
    options.currentDir = QDir::currentPath();
    options.programFolder = platform::executableFolder();
    options.screenSize = platform::primaryScreenSize();
    options.createFirstFarm = createFirstFarmWithDialog;
    return options;
}

TMainForm::TMainForm(StartOptions options, QWidget *parent)
    : QMainWindow(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Bovalo"));
    buildWindow();
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::buildWindow()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel1"));
    central->setAutoFillBackground(true);
    QPalette palette = central->palette();
    palette.setColor(QPalette::Window, Qt::white);
    central->setPalette(palette);

    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QFrame(central);
    header->setObjectName(QStringLiteral("HeaderPanel"));
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, QColor(0x2e, 0x5e, 0x2e));
    headerPalette.setColor(QPalette::WindowText, Qt::white);
    header->setPalette(headerPalette);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 8, 12, 8);

    m_farm = new QLabel(header);
    m_farm->setObjectName(QStringLiteral("Label2"));
    QFont farmFont = m_farm->font();
    farmFont.setPointSize(12);
    farmFont.setBold(true);
    m_farm->setFont(farmFont);
    m_version = new QLabel(header);
    m_version->setObjectName(QStringLiteral("Label1"));
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headerLayout->addWidget(m_farm, 1);
    headerLayout->addWidget(m_version);
    layout->addWidget(header);

    // The farm selector, tree and record list go to the left, the record card to the right.
    auto *splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName(QStringLiteral("MainSplitter"));
    auto *left = new QWidget(splitter);
    left->setObjectName(QStringLiteral("LeftPanel"));
    auto *right = new QWidget(splitter);
    right->setObjectName(QStringLiteral("DetailPanel"));
    splitter->addWidget(left);
    splitter->addWidget(right);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    QMenu *program = menuBar()->addMenu(QStringLiteral("&Programm"));
    program->setObjectName(QStringLiteral("Programm1"));
    QAction *farms = program->addAction(QStringLiteral("Be&triebsverwaltung"));
    farms->setObjectName(QStringLiteral("Betriebsverwaltung1"));
    connect(farms, &QAction::triggered, this, &TMainForm::openFarmAdministration);
    program->addSeparator();
    QAction *quit = program->addAction(QStringLiteral("&Beenden"));
    quit->setObjectName(QStringLiteral("Beenden1"));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    resize(752, 514 + menuBar()->sizeHint().height());
}

void TMainForm::FormCreate()
{
    const QSize screen = m_options.screenSize;
    if (screen.isValid() && (screen.width() < 800 || screen.height() < 600)) {
        showError(QStringLiteral("Bovalo benötigt eine Bildschirmauflösung von mindestens 800x600 Pixeln. "
                                 "Ansonsten ist eine korrekte Darstellung nicht gewährleistet"));
    }

    const StartOutcome outcome = prepareStart(m_state, m_options.currentDir, m_options.programFolder);
    m_version->setText(QString::fromLatin1(programVersion));
    if (outcome == StartOutcome::Ended) {
        m_startupFailed = true;
        return;
    }
    if (outcome == StartOutcome::NoFarm) {
        showInfo(QStringLiteral("Es ist kein Betrieb gespeichert ! Bitte nachfolgend eintragen."));
        if (!m_options.createFirstFarm || !m_options.createFirstFarm(m_state, this)) {
            m_startupFailed = true;
            return;
        }
    }
    m_state.openFarmFiles();
}

void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Window managers activate a newly shown main window; where none does (a bare X server, a
    // kiosk session), the first activation's work still runs once the window is up.
    QTimer::singleShot(0, this, &TMainForm::FormActivate);
}

void TMainForm::FormActivate()
{
    if (m_activated || m_startupFailed)
        return;
    m_activated = true;
    reloadFarm();
    for (const QString &warning : batchClientWarnings(m_state.batchDir))
        showWarning(warning);
}

void TMainForm::reloadFarm()
{
    try {
        m_state.openFarmFiles();
        m_farm->setText(farmHeaderText(m_state));
    } catch (const IoError &error) {
        showError(error.message());
    }
}

void TMainForm::openFarmAdministration()
{
    runFarmAdministration(m_state, this);
    reloadFarm();
}

} // namespace bovalo
