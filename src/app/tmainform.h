#pragma once

#include "entry/entrycommands.h"
#include "farmview/farmview.h"
#include "reports/mainwindowhooks.h"
#include "store/appstate.h"
#include "store/farmcheck.h"

#include <QHash>
#include <QMainWindow>
#include <QSize>

#include <array>
#include <functional>

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace bovalo
{

class DetailPane;
class LinkLabel;
class RecordListModel;
class TMeldungsliste;
class TTestmodeinfo;

// What the start-up takes from its surroundings; tests replace each part.
struct StartOptions {
    QString currentDir;    // becomes the application folder
    QString programFolder; // folder of the executable, with a trailing separator
    QSize screenSize;
    // Lets the user create the first farm; true when a farm was saved and made current in state.
    std::function<bool(AppState &state, QWidget *parent)> createFirstFarm;
    // Whether the start and the close of the window ask to send open messages past the reporting
    // deadline. The program does; a window made for one job (a test of that job) does not.
    bool remindOfLateMessages = false;
    // Runs a dialog the window opens and returns its result; the program runs it modally. A test
    // replaces it to see which dialog opens and to answer it without a nested event loop.
    std::function<int(QDialog &dialog)> runDialog;

    static StartOptions fromEnvironment();
};

// The main window: the farm selector, the navigation tree with the record list of the chosen
// node, the detail pane of the chosen record, and the commands of menu, tool bar and keys.
// Creating it runs the start-up; when that ends the program (no breed list, no first farm),
// startupFailed() is true and the window is never shown. What it shows of the farm and what a
// command may do with it is the farm view's; the window wires controls to it and draws it.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(StartOptions options = StartOptions::fromEnvironment(), QWidget *parent = nullptr);
    ~TMainForm() override;

    bool startupFailed() const { return m_startupFailed; }
    AppState &state() { return m_state; }
    const AppState &state() const { return m_state; }
    const FarmView &view() const { return m_view; }
    const FarmLists &lists() const { return m_view.lists(); }
    // What the check of the current farm's files found when the farm was last opened or reloaded.
    const FarmCheckResult &damage() const { return m_damage; }

    // Rebuilds the farm selector, the header and every list from the current farm's files.
    void reloadFarm();
    // How often the window looks whether another program changed the farm (milliseconds).
    static constexpr int farmWatchInterval = 1000;
    // Checks the current farm's files and the reference lists, and names what is damaged in the
    // notice above the lists; shows no message.
    void checkFarmFiles();
    // Tells what the last check found in the farm's files and offers to cut off each partial
    // record; true when the farm's files are sound afterwards.
    bool reportDamage();
    // Imports waiting message files of other herd programs for the current farm, silently when
    // there are none; once messages were imported, the lists are rebuilt.
    void importMessageFiles();
    // Shows the list of a node (columns, items, first item selected).
    void showList(TreeNode node);
    // Selects a tree node, which shows its list.
    void selectNode(TreeNode node);
    TreeNode currentNode() const { return m_view.node(); }
    // Shows the record behind a row of the list on the detail pane.
    void showRow(int row);
    // Selects one row of the list (clearing the others) and shows its details.
    void selectRow(int row);
    // The farm switch to the farm selector's entry at this index.
    void onFarmChosen(int index);
    // Jumps to the animal whose ear tag the link shows.
    void jumpToAnimal(const QString &earTag);
    // Selects "Tierdaten" and the animal with this ear tag (any form); false when it is not listed.
    bool showAnimal(const QString &earTag);
    // Selects the record of this file and number in the list that shows it and shows its details;
    // false when no list shows it (a hidden status, a departed animal in present-only mode).
    bool openRecord(FarmFile file, qsizetype recordNumber);
    // What the report, search and animal windows may ask of this window.
    MainWindowHooks reportHooks();
    // The report window, created at the first use and kept for the whole run.
    TMeldungsliste &reportWindow();

    // The shown list's kind as the commands name it ("Geburten", ..., "Gruppen", "Bestand") and, for
    // messages, its source ("Ausgang" or "Gesendet").
    QString kindCaption() const { return m_view.kindCaption(); }
    QString listSource() const { return m_view.listSource(); }
    // The record number of the open message shown; -1 when none is.
    qsizetype shownRecordNumber() const;
    // The register form of the animal shown; empty when none is.
    QString selectedStockLom() const { return m_view.shownAnimal(); }
    // The objectName of the detail pane's page shown ("Main", "Geburtskarte", ...).
    QString currentPage() const;
    // The image index of a node's icon.
    int nodeImageIndex(TreeNode node) const;
    // Whether the farm selector takes a drop from this source: animals of the animal list, once
    // rebooking is available.
    bool acceptsAnimalDrop(const QObject *source) const;
    // Rows selected in the list, in ascending order.
    QList<int> selectedRows() const;

    // Commands on the shown record.
    void onDeleteRecord(); // the open message shown, after asking
    void onEditRecord();   // the open message shown, in its entry window
    void onPrintCard();    // the card shown
    void onPrintStockRegister();
    void onDissolveGroup();
    void onRemoveGroupMember();
    void openStockReport();
    void openPremiumApplication();
    // The new-message commands and the other entry windows (menu "Neue Meldung", tool bar).
    void onNewBirth();
    void onNewArrival();
    void onNewDeparture();
    void onNewDeath();
    void onNewSlaughter();
    void onRebooking();
    void onBarcodeEntry();
    void onListEntry();
    void onArrivalAndDeparture();
    void reloadAndImport(); // F5
    void openExport();      // "E&xport"
    void openSettings();
    void toggleTestMode();
    void openFarmAdministration();
    void openBackups();      // "&Datensicherung": the current farm's backups, and their restore
    void openHelpContents(); // "&Inhalt"
    void onHelp();           // F1
    void openAbout();
    void openSearch();             // "&Suchen"
    void openMessageReport();      // "&Meldungen"
    void openFirstRegistrations(); // "&Ersterfassung"
    void openSeriesList();         // "&Ohrmarkenserien"
    void openGroupReport();        // "Bericht" on the "Gruppen" page
    void openConsistencyReport();  // "Abgleich mit dem &Register"
    void openHerdChart();          // "Bestandsent&wicklung"
    // The origin and whereabouts views of the animal with this ear tag (as the page shows it).
    void openOrigin(const QString &earTag);
    void openWhereabouts(const QString &earTag);
    // The exchange with the register: "&Senden und empfangen" and "HIT" (the test-mode warning
    // first), then the lists reloaded with "Ausgang" selected; its protocol, logbooks and aids.
    void onSendAndReceive();
    void openProtocol();
    void openLogbooks();
    void openConnectionHelp();
    void openJavaInfo();

    // The checks of the first activation; later activations do nothing.
    void firstActivation();
    // Asks whether to send the open messages past the reporting deadline, when there are any;
    // "Jetzt senden" opens the send window as "HIT" does.
    void remindOfLateMessages();
    // A failed scheduled exchange ("bovalo-tool sync --scheduled"), shown once.
    void showScheduledRunFailure();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startUp();
    // Runs one of the window's dialogs through the start options' runner.
    int runDialog(QDialog &dialog);
    // After the current farm changed: checked, imported (when sound), shown.
    void showSwitchedFarm();
    void updateDamageNotice();
    // Asks whether to cut off the partial record and does it; true when the user agreed (a cut that
    // failed may have changed the files as well).
    bool offerCut(const Finding &finding);
    void buildWindow();
    void connectDetailPane();
    // The window's size, place, splitters and column widths as the user left them.
    void restoreWindow();
    void saveWindow();
    void keepColumnWidths();
    void fitTreeHeight();
    void buildMenu();
    void refreshFarmSelector();
    // The farm selector's entries shortened to the room it has now.
    void fitFarmSelectorTexts();
    void updateNodeIcons();
    // The status bar's note of the open messages past the reporting deadline.
    void showLateMessages();
    void afterDeletion(TreeNode node);
    // After an entry window wrote something: reload, then show the node's list.
    void afterEntry(TreeNode node);
    // What the departure and rebooking commands need to know of the shown list.
    EntryView entryView() const;
    void showGroupMembers(const QString &group);
    // Another program (bovalo-tool, the scheduled run) changed the farm: the lists are read anew,
    // the shown record stays selected where it still is, and the status bar says so. Not while a
    // dialog of the window is open; it is looked at again after it.
    void onFarmWatch();
    // Verdicts another program took over for the current farm (the scheduled run, bovalo-tool sync,
    // a start that took over pending answers): the status bar names them and the send report shows
    // them, once per takeover. With markOnly, the takeover counts as seen (the window's own run).
    void showOutsideTakeover(bool markOnly = false);

    StartOptions m_options;
    AppState m_state;
    FarmView m_view{m_state};
    FarmCheckResult m_damage;
    bool m_startupFailed = false;
    bool m_activated = false;
    bool m_fillingSelector = false;
    bool m_splittersRestored = false;
    bool m_splittersFitted = false;
    bool m_settingColumns = false;
    QHash<int, QList<int>> m_columnWidths; // by the number of columns of a list
    QStringList m_groupMembers;            // stored ear tags of the member list's lines

    QLabel *m_version = nullptr;  // Label1
    QLabel *m_farm = nullptr;     // Label2
    QLabel *m_testMode = nullptr; // Label74
    QLabel *m_damageNotice = nullptr;
    QLabel *m_lateMessages = nullptr;
    QLabel *m_outsideChange = nullptr;
    QTimer *m_farmWatch = nullptr;
    QLabel *m_shownRecordLabel = nullptr; // Label25: the open message's record number, for tests
    QComboBox *m_farmSelector = nullptr;
    QSplitter *m_mainSplitter = nullptr;
    QSplitter *m_listSplitter = nullptr;
    QTreeWidget *m_tree = nullptr;
    std::array<QTreeWidgetItem *, treeNodeCount> m_nodes{};
    QTreeView *m_list = nullptr;
    RecordListModel *m_model = nullptr;
    DetailPane *m_detailPane = nullptr;
    QMenu *m_animalMenu = nullptr;
    QToolBar *m_toolBar = nullptr;
    QAction *m_testModeAction = nullptr;
    QAction *m_rebookAction = nullptr; // "Umbuchung", also started by dropping animals on a farm
    TTestmodeinfo *m_testModeInfo = nullptr;
    TMeldungsliste *m_reports = nullptr;
};

} // namespace bovalo
