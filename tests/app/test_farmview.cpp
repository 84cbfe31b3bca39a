// The farm view: what the main window shows of a farm and what its commands may do, without a window.
#include "app/startup.h"
#include "app/tmainform.h"
#include "common/ioerror.h"
#include "farmfixture.h"
#include "farmview/farmview.h"
#include "printing/printdocuments.h"
#include "scriptedprompter.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QSet>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// The last ten digits become the printed tag, split two, three and five: 276000123456789 gives
// 0123456789 and so "DE 01 234 56789". The records hold the 15-digit form, the cards the printed
// one.
const QString calf = "276000123456789"; // DE 01 234 56789
const QString cow = "276000987654321";  // DE 09 876 54321

// A farm with two open births (one refused by the register), a registered birth and arrival, two
// animals and a group.
struct Farm {
    // The member order matters: inst is built from env, so env has to come first, and destruction
    // runs the other way round.
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst{env};
    AppState state;

    // Everything is written to disk before prepareStart and openFarmFiles run, so the state starts
    // with these records. A test that needs other records overwrites a file before it builds its
    // view.
    Farm()
    {
        inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
        // Status 3 is the refused state. This birth is the second record of its file and also the
        // later day, so its row and its record number are both 1.
        GeburtRecord refused = birth(3, "02.12.2026", cow);
        refused.errorText = "Mutter unbekannt";
        inst.write<GeburtRecord>(1, "GEBURT14.DAT", {birth(0, "01.12.2026", calf, cow), refused});
        inst.write<GeburtRecord>(1, "GEBURT15.DAT", {birth(1, "03.11.2026", calf, cow)});
        inst.write<ZugangRecord>(1, "ZUGANG15.DAT", {movement<ZugangRecord>(1, "04.11.2026", cow)});
        inst.write<BestandRecord>(1, "BESTAND14.DAT",
                                  {animal(cow, "01.01.2020"), animal(calf, "01.12.2026", 1)});
        inst.write<GruppeRecord>(1, "GRUPPEN14.DAT", {member("Mast", calf)});
        // EXPECT and not ASSERT: ASSERT returns from the function it stands in, which a
        // constructor does not allow.
        EXPECT_EQ(prepareStart(state, inst.folder(), inst.folder() + "/"), StartOutcome::FarmChosen);
        state.openFarmFiles();
    }
};

} // namespace

TEST(FarmView, NodesHoldWhatTheirListsShow)
{
    struct Case {
        TreeNode node;
        ListContent content;
    } cases[] = {
        {TreeNode::AusgangGeburt, ListContent::Messages},
        {TreeNode::GesendetSchlachtung, ListContent::Messages},
        {TreeNode::Gruppen, ListContent::Groups},
        {TreeNode::Tierdaten, ListContent::Animals},
        {TreeNode::Ausgang, ListContent::None},
        {TreeNode::Betriebsdaten, ListContent::None},
        {TreeNode::Bestandsverzeichnis, ListContent::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nodeContent(c.node), c.content) << treeNodePath(c.node).toStdString();

    // Every file of messages and the stock register leads to the node listing it, and back.
    for (int k = 0; k < messageKindCount; ++k) {
        // A round trip over all kinds, open and archive: kind to file to node must end at the node
        // that the kind gives directly. A new kind is covered as soon as messageKindCount grows.
        for (bool archive : {false, true}) {
            const auto kind = static_cast<MessageKind>(k);
            EXPECT_EQ(nodeOfFile(messageFile(kind, archive)), messageNode(kind, archive));
        }
    }
    EXPECT_EQ(nodeOfFile(FarmFile::Bestand14), TreeNode::Tierdaten);
    // The group file has no node here although TreeNode::Gruppen lists groups, so callers of
    // nodeOfFile must expect an empty result.
    EXPECT_EQ(nodeOfFile(FarmFile::Gruppen14), std::nullopt);
}

TEST(FarmView, ShownRecordsCarryTheirFileNumberAndCard)
{
    Farm farm;
    FarmView view(farm.state);
    // The views in these tests are reloaded before their first setNode, and show is called only
    // after a node is set, because its argument is a row of that node's list.
    view.reload();

    view.setNode(TreeNode::AusgangGeburt);
    ASSERT_EQ(view.entries().size(), 2);
    const ShownRecord &refused = view.show(1);
    EXPECT_TRUE(refused.isOpenMessage());
    EXPECT_EQ(refused.file, FarmFile::Geburt14);
    // Record numbers count from 0 within the file, so the second record of GEBURT14.DAT has number
    // 1.
    EXPECT_EQ(refused.recordNumber, 1);
    ASSERT_TRUE(refused.card);
    EXPECT_EQ(refused.card->kind, CardKind::Birth);
    EXPECT_EQ(refused.card->text("lab_LOMKalb"), QStringLiteral("DE 09 876 54321"));
    EXPECT_EQ(refused.card->text("GebStatus"), QStringLiteral("Fehler"));
    EXPECT_EQ(refused.card->errorText, QStringLiteral("Mutter unbekannt"));
    EXPECT_FALSE(refused.offersOrigin());

    // A registered arrival is neither changed nor deleted; it leads to the animal's origin.
    view.setNode(TreeNode::GesendetZugang);
    // What is expected of one record is read before the next show call, so the test does not rely
    // on an earlier reference keeping its content.
    const ShownRecord &arrival = view.show(0);
    EXPECT_FALSE(arrival.isOpenMessage());
    EXPECT_TRUE(arrival.offersOrigin());
    EXPECT_FALSE(arrival.offersWhereabouts());
    EXPECT_EQ(arrival.file, FarmFile::Zugang15);
    ASSERT_TRUE(arrival.card);
    EXPECT_EQ(arrival.card->title, QStringLiteral("Zugang"));
    EXPECT_EQ(view.deleteQuestion(), QString());

    // An animal: its register form for the entry windows; nothing to delete.
    view.setNode(TreeNode::Tierdaten);
    // The search takes the printed form of the tag, while shownAnimal below returns the stored 15
    // digits. A tag that is not in the list gives -1, as the last check of this block shows.
    const int row = view.animalRow(QStringLiteral("DE 09 876 54321"));
    ASSERT_GE(row, 0);
    const ShownRecord &animal = view.show(row);
    EXPECT_EQ(view.shownAnimal(), cow);
    EXPECT_EQ(animal.card->text("TierOhrmarke"), QStringLiteral("DE 09 876 54321"));
    EXPECT_EQ(animal.card->text("TierLand"), QStringLiteral("Deutschland"));
    // Row and record number are separate counts. rowOf leads from the number back to the row,
    // which is how a record is found again in a sorted list.
    EXPECT_EQ(view.rowOf(TreeNode::Tierdaten, animal.recordNumber), row);
    EXPECT_EQ(view.animalRow(QStringLiteral("DE 01 000 00001")), -1);

    // A group row names the group and reads no record.
    view.setNode(TreeNode::Gruppen);
    const ShownRecord &group = view.show(0);
    EXPECT_EQ(group.group, QStringLiteral("Mast"));
    EXPECT_EQ(group.recordNumber, -1);
    QStringList members;
    // Two results that belong together: the lines to display are returned, and the stored tags of
    // the same members go to the list passed by pointer.
    const QStringList lines = view.groupMemberLines(group.group, &members);
    EXPECT_EQ(members, QStringList{calf});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("DE 01 234 56789")));
}

// An open birth of a calf and day the register holds with another sex: the card says what the
// register holds, beside the register's own error.
TEST(FarmView, TheCardOfAnOpenMessageNamesWhatTheRegisterHoldsOtherwise)
{
    Farm farm;
    // Same calf and day as the refused birth of the fixture, which is how the two are matched.
    // Only the sex is set apart, so only the sex may be named in the card's text.
    GeburtRecord registered = birth(1, "02.12.2026", cow);
    registered.GESCHL_R = 1;
    farm.inst.write<GeburtRecord>(1, "GEBURT15.DAT", {registered});
    FarmView view(farm.state);
    view.reload();
    view.setNode(TreeNode::AusgangGeburt);
    const ShownRecord &refused = view.show(1);
    ASSERT_TRUE(refused.card);
    EXPECT_EQ(refused.card->errorText,
              QStringLiteral("Mutter unbekannt\nDas Register führt diese Geburt mit anderen Angaben: "
                             "Geschlecht männlich"));
    // The other open birth is of another calf: nothing added.
    EXPECT_EQ(view.show(0).card->errorText, QString());
}

TEST(FarmView, DeletingRemovesTheShownOpenMessageOnly)
{
    Farm farm;
    FarmView view(farm.state);
    view.reload();
    view.setNode(TreeNode::AusgangGeburt);
    // show picks the message that deleteQuestion and deleteShown act on. deleteShown does not ask
    // by itself: here the question is only read, and the deletion follows without an answer.
    view.show(1);
    EXPECT_EQ(view.deleteQuestion(),
              QStringLiteral("Meldung Geburt von DE 09 876 54321 am 02.12.2026 löschen?"));
    view.deleteShown();
    // After a deletion nothing is shown any more and the record number is -1. The second
    // deleteShown below relies on that and must leave the remaining birth alone.
    EXPECT_EQ(view.shown().recordNumber, -1);
    // Read back from disk, so the test proves that the file itself lost the record and not just
    // the list in memory.
    const QList<GeburtRecord> left = farm.inst.read<GeburtRecord>(1, "GEBURT14.DAT");
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().LOM, calf);

    // Nothing shown, or a registered message shown: nothing is deleted.
    view.deleteShown();
    view.setNode(TreeNode::GesendetGeburt);
    view.reload();
    view.show(0);
    view.deleteShown();
    EXPECT_EQ(farm.inst.read<GeburtRecord>(1, "GEBURT14.DAT").size(), 1);
    EXPECT_EQ(farm.inst.read<GeburtRecord>(1, "GEBURT15.DAT").size(), 1);
}

TEST(FarmView, CardFieldsAreOneDescriptionForPaneAndPrint)
{
    for (CardKind kind : {CardKind::Birth, CardKind::Movement, CardKind::Slaughter, CardKind::Animal}) {
        // Texts are looked up by item name, as card.text("lab_LOMKalb") does, so a name may occur
        // only once within a card kind.
        QSet<QString> names;
        int printed = 0;
        for (const CardItem &item : cardItems(kind)) {
            EXPECT_FALSE(names.contains(QString::fromLatin1(item.name))) << item.name;
            names.insert(QString::fromLatin1(item.name));
            // An item without a print caption appears in the pane only. Counting the others gives
            // the number of fields that the print layout must place.
            if (item.printCaption)
                ++printed;
        }
        // The printed card places exactly the printed fields.
        EXPECT_EQ(cardLayout(kind).fields.size(), printed);
    }

    // The card shown prints with the texts the pane shows, under the printed captions.
    Farm farm;
    FarmView view(farm.state);
    view.reload();
    view.setNode(TreeNode::AusgangGeburt);
    const Card card = *view.show(0).card;
    // The printed values are keyed by caption and no longer by item name, hence the lookups with
    // "Ohrmarkennummer des Kalbes:" instead of "lab_LOMKalb".
    const CardValues values = cardValues(card);
    EXPECT_EQ(values.values.value("Ohrmarkennummer des Kalbes:"), card.text("lab_LOMKalb"));
    EXPECT_EQ(values.values.value("Rasse des Kalbes:"), QStringLiteral("Holstein-Schwarzbunt"));
    EXPECT_FALSE(values.values.contains("Name:")); // shown, not printed
}

TEST(FarmView, WindowOpensItsDialogsThroughTheRunner)
{
    Farm farm;
    StartOptions options = farm.inst.options();
    QStringList opened;
    // The runner takes the place of running the dialog: it notes the class and answers Rejected at
    // once, so no modal loop blocks the test. It holds opened by reference, so that list must
    // outlive the form.
    options.runDialog = [&](QDialog &dialog) {
        opened.append(QString::fromLatin1(dialog.metaObject()->className()));
        return int(QDialog::Rejected);
    };
    TMainForm form(options);
    ASSERT_FALSE(form.startupFailed());
    form.firstActivation();
    for (const char *action : {"Einstellungen1", "Protokollanzeigen1", "Infoueber1", "Export1"})
        form.findChild<QAction *>(action)->trigger();
    // className() includes the namespace. The extra parentheses keep the commas of the list from
    // splitting the macro's arguments.
    EXPECT_EQ(opened, (QStringList{"bovalo::TEinstellungen", "bovalo::TProtokoll", "bovalo::Tabout",
                                   "bovalo::TExportieren"}));
}

TEST(FarmView, SwitchingFarmsKeepsTheCurrentFarmOnFailure)
{
    Farm farm;
    // Folder number 0 marks a farm without a valid folder. The three farms have the indexes 0, 1
    // and 2 but the folder numbers 1, 0 and 2, so index and folder cannot be mixed up unnoticed.
    farm.inst.addFarm("09 123 456 7891", "Hof Ohne Ordner", 0);
    farm.inst.addFarm("09 123 456 7892", "Hof Zwei", 2);
    // Caught by hand because EXPECT_THROW checks only the type, and the message that names the
    // farm matters here too.
    try {
        switchFarm(farm.state, 1);
        ADD_FAILURE() << "a farm without a folder was taken";
    } catch (const IoError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Der Betrieb \"Hof Ohne Ordner\" hat keinen gültigen Betriebsordner."));
    }
    EXPECT_EQ(farm.state.folderId, 1);
    EXPECT_EQ(farm.state.farmNumber, QStringLiteral("09 123 456 7890"));
    // Index 7 lies beyond the three farms. As with the farm without a folder, the error must come
    // before the state is touched.
    EXPECT_THROW(switchFarm(farm.state, 7), IoError);
    EXPECT_EQ(farm.state.folderId, 1);

    switchFarm(farm.state, 2);
    EXPECT_EQ(farm.state.folderId, 2);
    EXPECT_EQ(farm.state.files.path(FarmFile::Geburt14), farm.inst.farmFolder(2) + "/GEBURT14.DAT");
}
