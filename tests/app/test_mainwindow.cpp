/*
 * Drives the started main window the way a user would and checks its list, detail cards, links,
 * keys, icons and farm selector against record files written beforehand. The usual path is: write
 * the farm's files, build StartedWindow, select a tree node, then read the rows from the list's
 * model and the card's labels by object name. Questions are answered by ScriptedPrompter, and an
 * answer has to be queued before the click or key that raises the question. After a change the
 * files are read back from disk, so the tests cover both what is shown and what is stored.
 */
#include "app/tmainform.h"
#include "common/linklabel.h"
#include "farmfixture.h"
#include "scriptedprompter.h"
#include "widgets.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// The records hold the 15 digits and the window shows the printed form. The third tag appears as
// "DE 01 111 11111".
const QString calf1 = "276000123456789"; // DE 01 234 56789
const QString calf2 = "276000987654321"; // DE 09 876 54321
const QString calf3 = "276000111111111";

// The rows the list shows, each as its column texts joined by "|".
QStringList shownRows(TMainForm &form)
{
    // Read from the model and not from the screen, so rows scrolled out of view count too and the
    // window need not be visible.
    auto *view = form.findChild<QTreeView *>("ListView1");
    QAbstractItemModel *model = view->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList columns;
        for (int c = 0; c < model->columnCount(); ++c)
            columns.append(model->index(r, c).data().toString());
        rows.append(columns.join('|'));
    }
    return rows;
}

QString labelText(TMainForm &form, const char *name)
{
    auto *label = form.findChild<QLabel *>(name);
    // A label that is not found is reported by its name and then treated as empty text, so the
    // test goes on instead of using a null pointer.
    EXPECT_NE(label, nullptr) << name;
    return label ? label->text() : QString();
}

// The texts of the window's labels, by objectName.
void expectLabels(TMainForm &form, std::initializer_list<std::pair<const char *, const char *>> expected)
{
    // The label names are passed on as failure messages, so a mismatch in a long table points to
    // its label.
    for (const auto &[name, text] : expected)
        EXPECT_EQ(labelText(form, name), QString::fromUtf8(text)) << name;
}

bool linkShown(TMainForm &form, const char *name)
{
    auto *link = form.findChild<LinkLabel *>(name);
    // isHidden() asks whether the link itself was hidden. isVisible() would also be false while
    // the window or the page around it is not on screen.
    return link && !link->isHidden();
}

} // namespace

TEST(MainWindow, MessageListsOrderAndFilterByStatus)
{
    LindenauInstallation farm;
    ScriptedPrompter prompter;
    // Records 3 and 12 share a date: as text "12" sorts before "3". An empty date comes first.
    QList<GeburtRecord> open;
    // Thirteen records, so that the record numbers reach two digits. Those not replaced below keep
    // status 1 and must stay out of the open list, which leaves five rows.
    for (int i = 0; i < 13; ++i)
        open.append(birth(1, "01.01.2026", calf3)); // status 1 never shows under "Ausgang"
    open[3] = birth(0, "05.11.2026", calf1);
    open[12] = birth(0, "05.11.2026", calf2);
    open[2] = birth(3, "05.11.2026", calf3); // a refused one follows the pending ones of its day
    open[5] = birth(0, "", calf3);
    // The tag is stored in its printed form here and must come out unchanged.
    open[7] = birth(0, "28.02.2025", "DE 01 234 56789");
    farm.inst.write(1, "GEBURT14.DAT", open);
    // The archive list is the reverse case: only the record of status 1 is shown, while the ones
    // with status 0 and 3 are left out.
    farm.inst.write(1, "GEBURT15.DAT",
                    QList<GeburtRecord>{birth(1, "03.03.2026", calf1), birth(0, "04.03.2026", calf2),
                                        birth(3, "05.03.2026", calf2)});

    StartedWindow w(farm.inst.options());
    // The model tester watches the model while the nodes change and reports breaches of the model
    // rules as warnings. It is attached before the first node is selected.
    QAbstractItemModelTester tester(w.form.findChild<QTreeView *>("ListView1")->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    w.form.selectNode(TreeNode::AusgangGeburt);
    EXPECT_EQ(shownRows(w.form),
              (QStringList{"|DE 01 111 11111", "28.02.2025|DE 01 234 56789", "05.11.2026|DE 09 876 54321",
                           "05.11.2026|DE 01 234 56789", "05.11.2026|DE 01 111 11111"}));
    // The sort key is one text: the date as year, month and day, the status, the record number
    // padded with blanks, and the tag. Comparing it as text sorts by date, and "12" comes before
    // "3" because 1 is less than 3.
    EXPECT_EQ(w.form.lists().open[0].at(2), "2026.11.05|0|12             |276000987654321");
    // A missing date is replaced by blanks of the same width. A blank sorts before a digit, which
    // puts undated records first.
    EXPECT_EQ(w.form.lists().open[0].at(0), "          |0|5              |276000111111111");
    EXPECT_EQ(w.form.kindCaption(), "Geburten");
    EXPECT_EQ(w.form.listSource(), "Ausgang");
    EXPECT_EQ(w.form.findChild<QTreeView *>("ListView1")->toolTip(), "5 Einträge");
    // The first row is selected by itself, so a list with entries shows a card at once.
    EXPECT_EQ(w.form.selectedRows(), QList<int>{0});
    EXPECT_EQ(w.form.currentPage(), "Geburtskarte");

    w.form.selectNode(TreeNode::GesendetGeburt);
    EXPECT_EQ(shownRows(w.form), QStringList{"03.03.2026|DE 01 234 56789"});
    EXPECT_EQ(w.form.listSource(), "Gesendet");

    // An empty list: nothing selected, the pane stays on "Main".
    w.form.selectNode(TreeNode::AusgangZugang);
    EXPECT_TRUE(shownRows(w.form).isEmpty());
    EXPECT_EQ(w.form.currentPage(), "Main");
    EXPECT_EQ(w.form.findChild<QTreeView *>("ListView1")->toolTip(), "0 Einträge");
    EXPECT_EQ(w.form.kindCaption(), "Zugänge");
}

TEST(MainWindow, PresentOnlyModeHidesAnimalsGoneByToday)
{
    // Only mode 1 hides animals that have left. Modes 0 and 2 list all three.
    struct Case {
        int hideDeparted;
        QStringList expected;
    } cases[] = {
        {1, {"01.01.2020|DE 01 111 11111", "05.05.2021|DE 09 876 54321"}},
        {2, {"01.01.2020|DE 01 111 11111", "01.03.2021|DE 01 234 56789", "05.05.2021|DE 09 876 54321"}},
        {0, {"01.01.2020|DE 01 111 11111", "01.03.2021|DE 01 234 56789", "05.05.2021|DE 09 876 54321"}},
    };
    for (const Case &c : cases) {
        // The day is fixed, since the expected rows depend on whether 15.12.2026 and 16.12.2026
        // are past or still to come.
        LindenauInstallation farm(QDate(2026, 12, 15));
        ScriptedPrompter prompter;
        // The setting and the register are both written before the window starts, because the
        // start is what reads them.
        farm.inst.setHideDeparted(c.hideDeparted);
        farm.inst.write(
            1, "BESTAND14.DAT",
            QList<BestandRecord>{animal(calf1, "01.03.2021", 2, "15.12.2026"),   // left today
                                 animal(calf2, "05.05.2021", 1, "16.12.2026"),   // leaves tomorrow
                                 animal(calf3, "01.01.2020", 2, "          ")}); // blanks: present
        StartedWindow w(farm.inst.options());
        w.form.selectNode(TreeNode::Tierdaten);
        EXPECT_EQ(shownRows(w.form), c.expected) << "hideDeparted " << c.hideDeparted;
        EXPECT_EQ(w.form.kindCaption(), "Bestand");
        EXPECT_EQ(w.form.currentPage(), "Tierdetails");
        // The animal of 01.01.2020 is the first row in all three modes, so the selection is the
        // same whether or not calf1 is hidden.
        EXPECT_EQ(w.form.selectedStockLom(), calf3);
    }
}

TEST(MainWindow, NodeIconsFollowTheirLists)
{
    LindenauInstallation farm;
    ScriptedPrompter prompter;
    farm.inst.write(1, "TOD15.DAT", QList<TodRecord>{movement<TodRecord>(1, "01.12.2026", calf1)});
    farm.inst.write(1, "GRUPPEN14.DAT", QList<GruppeRecord>{member("Mast", calf1)});
    StartedWindow w(farm.inst.options());
    // A list node has image 0 when empty and 1 when it holds records. Its parent does not follow:
    // "Gesendet" stays 0 although its deaths have an entry. The images 7, 12 and 14 belong to
    // their nodes, and "Tierdaten" has its own even without any stock record.
    const QList<std::pair<TreeNode, int>> expected = {
        {TreeNode::Ausgang, 0},           {TreeNode::AusgangVerendung, 0},     {TreeNode::Gesendet, 0},
        {TreeNode::GesendetVerendung, 1}, {TreeNode::Betriebsdaten, 7},        {TreeNode::Gruppen, 1},
        {TreeNode::Tierdaten, 12},        {TreeNode::Bestandsverzeichnis, 14}, {TreeNode::GesendetGeburt, 0},
    };
    for (const auto &[node, image] : expected)
        EXPECT_EQ(w.form.nodeImageIndex(node), image) << treeNodePath(node).toStdString();
    auto *tree = w.form.findChild<QTreeWidget *>("TreeView1");
    EXPECT_EQ(tree->topLevelItemCount(), 5);
    // Item 1 is "Gesendet". Its children run births, arrivals, departures, deaths and slaughters,
    // so child 3 is the deaths node.
    EXPECT_EQ(tree->topLevelItem(1)->child(3)->text(0), "Verendung/Hausschlachtung");
    EXPECT_FALSE(tree->topLevelItem(1)->child(3)->icon(0).isNull());
}

TEST(MainWindow, FarmSelectorAndFarmSwitch)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst(env);
    inst.addFarm("09 123 456 7890", "Hof Lindenau an der Aller", 1);
    // The last argument is the farm kind: 2, which becomes state().farmKind after the switch.
    // Folder numbers are 1 and 2 while the list positions are 0 and 1, so a mix-up would be
    // noticed.
    inst.addFarm("05 766 012 3456", "Schlachthof", 2, 2);
    inst.write(1, "GEBURT14.DAT", QList<GeburtRecord>{birth(0, "01.12.2026", calf1)});
    inst.write(2, "SCHLACHTUN14.DAT",
               QList<SchlachtungRecord>{movement<SchlachtungRecord>(0, "02.12.2026", calf2)});
    StartedWindow w(inst.options());

    auto *selector = w.form.findChild<QComboBox *>("ComboBox1");
    ASSERT_EQ(selector->count(), 2);
    // Farm number and name; the record number goes with the item, unseen however wide the window.
    // The name as far as the selector has room, the whole name as the entry's tip.
    w.form.resize(1100, 700);
    w.form.show();
    // Showing only queues the layout work. The events have to run before the selector has its
    // final width and its texts are cut to fit.
    QCoreApplication::processEvents();
    // Only the start is compared, because where the name is cut depends on the font. The next
    // check measures that the result fits.
    EXPECT_TRUE(selector->itemText(0).startsWith("09 123 456 7890 (Hof Lindenau an"))
        << selector->itemText(0).toStdString();
    EXPECT_LE(selector->fontMetrics().horizontalAdvance(selector->itemText(0)), selector->width());
    EXPECT_EQ(selector->itemData(0, Qt::ToolTipRole).toString(), "Hof Lindenau an der Aller");
    EXPECT_EQ(selector->itemText(1), "05 766 012 3456 (Schlachthof)");
    // The data is the farm's position in the farm list, not its folder number, and it is what the
    // switch works with.
    EXPECT_EQ(selector->itemData(0), QVariant::fromValue(qsizetype(0)));
    EXPECT_EQ(selector->itemData(1), QVariant::fromValue(qsizetype(1)));
    EXPECT_EQ(selector->currentIndex(), 0);
    EXPECT_EQ(labelText(w.form, "Label2"), "Hof Lindenau an der Aller (09 123 456 7890)");

    w.form.selectNode(TreeNode::AusgangGeburt);
    // The argument is the index in the selector. Index 1 leads to record 1 and so to folder 2.
    w.form.onFarmChosen(1);
    EXPECT_EQ(w.form.state().folderId, 2);
    EXPECT_EQ(w.form.state().farmKind, 2);
    // A switch does not keep the selected node: it goes back to "Ausgang", since the list shown
    // before belonged to the other farm.
    EXPECT_EQ(w.form.currentNode(), TreeNode::Ausgang);
    EXPECT_EQ(selector->currentIndex(), 1);
    EXPECT_EQ(labelText(w.form, "Label2"), "Schlachthof (05 766 012 3456)");
    // The open lists are indexed by message kind, 0 for births and 4 for slaughters. The new farm
    // has no births, so anything left in list 0 would come from the farm before.
    EXPECT_TRUE(w.form.lists().open[0].isEmpty());
    EXPECT_EQ(w.form.lists().open[4].size(), 1);

    w.form.selectNode(TreeNode::Betriebsdaten);
    EXPECT_EQ(w.form.currentPage(), "Betriebsdaten");
    expectLabels(w.form, {{"Label18", "Schlachthof"},
                          {"Label20", "Dorfstraße 1"},
                          {"Label22", "27283 Verden"},
                          {"Label24", "05 766 012 3456"}});

    // The switch takes the farm from the item's data, whatever its text says.
    selector->setItemText(0, "Hof Lindenau");
    w.form.onFarmChosen(0);
    EXPECT_EQ(w.form.state().folderId, 1);
    EXPECT_EQ(labelText(w.form, "Label2"), "Hof Lindenau an der Aller (09 123 456 7890)");
}

TEST(MainWindow, CardsShowTheRecordsTexts)
{
    LindenauInstallation farm;
    ScriptedPrompter prompter;
    // Each code is set to a value that its table knows, and the texts expected below follow from
    // them: breed 03 is "Fleckvieh", course 3 is "tierärztliche Geburtshilfe", whereabouts 9 is
    // "Missgeburt".
    GeburtRecord refused = birth(3, "05.11.2026", calf1, calf2);
    refused.errorText = "Mutter nicht im Bestand";
    refused.TIERNAME = "Berta";
    refused.RASSE = "03";
    refused.MEHRLING = 1;
    refused.GEB_VERL = 3;
    refused.VERBLEIB = 9;
    refused.ET_KALB = 1;
    // The later day makes this the second row, so its card is shown straight after a fully filled
    // one. Any text left over from that card would be seen.
    GeburtRecord odd = birth(0, "06.11.2026", calf2); // values outside every table
    odd.RASSE = "x1";
    odd.GESCHL_R = 7;
    odd.GEB_VERL = 9;
    odd.VERBLEIB = 12;
    odd.ET_KALB = 5;
    odd.MEHRLING = 2;
    odd.errorText = "ein alter Text"; // an open message shows no register text
    farm.inst.write(1, "GEBURT14.DAT", QList<GeburtRecord>{refused, odd});
    // A registered message shows the hint the register gave when it took it.
    GeburtRecord registered = birth(1, "05.11.2026", calf1, calf2);
    registered.errorText = "Hinweis: Meldung liegt bereits identisch vor";
    farm.inst.write(1, "GEBURT15.DAT", QList<GeburtRecord>{registered});
    SchlachtungRecord slaughter = movement<SchlachtungRecord>(1, "03.12.2026", calf1);
    slaughter.SCHL_GEW = "452.5";
    // Not a number but a marker in the weight field: the card shows "Keine Angabe" for it, while
    // the "452.5" above simply gets its unit added.
    slaughter.SCHL_LEB = "%--";
    slaughter.SCHL_KAT = 0;
    slaughter.SCHL_NR = "4711";
    farm.inst.write(1, "SCHLACHTUN15.DAT", QList<SchlachtungRecord>{slaughter});
    TodRecord death = movement<TodRecord>(0, "04.12.2026", calf2);
    death.TOD_ART = 2;
    farm.inst.write(1, "TOD14.DAT", QList<TodRecord>{death});
    farm.inst.write(1, "ZUGANG15.DAT", QList<ZugangRecord>{movement<ZugangRecord>(1, "07.12.2026", calf3)});
    farm.inst.write(1, "ABGANG14.DAT", QList<AbgangRecord>{movement<AbgangRecord>(0, "08.12.2026", calf3)});
    // The older date puts this animal in row 0 and the foreign one in row 1.
    BestandRecord cow = animal(calf2, "05.05.2019", 2);
    cow.LOM_MUTX = calf1;
    cow.TIER_AUS = 61;
    cow.DAT_AUS = "04.12.2026";
    cow.TIER_EIN = 3;
    BestandRecord foreign = animal(calf3, "06.06.2020", 1);
    // Country 40 is shown as "Österreich". The arrival code 42 and the breed "00" below are not in
    // the tables and must leave their labels empty.
    foreign.LAND_URS = 40;
    foreign.TIER_EIN = 42;
    foreign.RASSE = "00";
    farm.inst.write(1, "BESTAND14.DAT", QList<BestandRecord>{cow, foreign});

    StartedWindow w(farm.inst.options());
    w.form.selectNode(TreeNode::AusgangGeburt);
    EXPECT_EQ(w.form.currentPage(), "Geburtskarte");
    expectLabels(w.form,
                 {{"lab_LOMKalb", "DE 01 234 56789"},
                  {"lab_LOMMutter", "DE 09 876 54321"},
                  {"GebStatus", "Fehler"},
                  // The register holds this calf and day with other values: the card says which.
                  {"Label43", "Mutter nicht im Bestand\nDas Register führt diese Geburt mit anderen "
                              "Angaben: Rasse 01, Geburtsverlauf keine Angabe, Verbleib des Kalbes "
                              "keine Angabe/unbekannt, Einling/Mehrling Einling, Embryotransfer Nein"},
                  {"GebName", "Berta"},
                  {"GebRasse", "Fleckvieh"},
                  {"GebGeschlecht", "weiblich"},
                  {"GebMehrling", "Mehrling"},
                  {"GebVerlauf", "tierärztliche Geburtshilfe"},
                  {"GebVerbleib", "Missgeburt"},
                  {"GebET", "Ja"},
                  {"GebEingabe", "01.12.2026"}});
    // Label85 is the link that deletes a birth. It shows for an open message and is hidden for the
    // registered one further down.
    EXPECT_TRUE(linkShown(w.form, "Label85"));
    EXPECT_EQ(w.form.shownRecordNumber(), 0);
    EXPECT_EQ(labelText(w.form, "Label25"), "0");

    // Values outside the tables leave no text of the record shown before.
    w.form.selectRow(1);
    for (const char *name :
         {"GebRasse", "GebGeschlecht", "GebVerlauf", "GebVerbleib", "GebET", "GebMehrling", "Label43"})
        EXPECT_EQ(labelText(w.form, name), "") << name;
    EXPECT_EQ(labelText(w.form, "GebStatus"), "wird gesendet");
    EXPECT_EQ(w.form.shownRecordNumber(), 1);

    w.form.selectNode(TreeNode::GesendetGeburt);
    EXPECT_EQ(labelText(w.form, "GebStatus"), "erfolgreich gesendet");
    // The same label carries the register's error on a refused message and its hint on a
    // registered one. Only the message still waiting to be sent shows none.
    EXPECT_EQ(labelText(w.form, "Label43"), "Hinweis: Meldung liegt bereits identisch vor");
    EXPECT_FALSE(linkShown(w.form, "Label85"));

    w.form.selectNode(TreeNode::GesendetSchlachtung);
    EXPECT_EQ(w.form.currentPage(), "Schlachtungskarte");
    expectLabels(w.form, {{"SchlGewicht", "452.5 KG"},
                          {"SchlLebend", "Keine Angabe"},
                          {"SchlKategorie", "unbekannt"},
                          {"SchlNummer", "4711"}});
    EXPECT_FALSE(linkShown(w.form, "Label88"));

    w.form.selectNode(TreeNode::AusgangVerendung);
    EXPECT_EQ(w.form.currentPage(), "Bewegungskarte");
    // Arrivals, departures and deaths share one card, so what belongs to one kind only must be
    // switched on and off with each record. That is why the same labels are checked again for each
    // of the three.
    EXPECT_EQ(labelText(w.form, "Bewegungsart"), "Verendung/Hausschlachtung");
    EXPECT_EQ(labelText(w.form, "BewTodesart"), "Hausschlachtung");
    EXPECT_TRUE(linkShown(w.form, "Label86"));
    EXPECT_FALSE(linkShown(w.form, "Label92"));
    EXPECT_FALSE(linkShown(w.form, "Label93"));
    EXPECT_FALSE(w.form.findChild<QLabel *>("TodesartCaption")->isHidden());

    w.form.selectNode(TreeNode::GesendetZugang);
    EXPECT_EQ(labelText(w.form, "Bewegungsart"), "Zugang");
    EXPECT_TRUE(linkShown(w.form, "Label92")); // "Herkunft" for archive arrivals
    EXPECT_FALSE(linkShown(w.form, "Label93"));
    EXPECT_FALSE(linkShown(w.form, "Label86"));
    // The caption was visible for the death shown before, so this proves that it is hidden again
    // and not merely hidden from the start.
    EXPECT_TRUE(w.form.findChild<QLabel *>("TodesartCaption")->isHidden());

    w.form.selectNode(TreeNode::AusgangAbgang);
    EXPECT_EQ(labelText(w.form, "Bewegungsart"), "Abgang");
    EXPECT_EQ(labelText(w.form, "BewDatum"), "08.12.2026");
    EXPECT_FALSE(linkShown(w.form, "Label93"));
    EXPECT_TRUE(linkShown(w.form, "Label86"));

    w.form.selectNode(TreeNode::Tierdaten);
    expectLabels(w.form, {{"TierOhrmarke", "DE 09 876 54321"},
                          {"Label50", "DE 01 234 56789"},
                          {"TierZugangsart", "Ersterfassung"},
                          {"TierAbgangsart", "Verendung"},
                          {"TierLand", "Deutschland"},
                          {"TierRasse", "Holstein-Schwarzbunt"}});
    w.form.selectRow(1);
    expectLabels(w.form, {{"TierLand", "Österreich"},
                          {"TierZugangsart", ""},
                          {"TierRasse", ""},
                          {"TierGeschlecht", "männlich"}});
    EXPECT_EQ(w.form.selectedStockLom(), calf3);
}

TEST(MainWindow, JumpToTheAnimalOfALink)
{
    LindenauInstallation farm;
    ScriptedPrompter prompter;
    farm.inst.write(1, "GEBURT14.DAT", QList<GeburtRecord>{birth(0, "05.11.2026", calf1, calf2)});
    // The mother is left out of the register on purpose. The calf is the later of the two animals,
    // so the jump has to end in row 1 and not in the row that is selected by default.
    farm.inst.write(1, "BESTAND14.DAT",
                    QList<BestandRecord>{animal(calf3, "01.01.2020"), animal(calf1, "05.11.2026")});
    StartedWindow w(farm.inst.options());
    w.form.selectNode(TreeNode::AusgangGeburt);

    // The mother is not in the stock register: the message, and the list stays.
    prompter.answer(Prompter::Button::Ok, "Über dieses Tier liegen keine weiterführenden Daten vor !");
    w.form.findChild<LinkLabel *>("lab_LOMMutter")->click();
    EXPECT_EQ(w.form.currentNode(), TreeNode::AusgangGeburt);
    // No answer is left over, which proves that the message really came up.
    EXPECT_EQ(prompter.pending(), 0);

    w.form.findChild<LinkLabel *>("lab_LOMKalb")->click();
    EXPECT_EQ(w.form.currentNode(), TreeNode::Tierdaten);
    // The jump changes the node and also picks the animal's row. A mere change of node would leave
    // row 0 selected.
    EXPECT_EQ(w.form.selectedRows(), QList<int>{1});
    EXPECT_EQ(labelText(w.form, "TierOhrmarke"), "DE 01 234 56789");
}

TEST(MainWindow, DeletingOpenMessagesByLinkAndKey)
{
    LindenauInstallation farm;
    ScriptedPrompter prompter;
    // The file order is the reverse of the date order: the birth of 01.11.2026 is record 1 but row
    // 0. Deleting by row number instead of record number would hit the wrong calf.
    farm.inst.write(1, "GEBURT14.DAT",
                    QList<GeburtRecord>{birth(0, "05.11.2026", calf1), birth(0, "01.11.2026", calf2)});
    farm.inst.write(1, "GEBURT15.DAT", QList<GeburtRecord>{birth(1, "05.11.2026", calf1)});
    farm.inst.write(1, "ZUGANG14.DAT", QList<ZugangRecord>{movement<ZugangRecord>(0, "01.12.2026", calf3)});
    farm.inst.write(1, "SCHLACHTUN14.DAT",
                    QList<SchlachtungRecord>{movement<SchlachtungRecord>(0, "01.12.2026", calf3)});
    StartedWindow w(farm.inst.options());
    auto *list = w.form.findChild<QTreeView *>("ListView1");

    // The link asks about the shown birth (the first row is record 1), "Nein" being the default;
    // "Nein" keeps it, "Ja" removes it.
    const QString firstBirth = "Meldung Geburt von DE 09 876 54321 am 01.11.2026 löschen?";
    w.form.selectNode(TreeNode::AusgangGeburt);
    prompter.answer(Prompter::Button::No, firstBirth);
    w.form.findChild<LinkLabel *>("Label85")->click();
    EXPECT_EQ(farm.inst.read<GeburtRecord>(1, "GEBURT14.DAT").size(), 2);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].kind, Prompter::Kind::Confirmation);
    // "Nein" is the default button, so pressing Enter without reading does not delete anything.
    EXPECT_EQ(prompter.messages()[0].buttons, Prompter::Buttons::YesNoDefaultNo);
    prompter.answer(Prompter::Button::Yes, firstBirth);
    w.form.findChild<LinkLabel *>("Label85")->click();
    QList<GeburtRecord> left = farm.inst.read<GeburtRecord>(1, "GEBURT14.DAT");
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().LOM, calf1);
    // One birth is left, so the list stays open. Only when the last one goes does the window turn
    // to "Ausgang", as checked further down.
    EXPECT_EQ(w.form.currentNode(), TreeNode::AusgangGeburt);
    // The deletion must not leave its temporary file behind in the farm folder.
    EXPECT_FALSE(QFile::exists(farm.inst.farmFolder(1) + "/GEBURT.TMP"));

    // The Delete key in the list asks the same question; the list is then empty and "Ausgang" is
    // selected.
    const QString secondBirth = "Meldung Geburt von DE 01 234 56789 am 05.11.2026 löschen?";
    list->setFocus();
    prompter.answer(Prompter::Button::No, secondBirth);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(farm.inst.read<GeburtRecord>(1, "GEBURT14.DAT").size(), 1);
    EXPECT_EQ(w.form.currentNode(), TreeNode::AusgangGeburt);
    prompter.answer(Prompter::Button::Yes, secondBirth);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_TRUE(farm.inst.read<GeburtRecord>(1, "GEBURT14.DAT").isEmpty());
    EXPECT_EQ(w.form.currentNode(), TreeNode::Ausgang);

    // Archive records are never deleted.
    w.form.selectNode(TreeNode::GesendetGeburt);
    // No answer is queued for this key press, since a registered message must not even raise the
    // question.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(farm.inst.read<GeburtRecord>(1, "GEBURT15.DAT").size(), 1);

    w.form.selectNode(TreeNode::AusgangZugang);
    prompter.answer(Prompter::Button::Yes, "Meldung Zugang von DE 01 111 11111 am 01.12.2026 löschen?");
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_TRUE(farm.inst.read<ZugangRecord>(1, "ZUGANG14.DAT").isEmpty());

    w.form.selectNode(TreeNode::AusgangSchlachtung);
    prompter.answer(Prompter::Button::Yes, "Meldung Schlachtung von DE 01 111 11111 am 01.12.2026 löschen?");
    w.form.findChild<LinkLabel *>("Label88")->click();
    EXPECT_TRUE(farm.inst.read<SchlachtungRecord>(1, "SCHLACHTUN14.DAT").isEmpty());
    EXPECT_EQ(w.form.currentNode(), TreeNode::Ausgang);
    // Only the questions; the archive record was not asked about.
    EXPECT_EQ(prompter.messages().size(), 6);
    EXPECT_EQ(prompter.pending(), 0);
}

TEST(MainWindow, GroupMembersDissolvingAndRemoving)
{
    LindenauInstallation farm;
    ScriptedPrompter prompter;
    // calf1 belongs to both groups and the records of the groups are mixed in the file, so neither
    // the tag nor the position alone identifies a membership.
    farm.inst.write(1, "GRUPPEN14.DAT",
                    QList<GruppeRecord>{member("Weide", calf1), member("Mast", calf1), member("Weide", calf2),
                                        member("Mast", calf3)});
    farm.inst.write(
        1, "BESTAND14.DAT",
        QList<BestandRecord>{animal(calf1, "01.03.2021", 2), animal(calf2, "05.05.2021", 1, "01.12.2026")});
    StartedWindow w(farm.inst.options());
    w.form.selectNode(TreeNode::Gruppen);
    // One row for each group name, in alphabetical order and not in the order of the file.
    EXPECT_EQ(shownRows(w.form), (QStringList{"Mast", "Weide"}));
    EXPECT_EQ(w.form.currentPage(), "Gruppen");
    EXPECT_EQ(labelText(w.form, "GruppeTitel"), "Mast");
    auto *members = w.form.findChild<QListWidget *>("ListBox2");
    ASSERT_EQ(members->count(), 2);
    // The line holds tag, birth date, sex, shortened breed and an "x". The mark is there for
    // calf1, which has no departure date, and missing for calf2 below, which left on 01.12.2026.
    EXPECT_EQ(members->item(0)->text(), "DE 01 234 56789  01.03.2021  w  Holstein-S...  x");
    EXPECT_EQ(members->item(1)->text(), "DE 01 111 11111"); // not in the stock register

    w.form.selectRow(1);
    EXPECT_EQ(members->item(1)->text(), "DE 09 876 54321  05.05.2021  m  Holstein-S...  ");

    // Removing needs a chosen member; then only this group's membership goes.
    w.form.selectRow(0);
    prompter.answer(Prompter::Button::Ok, "Sie haben kein Tier ausgewählt !");
    w.form.onRemoveGroupMember();
    // The current row in the member list is what the removal works on. Without one the call above
    // ended with a message and no question.
    members->setCurrentRow(0);
    prompter.answer(Prompter::Button::No,
                    "Soll das markierte Tier wirklich aus der Gruppe entfernt werden ?");
    w.form.findChild<LinkLabel *>("Label108")->click();
    EXPECT_EQ(farm.inst.read<GruppeRecord>(1, "GRUPPEN14.DAT").size(), 4);
    // Chosen anew before the second attempt, so the test does not depend on the member list
    // keeping its current row after "Nein".
    members->setCurrentRow(0);
    prompter.answer(Prompter::Button::Yes,
                    "Soll das markierte Tier wirklich aus der Gruppe entfernt werden ?");
    w.form.findChild<LinkLabel *>("Label108")->click();
    QList<GruppeRecord> left = farm.inst.read<GruppeRecord>(1, "GRUPPEN14.DAT");
    ASSERT_EQ(left.size(), 3);
    // The first record is still calf1 in "Weide": only its membership in "Mast" was removed,
    // although the tag is the same.
    EXPECT_EQ(left.at(0).groupName, "Weide");
    EXPECT_EQ(left.at(0).LOM, calf1);
    EXPECT_EQ(members->count(), 1);

    // Dissolving with "Nein" keeps the group; with "Ja" every member record of it goes.
    prompter.answer(Prompter::Button::No, "Soll die Gruppe \"Mast\" wirklich aufgelöst werden ?");
    w.form.findChild<LinkLabel *>("Label107")->click();
    EXPECT_EQ(farm.inst.read<GruppeRecord>(1, "GRUPPEN14.DAT").size(), 3);
    prompter.answer(Prompter::Button::Yes, "Soll die Gruppe \"Mast\" wirklich aufgelöst werden ?");
    // With the group list in focus the Delete key asks to dissolve the group, just as the link
    // does. Its one remaining member record goes, which leaves the two of "Weide".
    QTest::keyClick(w.form.findChild<QTreeView *>("ListView1"), Qt::Key_Delete);
    EXPECT_EQ(shownRows(w.form), QStringList{"Weide"});
    EXPECT_EQ(farm.inst.read<GruppeRecord>(1, "GRUPPEN14.DAT").size(), 2);

    // Removing the last member of the last group leaves no group: back to "Ausgang".
    farm.inst.write(1, "GRUPPEN14.DAT", QList<GruppeRecord>{member("Weide", calf1)});
    // The file was replaced from outside, so the window has to read it again before the node shows
    // the single group.
    w.form.reloadFarm();
    w.form.selectNode(TreeNode::Gruppen);
    members->setCurrentRow(0);
    prompter.answer(Prompter::Button::Yes);
    w.form.onRemoveGroupMember();
    EXPECT_TRUE(farm.inst.read<GruppeRecord>(1, "GRUPPEN14.DAT").isEmpty());
    EXPECT_EQ(w.form.currentNode(), TreeNode::Ausgang);
    EXPECT_EQ(prompter.pending(), 0);
}

TEST(MainWindow, AnimalsDragOnlyFromTheAnimalListOntoTheFarmSelector)
{
    LindenauInstallation farm;
    ScriptedPrompter prompter;
    farm.inst.write(1, "GEBURT14.DAT", QList<GeburtRecord>{birth(0, "05.11.2026", calf1)});
    farm.inst.write(1, "BESTAND14.DAT",
                    QList<BestandRecord>{animal(calf1, "01.03.2021"), animal(calf2, "01.03.2022")});
    StartedWindow w(farm.inst.options());
    auto *list = w.form.findChild<QTreeView *>("ListView1");
    auto *selector = w.form.findChild<QComboBox *>("ComboBox1");
    QAction *rebook = w.form.findChild<QAction *>("Umbuchung1");
    ASSERT_NE(rebook, nullptr);

    // The multiple selection holds only in the animal list.
    w.form.selectNode(TreeNode::AusgangGeburt);
    // Set anew with each node. A birth list that kept the multiple selection of the animal list
    // would allow several rows to be chosen where the card and the deletion deal with one.
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(list->dragEnabled());
    w.form.selectNode(TreeNode::Tierdaten);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(list->dragEnabled());

    // The selector takes animals from the animal list only, and only while rebooking is available.
    EXPECT_TRUE(w.form.acceptsAnimalDrop(list));
    // The action's state stands for whether rebooking is available. A drop would start the same
    // command, so it is refused while the action is disabled.
    rebook->setEnabled(false);
    EXPECT_FALSE(w.form.acceptsAnimalDrop(list));
    rebook->setEnabled(true);
    EXPECT_TRUE(w.form.acceptsAnimalDrop(list));
    // The source is checked as well as the node: the selector itself is no source of animals even
    // while "Tierdaten" is open.
    EXPECT_FALSE(w.form.acceptsAnimalDrop(selector));
    w.form.selectNode(TreeNode::AusgangGeburt);
    // The same list widget serves all nodes, so being the right source is not enough once births
    // are shown in it.
    EXPECT_FALSE(w.form.acceptsAnimalDrop(list));
}

// Another program changes the farm while the window stands open: within two seconds, without any
// input, the list shows the change, the shown message stays selected and the status bar says why.
TEST(MainWindow, TheWindowFollowsAnotherProgramsChange)
{
    LindenauInstallation farm;
    ScriptedPrompter prompter;
    farm.inst.write(1, "GEBURT14.DAT",
                    QList<GeburtRecord>{birth(0, "05.11.2026", calf1), birth(0, "01.11.2026", calf2)});
    StartedWindow w(farm.inst.options());
    w.form.selectNode(TreeNode::AusgangGeburt);
    auto *list = w.form.findChild<QTreeView *>("ListView1");
    ASSERT_EQ(shownRows(w.form).size(), 2);
    // The birth of calf 1 is shown (the second row: the list runs by date).
    const int shownRow = shownRows(w.form).indexOf(QRegularExpression(".*DE 01 234 56789.*"));
    // Row 1 at this point, as calf2 is the earlier birth. After the change calf1 moves up to row
    // 0, so keeping the row number would select the wrong message.
    ASSERT_GE(shownRow, 0);
    list->setCurrentIndex(list->model()->index(shownRow, 0));
    QTest::qWait(50);

    // The other program removes the earlier birth (as a run that sent it) and adds a third.
    farm.inst.write(1, "GEBURT14.DAT",
                    QList<GeburtRecord>{birth(0, "05.11.2026", calf1), birth(0, "02.12.2026", calf3)});
    QElapsedTimer waited;
    waited.start();
    // Ends as soon as the new birth appears. qWait lets the event loop run, without which the
    // window could not notice the change. The limit leaves half a second beyond the two promised.
    while (waited.elapsed() < 2500 && !shownRows(w.form).join('\n').contains("DE 01 111 11111"))
        QTest::qWait(50);
    const QStringList rows = shownRows(w.form);
    ASSERT_EQ(rows.size(), 2) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.join('\n').contains("DE 01 111 11111"));
    EXPECT_FALSE(rows.join('\n').contains("DE 09 876 54321"));
    EXPECT_LT(waited.elapsed(), 2500);
    // The selection is looked up by its content and not by a fixed row, since the point is that it
    // stays on the same message.
    const QModelIndex current = list->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_TRUE(rows.at(current.row()).contains("DE 01 234 56789")) << rows.join('\n').toStdString();
    EXPECT_TRUE(labelText(w.form, "outsideChangeLabel").contains("von einem anderen Programm geändert"))
        << labelText(w.form, "outsideChangeLabel").toStdString();
    // The change is reported in the status bar only. A message box would interrupt the user's
    // work.
    EXPECT_TRUE(prompter.messages().isEmpty());

    // The window's own reload is no outside change: nothing more happens while nothing changes.
    const QString before = shownRows(w.form).join('\n');
    // Long enough for a window that took its own reload for a new change to react to it.
    QTest::qWait(1500);
    EXPECT_EQ(shownRows(w.form).join('\n'), before);
}

// A refused message stands out in its list, and its card offers "Korrigieren", which opens its entry
// dialog; a registered message offers neither.
TEST(MainWindow, RefusedMessagesAreMarkedAndTheCardOffersToCorrectThem)
{
    LindenauInstallation farm;
    ScriptedPrompter prompter;
    // Second in the file but the earlier date, so it comes first in the list. The loop below
    // therefore finds it by its tag.
    GeburtRecord refused = birth(3, "02.11.2026", calf2);
    refused.errorText = "Mutter unbekannt";
    farm.inst.write(1, "GEBURT14.DAT", QList<GeburtRecord>{birth(0, "05.11.2026", calf1), refused});
    farm.inst.write(1, "GEBURT15.DAT", QList<GeburtRecord>{birth(1, "01.10.2026", calf3)});
    StartedWindow w(farm.inst.options());
    w.form.selectNode(TreeNode::AusgangGeburt);
    auto *list = w.form.findChild<QTreeView *>("ListView1");
    QAbstractItemModel *model = list->model();
    ASSERT_EQ(model->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const bool isRefused = model->index(row, 1).data().toString() == "DE 09 876 54321";
        SCOPED_TRACE(row);
        // The colour and the icon are checked in the first column, the tip with the reason in the
        // second. The pending birth must have none of them.
        EXPECT_EQ(model->index(row, 0).data(Qt::ForegroundRole).isValid(), isRefused);
        EXPECT_EQ(model->index(row, 0).data(Qt::DecorationRole).isValid(), isRefused);
        EXPECT_EQ(model->index(row, 1).data(Qt::ToolTipRole).toString().contains("abgelehnt"), isRefused);
        // Leaves the refused birth shown after the loop, whichever row it is in, because the link
        // checked next belongs to the shown card.
        if (isRefused)
            w.form.selectRow(row);
    }
    auto *correct = w.form.findChild<LinkLabel *>("correctBirthLink");
    ASSERT_NE(correct, nullptr);
    EXPECT_FALSE(correct->isHidden());
    QString shownLom, reason;
    // Registered before the click, since the dialog holds up the click until it is closed. The
    // texts are copied out while it exists, and reject() then lets the test go on.
    whenShown("TGeburt", [&](QDialog &dialog) {
        shownLom = dialog.findChild<QLineEdit *>("MaskEdit1")->text();
        auto *refusal = dialog.findChild<QLabel *>("refusalLabel");
        // A missing or hidden label gives an empty text, so the comparison below fails in both
        // cases instead of reading something that the user cannot see.
        reason = refusal && !refusal->isHidden() ? refusal->text() : QString();
        dialog.reject();
    });
    correct->click();
    EXPECT_EQ(shownLom, "DE 09 876 54321");
    // The dialog says why the register refused it.
    EXPECT_EQ(reason, "Vom Register abgelehnt: Mutter unbekannt");

    w.form.selectNode(TreeNode::GesendetGeburt);
    w.form.selectRow(0);
    // The pointer still leads to the same link, so this checks that the card hides it again for a
    // registered message.
    EXPECT_TRUE(correct->isHidden());
    EXPECT_FALSE(model->index(0, 0).data(Qt::ForegroundRole).isValid());
}
