#pragma once

#include "scriptedprompter.h"
#include "store/appstate.h"
#include "store/farmrecords.h"
#include "store/recordfile.h"
#include "testenv.h"
#include "widgets.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace bovalo::test
{

inline BetriebRecord makeFarm(const QString &number, const QString &name, int folderId, int isDefault = 0)
{
    BetriebRecord farm;
    farm.BNR15 = number;
    farm.NAME = name;
    farm.folderId = folderId;
    farm.isDefault = isDefault;
    farm.nameMode = 1;
    return farm;
}

// An installation folder with DATEN and a farm list, and the application state over it.
class AdminTest : public ::testing::Test
{
protected:
    AdminTest()
    {
        QDir().mkpath(env.path("DATEN"));
        state.appFolder = env.path();
        state.batchDir = env.path("CLIENT/HITBATCH");
        state.programFolder = env.path() + QLatin1Char('/');
    }

    QString data(const QString &relative = {}) const
    {
        return relative.isEmpty() ? env.path("DATEN") : env.path("DATEN/" + relative);
    }

    // Writes the farm list; every byte the layout does not cover is set to a marker, so tests
    // can see that saving keeps what it does not edit.
    void writeFarms(const QList<BetriebRecord> &farms)
    {
        QByteArray all;
        for (const BetriebRecord &farm : farms) {
            QByteArray bytes(BetriebRecord::recordSize, '\xA5');
            encodeFields<BetriebRecord>(farm, BetriebRecord::fields(), bytes.data());
            all.append(bytes);
        }
        env.writeFile("DATEN/BETRIEBE.DAT", all);
    }

    QList<BetriebRecord> storedFarms() const
    {
        return RecordFile<BetriebRecord>(state.farmListPath()).readAll();
    }
    QByteArray farmListBytes() const { return env.readFile("DATEN/BETRIEBE.DAT"); }

    void makeFolders(int first, int last)
    {
        for (int id = first; id <= last; ++id)
            QDir().mkpath(data(QString::number(id)));
    }

    TestEnv env;
    ScriptedPrompter prompter;
    AppState state;
};

} // namespace bovalo::test
