// The main window's menu, tool bar and the commands that act on the shown records.
#include "admin/tdatensicherung.h"
#include "admin/teinstellungen.h"
#include "admin/ttestmodeinfo.h"
#include "app/farmbridge.h"
#include "app/recordlistmodel.h"
#include "app/startup.h"
#include "app/tabout.h"
#include "app/tmainform.h"
#include "common/ioerror.h"
#include "common/prompter.h"
#include "entry/entrycommands.h"
#include "entry/groups.h"
#include "exchange/connectionaids.h"
#include "exchange/logviews.h"
#include "exchange/tsenden.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "transfer/texportieren.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

namespace bovalo
{

namespace
{

QAction *entry(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

QMenu *submenu(QWidget *parent, QMenu *menu, const char *name, const QString &caption)
{
    QMenu *sub = menu ? menu->addMenu(caption) : new QMenu(caption, parent);
    sub->setObjectName(QString::fromLatin1(name));
    sub->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
    return sub;
}

// The web pages of the "Im Internet" menu.
const QString registerSite = QStringLiteral("https://www.hi-tier.de");
const QString operatorSite = QStringLiteral("https://www.vit.de");
const QString weidlonSite = QStringLiteral("https://www.weidlon.de");

} // namespace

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
    m_testModeAction->setCheckable(true);
    connect(m_testModeAction, &QAction::triggered, this, &TMainForm::toggleTestMode);
    QAction *farms = entry(program, "Betriebsverwaltung1", QStringLiteral("Betriebs&verwaltung"));
    connect(farms, &QAction::triggered, this, &TMainForm::openFarmAdministration);
    QAction *backups = entry(program, "Datensicherung1", QStringLiteral("&Datensicherung"));
    connect(backups, &QAction::triggered, this, &TMainForm::openBackups);
    program->addSeparator();
    QAction *quit = entry(program, "Beenden1", QStringLiteral("&Beenden"));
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
    QAction *search = entry(messages, "Suchen1", QStringLiteral("&Suchen"));
    connect(birth, &QAction::triggered, this, &TMainForm::Geburt1Click);
    connect(arrival, &QAction::triggered, this, &TMainForm::Zugang1Click);
    connect(departure, &QAction::triggered, this, &TMainForm::Abgang1Click);
    connect(death, &QAction::triggered, this, &TMainForm::Verendung1Click);
    connect(slaughter, &QAction::triggered, this, &TMainForm::Schlachtung1Click);
    connect(barcode, &QAction::triggered, this, &TMainForm::Barcodeeingabe1Click);
    connect(listEntry, &QAction::triggered, this, &TMainForm::BewegungenListeneingabe1Click);
    connect(combination, &QAction::triggered, this, &TMainForm::ZugangsAbgangsKombi1Click);
    connect(rebooking, &QAction::triggered, this, &TMainForm::Umbuchung1Click);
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
    connect(stockPrint, &QAction::triggered, this, &TMainForm::BitBtn8Click);
    connect(premiums, &QAction::triggered, this, &TMainForm::openPremiumApplication);

    QMenu *online = bar->addMenu(QStringLiteral("&Online"));
    online->setObjectName(QStringLiteral("Online1"));
    QAction *send = entry(online, "Sendenundempfangen1", QStringLiteral("&Senden und empfangen"));
    online->addSeparator();
    QAction *protocol = entry(online, "Protokollanzeigen1", QStringLiteral("&Protokoll anzeigen"));
    QAction *logbooks = entry(online, "Logbuecheranzeigen1", QStringLiteral("&Logbücher anzeigen"));
    connect(send, &QAction::triggered, this, &TMainForm::HitContact);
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
    connect(maker, &QAction::triggered, this,
            [] { platform::openDocument(QStringLiteral("http://") + QString::fromLatin1(makerWebAddress)); });

    QMenu *help = bar->addMenu(QStringLiteral("&Hilfe"));
    help->setObjectName(QStringLiteral("Hilfe1"));
    QAction *contents = entry(help, "Inhalt1", QStringLiteral("&Inhalt"));
    connect(contents, &QAction::triggered, this, &TMainForm::openHelpContents);
    QAction *connection = entry(help, "Verbindungsprobleme1", QStringLiteral("&Verbindungsprobleme"));
    QAction *java = entry(help, "JavaRuntimeEnvironment1", QStringLiteral("&Java Runtime Environment"));
    connect(connection, &QAction::triggered, this, &TMainForm::openConnectionHelp);
    connect(java, &QAction::triggered, this, &TMainForm::openJavaInfo);
    help->addSeparator();
    QAction *about = entry(help, "Infoueber1", QStringLiteral("Info &über"));
    connect(about, &QAction::triggered, this, &TMainForm::openAbout);

    // Tool bar: the five new messages, a divider, send and receive.
    for (QAction *action : {birth, arrival, departure, death, slaughter}) {
        QAction *button = ToolBar1->addAction(action->text().remove(QLatin1Char('&')));
        button->setObjectName(action->objectName().chopped(1) + QStringLiteral("Button"));
        button->setEnabled(action->isEnabled());
        connect(action, &QAction::changed, button,
                [action, button] { button->setEnabled(action->isEnabled()); });
        connect(button, &QAction::triggered, action, &QAction::trigger);
    }
    ToolBar1->addSeparator();
    QAction *hitButton = ToolBar1->addAction(QStringLiteral("HIT"));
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
    connect(f1, &QAction::triggered, this, &TMainForm::Hilfe);
    addAction(f1);
    auto *f5 = new QAction(this);
    f5->setObjectName(QStringLiteral("KeyF5"));
    f5->setShortcut(Qt::Key_F5);
    f5->setShortcutContext(Qt::WindowShortcut);
    connect(f5, &QAction::triggered, this, &TMainForm::reloadAndImport);
    addAction(f5);
}

void TMainForm::afterDeletion(TreeNode node)
{
    reloadFarm();
    selectNode(node);
    if (m_model->rowCount() == 0)
        selectNode(TreeNode::Ausgang);
    TreeView1->setFocus();
}

void TMainForm::deleteShownMessage(MessageKind kind)
{
    if (m_listSource != QLatin1String("Ausgang") || m_shownRecordNumber < 0)
        return;
    // The link and the Delete key both come here: neither removes a message unasked.
    QString question;
    try {
        question = deleteMessageQuestion(m_state.files, kind, m_shownRecordNumber);
    } catch (const IoError &error) {
        showError(error.message());
        return;
    }
    if (!askYesDefaultNo(question))
        return;
    bool deleted = false;
    runAsWriter(m_state, [&] {
        try {
            deleteOpenMessage(m_state.files, kind, m_shownRecordNumber);
            deleted = true;
        } catch (const IoError &error) {
            showError(error.message());
        }
    });
    if (!deleted)
        return;
    m_shownRecordNumber = -1;
    afterDeletion(messageNode(kind, false));
}

void TMainForm::deleteBirth()
{
    deleteShownMessage(MessageKind::Birth);
}

void TMainForm::deleteMovement()
{
    // The movement card serves three kinds; its title tells which file the record is in.
    const QString title = findChild<QLabel *>(QStringLiteral("Bewegungsart"))->text();
    if (title == QLatin1String("Abgang"))
        deleteShownMessage(MessageKind::Departure);
    else if (title == QLatin1String("Zugang"))
        deleteShownMessage(MessageKind::Arrival);
    else if (title == QLatin1String("Verendung/Hausschlachtung"))
        deleteShownMessage(MessageKind::Death);
}

void TMainForm::deleteSlaughter()
{
    deleteShownMessage(MessageKind::Slaughter);
}

void TMainForm::dissolveGroup()
{
    if (m_kindCaption != QLatin1String("Gruppen"))
        return;
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) {
        showError(QStringLiteral("Es wurde keine Gruppe gewählt"));
        return;
    }
    const QString group = m_model->entry(rows.first());
    if (askYesNo(dissolveGroupQuestion(group))) {
        runAsWriter(m_state, [&] {
            try {
                bovalo::dissolveGroup(m_state.files, group);
            } catch (const IoError &error) {
                showError(error.message());
            }
        });
        m_state.openFarmFiles();
        reloadFarm();
        listefuellen(m_currentNode);
    }
    if (m_model->rowCount() == 0)
        selectNode(TreeNode::Ausgang);
    TreeView1->setFocus();
}

void TMainForm::removeGroupMember()
{
    const int row = ListBox2->currentRow();
    if (row < 0 || row >= m_shownGroupMembers.size() || ListBox2->selectedItems().isEmpty()) {
        showError(noMemberSelectedText());
        return;
    }
    if (!askYesNo(removeMemberQuestion()))
        return;
    const QString group = m_shownGroup;
    bool removed = false;
    runAsWriter(m_state, [&] {
        try {
            bovalo::removeGroupMember(m_state.files, group, m_shownGroupMembers.at(row));
            m_state.openFarmFiles();
            fillGroupMembers(group);
            removed = true;
        } catch (const IoError &error) {
            showError(error.message());
        }
    });
    if (!removed)
        return;
    if (ListBox2->count() == 0) {
        reloadFarm();
        listefuellen(m_currentNode);
        if (m_model->rowCount() == 0)
            selectNode(TreeNode::Ausgang);
    }
}

void TMainForm::ListBox1DblClick()
{
    // Only open messages are edited; archive records, animals and groups are not.
    const std::optional<MessageKind> kind = nodeMessageKind(m_currentNode);
    const QList<int> rows = selectedRows();
    if (m_listSource != QLatin1String("Ausgang") || !kind || rows.isEmpty())
        return;
    const int row = rows.first();
    const qsizetype number = rowRecordNumber(row);
    if (number < 0)
        return;
    EntryKind entryKind = EntryKind::Birth;
    switch (*kind) {
    case MessageKind::Birth:
        entryKind = EntryKind::Birth;
        break;
    case MessageKind::Arrival:
        entryKind = EntryKind::Arrival;
        break;
    case MessageKind::Departure:
        entryKind = EntryKind::Departure;
        break;
    case MessageKind::Death:
        entryKind = EntryKind::Death;
        break;
    case MessageKind::Slaughter:
        entryKind = EntryKind::Slaughter;
        break;
    }
    if (!runAsWriter(m_state, [&] { editMessage(m_state, entryKind, static_cast<int>(number), this); }))
        return;
    reloadFarm();
    listefuellen(m_currentNode);
    if (row < m_model->rowCount())
        selectRow(row);
}

void TMainForm::afterEntry(TreeNode node)
{
    reloadFarm();
    selectNode(node);
}

EntryView TMainForm::entryView() const
{
    EntryView view;
    view.kindCaption = m_kindCaption;
    view.selectedStockLom = m_selectedStockLom;
    const QList<int> rows = selectedRows();
    if (m_kindCaption == QLatin1String("Gruppen") && !rows.isEmpty())
        view.selectedGroup = m_model->entry(rows.first());
    if (m_kindCaption == QLatin1String("Bestand") && rows.size() >= 2) {
        // The ear tags as the animals' stock records hold them.
        try {
            const QList<BestandRecord> stock =
                RecordFile<BestandRecord>(m_state.files.path(FarmFile::Bestand14)).readAll();
            for (int row : rows) {
                const qsizetype number = animalEntryRecord(m_model->entry(row));
                if (number >= 0 && number < stock.size())
                    view.selectedAnimals.append(stock.at(number).LOM);
            }
        } catch (const IoError &error) {
            showError(error.message());
        }
    }
    return view;
}

void TMainForm::Geburt1Click()
{
    bool written = false;
    runAsWriter(m_state, [&] { written = newBirth(m_state, m_selectedStockLom, this); });
    if (written)
        afterEntry(TreeNode::AusgangGeburt);
}

void TMainForm::Zugang1Click()
{
    bool written = false;
    runAsWriter(m_state, [&] { written = newArrival(m_state, this); });
    if (written)
        afterEntry(TreeNode::AusgangZugang);
}

void TMainForm::Abgang1Click()
{
    bool written = false;
    runAsWriter(m_state, [&] { written = departureCommand(m_state, entryView(), this); });
    if (written)
        afterEntry(TreeNode::AusgangAbgang);
}

void TMainForm::Verendung1Click()
{
    bool written = false;
    runAsWriter(m_state, [&] { written = newDeath(m_state, m_selectedStockLom, this); });
    if (written)
        afterEntry(TreeNode::AusgangVerendung);
}

void TMainForm::Schlachtung1Click()
{
    bool written = false;
    runAsWriter(m_state, [&] { written = newSlaughter(m_state, m_selectedStockLom, this); });
    if (written)
        afterEntry(TreeNode::AusgangSchlachtung);
}

void TMainForm::Umbuchung1Click()
{
    bool written = false;
    runAsWriter(m_state, [&] { written = rebookingCommand(m_state, entryView(), this); });
    if (written)
        afterEntry(TreeNode::AusgangAbgang);
}

void TMainForm::Barcodeeingabe1Click()
{
    if (runAsWriter(m_state, [&] { barcodeEntry(m_state, this); }))
        reloadFarm();
}

void TMainForm::BewegungenListeneingabe1Click()
{
    if (!runAsWriter(m_state, [&] { movementListEntry(m_state, this); }))
        return;
    reloadFarm();
    selectNode(TreeNode::Ausgang);
}

void TMainForm::ZugangsAbgangsKombi1Click()
{
    if (runAsWriter(m_state, [&] { combinationEntry(m_state, this); }))
        reloadFarm();
}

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
    dialog.exec();
}

void TMainForm::openSettings()
{
    TEinstellungen dialog(m_state.files.setupPath(), this);
    dialog.setScheduleTarget(m_state.appFolder, m_state.programFolder + QStringLiteral("bovalo-tool"));
    dialog.exec();
    // The reporting deadline may have changed.
    showLateMessages();
}

void TMainForm::HitContact()
{
    if (m_state.testMode && m_testModeInfo && m_testModeInfo->exec() != QDialog::Accepted)
        return;
    bovalo::HitContact(m_state, this);
    // The run rebuilt the register's copies: what the notice names may be gone.
    checkFarmFiles();
    reloadFarm();
    selectNode(TreeNode::Ausgang);
}

void TMainForm::openProtocol()
{
    TProtokoll viewer(m_state, this);
    viewer.exec();
}

void TMainForm::openLogbooks()
{
    TLogbuch logbook(m_state, this);
    logbook.exec();
}

void TMainForm::openConnectionHelp()
{
    TVPHilfe::instance().setSystemLines(systemLines({}, m_state.programFolder, m_state.batchDir));
    TVPHilfe::instance().exec();
}

void TMainForm::openJavaInfo()
{
    TJavaInfo info(this, {}, m_state.programFolder, m_state.batchDir);
    info.exec();
}

void TMainForm::toggleTestMode()
{
    if (m_testModeAction->isChecked() && m_testModeInfo && m_testModeInfo->exec() != QDialog::Accepted)
        m_testModeAction->setChecked(false);
    m_state.testMode = m_testModeAction->isChecked();
    m_testMode->setVisible(m_state.testMode);
}

void TMainForm::openFarmAdministration()
{
    reloadFarm();
    if (!runAsWriter(m_state, [&] { runFarmAdministration(m_state, this); }))
        return;
    m_state.openFarmFiles();
    showSwitchedFarm();
}

void TMainForm::openBackups()
{
    TDatensicherung dialog(m_state, this);
    dialog.exec();
    if (dialog.restored()) {
        reloadFarm();
        selectNode(TreeNode::Ausgang);
    }
}

void TMainForm::openHelpContents()
{
    const QString web = QString::fromLatin1(makerWebAddress);
    const QString index =
        platform::findPathIgnoringCase(m_state.appFolder, QStringLiteral("Hilfe/Index.html"));
    const QFileInfo info(index);
    if (!info.exists()) {
        showInfo(QStringLiteral("Es konnten keine Hilfe-Dateien gefunden werden !\r"
                                "Diese finden sich auf der CD-Rom oder unter ") +
                 web + QStringLiteral(" !"));
        return;
    }
    if (info.lastModified().date() < QDate(2001, 6, 3)) {
        showInfo(
            QStringLiteral("Die vorhandene Version der Bovalo-Hilfe entspricht nicht dem aktuellen Stand !\r"
                           "Bitte laden Sie die aktuelle Version von ") +
            web + QStringLiteral(" !"));
    }
    platform::showHelpFile(index);
}

void TMainForm::Hilfe()
{
    platform::showHelpPage(m_state.appFolder, 0);
}

void TMainForm::openAbout()
{
    Tabout about(this);
    about.exec();
}

} // namespace bovalo
