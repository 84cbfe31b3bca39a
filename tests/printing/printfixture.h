/*
 * Prepares a farm on disk and opens it as an AppState, so that printing code can run without a
 * printer or a user. A test adds stock or setup records through the helpers, prints, and then
 * inspects the pages kept by the recording seam and the texts kept by the prompter.
 */
#pragma once

#include "app/installation.h"
#include "common/clock.h"
#include "printing/printseam.h"
#include "printing/recordingdevice.h"
#include "scriptedprompter.h"
#include "store/appstate.h"
#include "store/farmrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace bovalo::test
{

inline BestandRecord stockAnimal(const QString &lom, const QString &born, int sex, int arrival,
                                 const QString &arrived = {}, const QString &left = {}, int departure = 0)
{
    BestandRecord r;
    r.LOM = lom;
    r.GEB_DATR = born;
    r.RASSE = QStringLiteral("01");
    r.GESCHL_R = sex;
    r.TIER_EIN = arrival;
    r.DAT_EIN = arrived;
    r.DAT_AUS = left;
    r.TIER_AUS = departure;
    return r;
}

// The ear tag 2760 followed by 11 digits made from n.
inline QString earTag(int n)
{
    // For n = 1 the number is 1000007919, giving 276001000007919, 15 digits in all. Different
    // small n give different tags.
    return QStringLiteral("27600%1").arg(1000000000 + n * 7919, 10, 10, QLatin1Char('0'));
}

// An installation with one farm ("Hof Sonnenwiese", 05 766 012 3456, folder 1), opened as the
// command-line tool opens it, today fixed at 15.12.2026, prints going to a recording device and
// messages to the scripted prompter.
class PrintTest : public ::testing::Test
{
protected:
    PrintTest()
    {
        BetriebRecord farm;
        farm.BNR15 = QStringLiteral("05 766 012 3456");
        farm.NAME = QStringLiteral("Hof Sonnenwiese");
        farm.folderId = 1;
        farm.isDefault = -1;
        // A full record of zero bytes, so that whatever encodeFields leaves alone has a defined
        // value.
        QByteArray bytes(BetriebRecord::recordSize, '\0');
        encodeFields<BetriebRecord>(farm, BetriebRecord::fields(), bytes.data());
        env.writeFile(QStringLiteral("DATEN/BETRIEBE.DAT"), bytes);
        // Must follow the writing of BETRIEBE.DAT, which makes the farm part of the installation
        // being opened.
        state = openInstallation(env.path());
        Clock::install(std::make_unique<FixedClock>(QDate(2026, 12, 15)));
    }
    // The clock is shared by the whole process, so the fixed date is withdrawn.
    ~PrintTest() override { Clock::install(nullptr); }

    void writeStock(const QList<BestandRecord> &records)
    {
        RecordFile<BestandRecord>(state.files.path(FarmFile::Bestand14)).rebuild(records);
    }
    void setPresentOnly(bool on)
    {
        SetupRecord setup = SetupRecord::defaults();
        setup.hideDeparted = on ? 1 : 0;
        RecordFile<SetupRecord>(state.files.setupPath()).rebuild({setup});
    }

    TestEnv env;
    AppState state;
    ScriptedPrompter prompter;
    RecordingPrintSeam seam;
    // Declared after seam because it refers to it; members are destroyed in reverse order, so the
    // seam is uninstalled before it goes away.
    ScopedPrintSeam installedSeam{seam};
};

} // namespace bovalo::test
