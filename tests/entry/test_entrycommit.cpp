// Entry steps that write several records or several files commit them together: a fault at any
// write point leaves every file old or new, the message names the file in German, and the next
// start completes the step.

#include "entryfixture.h"

#include "common/durable.h"
#include "entry/birth.h"
#include "entry/listentry.h"
#include "entry/movements.h"
#include "entry/rebooking.h"
#include "entry/slaughter.h"
#include "store/farmcommit.h"
#include "store/movementrecords.h"
#include "store/stockrecords.h"

#include <QRegularExpression>

#include <cerrno>
#include <sys/stat.h>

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

// After a fault, each file of the farm is as it was or as the step makes it (new files of an
// unfinished commit aside); once recovered, the whole farm is the one or the other.
void expectOldOrNew(const QString &data, const QString &appFolder, const QMap<QString, QByteArray> &old,
                    const QMap<QString, QByteArray> &made)
{
    const QMap<QString, QByteArray> now = treeOf(data);
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (it.key().endsWith(QLatin1String(".NEW")) || it.key().endsWith(QLatin1String(".JNL")))
            continue;
        EXPECT_TRUE(it.value() == old.value(it.key()) || it.value() == made.value(it.key()))
            << it.key().toStdString() << " is neither old nor new";
    }
    recoverCommits(appFolder);
    const QMap<QString, QByteArray> recovered = treeOf(data);
    EXPECT_TRUE(recovered == old || recovered == made) << "the step is whole or not at all";
}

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
            expectOldOrNew(data, state.appFolder, before, after);
        }
    }
}

// An edited open message is never written into its file in place, where a power cut could tear the
// record: the file is replaced through the farm commit. A fault at any write point leaves the old
// file or the new one, and the next start leaves the farm whole.
TEST_F(EntryCommit, AnEditedMessageIsReplacedWholeUnderAFaultAtEveryWritePoint)
{
    const QDate day(2026, 12, 12);
    GeburtRecord birth;
    birth.LOM = calfA;
    birth.GEB_DATR = QStringLiteral("01.12.2026");
    ZugangRecord arrival;
    arrival.LOM = calfA;
    arrival.ZUGA_DAT = QStringLiteral("01.12.2026");
    SchlachtungRecord slaughter;
    slaughter.LOM = calfA;
    slaughter.SCHL_DAT = QStringLiteral("01.12.2026");
    put(FarmFile::Geburt14, QList<GeburtRecord>{birth, birth, birth});
    put(FarmFile::Zugang14, QList<ZugangRecord>{arrival, arrival, arrival});
    put(FarmFile::Schlachtung14, QList<SchlachtungRecord>{slaughter, slaughter, slaughter});

    const struct {
        const char *name;
        FarmFile file;
        std::function<void(const AppState &)> edit;
    } edits[] = {
        {"birth", FarmFile::Geburt14,
         [&](const AppState &s) {
             BirthInput input;
             input.lom = calfB;
             input.date = day;
             input.breed = QStringLiteral("Fleckvieh");
             input.sex = 1;
             geburtspeichern(s.files, input, s.breeds, 1, 1);
         }},
        {"arrival", FarmFile::Zugang14,
         [&](const AppState &s) {
             MovementInput input;
             input.kind = MessageKind::Arrival;
             input.lom = calfB;
             input.date = day;
             movementSave(s.files, input, 1);
         }},
        {"slaughter", FarmFile::Schlachtung14,
         [&](const AppState &s) {
             SlaughterInput input;
             input.lom = calfB;
             input.date = day;
             input.category = 1;
             schlachtungspeichern(s.files, input, 1);
         }},
    };
    const QString data = env.path(QStringLiteral("DATEN"));
    const QString start = env.path(QStringLiteral("start"));
    copyTree(data, start);
    const auto inode = [](const QString &path) {
        struct stat info {
        };
        ::stat(QFile::encodeName(path).constData(), &info);
        return info.st_ino;
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        copyTree(start, data);
        const QString file = path(edit.file);
        const auto before = inode(file);
        faults::reset();
        edit.edit(state);
        const int points = faults::count();
        EXPECT_NE(inode(file), before) << "the record was written into the file in place";
        const QMap<QString, QByteArray> was = treeOf(start);
        const QMap<QString, QByteArray> is = treeOf(data);
        ASSERT_NE(was, is);
        // Only the edited record changed.
        const QString key = QStringLiteral("1/") + FarmFiles::fileName(edit.file);
        const QByteArray oldBytes = was.value(key);
        const QByteArray newBytes = is.value(key);
        const qsizetype size = oldBytes.size() / 3;
        ASSERT_EQ(newBytes.size(), oldBytes.size());
        EXPECT_EQ(newBytes.left(size), oldBytes.left(size));
        EXPECT_NE(newBytes.mid(size, size), oldBytes.mid(size, size));
        EXPECT_EQ(newBytes.mid(2 * size), oldBytes.mid(2 * size));
        ASSERT_GE(points, 4);
        for (int n = 1; n <= points; ++n) {
            SCOPED_TRACE("fault at write point " + std::to_string(n));
            copyTree(start, data);
            faults::failAt(n, ENOSPC);
            QString message;
            try {
                edit.edit(state);
            } catch (const IoError &error) {
                message = error.message();
            }
            faults::reset();
            EXPECT_TRUE(message.contains(QStringLiteral("kein Speicherplatz mehr"))) << message.toStdString();
            expectOldOrNew(data, state.appFolder, was, is);
        }
    }
}
