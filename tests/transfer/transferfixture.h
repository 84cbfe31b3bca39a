/*
 * Builds the installation on disk that the import and export tests work on, and offers helpers to
 * add farms, drop import files and read files back. The constructor first writes the lists and the
 * farms and only then opens the installation into state, so that both farms are already in
 * BETRIEBE.DAT. Tests use state directly or start a TMainForm on the same folder with options().
 */
#pragma once

#include "admin/farms.h"
#include "app/installation.h"
#include "app/tmainform.h"
#include "common/cp1252.h"
#include "farmtest.h"
#include "messagerecords.h"
#include "store/farmrecords.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"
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

// An installation in a temporary folder ("inst"): breed list, batch client, and two farms, the
// first current. Today is 15.12.2026.
class TransferTest : public FarmTest
{
protected:
    TransferTest() : FarmTest(QStringLiteral("inst"))
    {
        env.writeFile("inst/rassen.dat", "Holstein-Schwarzbunt\r\nHolstein-Rotbunt\r\nFleckvieh\r\n");
        env.writeFile("inst/laender.dat", "276  Deutschland\r\n");
        env.writeFile("inst/Client/HitBatch/HitBatch.jar", "jar");
        QDir().mkpath(env.path("inst/DATEN"));
        addFarm(QStringLiteral("01 234 567 8901"), QStringLiteral("Hof Lindenau"), 1);
        addFarm(QStringLiteral("05 766 012 3456"), QStringLiteral("Zweithof"), 2);
        state = openInstallation(folder());
    }

    // Changes only files on disk, hence const. The farm's records go into the folder named by
    // folderId, which is created here so that later writes find it.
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

    // A file in the import folders ("Weidlon/Geburt.in"), written in Windows-1252.
    QString dropFile(const QString &relative, const QString &content) const
    {
        // Encoding to Windows-1252 makes an umlaut a single byte, for example 0xFC for ü, where
        // UTF-8 would write two.
        return env.writeFile("inst/Import/" + relative, cp1252::encode(content));
    }
    QByteArray importFile(const QString &relative) const { return readAll(folder() + "/Import/" + relative); }
    bool importFileExists(const QString &relative) const
    {
        return QFileInfo::exists(folder() + "/Import/" + relative);
    }

    // A file that cannot be opened gives the same empty result as an empty file. To check that an
    // import file is gone, use importFileExists().
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    StartOptions options() const
    {
        StartOptions options;
        options.currentDir = folder();
        // programFolder ends with a slash, unlike currentDir, although both name the same folder.
        options.programFolder = folder() + "/";
        options.screenSize = QSize(1280, 1024);
        return options;
    }
};

} // namespace bovalo::test
