#pragma once

#include "admin/farms.h"
#include "app/installation.h"
#include "app/tmainform.h"
#include "common/cp1252.h"
#include "scriptedprompter.h"
#include "store/appstate.h"
#include "store/farmrecords.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"
#include "testenv.h"
#include "toolrun.h"
#include "widgets.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace bovalo::test
{

// Valid German ear tags in register form; their display forms in the comments.
inline const QString calfA = QStringLiteral("276000123456789"); // DE 01 234 56789
inline const QString calfB = QStringLiteral("276000561234567"); // DE 05 612 34567
inline const QString cowM = QStringLiteral("276000800000001");  // DE 08 000 00001
inline const QString cowN = QStringLiteral("276000913456789");  // DE 09 134 56789

// An installation in a temporary folder ("inst"): breed list, batch client, and two farms, the
// first current. Today is 15.12.2026.
class TransferTest : public ::testing::Test
{
protected:
    TransferTest()
    {
        env.writeFile("inst/rassen.dat", "Holstein-Schwarzbunt\r\nHolstein-Rotbunt\r\nFleckvieh\r\n");
        env.writeFile("inst/laender.dat", "276  Deutschland\r\n");
        env.writeFile("inst/Client/HitBatch/HitBatch.jar", "jar");
        QDir().mkpath(env.path("inst/DATEN"));
        addFarm(QStringLiteral("01 234 567 8901"), QStringLiteral("Hof Lindenau"), 1);
        addFarm(QStringLiteral("05 766 012 3456"), QStringLiteral("Zweithof"), 2);
        state = openInstallation(folder());
    }

    QString folder() const { return env.path("inst"); }
    QString farmFolder(int folderId) const { return folder() + "/DATEN/" + QString::number(folderId); }

    void addFarm(const QString &number, const QString &name, int folderId, int kind = 0) const
    {
        BetriebRecord farm;
        farm.BNR15 = number;
        farm.NAME = name;
        farm.folderId = folderId;
        farm.farmKind = kind;
        farm.nameMode = 1;
        prepareFarmList(folder() + "/DATEN"); // appends go to an existing file only
        RecordFile<BetriebRecord>(folder() + "/DATEN/BETRIEBE.DAT").append(farm);
        QDir().mkpath(farmFolder(folderId));
    }

    template <class R> void put(FarmFile file, const QList<R> &records, int folderId = 1) const
    {
        RecordFile<R>(farmFolder(folderId) + "/" + FarmFiles::fileName(file)).rebuild(records);
    }
    template <class R> QList<R> stored(FarmFile file, int folderId = 1) const
    {
        return RecordFile<R>(farmFolder(folderId) + "/" + FarmFiles::fileName(file)).readAll();
    }

    // A file in the import folders ("Weidlon/Geburt.in"), written in Windows-1252.
    QString dropFile(const QString &relative, const QString &content) const
    {
        return env.writeFile("inst/Import/" + relative, cp1252::encode(content));
    }
    QByteArray importFile(const QString &relative) const { return readAll(folder() + "/Import/" + relative); }
    bool importFileExists(const QString &relative) const
    {
        return QFileInfo::exists(folder() + "/Import/" + relative);
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    StartOptions options() const
    {
        StartOptions options;
        options.currentDir = folder();
        options.programFolder = folder() + "/";
        options.screenSize = QSize(1280, 1024);
        return options;
    }

    TestEnv env;
    ScriptedPrompter prompter;
    AppState state;
};

inline BestandRecord animal(const QString &lom, const QString &born, int sex = 2, const QString &out = {})
{
    BestandRecord record;
    record.LOM = lom;
    record.GEB_DATR = born;
    record.RASSE = "01";
    record.GESCHL_R = sex;
    record.DAT_EIN = born;
    record.TIER_EIN = 1;
    record.DAT_AUS = out;
    record.LAND_URS = 276;
    return record;
}

} // namespace bovalo::test
