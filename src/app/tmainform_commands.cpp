// The main window's menu, tool bar and the commands that act on the shown records.
#include "admin/tdatensicherung.h"
#include "admin/teinstellungen.h"
#include "admin/ttestmodeinfo.h"
#include "app/detailpane.h"
#include "app/farmbridge.h"
#include "app/startup.h"
#include "app/tabout.h"
#include "app/tmainform.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/ioerror.h"
#include "common/prompter.h"
#include "entry/entrycommands.h"
#include "entry/groups.h"
#include "exchange/connectionaids.h"
#include "exchange/logviews.h"
#include "exchange/tsenden.h"
#include "farmview/recordlistmodel.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "transfer/texportieren.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

namespace bovalo
{

namespace
{

// Adds one entry to a menu, which owns the action; the caller gets the pointer only to connect it
// or keep it. The name becomes the objectName, by which tests can find the action; buildMenu()
// also derives the names of tool buttons from it. An ampersand in the caption marks the access
// key.
QAction *entry(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    // The default argument is an empty sequence: such an entry gets no shortcut and is reached by
    // menu and access key alone.
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// With a menu given, the new one is created inside it and belongs to it, and parent plays no part;
// with a null menu it stands alone and parent owns it.
QMenu *submenu(QWidget *parent, QMenu *menu, const char *name, const QString &caption)
{
    QMenu *sub = menu ? menu->addMenu(caption) : new QMenu(caption, parent);
    sub->setObjectName(QString::fromLatin1(name));
    // A submenu is two objects, the QMenu and the action that opens it. The suffix keeps their
    // names apart: "Bestand1" is the menu, "Bestand1Action" its entry in the menu above.
    sub->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
    return sub;
}

// The web pages of the "Im Internet" menu.
const QString registerSite = QStringLiteral("https://www.hi-tier.de");
const QString operatorSite = QStringLiteral("https://www.vit.de");
const QString weidlonSite = QStringLiteral("https://www.weidlon.de");

} // namespace

// Creates the actions of menu bar, tool bar and window keys and connects each to its command. The
// tool bar is filled here, so m_toolBar must exist before the call; m_testModeAction and
// m_rebookAction are set here, so code that uses them must run later. Menu entries are the
// masters: tool buttons follow their state and trigger them instead of calling commands
// themselves.
void TMainForm::buildMenu()
{
    // Every menu gives each of its entries an access key of its own.
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu *program = bar->addMenu(QStringLiteral("&Programm"));
    program->setObjectName(QStringLiteral("Programm1"));
    QAction *exportAction = entry(program, "Export1", QStringLiteral("E&xport"));
    connect(exportAction, &QAction::triggered, this, &TMainForm::openExport);
    program->addSeparator();
    QAction *settings = entry(program, "Einstellungen1", QStringLiteral("&Einstellungen"));
    connect(settings, &QAction::triggered, this, &TMainForm::openSettings);
    m_testModeAction = entry(program, "Testmodus1", QStringLiteral("&Testmodus"));
    // Qt flips the check mark of a checkable action before it emits triggered, so toggleTestMode()
    // reads the state the user wants, not the one before the click.
    m_testModeAction->setCheckable(true);
    connect(m_testModeAction, &QAction::triggered, this, &TMainForm::toggleTestMode);
    QAction *farms = entry(program, "Betriebsverwaltung1", QStringLiteral("Betriebs&verwaltung"));
    connect(farms, &QAction::triggered, this, &TMainForm::openFarmAdministration);
    QAction *backups = entry(program, "Datensicherung1", QStringLiteral("&Datensicherung"));
    connect(backups, &QAction::triggered, this, &TMainForm::openBackups);
    program->addSeparator();
    QAction *quit = entry(program, "Beenden1", QStringLiteral("&Beenden"));
    // Leaving by the menu takes the same way as the window's close button, through closeEvent(),
    // so whatever is done there at the end of the program happens in both cases.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu *messages = bar->addMenu(QStringLiteral("&Meldung"));
    messages->setObjectName(QStringLiteral("Meldung1"));
    QMenu *newMessage = submenu(this, messages, "NeueMeldung1", QStringLiteral("&Neue Meldung"));
    QAction *birth =
        entry(newMessage, "Geburt1", QStringLiteral("&Geburt"), QKeySequence(QStringLiteral("Ctrl+G")));
    QAction *arrival =
        entry(newMessage, "Zugang1", QStringLiteral("&Zugang"), QKeySequence(QStringLiteral("Ctrl+Z")));
    QAction *departure =
        entry(newMessage, "Abgang1", QStringLiteral("&Abgang"), QKeySequence(QStringLiteral("Ctrl+A")));
    QAction *death =
        entry(newMessage, "Verendung1", QStringLiteral("&Verendung"), QKeySequence(QStringLiteral("Ctrl+V")));
    QAction *slaughter = entry(newMessage, "Schlachtung1", QStringLiteral("&Schlachtung"),
                               QKeySequence(QStringLiteral("Ctrl+S")));
    newMessage->addSeparator();
    QAction *barcode = entry(newMessage, "Barcodeeingabe1", QStringLiteral("Bar&code-Eingabe"));
    QAction *listEntry =
        entry(newMessage, "BewegungenListeneingabe1", QStringLiteral("&Bewegungen (Listeneingabe)"),
              QKeySequence(QStringLiteral("Ctrl+B")));
    QAction *combination = entry(newMessage, "ZugangsAbgangsKombi1", QStringLiteral("Zugangs-Abgangs-&Kombi"),
                                 QKeySequence(QStringLiteral("Ctrl+K")));
    QAction *rebooking =
        entry(newMessage, "Umbuchung1", QStringLiteral("&Umbuchung"), QKeySequence(QStringLiteral("Ctrl+U")));
    // Kept in a member because this command is needed outside the menu as well: a drop on the farm
    // selector starts it too.
    m_rebookAction = rebooking;
    QAction *search = entry(messages, "Suchen1", QStringLiteral("&Suchen"));
    connect(birth, &QAction::triggered, this, &TMainForm::onNewBirth);
    connect(arrival, &QAction::triggered, this, &TMainForm::onNewArrival);
    connect(departure, &QAction::triggered, this, &TMainForm::onNewDeparture);
    connect(death, &QAction::triggered, this, &TMainForm::onNewDeath);
    connect(slaughter, &QAction::triggered, this, &TMainForm::onNewSlaughter);
    connect(barcode, &QAction::triggered, this, &TMainForm::onBarcodeEntry);
    connect(listEntry, &QAction::triggered, this, &TMainForm::onListEntry);
    connect(combination, &QAction::triggered, this, &TMainForm::onArrivalAndDeparture);
    connect(rebooking, &QAction::triggered, this, &TMainForm::onRebooking);
    connect(search, &QAction::triggered, this, &TMainForm::openSearch);

    QMenu *evaluation = bar->addMenu(QStringLiteral("&Auswertung"));
    evaluation->setObjectName(QStringLiteral("Auswertung1"));
    QMenu *stock = submenu(this, evaluation, "Bestand1", QStringLiteral("&Bestand"));
    QAction *stockReport = entry(stock, "StichtagZeitraum1", QStringLiteral("&Stichtag/Zeitraum"));
    QAction *stockPrint = entry(stock, "Gesamtdrucken1", QStringLiteral("&Gesamt (drucken)"));
    QAction *firstRegistrations = entry(evaluation, "Ersterfassung1", QStringLiteral("&Ersterfassung"));
    QAction *messageReport = entry(evaluation, "Meldungen1", QStringLiteral("&Meldungen"));
    QAction *premiums =
        entry(evaluation, "SchlachtSonderpraemie1", QStringLiteral("&Schlacht-/Sonderprämie"));
    QAction *series = entry(evaluation, "Ohrmarkenserien1", QStringLiteral("&Ohrmarkenserien"));
    QAction *herd = entry(evaluation, "Bestandsentwicklung1", QStringLiteral("Bestandsent&wicklung"));
    connect(herd, &QAction::triggered, this, &TMainForm::openHerdChart);
    evaluation->addSeparator();
    QAction *consistency =
        entry(evaluation, "AbgleichRegister1", QStringLiteral("Abgleich mit dem &Register"));
    connect(consistency, &QAction::triggered, this, &TMainForm::openConsistencyReport);
    connect(firstRegistrations, &QAction::triggered, this, &TMainForm::openFirstRegistrations);
    connect(messageReport, &QAction::triggered, this, &TMainForm::openMessageReport);
    connect(series, &QAction::triggered, this, &TMainForm::openSeriesList);
    connect(stockReport, &QAction::triggered, this, &TMainForm::openStockReport);
    connect(stockPrint, &QAction::triggered, this, &TMainForm::onPrintStockRegister);
    connect(premiums, &QAction::triggered, this, &TMainForm::openPremiumApplication);

    QMenu *online = bar->addMenu(QStringLiteral("&Online"));
    online->setObjectName(QStringLiteral("Online1"));
    QAction *send = entry(online, "Sendenundempfangen1", QStringLiteral("&Senden und empfangen"));
    online->addSeparator();
    QAction *protocol = entry(online, "Protokollanzeigen1", QStringLiteral("&Protokoll anzeigen"));
    QAction *logbooks = entry(online, "Logbuecheranzeigen1", QStringLiteral("&Logbücher anzeigen"));
    connect(send, &QAction::triggered, this, &TMainForm::onSendAndReceive);
    connect(protocol, &QAction::triggered, this, &TMainForm::openProtocol);
    connect(logbooks, &QAction::triggered, this, &TMainForm::openLogbooks);
    online->addSeparator();
    QMenu *internet = submenu(this, online, "ImInternet1", QStringLiteral("&Im Internet"));
    QAction *hit = entry(internet, "HITWeb1", QStringLiteral("&HI-Tier"));
    QAction *vit = entry(internet, "VitVerden1", QStringLiteral("&Vit Verden"));
    internet->addSeparator();
    QAction *weidlon = entry(internet, "Weidlon1", QStringLiteral("&Weidlon"));
    QAction *maker = entry(internet, "BovaloWeb1", QStringLiteral("&Bovalo"));
    connect(hit, &QAction::triggered, this, [] { platform::openDocument(registerSite); });
    connect(vit, &QAction::triggered, this, [] { platform::openDocument(operatorSite); });
    connect(weidlon, &QAction::triggered, this, [] { platform::openDocument(weidlonSite); });
    // The scheme is put in front here, so makerWebAddress must hold the address without one.
    connect(maker, &QAction::triggered, this,
            [] { platform::openDocument(QStringLiteral("http://") + QString::fromLatin1(makerWebAddress)); });

    QMenu *help = bar->addMenu(QStringLiteral("&Hilfe"));
    help->setObjectName(QStringLiteral("Hilfe1"));
    QAction *contents = entry(help, "Inhalt1", QStringLiteral("&Inhalt"));
    connect(contents, &QAction::triggered, this, &TMainForm::openHelpContents);
    QAction *connection = entry(help, "Verbindungsprobleme1", QStringLiteral("&Verbindungsprobleme"));
    QAction *java = entry(help, "JavaRuntimeEnvironment1", QStringLiteral("&Java-Laufzeitumgebung"));
    connect(connection, &QAction::triggered, this, &TMainForm::openConnectionHelp);
    connect(java, &QAction::triggered, this, &TMainForm::openJavaInfo);
    help->addSeparator();
    QAction *about = entry(help, "Infoueber1", QStringLiteral("Info &über"));
    connect(about, &QAction::triggered, this, &TMainForm::openAbout);

    // Tool bar: the five new messages, a divider, send and receive.
    for (QAction *action : {birth, arrival, departure, death, slaughter}) {
        // text() returns a copy, so the menu caption keeps its access key: "&Geburt" in the menu
        // becomes "Geburt" on the button.
        QAction *button = m_toolBar->addAction(action->text().remove(QLatin1Char('&')));
        // Cuts the last character off the menu entry's name before adding the suffix: "Geburt1"
        // becomes "GeburtButton". This works only for names that end in a single digit.
        button->setObjectName(action->objectName().chopped(1) + QStringLiteral("Button"));
        button->setEnabled(action->isEnabled());
        // changed is emitted for any change of the menu entry, such as its text, so the handler
        // copies just the enabled state. With the button as context object the connection ends
        // when the button is destroyed.
        connect(action, &QAction::changed, button,
                [action, button] { button->setEnabled(action->isEnabled()); });
        // The button passes the click on to the menu entry, whose own connection runs the command.
        // Connecting the button to the command as well would run it twice.
        connect(button, &QAction::triggered, action, &QAction::trigger);
    }
    m_toolBar->addSeparator();
    // Built outside the loop because its caption and name are not derived from the menu entry;
    // otherwise it is tied to "Senden und empfangen" in the same way as the other buttons.
    QAction *hitButton = m_toolBar->addAction(QStringLiteral("HIT"));
    hitButton->setObjectName(QStringLiteral("HITButton"));
    hitButton->setEnabled(send->isEnabled());
    connect(send, &QAction::changed, hitButton,
            [send, hitButton] { hitButton->setEnabled(send->isEnabled()); });
    connect(hitButton, &QAction::triggered, send, &QAction::trigger);

    // Keys the window sees first, wherever the focus is.
    auto *f1 = new QAction(this);
    f1->setObjectName(QStringLiteral("KeyF1"));
    f1->setShortcut(Qt::Key_F1);
    f1->setShortcutContext(Qt::WindowShortcut);
    connect(f1, &QAction::triggered, this, &TMainForm::onHelp);
    // A shortcut works only once its action belongs to a widget. These actions sit in no menu, so
    // without this call the key would do nothing.
    addAction(f1);
    auto *f5 = new QAction(this);
    f5->setObjectName(QStringLiteral("KeyF5"));
    f5->setShortcut(Qt::Key_F5);
    f5->setShortcutContext(Qt::WindowShortcut);
    connect(f5, &QAction::triggered, this, &TMainForm::reloadAndImport);
    addAction(f5);
}

// Rebuilds the lists after a deletion and returns to the node the record was in. The reload must
// come first, so that the row count below is that of the list without the record.
void TMainForm::afterDeletion(TreeNode node)
{
    reloadFarm();
    selectNode(node);
    // When the last record of the node is gone, an empty list would be left: with the only birth
    // message deleted the model has 0 rows, and the window goes to "Ausgang" instead.
    if (m_model->rowCount() == 0)
        selectNode(TreeNode::Ausgang);
    m_tree->setFocus();
}

// Deletes in three steps: copy what is shown, ask, then delete under the writer lock. The copy,
// not the view's current state, says which message is meant and which node to return to, since the
// view may have moved on by then.
void TMainForm::onDeleteRecord()
{
    // The link and the Delete key both come here: neither removes a message unasked.
    const ShownRecord shown = m_view.shown();
    if (!shown.isOpenMessage())
        return;
    QString question;
    try {
        // Building the question may already fail on reading; then nothing is asked and nothing
        // deleted.
        question = m_view.deleteQuestion();
    } catch (const IoError &error) {
        showError(error.message());
        return;
    }
    if (!askYesDefaultNo(question))
        return;
    // The question may stay open while another program sends the message: the step finds it again
    // by what it was when it was shown, and deletes nothing else.
    bool reload = false;
    // The flag carries the outcome out of the step. If the step does not run, it stays false and
    // the lists are left alone.
    runAsWriter(m_state, [&] {
        try {
            m_view.deleteRecord(shown);
            reload = true;
        } catch (const RecordChanged &changed) {
            // The message is no longer what was shown, so the list on screen is out of date: it is
            // rebuilt although nothing was deleted. After a read or write error below, the list
            // stays as it is.
            showInfo(changed.message());
            reload = true;
        } catch (const IoError &error) {
            showError(error.message());
        }
    });
    if (reload)
        afterDeletion(shown.node);
}

// Dissolves one group at a time: with several rows selected, only the topmost counts, as
// selectedRows() is in ascending order.
void TMainForm::onDissolveGroup()
{
    if (m_view.content() != ListContent::Groups)
        return;
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) {
        showError(QStringLiteral("Es wurde keine Gruppe gewählt"));
        return;
    }
    // The name is fetched before the question and used from then on, so that the group asked about
    // is the one dissolved, whatever the row shows later.
    const QString group = m_view.groupAt(rows.first());
    if (askYesNo(dissolveGroupQuestion(group))) {
        runAsWriter(m_state, [&] {
            try {
                bovalo::dissolveGroup(m_state.files, group);
            } catch (const IoError &error) {
                showError(error.message());
            }
        });
        // Runs after a failure too: the error has been shown, and reopening the files brings the
        // lists in line with what is on disk.
        m_state.openFarmFiles();
        reloadFarm();
        showList(m_view.node());
    }
    if (m_model->rowCount() == 0)
        selectNode(TreeNode::Ausgang);
    m_tree->setFocus();
}

// Takes the animal chosen in the detail pane's member list out of the shown group. The pane
// supplies only a line number; the stored ear tag comes from m_groupMembers, so both must be in
// the same order.
void TMainForm::onRemoveGroupMember()
{
    const int row = m_detailPane->chosenMember();
    // Covers a negative row, when no line is chosen, as well as a line beyond the known members:
    // with 3 members, rows 0 to 2 pass.
    if (row < 0 || row >= m_groupMembers.size()) {
        showError(noMemberSelectedText());
        return;
    }
    if (!askYesNo(removeMemberQuestion()))
        return;
    // A copy, because the name is still needed for showGroupMembers() after the group's files have
    // been changed and reopened.
    const QString group = m_view.shown().group;
    bool removed = false;
    runAsWriter(m_state, [&] {
        try {
            // The order matters: the ear tag is looked up while row still fits m_groupMembers,
            // then the files are reopened, and only then is the member list drawn again from them.
            bovalo::removeGroupMember(m_state.files, group, m_groupMembers.at(row));
            m_state.openFarmFiles();
            showGroupMembers(group);
            // Set last, so a failure in any of the steps above leaves it false and the method ends
            // after the error message.
            removed = true;
        } catch (const IoError &error) {
            showError(error.message());
        }
    });
    if (!removed)
        return;
    // As long as members remain, the refreshed pane is enough. With the last one gone the group
    // list itself has to be rebuilt, and if no group is left either, "Ausgang" is shown.
    if (m_detailPane->memberCount() == 0) {
        reloadFarm();
        showList(m_view.node());
        if (m_model->rowCount() == 0)
            selectNode(TreeNode::Ausgang);
    }
}

// Opens the entry window for the shown message and afterwards returns to the same row. The row
// number is remembered because the reload rebuilds the list.
void TMainForm::onEditRecord()
{
    // Only open messages are edited; archive records, animals and groups are not.
    const QList<int> rows = selectedRows();
    const ShownRecord &shown = m_view.shown();
    if (rows.isEmpty() || !shown.isOpenMessage())
        return;
    const int row = rows.first();
    // The dialog holds no lock while it is open; its OK takes it and finds the message again.
    const ShownRecord edited = shown;
    // Dereferencing kind relies on the isOpenMessage() check above. The identity travels along so
    // that the message can be found again even if its place in the file has changed meanwhile.
    editMessage(m_state, *edited.kind, edited.identity, this);
    // The result of the dialog is not asked for: the lists are rebuilt after a cancel as well.
    reloadFarm();
    showList(m_view.node());
    // The list may have become shorter: row 4 no longer exists when 4 rows (0 to 3) are left, and
    // then no row is selected here.
    if (row < m_model->rowCount())
        selectRow(row);
}

// Called only when an entry window has reported a written message. It reads the end of the open
// file of the node's kind to find the new record, selects it and composes the status bar note.
void TMainForm::afterEntry(TreeNode node)
{
    reloadFarm();
    selectNode(node);
    // A new message is the last of its file: it is the one shown, and the status bar says it is
    // kept, and that it is late already when its event lies beyond the reporting deadline.
    const std::optional<MessageKind> kind = nodeMessageKind(node);
    // A node that stands for no single message kind has no file to look in; reload and selection
    // are all it gets.
    if (!kind)
        return;
    // Set before anything is read, so the user is told of the saving even if reading the file back
    // fails.
    QString note = QStringLiteral("Die Meldung wurde gespeichert.");
    try {
        // Each message kind has its own record type. visitMessageKind() hands the lambda a tag for
        // it, and the lambda returns the same pair for every kind: number of records and event
        // date of the last one.
        const auto [count, event] = visitMessageKind(*kind, [&](auto type) {
            using R = typename decltype(type)::type;
            const RecordFile<R> file(m_state.files.path(messageKindInfo(*kind).openFile));
            const qsizetype records = file.count();
            // In an empty file there is no last record to read; the date stays empty and later
            // counts as invalid, which leaves out the lateness note.
            return std::pair<qsizetype, QString>(records,
                                                 records > 0 ? eventDate(file.read(records - 1)) : QString());
        });
        // Record numbers start at 0: with 5 records the new one is number 4. A negative row means
        // the list does not show it, and the selection stays as it was.
        const int row = m_view.rowOf(node, count - 1);
        if (row >= 0)
            selectRow(row);
        const int deadline = platform::reportingDeadlineDays();
        const QDate day = parseDateText(event.trimmed());
        // Late means more days than the deadline, not equal to it: with a deadline of 7 days, an
        // event of 1 March is in time on 8 March (7 days) and late on 9 March (8 days). A date
        // that cannot be parsed gives no warning.
        if (day.isValid() && day.daysTo(Clock::instance().today()) > deadline)
            note += QStringLiteral(
                        " Ihr Ereignis liegt mehr als %1 Tage zurück: die Meldung ist bereits verspätet, "
                        "bitte senden Sie sie bald.")
                        .arg(deadline);
    } catch (const IoError &) {
        // The list shows what could be read; the reload has said what could not.
    }
    statusBar()->showMessage(note, 15000);
}

// Collects what is shown and selected for the commands that can concern one animal, several
// animals or a group. Fields that do not apply to the shown list keep their defaults.
EntryView TMainForm::entryView() const
{
    EntryView view;
    view.selectedStockLom = m_view.shownAnimal();
    const QList<int> rows = selectedRows();
    switch (m_view.content()) {
    case ListContent::Groups:
        view.list = EntryView::List::Groups;
        if (!rows.isEmpty())
            view.selectedGroup = m_view.groupAt(rows.first());
        break;
    case ListContent::Animals:
        view.list = EntryView::List::Animals;
        // Only a selection of two or more is passed as a list; a single animal is already covered
        // by selectedStockLom. If reading fails, the error is shown and selectedAnimals stays
        // unfilled, but the command still goes on.
        if (rows.size() >= 2) {
            try {
                view.selectedAnimals = m_view.animalsAt(rows);
            } catch (const IoError &error) {
                showError(error.message());
            }
        }
        break;
    default:
        break;
    }
    return view;
}

// Hands over the animal shown, or an empty text when none is. As with the other new-message
// commands, nothing is reloaded or selected unless the dialog wrote something.
void TMainForm::onNewBirth()
{
    // The dialog takes the writer lock at its OK only.
    const bool written = newBirth(m_state, m_view.shownAnimal(), this);
    if (written)
        afterEntry(TreeNode::AusgangGeburt);
}

void TMainForm::onNewArrival()
{
    // The dialog takes the writer lock at its OK only.
    const bool written = newArrival(m_state, this);
    if (written)
        afterEntry(TreeNode::AusgangZugang);
}

// Unlike a birth or death, a departure may concern a group or several selected animals, so it gets
// the whole entryView() instead of one ear tag.
void TMainForm::onNewDeparture()
{
    // The dialog takes the writer lock at its OK only.
    const bool written = departureCommand(m_state, entryView(), this);
    if (written)
        afterEntry(TreeNode::AusgangAbgang);
}

void TMainForm::onNewDeath()
{
    // The dialog takes the writer lock at its OK only.
    const bool written = newDeath(m_state, m_view.shownAnimal(), this);
    if (written)
        afterEntry(TreeNode::AusgangVerendung);
}

void TMainForm::onNewSlaughter()
{
    // The dialog takes the writer lock at its OK only.
    const bool written = newSlaughter(m_state, m_view.shownAnimal(), this);
    if (written)
        afterEntry(TreeNode::AusgangSchlachtung);
}

void TMainForm::onRebooking()
{
    // The dialog takes the writer lock at its OK only.
    const bool written = rebookingCommand(m_state, entryView(), this);
    // A rebooking has no node of its own here: its result is looked for among the departures of
    // "Ausgang".
    if (written)
        afterEntry(TreeNode::AusgangAbgang);
}

// Reports no result back, so the lists are rebuilt in any case; no node is chosen here, as no
// single message kind is known.
void TMainForm::onBarcodeEntry()
{
    // The dialog takes the writer lock at its OK only.
    barcodeEntry(m_state, this);
    reloadFarm();
}

void TMainForm::onListEntry()
{
    movementListEntry(m_state, this);
    reloadFarm();
    selectNode(TreeNode::Ausgang);
}

void TMainForm::onArrivalAndDeparture()
{
    combinationEntry(m_state, this);
    reloadFarm();
}

// The check comes first because it fills m_damage, on which the report and the decision about the
// import depend. The lists are rebuilt before the report, so that they are up to date behind its
// questions.
void TMainForm::reloadAndImport()
{
    checkFarmFiles();
    reloadFarm();
    reportDamage();
    // Asked for by the user, the import runs on a farm with bad values, but not where it would cut
    // off a partial record without a backup or fail on a file it cannot read.
    if (m_damage.farmIsWritable())
        importMessageFiles();
    selectNode(TreeNode::Ausgang);
}

void TMainForm::openExport()
{
    TExportieren dialog(m_state, this);
    runDialog(dialog);
}

void TMainForm::openSettings()
{
    TEinstellungen dialog(m_state.files.setupPath(), this);
    // The tool's name is appended directly, so programFolder must end in a separator. The target
    // has to be set before the dialog runs.
    dialog.setScheduleTarget(m_state.appFolder, m_state.programFolder + QStringLiteral("bovalo-tool"));
    runDialog(dialog);
    // The reporting deadline may have changed.
    showLateMessages();
}

// In test mode the notice comes first, and anything but its acceptance ends the command before the
// register is contacted. Outside test mode the exchange starts at once.
void TMainForm::onSendAndReceive()
{
    if (m_state.testMode && m_testModeInfo && runDialog(*m_testModeInfo) != QDialog::Accepted)
        return;
    bovalo::HitContact(m_state, this);
    // The window's own run showed its report already.
    showOutsideTakeover(true);
    // The run rebuilt the register's copies: what the notice names may be gone.
    checkFarmFiles();
    // Follows the check, so that lists and damage notice both describe the files as the exchange
    // left them.
    reloadFarm();
    selectNode(TreeNode::Ausgang);
}

void TMainForm::openProtocol()
{
    TProtokoll viewer(m_state, this);
    runDialog(viewer);
}

void TMainForm::openLogbooks()
{
    TLogbuch logbook(m_state, this);
    runDialog(logbook);
}

void TMainForm::openConnectionHelp()
{
    TVPHilfe::instance().setSystemLines(systemLines({}, m_state.programFolder, m_state.batchDir));
    // The help window is one shared instance that keeps its settings between openings. Both are
    // therefore set each time, so that a state left by an earlier opening after a failure does not
    // show here.
    TVPHilfe::instance().setAfterFailure(false);
    runDialog(TVPHilfe::instance());
}

void TMainForm::openJavaInfo()
{
    TJavaInfo info(this, {}, m_state.programFolder, m_state.batchDir);
    runDialog(info);
}

// Switching on asks first, switching off does not. When the user declines, the check mark is taken
// back; setChecked() emits no triggered, so this method is not entered again.
void TMainForm::toggleTestMode()
{
    if (m_testModeAction->isChecked() && m_testModeInfo && runDialog(*m_testModeInfo) != QDialog::Accepted)
        m_testModeAction->setChecked(false);
    // The check mark decides: state and label are both taken from it, so the three agree also
    // after a refusal.
    m_state.testMode = m_testModeAction->isChecked();
    m_testMode->setVisible(m_state.testMode);
}

// Here the writer lock is held for the whole time the administration is open, unlike the entry
// windows, which take it at their OK. If the step did not run, the current farm is left untouched.
void TMainForm::openFarmAdministration()
{
    reloadFarm();
    if (!runAsWriter(m_state, [&] { runFarmAdministration(m_state, this); }))
        return;
    // The current farm may be another one now or have changed, so its files are opened anew before
    // showSwitchedFarm() checks and shows them.
    m_state.openFarmFiles();
    showSwitchedFarm();
}

void TMainForm::openBackups()
{
    TDatensicherung dialog(m_state, this);
    runDialog(dialog);
    // The dialog object outlives its run and can still be asked. Only a restore changes the farm's
    // files from here; after merely looking at the backups, list and selection stay.
    if (dialog.restored()) {
        reloadFarm();
        selectNode(TreeNode::Ausgang);
    }
}

void TMainForm::openHelpContents()
{
    const HelpContents help = helpContents(m_state.appFolder);
    // Notice and page are independent of each other: there may be a message, a page to open, or
    // both, and the message comes first.
    if (!help.notice.isEmpty())
        showInfo(help.notice);
    if (!help.page.isEmpty())
        platform::showHelpFile(help.page);
}

void TMainForm::onHelp()
{
    platform::showHelpPage(m_state.appFolder, 0);
}

void TMainForm::openAbout()
{
    Tabout about(this);
    runDialog(about);
}

} // namespace bovalo
