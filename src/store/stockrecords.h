#pragma once

#include "store/recordlayout.h"

// The register's copies of the farm's stock, holders, whereabouts and ear tag series (rebuilt by
// every batch run), and the farm's own animal groups.
namespace bovalo
{

// One animal that is or was on the farm (BESTAND14.DAT).
struct BestandRecord {
    static constexpr int recordSize = 224;
    static std::span<const Field<BestandRecord>> fields();

    QString LOM;
    QString GEB_DATR;
    QString RASSE;    // always two digits
    int GESCHL_R = 0; // 0 unknown, 1 male, 2 female
    QString LOM_MUTX; // the mother's ear tag
    QString LOM_A;    // former ear tag, as returned
    int LAND_URS = 0; // country of origin, numeric code
    int TIER_EIN = 0; // kind of arrival: 0 none, 1 birth, 2 import, 3 first registration, 4 EU, 5 arrival, 99
    QString DAT_EIN;
    QString BNR15_VBX; // previous holder's farm number
    int TIER_AUS = 0;  // kind of departure: 0 none, 6, 7, 8, 60, 61, 62, 99
    QString DAT_AUS;
    QString BNR15_NBX; // next holder's farm number
};

// A previous holder of one of the farm's animals (VBS14.DAT).
struct VorbesitzerRecord {
    static constexpr int recordSize = 401;
    static std::span<const Field<VorbesitzerRecord>> fields();

    QString LOM;
    QString ZUGA_DAT;
    QString ABGA_DAT;
    QString BNR15_VB;
    QString BNR15_VBX;
    QString NAME;
    QString NAME2;
    QString ORTSTEIL;
    QString STR_NR;
    QString PLZ;
    QString ORT;
};

// A next holder of one of the farm's animals (NBS14.DAT).
struct NachbesitzerRecord {
    static constexpr int recordSize = 380;
    static std::span<const Field<NachbesitzerRecord>> fields();

    QString LOM;
    QString ZUGA_DAT;
    QString ABGA_DAT;
    QString BNR15_NB;
    QString BNR15_NBX;
    QString NAME;
    QString NAME2;
    QString ORTSTEIL;
    QString STR_NR;
    QString PLZ;
    QString ORT;
};

// The final whereabouts of an animal that left the farm (ENDE14.DAT).
struct VerbleibRecord {
    static constexpr int recordSize = 242;
    static std::span<const Field<VerbleibRecord>> fields();

    QString LOM;
    QString TIER_END;  // kind of end as a decimal number
    QString TIER_ENDX; // the register's accompanying column
    QString DAT_END;
    QString BNR15_EB;
    QString BNR15_EBX;
    int SCHL_KAT = 0; // meat category 1 to 7, -1 when the answer has none
    QString SCHL_NR;
    QString SCHL_GEW;
    QString SCHL_LEB;
};

// An ear tag series allotted to the farm (LOMSERIE14.DAT).
struct LomSerieRecord {
    static constexpr int recordSize = 154;
    static std::span<const Field<LomSerieRecord>> fields();

    QString LOMS_UG; // lowest ear tag, register form
    QString LOMS_OG; // highest ear tag, register form
    QString LOMS_DAT;
    int LOMS_IMP = 0; // 0 births, 1 import marks, 2 old series, 3 re-import
};

// The kind of arrival (TIER_EIN) and of departure (TIER_AUS) as the animal's card names them:
// "Geburt", "Zugang", ..., "FEHLER"; empty for 0 and for codes outside the tables.
QString arrivalKindText(int TIER_EIN);
QString departureKindText(int TIER_AUS);

// One membership of one animal in one group (GRUPPEN14.DAT).
struct GruppeRecord {
    static constexpr int recordSize = 42;
    static std::span<const Field<GruppeRecord>> fields();

    QString groupName; // compared exactly, case matters
    QString LOM;
};

} // namespace bovalo
