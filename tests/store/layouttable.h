#pragma once

// The byte tables of the record files, typed in from the file-format description (not derived
// from the code): record name, offset, size, type and field name; "-" marks reserved bytes.
namespace bovalo::test
{

struct LayoutRow {
    const char *record;
    int offset;
    int size;
    const char *type;
    const char *field;
};

struct RecordSize {
    const char *record;
    int size;
};

inline constexpr RecordSize recordSizes[] = {
    {"GeburtRecord", 342},      {"ZugangRecord", 316},       {"AbgangRecord", 318},
    {"TodRecord", 316},         {"SchlachtungRecord", 378},  {"BestandRecord", 224},
    {"VorbesitzerRecord", 401}, {"NachbesitzerRecord", 380}, {"VerbleibRecord", 242},
    {"LomSerieRecord", 154},    {"GruppeRecord", 42},        {"BetriebRecord", 400},
    {"SetupRecord", 384},       {"NamenRecord", 24},
};

// clang-format off
inline constexpr LayoutRow layoutRows[] = {
    {"GeburtRecord", 0, 1, "byte", "status"},
    {"GeburtRecord", 1, 11, "string[10]", "MELD_DAT"},
    {"GeburtRecord", 12, 21, "string[20]", "LOM"},
    {"GeburtRecord", 33, 21, "string[20]", "LOM_MUT"},
    {"GeburtRecord", 54, 11, "string[10]", "GEB_DATR"},
    {"GeburtRecord", 65, 3, "string[2]", "RASSE"},
    {"GeburtRecord", 68, 1, "byte", "MEHRLING"},
    {"GeburtRecord", 69, 1, "byte", "GESCHL_R"},
    {"GeburtRecord", 70, 21, "string[20]", "sendDate"},
    {"GeburtRecord", 91, 81, "string[80]", "errorText"},
    {"GeburtRecord", 172, 41, "string[40]", "TIERNAME"},
    {"GeburtRecord", 213, 41, "string[40]", "TIERNAMENR"},
    {"GeburtRecord", 254, 82, "-", ""},
    {"GeburtRecord", 336, 2, "int16", "GEB_VERL"},
    {"GeburtRecord", 338, 2, "int16", "VERBLEIB"},
    {"GeburtRecord", 340, 2, "int16", "ET_KALB"},

    {"ZugangRecord", 0, 1, "byte", "status"},
    {"ZugangRecord", 1, 11, "string[10]", "MELD_DAT"},
    {"ZugangRecord", 12, 21, "string[20]", "LOM"},
    {"ZugangRecord", 33, 11, "string[10]", "ZUGA_DAT"},
    {"ZugangRecord", 44, 21, "string[20]", "sendDate"},
    {"ZugangRecord", 65, 81, "string[80]", "errorText"},
    {"ZugangRecord", 146, 170, "-", ""},

    {"AbgangRecord", 0, 1, "byte", "status"},
    {"AbgangRecord", 1, 11, "string[10]", "MELD_DAT"},
    {"AbgangRecord", 12, 21, "string[20]", "LOM"},
    {"AbgangRecord", 33, 11, "string[10]", "ABGA_DAT"},
    {"AbgangRecord", 44, 2, "-", ""},
    {"AbgangRecord", 46, 21, "string[20]", "sendDate"},
    {"AbgangRecord", 67, 81, "string[80]", "errorText"},
    {"AbgangRecord", 148, 170, "-", ""},

    {"TodRecord", 0, 1, "byte", "status"},
    {"TodRecord", 1, 11, "string[10]", "MELD_DAT"},
    {"TodRecord", 12, 21, "string[20]", "LOM"},
    {"TodRecord", 33, 11, "string[10]", "TOD_DAT"},
    {"TodRecord", 44, 21, "string[20]", "sendDate"},
    {"TodRecord", 65, 81, "string[80]", "errorText"},
    {"TodRecord", 146, 164, "-", ""},
    {"TodRecord", 310, 2, "int16", "TOD_ART"},
    {"TodRecord", 312, 4, "-", ""},

    {"SchlachtungRecord", 0, 1, "byte", "status"},
    {"SchlachtungRecord", 1, 11, "string[10]", "MELD_DAT"},
    {"SchlachtungRecord", 12, 21, "string[20]", "LOM"},
    {"SchlachtungRecord", 33, 11, "string[10]", "SCHL_DAT"},
    {"SchlachtungRecord", 44, 16, "string[15]", "SCHL_NR"},
    {"SchlachtungRecord", 60, 16, "string[15]", "SCHL_GEW"},
    {"SchlachtungRecord", 76, 16, "string[15]", "SCHL_LEB"},
    {"SchlachtungRecord", 92, 2, "int16", "SCHL_KAT"},
    {"SchlachtungRecord", 94, 21, "string[20]", "sendDate"},
    {"SchlachtungRecord", 115, 11, "string[10]", "ZUGA_DAT"},
    {"SchlachtungRecord", 126, 81, "string[80]", "errorText"},
    {"SchlachtungRecord", 207, 171, "-", ""},

    {"BestandRecord", 0, 21, "string[20]", "LOM"},
    {"BestandRecord", 21, 11, "string[10]", "GEB_DATR"},
    {"BestandRecord", 32, 3, "string[2]", "RASSE"},
    {"BestandRecord", 35, 1, "byte", "GESCHL_R"},
    {"BestandRecord", 36, 21, "string[20]", "LOM_MUTX"},
    {"BestandRecord", 57, 21, "string[20]", "LOM_A"},
    {"BestandRecord", 78, 2, "-", ""},
    {"BestandRecord", 80, 4, "int32", "LAND_URS"},
    {"BestandRecord", 84, 1, "byte", "TIER_EIN"},
    {"BestandRecord", 85, 11, "string[10]", "DAT_EIN"},
    {"BestandRecord", 96, 16, "string[15]", "BNR15_VBX"},
    {"BestandRecord", 112, 1, "byte", "TIER_AUS"},
    {"BestandRecord", 113, 11, "string[10]", "DAT_AUS"},
    {"BestandRecord", 124, 16, "string[15]", "BNR15_NBX"},
    {"BestandRecord", 140, 84, "-", ""},

    {"VorbesitzerRecord", 0, 21, "string[20]", "LOM"},
    {"VorbesitzerRecord", 21, 21, "-", ""},
    {"VorbesitzerRecord", 42, 11, "string[10]", "ZUGA_DAT"},
    {"VorbesitzerRecord", 53, 11, "string[10]", "ABGA_DAT"},
    {"VorbesitzerRecord", 64, 16, "string[15]", "BNR15_VB"},
    {"VorbesitzerRecord", 80, 26, "string[25]", "BNR15_VBX"},
    {"VorbesitzerRecord", 106, 41, "string[40]", "NAME"},
    {"VorbesitzerRecord", 147, 41, "string[40]", "NAME2"},
    {"VorbesitzerRecord", 188, 41, "string[40]", "ORTSTEIL"},
    {"VorbesitzerRecord", 229, 41, "string[40]", "STR_NR"},
    {"VorbesitzerRecord", 270, 6, "string[5]", "PLZ"},
    {"VorbesitzerRecord", 276, 41, "string[40]", "ORT"},
    {"VorbesitzerRecord", 317, 84, "-", ""},

    {"NachbesitzerRecord", 0, 21, "string[20]", "LOM"},
    {"NachbesitzerRecord", 21, 11, "string[10]", "ZUGA_DAT"},
    {"NachbesitzerRecord", 32, 11, "string[10]", "ABGA_DAT"},
    {"NachbesitzerRecord", 43, 16, "string[15]", "BNR15_NB"},
    {"NachbesitzerRecord", 59, 26, "string[25]", "BNR15_NBX"},
    {"NachbesitzerRecord", 85, 41, "string[40]", "NAME"},
    {"NachbesitzerRecord", 126, 41, "string[40]", "NAME2"},
    {"NachbesitzerRecord", 167, 41, "string[40]", "ORTSTEIL"},
    {"NachbesitzerRecord", 208, 41, "string[40]", "STR_NR"},
    {"NachbesitzerRecord", 249, 6, "string[5]", "PLZ"},
    {"NachbesitzerRecord", 255, 41, "string[40]", "ORT"},
    {"NachbesitzerRecord", 296, 84, "-", ""},

    {"VerbleibRecord", 0, 21, "string[20]", "LOM"},
    {"VerbleibRecord", 21, 21, "-", ""},
    {"VerbleibRecord", 42, 6, "string[5]", "TIER_END"},
    {"VerbleibRecord", 48, 6, "string[5]", "TIER_ENDX"},
    {"VerbleibRecord", 54, 11, "string[10]", "DAT_END"},
    {"VerbleibRecord", 65, 16, "string[15]", "BNR15_EB"},
    {"VerbleibRecord", 81, 26, "string[25]", "BNR15_EBX"},
    {"VerbleibRecord", 107, 1, "-", ""},
    {"VerbleibRecord", 108, 2, "int16", "SCHL_KAT"},
    {"VerbleibRecord", 110, 16, "string[15]", "SCHL_NR"},
    {"VerbleibRecord", 126, 16, "string[15]", "SCHL_GEW"},
    {"VerbleibRecord", 142, 16, "string[15]", "SCHL_LEB"},
    {"VerbleibRecord", 158, 84, "-", ""},

    {"LomSerieRecord", 0, 21, "string[20]", "LOMS_UG"},
    {"LomSerieRecord", 21, 21, "string[20]", "LOMS_OG"},
    {"LomSerieRecord", 42, 11, "string[10]", "LOMS_DAT"},
    {"LomSerieRecord", 53, 1, "byte", "LOMS_IMP"},
    {"LomSerieRecord", 54, 100, "-", ""},

    {"GruppeRecord", 0, 21, "string[20]", "groupName"},
    {"GruppeRecord", 21, 21, "string[20]", "LOM"},

    {"BetriebRecord", 0, 16, "string[15]", "BNR15"},
    {"BetriebRecord", 16, 31, "-", ""},
    {"BetriebRecord", 47, 7, "string[6]", "legacyPin"},
    {"BetriebRecord", 54, 1, "int8", "folderId"},
    {"BetriebRecord", 55, 1, "byte", "farmKind"},
    {"BetriebRecord", 56, 2, "int16", "isDefault"},
    {"BetriebRecord", 58, 31, "string[30]", "NAME"},
    {"BetriebRecord", 89, 31, "string[30]", "address1"},
    {"BetriebRecord", 120, 31, "string[30]", "address2"},
    {"BetriebRecord", 151, 6, "string[5]", "PLZ"},
    {"BetriebRecord", 157, 31, "string[30]", "ORT"},
    {"BetriebRecord", 188, 31, "string[30]", "phone"},
    {"BetriebRecord", 219, 31, "string[30]", "fax"},
    {"BetriebRecord", 250, 51, "string[50]", "email"},
    {"BetriebRecord", 301, 31, "string[30]", "storedPin"},
    {"BetriebRecord", 332, 62, "-", ""},
    {"BetriebRecord", 394, 2, "int16", "nameMode"},
    {"BetriebRecord", 396, 4, "-", ""},

    {"SetupRecord", 0, 101, "string[100]", "primaryServer"},
    {"SetupRecord", 101, 101, "string[100]", "backupServer"},
    {"SetupRecord", 202, 11, "string[10]", "primaryPort"},
    {"SetupRecord", 213, 11, "string[10]", "backupPort"},
    {"SetupRecord", 224, 2, "int16", "hangUpAtEnd"},
    {"SetupRecord", 226, 154, "-", ""},
    {"SetupRecord", 380, 2, "int16", "hideDeparted"},
    {"SetupRecord", 382, 2, "-", ""},

    {"NamenRecord", 0, 1, "byte", "listKind"},
    {"NamenRecord", 1, 3, "-", ""},
    {"NamenRecord", 4, 4, "int32", "nameNumber"},
    {"NamenRecord", 8, 16, "string[15]", "name"},
};
// clang-format on

} // namespace bovalo::test
