// Entry steps that write several records or several files commit them together: a fault at any
// write point leaves every file old or new, the message names the file in German, and the next
// start completes the step.

#include "entryfixture.h"

#include "common/durable.h"
#include "entry/listentry.h"
#include "entry/rebooking.h"
#include "store/farmcommit.h"
#include "store/movementrecords.h"
#include "store/stockrecords.h"

#include <QRegularExpression>

#include <cerrno>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

class EntryCommit : public EntryTest
{
protected:
    EntryCommit()
    {
        BetriebRecord second;
        second.NAME = QStringLiteral("Weide Ahrens");
        second.BNR15 = QStringLiteral("01 234 567 8902");
        second.folderId = 2;
        target = second;
        openFarmFiles(state.appFolder, state.batchDir, 2);
        AbgangRecord earlier;
        earlier.LOM = QStringLiteral("276012345600001");
        earlier.ABGA_DAT = QStringLiteral("01.12.2026");
        put(FarmFile::Abgang14, QList<AbgangRecord>{earlier});
    }
    void TearDown() override { faults::reset(); }

    BetriebRecord target;
};

struct Step {
    const char *name;
    std::function<void(const AppState &, const BetriebRecord &)> run; // throws IoError when it fails
};

} // namespace

TEST_F(EntryCommit, EveryWritePointLeavesEachFileOldOrNewAndTheNextStartCompletesIt)
{
    const QString lom = QStringLiteral("276012345678901");
    const QDate day(2026, 12, 12);
    const Step steps[] = {
        {"rebooking",
         [&](const AppState &s, const BetriebRecord &t) {
             const QString failure = rebook(s.files, t, lom, day);
             if (!failure.isEmpty())
                 throw IoError(failure);
         }},
        {"arrival and departure at once",
         [&](const AppState &s, const BetriebRecord &) {
             zugaabgaspeichern(s.files, lom, day.addDays(-2), day);
         }},
        {"movement list",
         [&](const AppState &s, const BetriebRecord &) {
             MovementList list;
             list.departures = {{lom, day}, {QStringLiteral("276012345678902"), day}};
             list.arrivals = {{QStringLiteral("276012345678903"), day}};
             list.write(s.files);
         }},
        {"group departure",
         [&](const AppState &s, const BetriebRecord &) {
             writeDepartures(s.files, {lom, QStringLiteral("276012345678902")}, day);
         }},
        {"animals added to a group",
         [&](const AppState &s, const BetriebRecord &) {
             addToGroup(s.files, QStringLiteral("Weide"), {lom, QStringLiteral("276012345678902")});
         }},
    };
    const QString data = env.path(QStringLiteral("DATEN"));
    const QString start = env.path(QStringLiteral("start"));
    copyTree(data, start);
    static const QRegularExpression namesFile(QStringLiteral("^[A-Z0-9]+\\.(DAT|JNL): |^Ordner .+: "));
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        copyTree(start, data);
        faults::reset();
        step.run(state, target);
        const int points = faults::count();
        const QMap<QString, QByteArray> before = treeOf(start);
        const QMap<QString, QByteArray> after = treeOf(data);
        ASSERT_NE(before, after);
        ASSERT_GE(points, 4);
        for (int n = 1; n <= points; ++n) {
            SCOPED_TRACE("fault at write point " + std::to_string(n));
            copyTree(start, data);
            faults::failAt(n, ENOSPC);
            QString message;
            try {
                step.run(state, target);
            } catch (const IoError &error) {
                message = error.message();
            }
            faults::reset();
            EXPECT_TRUE(message.contains(QStringLiteral("kein Speicherplatz mehr"))) << message.toStdString();
            if (QString(step.name) != QLatin1String("rebooking")) {
                EXPECT_TRUE(namesFile.match(message).hasMatch()) << message.toStdString();
            }
            const QMap<QString, QByteArray> now = treeOf(data);
            for (auto it = now.begin(); it != now.end(); ++it) {
                if (it.key().endsWith(QLatin1String(".NEW")) || it.key().endsWith(QLatin1String(".JNL")))
                    continue;
                EXPECT_TRUE(it.value() == before.value(it.key()) || it.value() == after.value(it.key()))
                    << it.key().toStdString() << " is neither old nor new";
            }
            recoverCommits(state.appFolder);
            const QMap<QString, QByteArray> recovered = treeOf(data);
            EXPECT_TRUE(recovered == before || recovered == after) << "the step is whole or not at all";
        }
    }
}
