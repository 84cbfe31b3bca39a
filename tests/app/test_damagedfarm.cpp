// A damaged farm in the main window: the window opens, shows what can be read, names the damaged
// file and what is wrong, writes nothing until the user acts, and cuts a partial record off only
// when the user says Yes, whole or not at all under a fault at each write point.

#include "app/tmainform.h"
#include "common/durable.h"
#include "damagedfarmfixture.h"
#include "scriptedprompter.h"
#include "store/farmcheck.h"
#include "store/farmcommit.h"
#include "store/writerlock.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QTreeView>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <unistd.h>

using namespace bovalo;
using namespace bovalo::test;
using namespace bovalo::test::damaged;

namespace
{

// The farm of these tests with an arrival in its archive: opening a sound farm adds nothing but its stock
// export.
using Farm = DamagedFarmOf<true>;

// Runs the two steps of a program start: construction, then firstActivation(). Questions the start
// puts to the user come up inside this call, so a test queues its answers on the prompter first.
// The caller owns the window and decides when it is destroyed.
std::unique_ptr<TMainForm> openWindow(const Installation &inst)
{
    auto form = std::make_unique<TMainForm>(inst.options());
    EXPECT_FALSE(form->startupFailed());
    form->firstActivation();
    return form;
}

// Selects the node in the window and returns the rows as the list's model holds them, the first
// two columns joined by "|", so a comparison also checks their order. The selection stays changed
// afterwards.
QStringList shownRows(TMainForm &form, TreeNode node)
{
    form.selectNode(node);
    QAbstractItemModel *model = form.findChild<QTreeView *>("ListView1")->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows.append(model->index(r, 0).data().toString() + "|" + model->index(r, 1).data().toString());
    return rows;
}

QLabel *notice(TMainForm &form)
{
    auto *label = form.findChild<QLabel *>("damageNotice");
    EXPECT_NE(label, nullptr);
    return label;
}

// The tree without the stock export, which a sound farm writes at every reload.
QMap<QString, QByteArray> withoutStockExport(QMap<QString, QByteArray> tree)
{
    tree.remove("DATEN/1/HITbestd.csv");
    return tree;
}

const QStringList twoBirths = {"05.11.2026|DE 01 234 56789", "06.11.2026|DE 09 876 54321"};

} // namespace

TEST(DamagedFarm, WindowOpensShowsWhatItCanNamesTheDamageAndWritesNothing)
{
    struct Case {
        const char *name;
        std::function<void(Farm &)> damage;
        QString finding;  // the finding's text, in the notice and in a message when one is shown
        bool message;     // what cannot be read is told in a message as well
        bool farmIsSound; // the damage lies outside the farm's own files
        TreeNode node;
        QStringList rows; // what the node's list shows of it
    } cases[] = {
        {"a sound farm", [](Farm &) {}, {}, false, true, TreeNode::AusgangGeburt, twoBirths},
        {"a birth with status 9",
         [](Farm &f) {
             // The bad record is the third, and the text counts from 1, hence Satz 3. Its status
             // keeps it out of the list, while the two good records before it still show.
             f.inst.write(1, "GEBURT14.DAT",
                          QList<GeburtRecord>{birth(0, "05.11.2026", calf1), birth(3, "06.11.2026", calf2),
                                              birth(9, "07.11.2026", calf1)});
         },
         "DATEN/1/GEBURT14.DAT, Satz 3: Status 9 gibt es nicht", false, false, TreeNode::AusgangGeburt,
         twoBirths},
        {"an arrival on the 31st of February",
         [](Farm &f) {
             // The impossible date is reported, yet the record stays in the list with its text
             // unchanged. It is second in the file but comes first in the list, because 2020 sorts
             // before 2026.
             f.inst.write(1, "ZUGANG15.DAT",
                          QList<ZugangRecord>{movement<ZugangRecord>(1, "03.12.2026", calf1),
                                              movement<ZugangRecord>(1, "31.02.2020", calf2)});
         },
         "DATEN/1/ZUGANG15.DAT, Satz 2: ZUGA_DAT „31.02.2020“ ist kein gültiges Datum",
         false,
         false,
         TreeNode::GesendetZugang,
         {"31.02.2020|DE 09 876 54321", "03.12.2026|DE 01 234 56789"}},
        {"a calf name full of control characters",
         [](Farm &f) {
             GeburtRecord named = birth(0, "05.11.2026", calf1);
             named.TIERNAME = QString::fromLatin1("\x01\x02\x03\x04\x05\x06\x07\x08");
             f.inst.write(1, "GEBURT14.DAT", QList<GeburtRecord>{named, birth(3, "06.11.2026", calf2)});
         },
         "DATEN/1/GEBURT14.DAT, Satz 1: TIERNAME enthält Steuerzeichen", false, false,
         TreeNode::AusgangGeburt, twoBirths},
        {"a plain file where the farm folder belongs",
         [](Farm &f) { f.farmFolderAsPlainFile(); },
         "DATEN/1: ist eine Datei, kein Ordner – die Daten des Betriebs können nicht gelesen werden",
         true,
         false,
         TreeNode::AusgangGeburt,
         {}},
        {"a farm folder that links to itself",
         [](Farm &f) {
             // The real folder has to go first, since symlink() fails on an existing path. The
             // target "1" is relative to the link's own directory, where the link itself is called
             // 1, so resolving it never ends and the system reports too many links. ASSERT_EQ
             // leaves only this lambda, not the test.
             QDir(f.inst.farmFolder(1)).removeRecursively();
             ASSERT_EQ(::symlink("1", QFile::encodeName(f.inst.farmFolder(1)).constData()), 0);
         },
         "DATEN/1: der Betriebsordner kann nicht gelesen werden (zu viele symbolische Verknüpfungen)",
         true,
         false,
         TreeNode::Tierdaten,
         {}},
        {"a folder where the archive births belong", [](Farm &f) { f.folderInPlaceOf("GEBURT15.DAT"); },
         "DATEN/1/GEBURT15.DAT: kann nicht gelesen werden (ist ein Ordner, keine Datei)", true, false,
         TreeNode::AusgangGeburt, twoBirths},
        {"no country list",
         [](Farm &f) { f.removeCountryList(); },
         "laender.dat: fehlt im Programmordner – die Ursprungsländer der Tiere bleiben leer",
         false,
         true,
         TreeNode::Tierdaten,
         {"05.11.2026|DE 01 234 56789"}},
        {"no name list for a farm that takes names from it", [](Farm &f) { f.setNameMode(2); },
         "namen.dat: fehlt im Programmordner – Kälbernamen können nicht aus der Namensliste gewählt werden",
         false, true, TreeNode::AusgangGeburt, twoBirths},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        ScriptedPrompter prompter;
        Farm farm(env);
        c.damage(farm);
        if (c.message)
            prompter.answer(Prompter::Button::Ok);
        // Recorded after the damage, so the comparison below sees only what the window wrote.
        const QMap<QString, QByteArray> before = farm.tree();

        std::unique_ptr<TMainForm> form = openWindow(farm.inst);
        EXPECT_EQ(shownRows(*form, c.node), c.rows);
        // Header and farm choice must hold in every case, even where DATEN/1 is no readable
        // folder; they can't depend on the farm's own files.
        EXPECT_EQ(form->lists().header, "Hof Lindenau (09 123 456 7890)");
        EXPECT_EQ(form->findChild<QComboBox *>("ComboBox1")->count(), 1);
        if (c.finding.isEmpty()) {
            EXPECT_TRUE(notice(*form)->isHidden());
            EXPECT_TRUE(form->damage().isEmpty());
            EXPECT_TRUE(prompter.messages().isEmpty());
        } else {
            EXPECT_FALSE(notice(*form)->isHidden());
            // The notice is HTML, so the finding is compared in escaped form; the message below
            // carries it as plain text.
            EXPECT_TRUE(notice(*form)->text().contains(c.finding.toHtmlEscaped()))
                << notice(*form)->text().toStdString();
            ASSERT_EQ(prompter.messages().size(), c.message ? 1 : 0);
            if (c.message) {
                EXPECT_EQ(prompter.messages().first().kind, Prompter::Kind::Warning);
                EXPECT_TRUE(prompter.messages().first().text.contains("\n• " + c.finding))
                    << prompter.messages().first().text.toStdString();
            }
        }
        // Findings and a sound farm can go together: without laender.dat there is a finding to
        // show, but the farm's own files are intact and the export is still written.
        EXPECT_EQ(form->damage().farmIsSound(), c.farmIsSound);
        // The window is destroyed before the files are read again, so a write on closing would be
        // noticed as well.
        form.reset();
        const QMap<QString, QByteArray> after = farm.tree();
        if (c.farmIsSound) {
            EXPECT_EQ(withoutStockExport(after), before);
            EXPECT_TRUE(after.contains("DATEN/1/HITbestd.csv")) << "a sound farm writes its stock export";
        } else {
            EXPECT_EQ(after, before) << "nothing is written to a damaged farm";
        }
    }
}

TEST(DamagedFarm, TheNoticeListsTheFirstFindingsAndItsLinkTellsThemAll)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Farm farm(env);
    QList<GeburtRecord> births;
    // Gives the records the states 5 to 10, none of them valid: record 3 has 5 + 2 = 7 and record
    // 6 has 5 + 5 = 10. That makes six findings, one per record.
    for (int i = 0; i < 6; ++i)
        births.append(birth(5 + i, "05.11.2026", calf1));
    farm.inst.write(1, "GEBURT15.DAT", births);
    std::unique_ptr<TMainForm> form = openWindow(farm.inst);
    const QString text = notice(*form)->text();
    EXPECT_TRUE(text.contains("DATEN/1/GEBURT15.DAT, Satz 3: Status 7 gibt es nicht"));
    EXPECT_FALSE(text.contains("Satz 4:"));
    EXPECT_TRUE(text.endsWith("und 3 weitere"));
    prompter.answer(Prompter::Button::Ok);
    Q_EMIT notice(*form)->linkActivated("details");
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(
        prompter.messages().first().text.contains("DATEN/1/GEBURT15.DAT, Satz 6: Status 10 gibt es nicht"));
    EXPECT_FALSE(prompter.messages().first().text.contains("weitere"));
}

// A farm whose GEBURT14.DAT holds two whole births and 100 stray bytes after them. The constructor
// records the state before the cut, and backupName() and cutTree() describe the state after it.
class PartialRecord : public testing::Test
{
protected:
    PartialRecord() : farm(env)
    {
        QFile f(farm.file("GEBURT14.DAT"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // Builds the damaged content in memory from the whole file plus the same 100 bytes that
        // are then appended on disk. This is what the backup must later hold byte for byte.
        old = f.readAll() + QByteArray(100, '\x42');
        f.close();
        farm.appendBytes("GEBURT14.DAT", QByteArray(100, '\x42'));
        before = farm.tree();
    }
    // The fault setting is global, so it is cleared even when a failed ASSERT leaves a test while
    // a fault is still armed.
    void TearDown() override { faults::reset(); }

    // The backup the cut left, named for today and the time of the cut; empty when there is none.
    QString backupName() const
    {
        // The date is fixed because the test environment's today is 15.12.2026; only the six
        // digits of the time can vary.
        static const QRegularExpression name("^DATEN/1/GEBURT14\\.DAT\\.20261215-\\d{6}\\.BAK$");
        for (const QString &path : farm.tree().keys()) {
            if (name.match(path).hasMatch())
                return path;
        }
        return {};
    }
    // The files once the cut is done, with the stock export the sound farm then writes.
    QMap<QString, QByteArray> cutTree(const QString &backup) const
    {
        // Starts from the damaged tree, adds the backup and replaces the file by its first two
        // records. The stock export isn't in this map, so the tests take it out of the real tree
        // before comparing.
        QMap<QString, QByteArray> tree = before;
        tree.insert(backup, old);
        tree.insert("DATEN/1/GEBURT14.DAT", old.left(2 * GeburtRecord::recordSize));
        return tree;
    }

    TestEnv env;
    Farm farm;
    QByteArray old;
    QMap<QString, QByteArray> before;
};

TEST_F(PartialRecord, YesCutsItAfterABackupAndTheFarmOpensAsUsual)
{
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::Yes).answer(Prompter::Button::Ok);
    std::unique_ptr<TMainForm> form = openWindow(farm.inst);
    ASSERT_EQ(prompter.messages().size(), 2);
    const ScriptedPrompter::Message &question = prompter.messages().at(0);
    EXPECT_EQ(question.kind, Prompter::Kind::Confirmation);
    EXPECT_EQ(question.buttons, Prompter::Buttons::YesNo);
    EXPECT_TRUE(
        question.text.startsWith("Die Datei DATEN/1/GEBURT14.DAT endet mit einem unvollständigen Satz: "
                                 "100 Byte hinter dem letzten vollständigen Satz."))
        << question.text.toStdString();
    EXPECT_TRUE(question.text.contains("Sollen diese 100 Byte abgeschnitten werden?"));
    const QString backup = backupName();
    ASSERT_FALSE(backup.isEmpty());
    // The question already names the backup, so its name is settled before the user answers and
    // must be the one the cut then uses.
    EXPECT_TRUE(question.text.contains("als " + backup + " gesichert")) << question.text.toStdString();
    EXPECT_EQ(prompter.messages().at(1).kind, Prompter::Kind::Information);
    EXPECT_EQ(prompter.messages().at(1).text, "Von DATEN/1/GEBURT14.DAT wurden 100 Byte abgeschnitten. Die "
                                              "Datei, wie sie vorher war, liegt in " +
                                                  backup + ".");
    EXPECT_TRUE(form->damage().isEmpty());
    EXPECT_TRUE(notice(*form)->isHidden());
    EXPECT_EQ(shownRows(*form, TreeNode::AusgangGeburt), twoBirths);
    form.reset();
    EXPECT_EQ(withoutStockExport(farm.tree()), cutTree(backup));
    EXPECT_TRUE(farm.tree().contains("DATEN/1/HITbestd.csv")) << "the repaired farm opens as a sound one";
}

TEST_F(PartialRecord, NoWritesNothingAndTheWholeRecordsShow)
{
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Button::No);
    std::unique_ptr<TMainForm> form = openWindow(farm.inst);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(shownRows(*form, TreeNode::AusgangGeburt), twoBirths);
    EXPECT_TRUE(notice(*form)->text().contains(
        "DATEN/1/GEBURT14.DAT: endet mit einem unvollständigen Satz: 100 Byte"));
    // F5 asks again; the import stays off while the partial record is there.
    prompter.answer(Prompter::Button::No);
    // The reload must find the partial record again and ask; the second No again leaves every file
    // as it was.
    form->reloadAndImport();
    EXPECT_EQ(prompter.messages().size(), 2);
    form.reset();
    EXPECT_EQ(farm.tree(), before);
    EXPECT_TRUE(backupName().isEmpty());
}

TEST_F(PartialRecord, AFaultAtEachWritePointOfTheCutLeavesTheFilesAsTheyWereOrTheNextStartCompletesIt)
{
    // The cut's write points, counted on a copy of the installation.
    const QString copy = env.path("copy");
    copyTree(farm.inst.folder(), copy);
    const QString copied = copy + "/DATEN/1/GEBURT14.DAT";
    FarmCheckResult found = checkRecordFile(copied, *recordTypeForFile(copied), "GEBURT14.DAT");
    ASSERT_EQ(found.findings.size(), 1);
    // Sets the counter back to zero so that count() covers nothing but the following cut.
    faults::reset();
    cutPartialRecord(copy, found.findings.first(), backupPathFor(copied, backupMoment()), "Test");
    const int points = faults::count();
    ASSERT_GE(points, 8);

    const QString start = env.path("start");
    copyTree(farm.inst.folder(), start);
    const QString journal = commitJournalPath(farm.inst.folder());
    int untouched = 0;
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE("fault at write point " + std::to_string(n));
        copyTree(start, farm.inst.folder());
        // The folders the window's start makes where an installation lacks them (each flushed to
        // the disk, a write point) are there, as in an installation opened before: the window then
        // writes nothing before the cut, and the points counted above are the cut's.
        ASSERT_TRUE(QDir().mkpath(farm.inst.folder() + "/Import"));
        ASSERT_TRUE(QDir().mkpath(farm.inst.folder() + "/ADIS"));
        ScriptedPrompter prompter;
        prompter.answer(Prompter::Button::Yes).answer(Prompter::Button::Ok);
        // Armed just before the window opens: the n-th write point from here fails as a full disk
        // would. ENOSPC is what the error text below refers to.
        faults::failAt(n, ENOSPC);
        std::unique_ptr<TMainForm> form = openWindow(farm.inst);
        // Switched off before the rows are read and the window closes, so the fault hits the cut
        // alone and the recovery below can write.
        faults::reset();
        // An error must be reported in every round, even when the fault came so late that the cut
        // itself is complete or can be completed.
        ASSERT_EQ(prompter.messages().size(), 2);
        EXPECT_EQ(prompter.messages().at(1).kind, Prompter::Kind::Error);
        EXPECT_TRUE(prompter.messages().at(1).text.contains("kein Speicherplatz mehr"))
            << prompter.messages().at(1).text.toStdString();
        // What can be read is shown whatever happened.
        EXPECT_EQ(shownRows(*form, TreeNode::AusgangGeburt), twoBirths);
        form.reset();
        // Without a journal the next start has nothing to complete, so the files must all be as
        // before. Every other outcome goes on to the recovery and has to end as a full cut; there
        // is no third result.
        if (!QFileInfo::exists(journal) && farm.tree() == before) {
            ++untouched;
            continue;
        }
        // Past its commit point the cut is done by the next start, or was done already.
        recoverCommits(farm.inst.folder());
        const QString backup = backupName();
        ASSERT_FALSE(backup.isEmpty());
        EXPECT_EQ(withoutStockExport(farm.tree()), cutTree(backup));
    }
    EXPECT_GE(untouched, 5) << "the backup and the cut file are written and flushed before the journal";
}

TEST(DamagedFarm, SwitchingToADamagedFarmTellsItsDamageAndBackToASoundOneClearsIt)
{
    TestEnv env;
    ScriptedPrompter prompter;
    Farm farm(env);
    farm.inst.addFarm("09 123 456 7891", "Weide Ahrens", 2);
    // Opens the second farm's files once in advance, so that files it lacks are there before the
    // comparison and switching to it has no reason to create any.
    openFarmFiles(farm.inst.folder(), farm.inst.folder() + "/Client/HitBatch", 2);
    farm.inst.write(2, "ZUGANG14.DAT",
                    QList<ZugangRecord>{movement<ZugangRecord>(0, "03.12.2026", calf2),
                                        movement<ZugangRecord>(0, "04.12.2026", calf1)});
    QFile partial(farm.inst.farmFolder(2) + "/ZUGANG14.DAT");
    ASSERT_TRUE(partial.open(QIODevice::Append));
    partial.write(QByteArray(16, '\0'));
    partial.close();

    std::unique_ptr<TMainForm> form = openWindow(farm.inst);
    EXPECT_TRUE(notice(*form)->isHidden());
    // Taken with the window open on the first farm, whose stock export is therefore already in it;
    // the later comparison needs no exception for it.
    const QMap<QString, QByteArray> before = farm.tree();
    prompter.answer(Prompter::Button::No);
    // The argument is the position in the farm choice, counted from 0, so 1 means the farm with
    // folder DATEN/2.
    form->onFarmChosen(1);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().first().text.startsWith(
        "Die Datei DATEN/2/ZUGANG14.DAT endet mit einem unvollständigen Satz: 16 Byte"));
    EXPECT_EQ(form->lists().header, "Weide Ahrens (09 123 456 7891)");
    EXPECT_EQ(shownRows(*form, TreeNode::AusgangZugang),
              (QStringList{"03.12.2026|DE 09 876 54321", "04.12.2026|DE 01 234 56789"}));
    EXPECT_TRUE(notice(*form)->text().contains("DATEN/2/ZUGANG14.DAT"));
    EXPECT_EQ(farm.tree(), before) << "opening the damaged farm wrote nothing";

    // Going back must clear the notice without a further question: the count stays at the one
    // message from the switch before.
    form->onFarmChosen(0);
    EXPECT_TRUE(notice(*form)->isHidden());
    EXPECT_EQ(prompter.messages().size(), 1);
}
