/*
 * Shows the installation as a sequence of eight pages and hands the actual work to one
 * Installation object. The constructor builds all pages up front; each click handler then asks or
 * tells the Installation something and switches to the next page. The chosen folder is shared
 * through m_folder, which both the drive list and the folder tree set. Copying and runtime setup
 * run on the GUI thread and keep the window painted by processing events in between, so the
 * buttons that could interfere are disabled first. The window closes only after m_closing has been
 * set, by the final button or a confirmed cancel.
 */
#include "installer/tinstall.h"

#include "common/prompter.h"
#include "platform/locations.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace bovalo
{
namespace
{

// The long steps start only once their page has been painted.
constexpr int startDelayMs = 500;

// Returns as soon as the program has been started, so true says nothing about how it ends.
bool startWithoutWaiting(const QString &program, const QString &workingFolder)
{
    return QProcess::startDetached(program, {}, workingFolder);
}

// Lets the window repaint during a long step on the GUI thread. User input is held back, not
// discarded, so a click cannot start a second handler in the middle of the first.
void keepPainting()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// The shapes are drawn in a 64 by 64 grid and scaled to the wanted size; at size 32 the factor is
// 0.5, so the square from 2 to 62 covers pixels 1 to 31.
QPixmap installerLogo(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content; without the fill the area outside the rounded corners
    // would show it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2e, 0x7d, 0x32));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // An ear tag: a rounded shield with its hole.
    QPainterPath tag;
    // The outline runs clockwise from the top centre, and the last curve ends at the starting
    // point (32, 10), which closes the shape.
    tag.moveTo(32, 10);
    tag.cubicTo(44, 10, 50, 16, 50, 24);
    tag.lineTo(50, 44);
    tag.cubicTo(50, 50, 46, 54, 40, 54);
    tag.lineTo(24, 54);
    tag.cubicTo(18, 54, 14, 50, 14, 44);
    tag.lineTo(14, 24);
    tag.cubicTo(14, 16, 20, 10, 32, 10);
    painter.setBrush(QColor(0xfd, 0xd8, 0x35));
    painter.drawPath(tag);
    painter.setBrush(QColor(0x2e, 0x7d, 0x32));
    painter.drawEllipse(QPointF(32, 19), 3.5, 3.5);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(QColor(0x1b, 0x3a, 0x1d));
    painter.drawText(QRectF(14, 26, 36, 26), Qt::AlignCenter, QStringLiteral("B"));
    return pixmap;
}

// The window hints leave a title bar without the usual buttons, so the wizard is ended from
// inside. The launch helper starts out as the variant that does not wait.
TInstall::TInstall(const QString &sourceFolder, const QString &startFolder, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_installation(sourceFolder, startFolder), m_launchHelper(startWithoutWaiting)
{
    setObjectName(QStringLiteral("Install"));
    setWindowTitle(QStringLiteral("Bovalo Installation"));

    auto *Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(installerLogo(64));
    auto *Label1 = new QLabel(QStringLiteral("Bovalo Installation"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = Label1->font();
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    auto *Label2 = new QLabel(QStringLiteral("Varnholt Software für die Landwirtschaft"), this);
    Label2->setObjectName(QStringLiteral("Label2"));

    // Has to exist before the first makePage call, which uses it as parent and adds the page to
    // it. The order of those calls fixes the page indices that showPage and back rely on, so a
    // page added or moved here must match the Page values.
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));

    // 0 "Willkommen"
    auto *willkommenWeiter = makeButton("WillkommenWeiter", QStringLiteral("Weiter"));
    connect(willkommenWeiter, &QPushButton::clicked, this, &TInstall::WillkommenWeiterClick);
    makePage(
        "Willkommen",
        {QStringLiteral("Herzlich Willkommen zur Installation von Bovalo ! Dieses Programm wird Bovalo auf"),
         QStringLiteral("Ihrem System einrichten.")},
        {willkommenWeiter});

    // 1 "Verzeichnis"
    auto *verzeichnisZurueck = makeButton("VerzeichnisZurueck", QStringLiteral("Zurück"));
    auto *verzeichnisWeiter = makeButton("VerzeichnisWeiter", QStringLiteral("Weiter"));
    connect(verzeichnisWeiter, &QPushButton::clicked, this, &TInstall::VerzeichnisWeiterClick);
    QWidget *folderPage = makePage("Verzeichnis", {QStringLiteral("Bitte wählen Sie den Installationspfad")},
                                   {verzeichnisZurueck, verzeichnisWeiter});
    // A page's layout holds the text block at 0, a stretch at 1 and the button row at 2. Inserting
    // at 1 puts the folder choice between the text and the stretch; the other pages place their
    // extra widgets in the same way.
    qobject_cast<QVBoxLayout *>(folderPage->layout())->insertWidget(1, makeFolderChoice(), 1);

    // 2 "Progicon"
    auto *progiconZurueck = makeButton("ProgiconZurueck", QStringLiteral("Zurück"));
    auto *progiconWeiter = makeButton("ProgiconWeiter", QStringLiteral("Weiter"));
    // No handler of its own is needed: the answer stays in the radio buttons and is read after
    // copying.
    connect(progiconWeiter, &QPushButton::clicked, this, [this] { showPage(bereit); });
    QWidget *groupPage =
        makePage("Progicon", {QStringLiteral("Möchten Sie die Programmgruppe \"Bovalo\" anlegen ?")},
                 {progiconZurueck, progiconWeiter});
    // Both radio buttons share the page as parent, which makes them exclude each other without a
    // button group.
    RadioButton1 = new QRadioButton(QStringLiteral("Ja"), groupPage);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Nein"), groupPage);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    auto *groupLayout = qobject_cast<QVBoxLayout *>(groupPage->layout());
    groupLayout->insertWidget(1, RadioButton1);
    groupLayout->insertWidget(2, RadioButton2);

    // 3 "bereit"
    auto *bereitZurueck = makeButton("bereitZurueck", QStringLiteral("Zurück"));
    auto *bereitWeiter = makeButton("bereitWeiter", QStringLiteral("Weiter"));
    connect(bereitWeiter, &QPushButton::clicked, this, &TInstall::bereitWeiterClick);
    makePage("bereit",
             {QStringLiteral("Das Installationsprogramm kann nun damit beginnen, Bovalo"),
              QStringLiteral("auf Ihrem System einzurichten")},
             {bereitZurueck, bereitWeiter});

    // 4 "install"
    installWeiter = makeButton("installWeiter", QStringLiteral("Weiter"));
    // Stays disabled until runCopy has finished, so the page cannot be left while files are being
    // copied.
    installWeiter->setEnabled(false);
    connect(installWeiter, &QPushButton::clicked, this, &TInstall::installWeiterClick);
    QWidget *copyPage = makePage(
        "install", {QStringLiteral("Bovalo wird nun auf Ihrem System eingerichtet !")}, {installWeiter});
    ProgressBar1 = new QProgressBar(copyPage);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    StatusLabel = new QLabel(QStringLiteral("Bitte warten..."), copyPage);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    auto *copyLayout = qobject_cast<QVBoxLayout *>(copyPage->layout());
    copyLayout->insertWidget(1, ProgressBar1);
    copyLayout->insertWidget(2, StatusLabel);

    // 5 "hinwjava"
    hinwjavaWeiter = makeButton("hinwjavaWeiter", QStringLiteral("Weiter"));
    connect(hinwjavaWeiter, &QPushButton::clicked, this, &TInstall::hinwjavaWeiterClick);
    makePage("hinwjava",
             {QStringLiteral("Bovalo benötigt die Java-Laufzeitumgebung (JRE) auf Ihrem System."),
              QStringLiteral("Diese wird nun eingerichtet.")},
             {hinwjavaWeiter});

    // 6 "hinwproggrupp"
    auto *hinwproggruppWeiter = makeButton("hinwproggruppWeiter", QStringLiteral("Weiter"));
    connect(hinwproggruppWeiter, &QPushButton::clicked, this, &TInstall::hinwproggruppWeiterClick);
    QWidget *donePage = makePage("hinwproggrupp", {QStringLiteral("Bovalo wurde vollständig installiert !")},
                                 {hinwproggruppWeiter});
    GroupHint1 = new QLabel(QStringLiteral("Anschließend legt das Programm eine Programmgruppe"), donePage);
    GroupHint1->setObjectName(QStringLiteral("GroupHint1"));
    GroupHint2 = new QLabel(QStringLiteral("sowie eine Verknüpfung an."), donePage);
    GroupHint2->setObjectName(QStringLiteral("GroupHint2"));
    // Hidden until installWeiterClick knows whether a program group was asked for.
    GroupHint1->setVisible(false);
    GroupHint2->setVisible(false);
    auto *doneLayout = qobject_cast<QVBoxLayout *>(donePage->layout());
    doneLayout->insertWidget(1, GroupHint1);
    doneLayout->insertWidget(2, GroupHint2);

    // 7 "Fertig"
    auto *fertigBeenden = makeButton("FertigBeenden", QStringLiteral("Beenden"));
    connect(fertigBeenden, &QPushButton::clicked, this, &TInstall::FertigBeendenClick);
    makePage("Fertig",
             {QStringLiteral("Herzlichen Glückwunsch !"),
              QStringLiteral("Ab sofort können Sie die Vorteile von Bovalo voll nutzen.")},
             {fertigBeenden});

    // Only the pages before copying can go back. From the "install" page on the way leads forward
    // only, so the answers given earlier can no longer change.
    for (QPushButton *button : {verzeichnisZurueck, progiconZurueck, bereitZurueck})
        connect(button, &QPushButton::clicked, this, &TInstall::back);

    // Belongs to the window and not to a page, so one cancel button serves all pages; the handlers
    // disable or hide it where cancelling must not happen.
    BitBtn1 = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, &TInstall::BitBtn1Click);

    auto *head = new QHBoxLayout;
    head->addWidget(Image1);
    auto *titles = new QVBoxLayout;
    titles->addWidget(Label1);
    titles->addWidget(Label2);
    head->addLayout(titles, 1);
    auto *foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(Notebook1, 1);
    layout->addLayout(foot);
    resize(620, 440);

    // Comes after all widgets are built, since selectFolder needs the folder model, tree and label
    // from makeFolderChoice. The folder set here is the default offered on the "Verzeichnis" page.
    m_installation.start();
    selectFolder(platform::driveRoot());
    showPage(Willkommen);
}

TInstall::~TInstall() = default;

// The window is only a temporary parent; makePage moves the button to its page. The object name is
// what style sheets and findChild can use to reach it.
QPushButton *TInstall::makeButton(const char *name, const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The texts become one label each, named after the page and counted from 1, such as
// "WillkommenText1". The page is added at the end of Notebook1, so its index equals the number of
// pages made before it.
QWidget *TInstall::makePage(const char *name, const QStringList &texts, QList<QPushButton *> buttons)
{
    auto *page = new QWidget(Notebook1);
    page->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(page);
    auto *text = new QWidget(page);
    auto *textLayout = new QVBoxLayout(text);
    textLayout->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto *label = new QLabel(texts.at(i), text);
        label->setObjectName(QStringLiteral("%1Text%2").arg(QString::fromLatin1(name)).arg(i + 1));
        textLayout->addWidget(label);
    }
    layout->addWidget(text);
    layout->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *button : buttons) {
        // The layout is already attached to the page, and the button has to be a child of that
        // same widget to be shown and hidden with it.
        button->setParent(page);
        row->addWidget(button);
    }
    layout->addLayout(row);
    Notebook1->addWidget(page);
    return page;
}

QWidget *TInstall::makeFolderChoice()
{
    auto *choice = new QWidget(this);
    auto *layout = new QVBoxLayout(choice);
    layout->setContentsMargins(0, 0, 0, 0);

    // The places to install into stand for the drives: the home folder and the mounted volumes.
    DriveComboBox1 = new QComboBox(choice);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    // The default place comes first, so it is the entry shown at the start. A volume mounted at
    // that same path is not listed twice.
    QStringList places{platform::driveRoot()};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !places.contains(volume.rootPath()))
            places.append(volume.rootPath());
    }
    for (const QString &place : places)
        DriveComboBox1->addItem(place, place);

    m_folderModel = new QFileSystemModel(choice);
    m_folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // The model covers the whole file system whatever place is chosen, so selectFolder can jump to
    // a folder on another volume without changing the root.
    m_folderModel->setRootPath(QStringLiteral("/"));
    DirectoryListBox1 = new QTreeView(choice);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(m_folderModel);
    DirectoryListBox1->setHeaderHidden(true);
    DirectoryListBox1->setMinimumHeight(180);
    // Column 0 holds the folder name; size, type and date are of no use for this choice.
    for (int column = 1; column < m_folderModel->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    DirectoryLabel = new QLabel(choice);
    DirectoryLabel->setObjectName(QStringLiteral("DirectoryLabel"));

    // The selection model exists only once setModel has been called, and a later setModel would
    // replace it and lose this connection.
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // When the tree loses its current item, the folder chosen last stays valid.
                if (!current.isValid())
                    return;
                m_folder = m_folderModel->filePath(current);
                DirectoryLabel->setText(m_folder);
            });
    // The activated signal comes from a choice made by the user, not from changes made in code, so
    // filling the list does not move the tree.
    connect(DriveComboBox1, &QComboBox::activated, this, &TInstall::driveChosen);

    layout->addWidget(DriveComboBox1);
    layout->addWidget(DirectoryListBox1, 1);
    layout->addWidget(DirectoryLabel);
    return choice;
}

void TInstall::driveChosen(int index)
{
    selectFolder(DriveComboBox1->itemData(index).toString());
}

// Sets m_folder and the label before looking in the tree, so the choice holds even if the folder
// is not there to be shown. If it is, setCurrentIndex triggers the handler from makeFolderChoice,
// which stores the same path again.
void TInstall::selectFolder(const QString &folder)
{
    m_folder = folder.isEmpty() ? QStringLiteral("/") : folder;
    DirectoryLabel->setText(m_folder);
    const QModelIndex index = m_folderModel->index(m_folder);
    if (index.isValid()) {
        DirectoryListBox1->setCurrentIndex(index);
        DirectoryListBox1->scrollTo(index);
    }
}

// Gives the page's object name, for example "Verzeichnis", not its index.
QString TInstall::currentPage() const
{
    return Notebook1->currentWidget()->objectName();
}

// The Page value is used directly as the index in Notebook1.
void TInstall::showPage(Page page)
{
    Notebook1->setCurrentIndex(page);
}

// Goes by page order, not by the path taken: from "Progicon" it leads to "Verzeichnis" even if
// that page was skipped. The lower limit 0 keeps the first page in place.
void TInstall::back()
{
    showPage(static_cast<Page>(std::max(Notebook1->currentIndex() - 1, 0)));
}

void TInstall::WillkommenWeiterClick()
{
    const installer::InstalledCopy copy = m_installation.findInstalledCopy();
    // The question appears only if a copy was found; decideInstalledCopy is called either way and
    // also receives the negative answer.
    const bool overwrite = copy.found && askYesNo(copy.question);
    if (m_installation.decideInstalledCopy(copy, overwrite)) {
        // The folder page is skipped, but the tree is still moved to the target, so that going
        // back from "Progicon" shows this folder and not the default one.
        selectFolder(m_installation.target());
        showPage(Progicon);
        return;
    }
    showPage(Verzeichnis);
}

void TInstall::VerzeichnisWeiterClick()
{
    // True means the folder already holds a copy and the user has to agree. On a refusal the page
    // stays open for another choice; confirmOverwrite is reached only after a yes.
    if (m_installation.chooseTarget(m_folder)) {
        if (!askYesNo(QStringLiteral("In diesem Verzeichnis befindet sich bereits eine Kopie von Bovalo. "
                                     "Möchten Sie diese überschreiben ?")))
            return;
        m_installation.confirmOverwrite();
    }
    showPage(Progicon);
}

// Both buttons are locked before the page changes, since cancelling in the middle of the copy must
// not be possible. The copy itself is started by a timer, so control returns to the event loop and
// the page is painted first.
void TInstall::bereitWeiterClick()
{
    BitBtn1->setEnabled(false);
    installWeiter->setEnabled(false);
    ProgressBar1->setValue(0);
    StatusLabel->setText(QStringLiteral("Bitte warten..."));
    m_copyRunning = true;
    showPage(install);
    QTimer::singleShot(startDelayMs, this, &TInstall::runCopy);
}

// The value is read only in runCopy, so it has to be set before copying starts; until then it
// changes nothing but the title.
void TInstall::setTraining(bool training)
{
    m_training = training;
    setWindowTitle(training ? QStringLiteral("Bovalo Installation (Übungsregister)")
                            : QStringLiteral("Bovalo Installation"));
}

void TInstall::runCopy()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The callback runs on this same thread between the copying steps, and without keepPainting
    // the bar and status would not visibly change before the end.
    m_installation.copyProgram([this](int percent, const QString &status) {
        ProgressBar1->setValue(percent);
        StatusLabel->setText(status);
        keepPainting();
    });
    // Called for both values: with false it takes care that no training register remains in use. A
    // failure replaces the last copying status in the label.
    if (!m_installation.arrangeTrainingRegister(m_training))
        StatusLabel->setText(m_installation.finalStatus());
    m_copyRunning = false;
    // The buttons are released only after the register step, so neither leaving the page nor
    // cancelling can fall between the two steps.
    installWeiter->setEnabled(true);
    BitBtn1->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

// The group choice is noted here, before the runtime setup, and the hints on the later
// "hinwproggrupp" page are shown or hidden to match it.
void TInstall::installWeiterClick()
{
    showPage(hinwjava);
    const bool group = RadioButton1->isChecked();
    m_installation.noteGroupChoice(group);
    GroupHint1->setVisible(group);
    GroupHint2->setVisible(group);
}

void TInstall::hinwjavaWeiterClick()
{
    // Events are processed while the setup runs, so the button is locked against a second start.
    // It is not enabled again, because no page leads back here.
    hinwjavaWeiter->setEnabled(false);
    int exitCode = 0;
    // A setup that cannot be started is reported but does not hold up the wizard; the next page
    // follows in both cases.
    if (!m_installation.runRuntimeSetup({}, keepPainting, &exitCode))
        showError(QStringLiteral("Fehler beim Start der JRE-Installation"));
    showPage(hinwproggrupp);
}

void TInstall::hinwproggruppWeiterClick()
{
    // Reads the same radio button as installWeiterClick, and the user cannot have changed it in
    // between. The helper is only launched here, so the wizard moves on without waiting for it.
    if (RadioButton1->isChecked())
        m_installation.createProgramGroup(m_launchHelper);
    // From here on the installation is done and "Beenden" is the one way out.
    BitBtn1->hide();
    showPage(Fertig);
}

void TInstall::FertigBeendenClick()
{
    m_installation.finish();
    // Has to be set before close(), which calls closeEvent at once and would otherwise be ignored.
    // The same holds for the cancel path.
    m_closing = true;
    close();
}

void TInstall::BitBtn1Click()
{
    // Repeats the button's state as a condition, so a call that does not come from a click cannot
    // cancel during the copy or after the end.
    if (!BitBtn1->isEnabled() || !BitBtn1->isVisible())
        return;
    if (!askYesNo(QStringLiteral("Wollen Sie die Installation wirklich abbrechen ?")))
        return;
    m_installation.cancel();
    m_closing = true;
    close();
}

void TInstall::closeEvent(QCloseEvent *event)
{
    // Only the wizard's own buttons end it; a close request of the window manager is ignored.
    if (!m_closing) {
        event->ignore();
        return;
    }
    // Common end of both ways out: finish or cancel has already run when the starting folder is
    // restored.
    m_installation.restoreFolder();
    event->accept();
}

} // namespace bovalo
