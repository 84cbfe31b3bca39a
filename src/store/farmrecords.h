#pragma once

#include "store/recordlayout.h"

namespace bovalo
{

// One farm of the installation (DATEN/BETRIEBE.DAT); its record number is its position.
struct BetriebRecord {
    static constexpr int recordSize = 400;
    static std::span<const Field<BetriebRecord>> fields();

    QString BNR15;        // farm number as typed in the mask "99 999 999 9999"
    QByteArray legacyPin; // PIN field of earlier versions, scrambled; written empty
    int folderId = 0;     // names the farm folder DATEN/<folderId>, 1 to 127
    int farmKind = 0;     // 0 farm, 1 livestock trader, 2 slaughterhouse
    int isDefault = 0;    // -1 default farm, 0 not; any non-zero value counts as default
    QString NAME;
    QString address1;
    QString address2;
    QString PLZ;
    QString ORT;
    QString phone;
    QString fax;
    QString email;
    QByteArray storedPin; // scrambled register PIN, empty when it is asked at every connection
    int nameMode = 0;     // calf names: 0 none, 1 free, 2 list of kind 1, 3 list of kind 3, -1 unset
};

// The connection settings of the batch client (SETUP.DAT), exactly one record.
struct SetupRecord {
    static constexpr int recordSize = 384;
    static std::span<const Field<SetupRecord>> fields();

    QString primaryServer;
    QString backupServer;
    QString primaryPort;
    QString backupPort;
    int hangUpAtEnd = 0;  // -1: end a dial-up connection the batch run opened
    int hideDeparted = 0; // 1: the animal list shows only animals still on the farm

    // The settings of a new installation.
    static SetupRecord defaults();
};

} // namespace bovalo
