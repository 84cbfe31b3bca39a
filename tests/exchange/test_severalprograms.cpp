// One farm, several programs: the window's steps and a bovalo-tool sync that commits between what
// the window showed and the user's OK, run as a separate program against the real substitute client.

#include "exchangefixture.h"
#include "toolrun.h"

#include "eartag/lomcoder.h"
#include "entry/entrycommands.h"
#include "farmview/farmview.h"
#include "lockholder.h"
#include "scriptedprompter.h"
#include "startedwindow.h"
#include "store/movementrecords.h"
#include "widgets.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

const QString sentCalf = QStringLiteral("276000576609001");    // DE 05 766 09001, pending: the run sends it
const QString refusedCalf = QStringLiteral("276000576609000"); // DE 05 766 09000, refused earlier: stays

GeburtRecord birthOf(const QString &calf, int status)
{
    GeburtRecord r;
    r.status = status;
    r.LOM = calf;
    r.LOM_MUT = kCow;
    r.GEB_DATR = QStringLiteral("01.12.2026");
    r.RASSE = QStringLiteral("01");
    r.GESCHL_R = 2;
    r.GEB_VERL = 1;
    r.VERBLEIB = 1;
    r.MELD_DAT = QStringLiteral("02.12.2026");
    if (status == StatusRejected)
        r.errorText = QStringLiteral("Mutter zum Geburtsdatum nicht im Bestand");
    return r;
}

class SeveralPrograms : public ExchangeFixture
{
protected:
    ScriptedPrompter prompter;

    void SetUp() override
    {
        ExchangeFixture::SetUp();
        installClient();
        env.writeFile(QStringLiteral("inst/rassen.dat"), "Holstein-Schwarzbunt\r\nFleckvieh\r\n");
        env.writeFile(QStringLiteral("inst/laender.dat"), "276  Deutschland\r\n");
        state.breeds = {QStringLiteral("Holstein-Schwarzbunt"), QStringLiteral("Fleckvieh")};
        // The pending birth first, the refused one after it: when the run takes the first away,
        // the second moves up one place.
        add(FarmFile::Geburt14, birthOf(sentCalf, StatusPending));
        add(FarmFile::Geburt14, birthOf(refusedCalf, StatusRejected));
    }

    ToolRun sync(const QStringList &args = {})
    {
        return runTool(app(), QStringList{QStringLiteral("sync")} + args);
    }

    // The row of the open births list that shows this calf.
    int rowOf(FarmView &view, const QString &calf) const
    {
        for (int row = 0; row < view.entries().size(); ++row) {
            if (view.show(row).card->earTag == lomdisplay(calf, "DE", true))
                return row;
        }
        return -1;
    }
};

} // namespace

// The window shows an open birth; the user asks to delete it; meanwhile the evening run sends or
// moves it. The step deletes the record it showed, wherever it now stands, or nothing and says so.
TEST_F(SeveralPrograms, DeleteActsOnTheMessageShownNotOnItsOldPlace)
{
    struct Case {
        const char *name;
        QString shownCalf;
        bool stillThere;
    } cases[] = {
        {"the shown message was sent meanwhile", sentCalf, false},
        {"the shown message moved up one place", refusedCalf, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordFile<GeburtRecord>(state.files.path(FarmFile::Geburt14))
            .rebuild({birthOf(sentCalf, StatusPending), birthOf(refusedCalf, StatusRejected)});
        FarmView view(state);
        view.reload();
        view.setNode(TreeNode::AusgangGeburt);
        const int row = rowOf(view, c.shownCalf);
        ASSERT_GE(row, 0);
        view.show(row);

        const ToolRun run = sync();
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
        ASSERT_EQ(records<GeburtRecord>(FarmFile::Geburt14).size(), 1) << "the run settled the pending birth";

        if (c.stillThere) {
            view.deleteShown();
            EXPECT_TRUE(records<GeburtRecord>(FarmFile::Geburt14).isEmpty());
        } else {
            try {
                view.deleteShown();
                ADD_FAILURE() << "a message the run sent was deleted";
            } catch (const RecordChanged &changed) {
                EXPECT_EQ(
                    changed.message(),
                    QStringLiteral("Die Meldung Geburt von DE 05 766 09001 wurde inzwischen gesendet oder "
                                   "geändert; die Liste ist neu geladen."));
            }
            // The refused birth, which still has to be corrected and sent, is untouched.
            const QList<GeburtRecord> left = records<GeburtRecord>(FarmFile::Geburt14);
            ASSERT_EQ(left.size(), 1);
            EXPECT_EQ(left.first().LOM, refusedCalf);
            EXPECT_EQ(left.first().status, StatusRejected);
        }
        // The registered birth is in the archive once, whatever the window did.
        int archived = 0;
        for (const GeburtRecord &r : records<GeburtRecord>(FarmFile::Geburt15))
            archived += r.LOM == sentCalf ? 1 : 0;
        EXPECT_EQ(archived, 1);
    }
}

// An edit dialog opened before the run: its OK writes the message where it now stands, or, when the
// run sent it, writes nothing and says so.
TEST_F(SeveralPrograms, AnEditOpenedBeforeTheRunWritesTheMessageItShowed)
{
    struct Case {
        const char *name;
        QString editedCalf;
        bool written;
    } cases[] = {
        {"the edited message was sent meanwhile", sentCalf, false},
        {"the edited message moved up one place", refusedCalf, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordFile<GeburtRecord>(state.files.path(FarmFile::Geburt14))
            .rebuild({birthOf(sentCalf, StatusPending), birthOf(refusedCalf, StatusRejected)});
        FarmView view(state);
        view.reload();
        view.setNode(TreeNode::AusgangGeburt);
        const ShownRecord shown = view.show(rowOf(view, c.editedCalf));
        ASSERT_TRUE(shown.isOpenMessage());

        ToolRun run;
        whenShown(QStringLiteral("TGeburt"), [&](QDialog &dialog) {
            // The dialog is open and holds no lock: the run goes through.
            run = sync();
            child<QDateEdit>(dialog, "DateTimePicker1")->setDate(QDate(2026, 12, 3));
            if (!c.written)
                prompter.answer(
                    Prompter::Button::Ok,
                    QStringLiteral("Die Meldung Geburt von DE 05 766 09001 wurde inzwischen gesendet "
                                   "oder geändert; die Liste ist neu geladen."));
            click(dialog, "BitBtn1");
            if (dialog.isVisible()) {
                ADD_FAILURE() << "OK left the dialog open";
                dialog.reject();
            }
        });
        EXPECT_EQ(editMessage(state, MessageKind::Birth, shown.identity, nullptr), c.written);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(prompter.pending(), 0);

        const QList<GeburtRecord> left = records<GeburtRecord>(FarmFile::Geburt14);
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left.first().LOM, refusedCalf);
        EXPECT_EQ(left.first().GEB_DATR,
                  c.written ? QStringLiteral("03.12.2026") : QStringLiteral("01.12.2026"));
    }
}

// A new-birth dialog left open does not stop the evening run; its OK afterwards still checks and
// stores the calf.
TEST_F(SeveralPrograms, AnOpenEntryDialogDoesNotStopTheRun)
{
    ToolRun run;
    whenShown(QStringLiteral("TGeburt"), [&](QDialog &dialog) {
        run = sync();
        typeInto(dialog, "MaskEdit1", QStringLiteral("DE 05 766 09002"));
        typeInto(dialog, "MaskEdit2", lomdisplay(kCow, "DE", true));
        child<QDateEdit>(dialog, "DateTimePicker1")->setDate(QDate(2026, 12, 14));
        dialog.reject();
    });
    newBirth(state, {}, nullptr);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(otherWriterPrefix));
}

// sync --wait waits for a writer that holds the installation; without it the run stops at once with
// exit status 3, naming the holder.
TEST_F(SeveralPrograms, SyncWaitsForAHeldLockWhenToldTo)
{
    {
        LockHolder holder(app());
        ASSERT_TRUE(holder.held());
        const ToolRun refused = sync();
        EXPECT_EQ(refused.exitCode, lockHeldExitCode);
        EXPECT_TRUE(refused.err.contains(otherWriterPrefix)) << refused.err.toStdString();
        EXPECT_EQ(records<GeburtRecord>(FarmFile::Geburt14).size(), 2);
    }
    // A holder that lets go after two seconds.
    QProcess holder;
    const QString lock = WriterLock::lockPath(app());
    holder.start(QStringLiteral("flock"), {QStringLiteral("--no-fork"), lock, QStringLiteral("sh"),
                                           QStringLiteral("-c"), QStringLiteral("echo held; exec sleep 2")});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    QElapsedTimer waited;
    waited.start();
    const ToolRun run = sync({QStringLiteral("--wait"), QStringLiteral("60")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_GE(waited.elapsed(), 1000);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Die Sendung wartet bis zu 60 Sekunden.")))
        << run.out.toStdString();
    EXPECT_EQ(records<GeburtRecord>(FarmFile::Geburt14).size(), 1);
    holder.waitForFinished(10000);

    EXPECT_EQ(sync({QStringLiteral("--wait"), QStringLiteral("x")}).exitCode, 2);
    EXPECT_EQ(sync({QStringLiteral("--scheduled"), QStringLiteral("--wait"), QStringLiteral("5")}).exitCode,
              2);
}

// Commands that only read neither wait for nor stop a run that writes: bovalo-tool list in a loop
// beside a slow sync, and neither exits 3.
TEST_F(SeveralPrograms, ReadersRunBesideASlowSync)
{
    setFaults("delay 3\n");
    QProcess slow;
    slow.setWorkingDirectory(app());
    slow.start(QStringLiteral(BOVALO_TOOL_PATH), {QStringLiteral("sync")});
    ASSERT_TRUE(slow.waitForStarted());
    int lists = 0;
    while (!slow.waitForFinished(50)) {
        const ToolRun list = runTool(app(), {QStringLiteral("list"), QStringLiteral("Ausgang/Geburt")});
        EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
        ++lists;
        if (lists > 400)
            break;
    }
    EXPECT_EQ(slow.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(slow.exitCode(), 0) << slow.readAllStandardError().toStdString();
    EXPECT_GE(lists, 2);
}

// Verdicts another program took over are shown once: the window started after an evening run names
// them in the status bar and shows the send report beside it; the next start does not again.
TEST_F(SeveralPrograms, VerdictsTakenOverElsewhereAreShownOnce)
{
    const ToolRun run = sync();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    auto reportsShown = [] {
        QList<QDialog *> shown;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("TSendebericht") && widget->isVisible())
                shown.append(qobject_cast<QDialog *>(widget));
        }
        return shown;
    };
    {
        StartedWindow w(startOptionsIn(app()));
        const QList<QDialog *> reports = reportsShown();
        ASSERT_EQ(reports.size(), 1);
        const QStringList accepted = [&] {
            QStringList lines;
            auto *list = reports.first()->findChild<QListWidget *>(QStringLiteral("ListBox1"));
            for (int i = 0; list && i < list->count(); ++i)
                lines.append(list->item(i)->text());
            return lines;
        }();
        EXPECT_TRUE(accepted.join('\n').contains(QStringLiteral("Geburt von DE 05 766 09001 am 01.12.2026")))
            << accepted.join('\n').toStdString();
        auto *status = w.form.findChild<QLabel *>(QStringLiteral("outsideChangeLabel"));
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(
            status->text().endsWith(QStringLiteral(" gesendet von „bovalo-tool“: 1 angenommen, 0 abgelehnt")))
            << status->text().toStdString();
        reports.first()->close();
    }
    StartedWindow again(startOptionsIn(app()));
    EXPECT_TRUE(reportsShown().isEmpty());
}
