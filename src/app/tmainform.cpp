#include "app/tmainform.h"

#include "admin/ttestmodeinfo.h"
#include "app/farmbridge.h"
#include "app/nodeicons.h"
#include "app/recordlistmodel.h"
#include "app/startup.h"
#include "common/clock.h"
#include "common/ioerror.h"
#include "common/progresswindow.h"
#include "common/prompter.h"
#include "common/text.h"
#include "eartag/lomcoder.h"
#include "entry/entrycommands.h"
#include "exchange/deadlines.h"
#include "exchange/scheduledrun.h"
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

namespace bovalo
{

namespace
{

constexpr int imageIndexRole = Qt::UserRole + 1;

} // namespace

StartOptions StartOptions::fromEnvironment()
{
    StartOptions options;
    options.currentDir = QDir::currentPath();
    options.programFolder = platform::executableFolder();
    options.screenSize = platform::primaryScreenSize();
    options.createFirstFarm = createFirstFarmWithDialog;
    options.remindOfLateMessages = true;
    return options;
}

TMainForm::TMainForm(StartOptions options, QWidget *parent)
    : QMainWindow(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Bovalo"));
    buildWindow();
    buildMenu();
    restoreWindow();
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
    headerLayout->addSpacing(16);
    headerLayout->addWidget(m_version);

    ToolBar1 = new QToolBar(QStringLiteral("Meldungen"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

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

    ComboBox1 = new QComboBox(left);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setFamilies({QStringLiteral("Courier"), fixed.family()});
    ComboBox1->setFont(fixed);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(30);
    ComboBox1->setAcceptDrops(true);
    ComboBox1->installEventFilter(this);
    connect(ComboBox1, &QComboBox::activated, this, &TMainForm::ComboBox1Change);
    leftLayout->addWidget(ComboBox1);

    TreeView1 = new QTreeWidget(left);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(33);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setAutoExpandDelay(0);
    for (int i = 0; i < treeNodeCount; ++i) {
        const auto node = static_cast<TreeNode>(i);
        auto *item = new QTreeWidgetItem({treeNodeCaption(node)});
        item->setData(0, Qt::UserRole, i);
        if (const auto parent = treeNodeParent(node))
            m_nodes[static_cast<int>(*parent)]->addChild(item);
        else
            TreeView1->addTopLevelItem(item);
        m_nodes[i] = item;
    }
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (!current)
            return;
        m_currentNode = static_cast<TreeNode>(current->data(0, Qt::UserRole).toInt());
        // Auto-expand: a chosen node opens its children.
        current->setExpanded(true);
        listefuellen(m_currentNode);
    });
    // The tree and the list share the height; the user moves the border between them.
    m_listSplitter = new QSplitter(Qt::Vertical, left);
    m_listSplitter->setObjectName(QStringLiteral("ListSplitter"));
    m_listSplitter->setChildrenCollapsible(false);
    m_listSplitter->addWidget(TreeView1);
    leftLayout->addWidget(m_listSplitter, 1);

    m_model = new RecordListModel(this);
    ListView1 = new QTreeView(left);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(m_model);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setItemsExpandable(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSortingEnabled(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setDragDropMode(QAbstractItemView::DragOnly);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->header()->setSectionsClickable(false);
    ListView1->header()->setStretchLastSection(true);
    ListView1->installEventFilter(this);
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    ListView1SelectItem(current.row());
            });
    connect(ListView1, &QTreeView::doubleClicked, this, [this] { ListBox1DblClick(); });
    m_listSplitter->addWidget(ListView1);
    m_listSplitter->setStretchFactor(0, 0);
    m_listSplitter->setStretchFactor(1, 1);
    connect(ListView1->header(), &QHeaderView::sectionResized, this, &TMainForm::keepColumnWidths);

    auto *right = new QWidget(splitter);
    right->setObjectName(QStringLiteral("DetailPanel"));
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(6, 6, 6, 6);
    Notebook1 = new QStackedWidget(right);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    rightLayout->addWidget(Notebook1);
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

    buildDetailPane();
}

void TMainForm::restoreWindow()
{
    // The tree and a list side by side with the detail pane, without scrolling, on a 1366 x 768 screen.
    platform::rememberWindow(this, QSize(1100, 700));
    m_splittersRestored =
        m_mainSplitter->restoreState(platform::windowValue(this, QStringLiteral("Teilung")).toByteArray()) &&
        m_listSplitter->restoreState(
            platform::windowValue(this, QStringLiteral("Listenteilung")).toByteArray());
    const QVariantMap widths = platform::windowValue(this, QStringLiteral("Spaltenbreiten")).toMap();
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        QList<int> columns;
        for (const QVariant &width : it.value().toList())
            columns.append(width.toInt());
        m_columnWidths.insert(it.key().toInt(), columns);
    }
}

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

void TMainForm::keepColumnWidths()
{
    if (m_settingColumns)
        return;
    QList<int> widths;
    for (int c = 0; c < m_model->columnCount(); ++c)
        widths.append(ListView1->columnWidth(c));
    if (!widths.isEmpty())
        m_columnWidths.insert(static_cast<int>(widths.size()), widths);
}

void TMainForm::fitTreeHeight()
{
    // Every node of the expanded tree shows; the list takes the rest.
    int rows = 0;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        ++rows;
    const int rowHeight = qMax(TreeView1->sizeHintForRow(0), TreeView1->fontMetrics().height() + 4);
    const int treeHeight = rows * rowHeight + 2 * TreeView1->frameWidth() + 4;
    const int total = m_listSplitter->height();
    const int listHeight = qMax(total - treeHeight, total / 3);
    m_listSplitter->setSizes({total - listHeight, listHeight});
    const int width = m_mainSplitter->width();
    m_mainSplitter->setSizes({width * 2 / 5, width - width * 2 / 5});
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
    m_testModeInfo = new TTestmodeinfo(this);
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
    // Once the window has its first size and its layout, the tree gets the height of its nodes.
    if (!m_splittersRestored && !m_splittersFitted) {
        m_splittersFitted = true;
        QTimer::singleShot(0, this, &TMainForm::fitTreeHeight);
    }
    // Window managers activate a newly shown main window; where none does (a bare X server, a
    // kiosk session), the first activation's work still runs once the window is up.
    QTimer::singleShot(0, this, &TMainForm::FormActivate);
}

void TMainForm::FormActivate()
{
    if (m_activated || m_startupFailed)
        return;
    m_activated = true;
    TreeView1->setCurrentItem(m_nodes[static_cast<int>(TreeNode::Ausgang)]);
    checkFarmFiles();
    reloadFarm();
    // A damaged farm is shown, not written: no import until the damage is repaired.
    const bool sound = reportDamage();
    for (const QString &warning : batchClientWarnings(m_state.programFolder, m_state.batchDir))
        showWarning(warning);
    if (sound)
        importMessageFiles();
    showScheduledRunFailure();
    if (m_options.remindOfLateMessages)
        remindOfLateMessages();
}

void TMainForm::showScheduledRunFailure()
{
    std::optional<ScheduledRun> last = readScheduledRun(m_state.appFolder);
    if (!last || !last->failed() || last->shown)
        return;
    showWarning(scheduledRunFailureText(*last));
    last->shown = true;
    runAsWriter(m_state, [&] {
        try {
            writeScheduledRun(m_state.appFolder, *last);
        } catch (const IoError &error) {
            showError(error.message());
        }
    });
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (m_activated && !m_startupFailed && m_options.remindOfLateMessages)
        remindOfLateMessages();
    if (!m_startupFailed)
        saveWindow();
    event->accept();
}

void TMainForm::remindOfLateMessages()
{
    LateMessages late;
    try {
        late = lateMessages(m_state.files, Clock::instance().today(), platform::reportingDeadlineDays());
    } catch (const IoError &error) {
        showError(error.message());
        return;
    }
    if (late.isEmpty())
        return;
    const Prompter::Button answer = Prompter::instance().ask(
        Prompter::Kind::Confirmation, sendLateMessagesQuestion(late), Prompter::Buttons::SendNowLater);
    if (answer == Prompter::Button::SendNow)
        HitContact();
}

void TMainForm::showLateMessages()
{
    // A file that cannot be read has been reported by the reload already.
    QString text;
    try {
        text = lateMessagesText(
            lateMessages(m_state.files, Clock::instance().today(), platform::reportingDeadlineDays()));
    } catch (const IoError &) {
    }
    m_lateMessages->setText(text);
}

void TMainForm::importMessageFiles()
{
    // Only an import that stored messages changes the lists.
    int stored = 0;
    runAsWriter(m_state, [&] { stored = importSilently(m_state, this); });
    if (stored > 0) {
        reloadFarm();
        listefuellen(TreeNode::Ausgang);
        selectNode(TreeNode::AusgangGeburt);
    }
}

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
        reloadFarmLists(m_state, m_lists, &failures);
        reportDone(&progress, 2);
    } catch (const IoError &error) {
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
    m_farm->setText(m_lists.header);
    // The shown list follows the files at once; nothing is selected until the list is shown anew.
    m_model->showNode(m_currentNode, &m_lists.entries(m_currentNode));
    updateNodeIcons();
    showLateMessages();
    showPage(QStringLiteral("Main"));
    // A farm whose files could not be read has been reported once already; a damaged farm is
    // not written to by opening it.
    try {
        if (read && failures.isEmpty() && m_damage.farmIsSound())
            writeStockExport(m_state.files);
    } catch (const IoError &error) {
        showError(error.message());
    }
}

void TMainForm::refreshFarmSelector()
{
    m_fillingSelector = true;
    ComboBox1->clear();
    for (qsizetype i = 0; i < m_lists.farms.size(); ++i)
        ComboBox1->addItem(farmSelectorEntry(m_lists.farms.at(i)), QVariant::fromValue(i));
    ComboBox1->setCurrentIndex(m_lists.currentFarm);
    m_fillingSelector = false;
}

void TMainForm::ComboBox1Change(int index)
{
    if (m_fillingSelector || index < 0)
        return;
    TreeView1->collapseAll();
    bool known = false;
    const qsizetype number = ComboBox1->itemData(index).toLongLong(&known);
    if (!known)
        return;
    try {
        const BetriebRecord farm = RecordFile<BetriebRecord>(m_state.farmListPath()).read(number);
        if (farm.folderId < 1) {
            showError(
                QStringLiteral("Der Betrieb \"%1\" hat keinen gültigen Betriebsordner.").arg(farm.NAME));
            refreshFarmSelector();
            return;
        }
        m_state.takeFarm(farm);
        m_state.openFarmFiles();
    } catch (const IoError &error) {
        showError(error.message());
        return;
    }
    showSwitchedFarm();
}

void TMainForm::showSwitchedFarm()
{
    checkFarmFiles();
    const bool sound = m_damage.farmIsSound();
    if (sound)
        importMessageFiles();
    selectNode(TreeNode::Ausgang);
    TreeView1->collapseAll();
    listefuellen(TreeNode::Ausgang);
    reloadFarm();
    // The damage is told over the new farm's lists; once repaired, the import follows.
    if (!sound && reportDamage())
        importMessageFiles();
}

void TMainForm::selectNode(TreeNode node)
{
    QTreeWidgetItem *item = m_nodes[static_cast<int>(node)];
    if (TreeView1->currentItem() == item) {
        m_currentNode = node;
        listefuellen(node);
    } else {
        TreeView1->setCurrentItem(item);
    }
}

void TMainForm::listefuellen(TreeNode node)
{
    showPage(QStringLiteral("Main"));
    m_selectedStockLom.clear();
    const bool animals = node == TreeNode::Tierdaten;
    ListView1->setSelectionMode(animals ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
    ListView1->setDragEnabled(animals);

    if (node == TreeNode::Bestandsverzeichnis)
        showPage(QStringLiteral("Bestand"));

    if (const auto kind = nodeMessageKind(node)) {
        m_kindCaption = bovalo::kindCaption(*kind);
        m_listSource = treeNodeCaption(*treeNodeParent(node));
    } else if (node == TreeNode::Gruppen) {
        m_kindCaption = QStringLiteral("Gruppen");
    } else if (animals) {
        showPage(QStringLiteral("Bestand"));
        m_kindCaption = QStringLiteral("Bestand");
    } else if (node == TreeNode::Betriebsdaten) {
        try {
            const QList<BetriebRecord> farms = RecordFile<BetriebRecord>(m_state.farmListPath()).readAll();
            for (const BetriebRecord &farm : farms) {
                if (farm.folderId != m_state.folderId)
                    continue;
                findChild<QLabel *>(QStringLiteral("Label18"))->setText(farm.NAME);
                findChild<QLabel *>(QStringLiteral("Label20"))->setText(farm.address1);
                findChild<QLabel *>(QStringLiteral("Label21"))->setText(farm.address2);
                findChild<QLabel *>(QStringLiteral("Label22"))
                    ->setText(farm.PLZ + QLatin1Char(' ') + farm.ORT);
                findChild<QLabel *>(QStringLiteral("Label24"))->setText(farm.BNR15);
                break;
            }
        } catch (const IoError &error) {
            showError(error.message());
        }
        showPage(QStringLiteral("Betriebsdaten"));
    }

    m_model->showNode(node, &m_lists.entries(node));
    const NodeColumns columns = nodeColumns(node);
    // The widths the user gave a list of as many columns, else the list's own.
    const QList<int> widths = m_columnWidths.value(static_cast<int>(columns.widths.size()), columns.widths);
    m_settingColumns = true;
    for (int c = 0; c < widths.size() && c < columns.widths.size(); ++c)
        ListView1->setColumnWidth(c, widths.at(c));
    m_settingColumns = false;

    if (m_model->rowCount() > 0)
        selectRow(0);

    updateNodeIcons();
    ListView1->setToolTip(QString::number(m_model->rowCount()) + QStringLiteral(" Einträge"));
}

void TMainForm::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    QItemSelectionModel *selection = ListView1->selectionModel();
    // Showing the details is done once here, not by the current-row signal as well.
    const QSignalBlocker block(selection);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListView1->viewport()->update();
    ListView1SelectItem(row);
}

QList<int> TMainForm::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : ListView1->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TMainForm::updateNodeIcons()
{
    for (int i = 0; i < treeNodeCount; ++i) {
        const int image = nodeImageIndex(static_cast<TreeNode>(i));
        QTreeWidgetItem *item = m_nodes[i];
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
    default:
        return m_lists.entries(node).isEmpty() ? 0 : 1;
    }
}

qsizetype TMainForm::rowRecordNumber(int row) const
{
    const QString entry = m_model->entry(row);
    if (entry.isEmpty())
        return -1;
    return m_model->node() == TreeNode::Tierdaten ? animalEntryRecord(entry) : messageEntryRecord(entry);
}

bool TMainForm::acceptsAnimalDrop(const QObject *source) const
{
    const QAction *rebook = findChild<QAction *>(QStringLiteral("Umbuchung1"));
    return source == ListView1 && m_kindCaption == QLatin1String("Bestand") && rebook && rebook->isEnabled();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ComboBox1) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            QAction *rebook = findChild<QAction *>(QStringLiteral("Umbuchung1"));
            const bool accepted = drag->source() == ListView1 && m_kindCaption == QLatin1String("Bestand") &&
                                  rebook && rebook->isEnabled();
            if (accepted)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (acceptsAnimalDrop(drop->source())) {
                drop->acceptProposedAction();
                QTimer::singleShot(0, findChild<QAction *>(QStringLiteral("Umbuchung1")), &QAction::trigger);
            } else {
                drop->ignore();
            }
            return true;
        }
        default:
            break;
        }
    }
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && !selectedRows().isEmpty()) {
            if (m_kindCaption == QLatin1String("Gruppen"))
                dissolveGroup();
            else if (m_kindCaption == QLatin1String("Schlachtungen") &&
                     m_listSource == QLatin1String("Ausgang"))
                deleteSlaughter();
            else if (currentPage() == QLatin1String("Bewegungskarte") &&
                     m_listSource == QLatin1String("Ausgang"))
                deleteMovement();
            else if (m_kindCaption == QLatin1String("Geburten") && m_listSource == QLatin1String("Ausgang"))
                deleteBirth();
            if (m_model->rowCount() > 0)
                ListView1->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ListBox1DblClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace bovalo
