#pragma once

#include "common/ioerror.h"
#include "store/farmfiles.h"
#include "store/farmrecords.h"

#include <QString>
#include <QStringList>

namespace bovalo
{

// The application state the main window owns and every window reads: where the program lives
// and which farm is current, with that farm's bound file set.
struct AppState {
    QString appFolder;     // the current directory at start, no trailing separator
    QString batchDir;      // the batch client's folder (CLIENT/HITBATCH, found without regard to case)
    QString programFolder; // folder of the running executable, with a trailing separator

    QString farmNumber; // BNR15 of the current farm, as stored
    int folderId = -1;  // -1 while no farm is known
    int farmKind = 0;   // 0 farm, 1 livestock trader, 2 slaughterhouse
    int nameMode = 0;
    bool testMode = false; // the register's test server; lives in memory only, off at every start

    QStringList breeds; // 99 entries, entry n-1 is the breed with code n
    FarmFiles files;    // the current farm's file set

    QString dataFolder() const { return appFolder + QStringLiteral("/DATEN"); }
    QString farmListPath() const { return dataFolder() + QStringLiteral("/BETRIEBE.DAT"); }

    // Makes the farm of this record the current one (does not bind its files).
    void takeFarm(const BetriebRecord &farm)
    {
        farmNumber = farm.BNR15;
        folderId = farm.folderId;
        farmKind = farm.farmKind;
        nameMode = farm.nameMode;
    }
    // Binds the current farm's file set, creating what is missing. A farm without a folder id of
    // 1 or more (a damaged farm list) has no folder: nothing is created and IoError is thrown.
    void openFarmFiles()
    {
        if (folderId < 1)
            throw IoError(QStringLiteral("Der Betrieb %1 hat keinen gültigen Betriebsordner (%2).")
                              .arg(farmNumber, QString::number(folderId)));
        files = bovalo::openFarmFiles(appFolder, batchDir, folderId);
    }
};

} // namespace bovalo
