/*
 * Runs the main window around one current farm: the constructor builds the widgets, restores their
 * layout and lets startUp choose the farm, and the first activation then loads and checks it. From
 * there data flows one way: reloadFarm reads the files into m_view, showList hands the entries of
 * a tree node to m_model, and selectRow brings one record to the detail pane. A timer compares the
 * files' signature with the one m_view holds and repeats that path after an outside change.
 * m_startupFailed and m_activated decide which of these steps may run, and m_damage decides
 * whether the farm may be written to.
 */
#include "app/tmainform.h"

#include "admin/ttestmodeinfo.h"
#include "app/detailpane.h"
#include "app/farmbridge.h"
#include "app/nodeicons.h"
#include "app/startup.h"
#include "common/clock.h"
#include "common/ioerror.h"
#include "common/progresswindow.h"
#include "common/prompter.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/entrycommands.h"
#include "exchange/deadlines.h"
#include "exchange/registernotice.h"
#include "exchange/scheduledrun.h"
#include "exchange/takeover.h"
#include "exchange/tsenden.h"
#include "farmview/recordlistmodel.h"
#include "platform/desktop.h"
#include "platform/locations.h"
#include "platform/settings.h"
#include "platform/windowmemory.h"
#include "store/recordfile.h"
#include "transfer/export.h"
#include "transfer/importwindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace bovalo
{

namespace
{

// Remembers the icon number last set on a tree item, so that updateNodeIcons can skip unchanged
// ones. Qt::UserRole itself is taken by the node number, hence the next role.
constexpr int imageIndexRole = Qt::UserRole + 1;

} // namespace

// The values for a normal run, taken from the process and the screen. The two dialogs are passed
// as functions, so a caller with other options can replace them without touching the window.
StartOptions StartOptions::fromEnvironment()
{
    StartOptions options;
    options.currentDir = QDir::currentPath();
    options.programFolder = platform::executableFolder();
    options.screenSize = platform::primaryScreenSize();
    options.createFirstFarm = createFirstFarmWithDialog;
    options.remindOfLateMessages = true;
    options.runDialog = [](QDialog &dialog) { return dialog.exec(); };
    return options;
}

// The order counts: restoreWindow needs the splitters made by buildWindow, and startUp writes into
// the version label. A failed start does not throw; it sets m_startupFailed, and the later event
// handlers check that flag.
TMainForm::TMainForm(StartOptions options, QWidget *parent)
    : QMainWindow(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Bovalo"));
    buildWindow();
    buildMenu();
    restoreWindow();
    startUp();
}

TMainForm::~TMainForm() = default;

// Runs a modal dialog through the function in the options, or directly with exec when none was
// given, so an empty function is allowed.
int TMainForm::runDialog(QDialog &dialog)
{
    return m_options.runDialog ? m_options.runDialog(dialog) : dialog.exec();
}

// Creates the widgets and wires them so that a change of the tree's current item leads to showList
// and a change of the list's current row leads to showRow. It reads no farm data; the labels and
// lists stay empty until the first load.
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
    m_testMode = new QLabel(QStringLiteral("Testmodus"), header);
    m_testMode->setObjectName(QStringLiteral("Label74"));
    QFont testFont = m_testMode->font();
    testFont.setPointSize(16);
    testFont.setBold(true);
    m_testMode->setFont(testFont);
    QPalette testPalette = m_testMode->palette();
    testPalette.setColor(QPalette::WindowText, QColor(0xe0, 0x10, 0x10));
    m_testMode->setPalette(testPalette);
    m_testMode->setVisible(false);
    m_version = new QLabel(header);
    m_version->setObjectName(QStringLiteral("Label1"));
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headerLayout->addWidget(m_farm, 1);
    headerLayout->addWidget(m_testMode);
    headerLayout->addWidget(new RegisterClientMark(m_state, header));
    headerLayout->addSpacing(16);
    headerLayout->addWidget(m_version);

    m_toolBar = new QToolBar(QStringLiteral("Meldungen"), this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    layout->addWidget(header);

    // Names damaged files for as long as the farm is shown; the link repeats the details.
    m_damageNotice = new QLabel(central);
    m_damageNotice->setObjectName(QStringLiteral("damageNotice"));
    m_damageNotice->setWordWrap(true);
    m_damageNotice->setTextFormat(Qt::RichText);
    m_damageNotice->setAutoFillBackground(true);
    m_damageNotice->setContentsMargins(12, 4, 12, 4);
    QPalette noticePalette = m_damageNotice->palette();
    noticePalette.setColor(QPalette::Window, QColor(0xff, 0xe8, 0x9c));
    noticePalette.setColor(QPalette::WindowText, Qt::black);
    m_damageNotice->setPalette(noticePalette);
    m_damageNotice->setVisible(false);
    connect(m_damageNotice, &QLabel::linkActivated, this,
            [this] { showWarning(damageReport(m_damage, static_cast<int>(m_damage.findings.size()))); });
    layout->addWidget(m_damageNotice);

    m_mainSplitter = new QSplitter(Qt::Horizontal, central);
    m_mainSplitter->setObjectName(QStringLiteral("MainSplitter"));
    QSplitter *splitter = m_mainSplitter;
    auto *left = new QWidget(splitter);
    left->setObjectName(QStringLiteral("LeftPanel"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(6, 6, 0, 6);

    m_farmSelector = new QComboBox(left);
    m_farmSelector->setObjectName(QStringLiteral("ComboBox1"));
    // The selector's entries pad the farm number to 16 characters, and a fixed-pitch font makes
    // the names after it start in the same column.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setFamilies({QStringLiteral("Courier"), fixed.family()});
    m_farmSelector->setFont(fixed);
    m_farmSelector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_farmSelector->setMinimumContentsLength(30);
    // The selector is also the drop target for animals dragged from the list. The event filter
    // answers the drag events and refits the texts when the width changes.
    m_farmSelector->setAcceptDrops(true);
    m_farmSelector->installEventFilter(this);
    connect(m_farmSelector, &QComboBox::activated, this, &TMainForm::onFarmChosen);
    leftLayout->addWidget(m_farmSelector);

    m_tree = new QTreeWidget(left);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(33);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setAutoExpandDelay(0);
    // A parent node must have a smaller number than its children, since its item is looked up in
    // m_nodes while the loop is still filling that array. The node number goes into Qt::UserRole,
    // from where the selection handler reads it back.
    for (int i = 0; i < treeNodeCount; ++i) {
        const auto node = static_cast<TreeNode>(i);
        auto *item = new QTreeWidgetItem({treeNodeCaption(node)});
        item->setData(0, Qt::UserRole, i);
        if (const auto parent = treeNodeParent(node))
            m_nodes[static_cast<int>(*parent)]->addChild(item);
        else
            m_tree->addTopLevelItem(item);
        m_nodes[i] = item;
    }
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (!current)
            return;
        // Auto-expand: a chosen node opens its children.
        current->setExpanded(true);
        showList(static_cast<TreeNode>(current->data(0, Qt::UserRole).toInt()));
    });
    // The tree and the list share the height; the user moves the border between them.
    m_listSplitter = new QSplitter(Qt::Vertical, left);
    m_listSplitter->setObjectName(QStringLiteral("ListSplitter"));
    m_listSplitter->setChildrenCollapsible(false);
    m_listSplitter->addWidget(m_tree);
    leftLayout->addWidget(m_listSplitter, 1);

    m_model = new RecordListModel(this);
    m_list = new QTreeView(left);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setItemsExpandable(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSortingEnabled(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setStretchLastSection(true);
    m_list->installEventFilter(this);
    // This connection has to follow setModel, which gives the view a new selection model; one made
    // earlier would listen to the old object. An invalid index, as after the list is emptied,
    // leaves the detail pane as it is.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    showRow(current.row());
            });
    connect(m_list, &QTreeView::doubleClicked, this, [this] { onEditRecord(); });
    m_listSplitter->addWidget(m_list);
    m_listSplitter->setStretchFactor(0, 0);
    m_listSplitter->setStretchFactor(1, 1);
    connect(m_list->header(), &QHeaderView::sectionResized, this, &TMainForm::keepColumnWidths);

    auto *right = new QWidget(splitter);
    right->setObjectName(QStringLiteral("DetailPanel"));
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(6, 6, 6, 6);
    m_detailPane = new DetailPane(right);
    rightLayout->addWidget(m_detailPane);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    m_lateMessages = new QLabel(this);
    m_lateMessages->setObjectName(QStringLiteral("lateMessagesLabel"));
    QPalette latePalette = m_lateMessages->palette();
    latePalette.setColor(QPalette::WindowText, QColor(0xb0, 0x10, 0x10));
    m_lateMessages->setPalette(latePalette);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(m_lateMessages, 1);
    m_outsideChange = new QLabel(this);
    m_outsideChange->setObjectName(QStringLiteral("outsideChangeLabel"));
    statusBar()->addPermanentWidget(m_outsideChange);

    m_farmWatch = new QTimer(this);
    m_farmWatch->setInterval(farmWatchInterval);
    connect(m_farmWatch, &QTimer::timeout, this, &TMainForm::onFarmWatch);
    // The watch starts before startUp has chosen a farm. That does no harm to the start, as
    // onFarmWatch returns while the folder id is below 1 or after a failed start.
    m_farmWatch->start();

    connectDetailPane();
}

void TMainForm::restoreWindow()
{
    // The tree and a list side by side with the detail pane, without scrolling, on a 1366 x 768 screen.
    platform::rememberWindow(this, QSize(1100, 700));
    // True only when both splitters accepted their saved state. If the first has none, the second
    // is not even tried, and showEvent then fits both to the tree's contents.
    m_splittersRestored =
        m_mainSplitter->restoreState(platform::windowValue(this, QStringLiteral("Teilung")).toByteArray()) &&
        m_listSplitter->restoreState(
            platform::windowValue(this, QStringLiteral("Listenteilung")).toByteArray());
    const QVariantMap widths = platform::windowValue(this, QStringLiteral("Spaltenbreiten")).toMap();
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        QList<int> columns;
        for (const QVariant &width : it.value().toList())
            columns.append(width.toInt());
        // The key is a column count, kept as text because a QVariantMap has string keys: the entry
        // "5" holds the five widths for lists with five columns.
        m_columnWidths.insert(it.key().toInt(), columns);
    }
}

// The counterpart of restoreWindow: it must write the same three value names and the same shape, a
// map from column count to a list of widths, or the saved layout is not found at the next start.
void TMainForm::saveWindow()
{
    // The size and place are kept as the window hides.
    platform::setWindowValue(this, QStringLiteral("Teilung"), m_mainSplitter->saveState());
    platform::setWindowValue(this, QStringLiteral("Listenteilung"), m_listSplitter->saveState());
    QVariantMap widths;
    for (auto it = m_columnWidths.cbegin(); it != m_columnWidths.cend(); ++it) {
        QVariantList columns;
        for (int width : it.value())
            columns.append(width);
        widths.insert(QString::number(it.key()), columns);
    }
    platform::setWindowValue(this, QStringLiteral("Spaltenbreiten"), widths);
}

// Runs on every resized column and stores the whole set of widths under the number of columns.
// Lists with equally many columns therefore share their widths. While showList sets widths itself,
// m_settingColumns keeps those from being stored as the user's choice.
void TMainForm::keepColumnWidths()
{
    if (m_settingColumns)
        return;
    QList<int> widths;
    for (int c = 0; c < m_model->columnCount(); ++c)
        widths.append(m_list->columnWidth(c));
    if (!widths.isEmpty())
        m_columnWidths.insert(static_cast<int>(widths.size()), widths);
}

void TMainForm::fitTreeHeight()
{
    // Every node of the expanded tree shows; the list takes the rest.
    int rows = 0;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        ++rows;
    // The view's size hint is -1 when it has no row to measure; the font height plus 4 is the
    // lower bound that keeps the sum usable.
    const int rowHeight = qMax(m_tree->sizeHintForRow(0), m_tree->fontMetrics().height() + 4);
    const int treeHeight = rows * rowHeight + 2 * m_tree->frameWidth() + 4;
    const int total = m_listSplitter->height();
    // The list keeps at least a third of the height. With 600 in total, a tree of 300 leaves 300
    // for the list, while a tree of 500 is cut to 400 so that the list gets 200.
    const int listHeight = qMax(total - treeHeight, total / 3);
    m_listSplitter->setSizes({total - listHeight, listHeight});
    const int width = m_mainSplitter->width();
    // Two fifths for the left side, the rest for the details: 1100 becomes 440 and 660.
    // Subtracting instead of computing three fifths loses no pixel to rounding.
    m_mainSplitter->setSizes({width * 2 / 5, width - width * 2 / 5});
}

// Chooses the current farm and opens its files. The start fails when prepareStart ends the program
// or when no first farm gets created; both paths return before openFarmFiles, which needs a farm.
void TMainForm::startUp()
{
    const QSize screen = m_options.screenSize;
    // Only a warning, the start goes on. Exactly 800 x 600 passes, and an invalid size, meaning
    // that none is known, is not judged.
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
    m_testModeInfo = new TTestmodeinfo(this);
}

// Qt reports gaining and losing activation with the same event, so isActiveWindow tells them
// apart. Later activations end at the first check in firstActivation.
void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        firstActivation();
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Once the window has its first size and its layout, the tree gets the height of its nodes.
    if (!m_splittersRestored && !m_splittersFitted) {
        m_splittersFitted = true;
        QTimer::singleShot(0, this, &TMainForm::fitTreeHeight);
    }
    // Window managers activate a newly shown main window; where none does (a bare X server, a
    // kiosk session), the first activation's work still runs once the window is up.
    QTimer::singleShot(0, this, &TMainForm::firstActivation);
}

// The work that needs a visible window, done once although both changeEvent and showEvent ask for
// it. The flag is set before anything else because the messages below can take the activation away
// and give it back, which calls this method again.
void TMainForm::firstActivation()
{
    if (m_activated || m_startupFailed)
        return;
    m_activated = true;
    m_tree->setCurrentItem(m_nodes[static_cast<int>(TreeNode::Ausgang)]);
    // The check comes before the load: reloadFarm looks at m_damage to leave out failures already
    // reported and to decide whether the stock export may be written.
    checkFarmFiles();
    reloadFarm();
    // A damaged farm is shown, not written: no import until the damage is repaired.
    const bool sound = reportDamage();
    for (const QString &warning : batchClientWarnings(m_state.programFolder, m_state.batchDir))
        showWarning(warning);
    if (sound)
        importMessageFiles();
    showScheduledRunFailure();
    showOutsideTakeover();
    if (m_options.remindOfLateMessages)
        remindOfLateMessages();
}

// Tells of a failed scheduled run once. The mark is stored after the message, so if storing fails
// the same failure is shown again at the next start rather than lost.
void TMainForm::showScheduledRunFailure()
{
    std::optional<ScheduledRun> last = readScheduledRun(m_state.appFolder);
    if (!last || !last->failed() || last->shown)
        return;
    showWarning(scheduledRunFailureText(*last));
    last->shown = true;
    // The IoError is caught inside the callback, so a failed write ends in a message and the first
    // activation goes on with its remaining steps.
    runAsWriter(m_state, [&] {
        try {
            writeScheduledRun(m_state.appFolder, *last);
        } catch (const IoError &error) {
            showError(error.message());
        }
    });
}

// Reminds a last time and stores the layout. After a failed start both are skipped, so the saved
// layout is left alone. The close is accepted whatever the answer to the reminder was.
void TMainForm::closeEvent(QCloseEvent *event)
{
    if (m_activated && !m_startupFailed && m_options.remindOfLateMessages)
        remindOfLateMessages();
    if (!m_startupFailed)
        saveWindow();
    event->accept();
}

// Asks whether to send when the current farm has late messages. If only other farms are late, it
// just informs, since sending from here concerns the current farm. When the current farm's files
// cannot be read, the error is shown and the other farms are not looked at.
void TMainForm::remindOfLateMessages()
{
    LateMessages late;
    try {
        late = lateMessages(m_state.files, Clock::instance().today(), platform::reportingDeadlineDays());
    } catch (const IoError &error) {
        showError(error.message());
        return;
    }
    // Late messages of the installation's other farms are named too: a trader's second farm is not
    // forgotten because the program starts on the default farm.
    const QStringList others = otherFarmsLate(m_state.appFolder, m_state.batchDir, m_state.folderId,
                                              Clock::instance().today(), platform::reportingDeadlineDays());
    if (late.isEmpty()) {
        if (!others.isEmpty())
            showInfo(otherFarmsLateText(others));
        return;
    }
    QString question = sendLateMessagesQuestion(late);
    if (!others.isEmpty())
        question += QStringLiteral("\n\n") + otherFarmsLateText(others);
    const Prompter::Button answer =
        Prompter::instance().ask(Prompter::Kind::Confirmation, question, Prompter::Buttons::SendNowLater);
    if (answer == Prompter::Button::SendNow)
        onSendAndReceive();
}

void TMainForm::showLateMessages()
{
    // A file that cannot be read has been reported by the reload already.
    QString text;
    // On an error the text stays empty and the label is cleared, so no count from an earlier load
    // or another farm remains in the status bar.
    try {
        text = lateMessagesText(
            lateMessages(m_state.files, Clock::instance().today(), platform::reportingDeadlineDays()));
    } catch (const IoError &) {
    }
    m_lateMessages->setText(text);
}

// Imports waiting message files and, if messages were stored, reloads and ends on the
// AusgangGeburt node. If the callback does not run, the count stays 0 and the window is left as it
// was.
void TMainForm::importMessageFiles()
{
    // Only an import that stored messages changes the lists.
    int stored = 0;
    runAsWriter(m_state, [&] { stored = importSilently(m_state, this); });
    if (stored > 0) {
        reloadFarm();
        showList(TreeNode::Ausgang);
        selectNode(TreeNode::AusgangGeburt);
    }
}

// Reads the farm's files anew and refreshes everything that depends on them, but selects no row. A
// caller that wants a selection calls showList or selectNode afterwards. After a read error the
// window is still refreshed, with what m_view holds then.
void TMainForm::reloadFarm()
{
    bool read = true;
    QList<ReadFailure> failures;
    try {
        // A big farm takes a moment to read; reading changes nothing but is not cancelled halfway,
        // since the window needs the whole farm.
        ProgressWindow progress(this, QStringLiteral("Betrieb laden"), ProgressWindow::Cancel::NotOffered);
        beginStage(&progress, QStringLiteral("Die Daten des Betriebs werden gelesen ..."), 2);
        m_state.openFarmFiles();
        reportDone(&progress, 1);
        m_view.reload(&failures);
        reportDone(&progress, 2);
    } catch (const IoError &error) {
        // The progress window belongs to the try block and is already destroyed here, so it does
        // not stand beside the error message.
        showError(error.message());
        read = false;
    }
    // A file the check named has been told of already; of the others the first is shown.
    for (const ReadFailure &failure : std::as_const(failures)) {
        if (!m_damage.covers(failure.path)) {
            showError(failure.message);
            break;
        }
    }
    refreshFarmSelector();
    m_farm->setText(lists().header);
    // The shown list follows the files at once; nothing is selected until the list is shown anew.
    m_model->showNode(m_view.node(), &m_view.entries());
    updateNodeIcons();
    showLateMessages();
    m_detailPane->showStart();
    // A farm whose files could not be read has been reported once already; a damaged farm is
    // not written to by opening it.
    try {
        if (read && failures.isEmpty() && m_damage.farmIsSound()) {
            // The signature is noted after the write. Without that, onFarmWatch could take the
            // export for an outside change and reload, and that reload would export once more.
            writeStockExport(m_state.files);
            // The window's own export is no change of another program.
            m_view.noteOwnWrite();
        }
    } catch (const IoError &error) {
        showError(error.message());
    }
}

// Looks for changes made by other programs and reloads while keeping the user's place. It waits
// while a modal dialog is open, since a reload would replace the data under that dialog; the next
// tick catches up because the signature still differs.
void TMainForm::onFarmWatch()
{
    if (m_state.folderId < 1 || m_startupFailed || QApplication::activeModalWidget())
        return;
    if (farmSignature(m_state) == m_view.signature())
        return;
    // Node and record are copied before the reload, which resets the detail pane and refills the
    // view that these values come from.
    const TreeNode node = m_view.node();
    const ShownRecord shown = m_view.shown();
    reloadFarm();
    showList(node);
    if (shown.file) {
        // The record is looked up by file and identity because its row may have moved: if a record
        // was inserted above it, row 4 is now row 5. If it is gone, the first row chosen by
        // showList stays selected.
        const int row = m_view.rowOfRecord(node, *shown.file, shown.identity);
        if (row >= 0)
            selectRow(row);
    }
    m_outsideChange->setText(
        Clock::instance().now().toString(QStringLiteral("HH:mm")) +
        QStringLiteral(" Die Daten des Betriebs wurden von einem anderen Programm geändert; "
                       "die Listen sind neu geladen."));
    // Called after the general text is set, so that the summary of a new takeover replaces it in
    // the same label.
    showOutsideTakeover();
}

// Shows the report of the farm's last takeover unless its stamp was already seen in this window.
// With markOnly the stamp is stored but nothing is shown, so that takeover will not be announced
// later either.
void TMainForm::showOutsideTakeover(bool markOnly)
{
    if (m_state.folderId < 1)
        return;
    const std::optional<TakeoverNote> note = lastTakeover(m_state.files);
    if (!note)
        return;
    // One remembered stamp for each farm: folder id 3 uses the value "Sendebericht3". With a
    // shared value, switching between two farms would bring up old reports again.
    const QString key = QStringLiteral("Sendebericht%1").arg(m_state.folderId);
    if (platform::windowValue(this, key).toString() == note->stamp())
        return;
    platform::setWindowValue(this, key, note->stamp());
    if (markOnly)
        return;
    m_outsideChange->setText(note->summary());
    // Beside the window, not in its way: the farmer reads it when he comes back to the desk.
    auto *report = new TSendebericht(note->report, m_state, this);
    report->setAttribute(Qt::WA_DeleteOnClose);
    report->show();
}

// Refills the selector from the loaded farm list. Each entry carries its index in that list, which
// onFarmChosen and fitFarmSelectorTexts read back, so the entries must be rebuilt when the list
// changes. The flag makes onFarmChosen ignore the selector meanwhile.
void TMainForm::refreshFarmSelector()
{
    m_fillingSelector = true;
    m_farmSelector->clear();
    for (qsizetype i = 0; i < lists().farms.size(); ++i) {
        m_farmSelector->addItem(farmSelectorEntry(lists().farms.at(i)), QVariant::fromValue(i));
        m_farmSelector->setItemData(m_farmSelector->count() - 1, lists().farms.at(i).NAME, Qt::ToolTipRole);
    }
    fitFarmSelectorTexts();
    m_farmSelector->setCurrentIndex(lists().currentFarm);
    m_fillingSelector = false;
}

void TMainForm::onFarmChosen(int index)
{
    if (m_fillingSelector || index < 0)
        return;
    m_tree->collapseAll();
    bool known = false;
    const qsizetype number = m_farmSelector->itemData(index).toLongLong(&known);
    if (!known)
        return;
    // The selector already shows the farm the user picked. If the switch fails, refilling sets it
    // back to the farm the lists name as current.
    try {
        switchFarm(m_state, number);
    } catch (const IoError &error) {
        showError(error.message());
        refreshFarmSelector();
        return;
    }
    showSwitchedFarm();
}

// Brings up a farm that has just become current. A sound farm gets its import first, so that the
// load below includes the new messages; a damaged one is loaded and shown first, and imports only
// once reportDamage returns true.
void TMainForm::showSwitchedFarm()
{
    checkFarmFiles();
    const bool sound = m_damage.farmIsSound();
    if (sound)
        importMessageFiles();
    // Selecting a node opens its children, so the tree is collapsed afterwards and not before.
    selectNode(TreeNode::Ausgang);
    m_tree->collapseAll();
    showList(TreeNode::Ausgang);
    reloadFarm();
    // The damage is told over the new farm's lists; once repaired, the import follows.
    if (!sound && reportDamage())
        importMessageFiles();
}

// Makes a node current and shows its list. Qt sends no currentItemChanged when the item is current
// already, so in that case the list has to be shown directly.
void TMainForm::selectNode(TreeNode node)
{
    QTreeWidgetItem *item = m_nodes[static_cast<int>(node)];
    if (m_tree->currentItem() == item) {
        showList(node);
    } else {
        m_tree->setCurrentItem(item);
    }
}

// Switches the list to a node: selection mode, detail page, entries, column widths and icons. The
// page is set before the first row is selected, because selectRow may put that record's details
// over it; with an empty list the page chosen here stays.
void TMainForm::showList(TreeNode node)
{
    m_view.setNode(node);
    const ListContent content = m_view.content();
    const bool animals = content == ListContent::Animals;
    // Several animals can be selected and dragged onto the farm selector together; the other lists
    // take one row and no drag.
    m_list->setSelectionMode(animals ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
    m_list->setDragEnabled(animals);

    if (animals || node == TreeNode::Bestandsverzeichnis) {
        m_detailPane->showStockRegisterPage();
    } else if (node == TreeNode::Betriebsdaten) {
        m_detailPane->showStart();
        try {
            if (const std::optional<BetriebRecord> farm = m_view.currentFarmRecord())
                m_detailPane->showFarm(*farm);
        } catch (const IoError &error) {
            showError(error.message());
        }
    } else {
        m_detailPane->showStart();
    }

    m_model->showNode(node, &m_view.entries());
    const NodeColumns columns = nodeColumns(node);
    // The widths the user gave a list of as many columns, else the list's own.
    const QList<int> widths = m_columnWidths.value(static_cast<int>(columns.widths.size()), columns.widths);
    // Setting a width sends sectionResized as well, which leads to keepColumnWidths. The flag has
    // to span the whole loop, or a half-set row of widths would be stored.
    m_settingColumns = true;
    for (int c = 0; c < widths.size() && c < columns.widths.size(); ++c)
        m_list->setColumnWidth(c, widths.at(c));
    m_settingColumns = false;

    if (m_model->rowCount() > 0)
        selectRow(0);

    updateNodeIcons();
    m_list->setToolTip(QString::number(m_model->rowCount()) + QStringLiteral(" Einträge"));
}

// Selects a row from code and shows its details; a row outside the list is ignored, so callers
// need not check the range.
void TMainForm::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    QItemSelectionModel *selection = m_list->selectionModel();
    // Showing the details is done once here, not by the current-row signal as well.
    const QSignalBlocker block(selection);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The blocked signals are also the ones the view repaints on, so without this update the old
    // highlight could remain visible.
    m_list->viewport()->update();
    showRow(row);
}

// The selected rows in ascending order. Qt returns them in no promised order, for instance in the
// order they were clicked.
QList<int> TMainForm::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_list->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TMainForm::updateNodeIcons()
{
    for (int i = 0; i < treeNodeCount; ++i) {
        const int image = nodeImageIndex(static_cast<TreeNode>(i));
        QTreeWidgetItem *item = m_nodes[i];
        // A role never set reads as 0, which is also a valid icon number. The test for a missing
        // icon makes sure such nodes get their first one.
        if (item->data(0, imageIndexRole).toInt() != image || item->icon(0).isNull()) {
            item->setData(0, imageIndexRole, image);
            item->setIcon(0, nodeIcon(image));
        }
    }
}

int TMainForm::nodeImageIndex(TreeNode node) const
{
    switch (node) {
    case TreeNode::Betriebsdaten:
        return 7;
    case TreeNode::Tierdaten:
        return 12;
    case TreeNode::Bestandsverzeichnis:
        return 14;
    case TreeNode::Ausgang:
    case TreeNode::Gesendet:
        return 0;
    // The remaining nodes depend on their content: 0 for an empty list, 1 as soon as there is an
    // entry. The icons must therefore be updated after a reload.
    default:
        return lists().entries(node).isEmpty() ? 0 : 1;
    }
}

// The record number of the open message shown in the detail pane, or -1 when something else or
// nothing is shown.
qsizetype TMainForm::shownRecordNumber() const
{
    const ShownRecord &shown = m_view.shown();
    return shown.isOpenMessage() ? shown.recordNumber : -1;
}

QString TMainForm::currentPage() const
{
    return m_detailPane->pageName();
}

// A drop counts only if it comes from this window's own list while that shows animals, and if the
// rebooking action exists and is enabled. A drag from another program has a null source and is
// refused.
bool TMainForm::acceptsAnimalDrop(const QObject *source) const
{
    return source == m_list && m_view.content() == ListContent::Animals && m_rebookAction &&
           m_rebookAction->isEnabled();
}

void TMainForm::fitFarmSelectorTexts()
{
    // The name as long as the selector has room for it: shortened with "..." only where it must be.
    const QFontMetrics metrics(m_farmSelector->font());
    const int room = m_farmSelector->width() - 40; // the frame and the drop-down arrow
    for (int i = 0; i < m_farmSelector->count(); ++i) {
        // The stored index is checked against the list, so an entry that no longer matches a farm
        // keeps its old text.
        const qsizetype record = m_farmSelector->itemData(i).toLongLong();
        if (record < 0 || record >= lists().farms.size())
            continue;
        const BetriebRecord &farm = lists().farms.at(record);
        const QString number = padRight(farm.BNR15, 16);
        const QString name = farm.NAME.trimmed();
        // At a width of 300 and 8 pixels a character, the room is 260; the number and brackets
        // take 18 x 8 = 144 and leave 116. A name of 14 characters (112) fits. One of 20 (160) is
        // cut to 116 / 8 = 14, or to half of farmSelectorNameLength if that is more, which also
        // covers a negative room.
        const int nameRoom = room - metrics.horizontalAdvance(number + QStringLiteral("()"));
        const QString shown =
            metrics.horizontalAdvance(name) <= nameRoom
                ? name
                : shortenText(name, std::max(farmSelectorNameLength / 2,
                                             nameRoom / std::max(1, metrics.averageCharWidth())));
        m_farmSelector->setItemText(i, number + QLatin1Char('(') + shown + QLatin1Char(')'));
    }
}

// Handles the drops on the farm selector and the keys of the record list. Returning true keeps an
// event from the widget; the resize is used here but still passed on, as the selector needs it for
// its own layout.
bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_farmSelector && event->type() == QEvent::Resize)
        fitFarmSelectorTexts();
    if (watched == m_farmSelector) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The enter and move events both derive from QDropEvent, so one cast serves both
            // cases.
            auto *drag = static_cast<QDropEvent *>(event);
            if (acceptsAnimalDrop(drag->source()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (acceptsAnimalDrop(drop->source())) {
                drop->acceptProposedAction();
                // The action starts from the event loop, after the drop has been answered.
                // Triggered directly, its work would run while the drag is still in progress.
                QTimer::singleShot(0, m_rebookAction, &QAction::trigger);
            } else {
                drop->ignore();
            }
            return true;
        }
        default:
            break;
        }
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Delete dissolves the group in a list of groups and deletes the record elsewhere. With
        // nothing selected the key goes on to the list. Afterwards the focus returns to the list,
        // so the keyboard can be used for the next row.
        if (key->key() == Qt::Key_Delete && !selectedRows().isEmpty()) {
            if (m_view.content() == ListContent::Groups)
                onDissolveGroup();
            else
                onDeleteRecord();
            if (m_model->rowCount() > 0)
                m_list->setFocus();
            return true;
        }
        // Qt has separate codes for the main key and the one on the number pad; both edit, like a
        // double click.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            onEditRecord();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace bovalo
