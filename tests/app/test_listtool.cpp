/*
 * Runs the command line tool and the main window on the same installation and requires the same
 * rows from both, so the two ways of listing a farm cannot drift apart. windowRows turns the
 * window's list into the tool's output format, and the tool is given the node as a path such as
 * "Ausgang/Geburt". Fixed expected texts and exit codes are checked as well. A separate table test
 * covers which kinds of message a kind of farm may enter.
 */
#include "app/tmainform.h"
#include "farmfixture.h"
#include "farmview/farmlists.h"
#include "scriptedprompter.h"
#include "toolrun.h"

#include <QAbstractItemModel>
#include <QProcess>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Reads the rows through the view's model, columns joined by tabs and a line feed after each row,
// including the last. An empty list therefore gives an empty text.
QString windowRows(TMainForm &form, TreeNode node)
{
    form.selectNode(node);
    QAbstractItemModel *model = form.findChild<QTreeView *>("ListView1")->model();
    QString text;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList columns;
        for (int c = 0; c < model->columnCount(); ++c)
            columns.append(model->index(r, c).data().toString());
        text += columns.join('\t') + '\n';
    }
    return text;
}

} // namespace

TEST(ListTool, PrintsTheRowsTheWindowShows)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Installation inst(env);
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    inst.addFarm("05 766 012 3456", "Zweithof", 2);
    // The data holds the awkward cases: a birth without a date, a tag already in printed form, and
    // a record of status 1, which an open list leaves out.
    inst.write(1, "GEBURT14.DAT",
               QList<GeburtRecord>{birth(0, "05.11.2026", "276000123456789"), birth(3, "", "DE 09 876 54321"),
                                   birth(1, "01.01.2026", "276000111111111")});
    inst.write(1, "TOD15.DAT", QList<TodRecord>{movement<TodRecord>(1, "04.12.2026", "276000123456789")});
    inst.write(
        1, "BESTAND14.DAT",
        QList<BestandRecord>{animal("276000123456789", "05.11.2026"), animal("AT 123456789", "01.01.2019")});
    inst.write(1, "GRUPPEN14.DAT",
               QList<GruppeRecord>{member("Weide", "276000123456789"), member("Mast", "276000123456789")});
    // Only the second farm has an open arrival. The first farm's list must come out empty, and the
    // --farm call below must find this one.
    inst.write(2, "ZUGANG14.DAT",
               QList<ZugangRecord>{movement<ZugangRecord>(0, "03.12.2026", "276000111111111")});

    TMainForm form(inst.options());
    form.firstActivation();
    const QList<std::pair<QString, TreeNode>> nodes = {
        {"Ausgang/Geburt", TreeNode::AusgangGeburt},
        {"Gesendet/Verendung/Hausschlachtung", TreeNode::GesendetVerendung},
        {"Tierdaten", TreeNode::Tierdaten},
        {"Gruppen", TreeNode::Gruppen},
        {"Ausgang/Zugang", TreeNode::AusgangZugang},
    };
    for (const auto &[path, node] : nodes) {
        const ToolRun run = runTool(inst.folder(), {"list", path});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, windowRows(form, node)) << path.toStdString();
    }
    // A fixed text besides the comparison, since window and tool could be wrong in the same way.
    // The undated birth comes first with an empty column, and the third record is missing because
    // of its status.
    EXPECT_EQ(runTool(inst.folder(), {"list", "Ausgang/Geburt"}).out,
              "\tDE 09 876 54321\n05.11.2026\tDE 01 234 56789\n");

    // Another farm by its number, typed with or without blanks.
    const ToolRun other = runTool(inst.folder(), {"list", "--farm", "057660123456", "Ausgang/Zugang"});
    EXPECT_EQ(other.exitCode, 0);
    EXPECT_EQ(other.out, "03.12.2026\tDE 01 111 11111\n");

    // Exit code 2 stands for a wrong call, here a node without a list or no node at all. Code 1
    // means that the call was well formed but the farm or the installation was not found.
    EXPECT_EQ(runTool(inst.folder(), {"list", "Betriebsdaten"}).exitCode, 2);
    EXPECT_EQ(runTool(inst.folder(), {"list"}).exitCode, 2);
    EXPECT_EQ(runTool(inst.folder(), {"list", "--farm", "01 000 000 0000", "Tierdaten"}).exitCode, 1);
    EXPECT_EQ(runTool(env.path(), {"list", "Tierdaten"}).exitCode, 1); // no installation there
}

TEST(FarmKind, NewMessageRestrictions)
{
    // The refusal texts show the farm kinds: 0 is a farmer, 1 a cattle dealer, 2 a slaughterhouse.
    // An empty text means that the message may be entered.
    struct Case {
        MessageKind kind;
        int farmKind;
        const char *refusal;
    } cases[] = {
        {MessageKind::Birth, 2, "Als Schlachtbetrieb können Sie keine Geburten melden"},
        {MessageKind::Birth, 0, ""},
        {MessageKind::Birth, 1, ""},
        {MessageKind::Slaughter, 0, "Als Landwirt können Sie keine Schlachtung melden"},
        {MessageKind::Slaughter, 1, "Als Viehhändler können Sie keine Schlachtung melden"},
        {MessageKind::Slaughter, 2, ""},
        {MessageKind::Arrival, 2, ""},
        {MessageKind::Departure, 2, ""},
        {MessageKind::Death, 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(newMessageRefusal(c.kind, c.farmKind), QString::fromUtf8(c.refusal));
}
