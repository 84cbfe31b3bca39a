#pragma once

#include "store/recordlayout.h"

// The five kinds of movement message. The same layout serves the open file of a kind (the farm's
// own messages, *14.DAT) and its archive file (the register's copy, *15.DAT).
namespace bovalo
{

// Message status, the first byte of every movement record.
enum MessageStatus : int {
    StatusPending = 0,       // entered, waiting to be sent
    StatusKnown = 1,         // known to the register
    StatusCancelPending = 2, // cancellation pending (never set here)
    StatusRejected = 3,      // rejected by the register, with errorText
    StatusCancelled = 4,     // cancelled (never set here)
};

// A birth (GEBURT14.DAT, GEBURT15.DAT).
struct GeburtRecord {
    static constexpr int recordSize = 342;
    static std::span<const Field<GeburtRecord>> fields();

    int status = 0;
    QString MELD_DAT;   // open file: day of the last save; archive: the register's message date
    QString LOM;        // the calf's ear tag, register form
    QString LOM_MUT;    // the mother's ear tag
    QString GEB_DATR;   // date of birth
    QString RASSE;      // breed code "01" to "99"
    int MEHRLING = 0;   // 0 single, 1 multiple birth
    int GESCHL_R = 0;   // 0 unknown, 1 male, 2 female
    QString sendDate;   // date of sending; nothing here sets it
    QString errorText;  // the register's message for a rejected record
    QString TIERNAME;   // the calf's name
    QString TIERNAMENR; // number of the name in the name list; "0" for a freely typed name
    int GEB_VERL = 0;   // course of calving 0 to 4
    int VERBLEIB = 0;   // whereabouts of the calf 0 to 9
    int ET_KALB = 0;    // calf from embryo transfer: 0 no, 1 yes
};

// An arrival (ZUGANG14.DAT, ZUGANG15.DAT).
struct ZugangRecord {
    static constexpr int recordSize = 316;
    static std::span<const Field<ZugangRecord>> fields();

    int status = 0;
    QString MELD_DAT;
    QString LOM;
    QString ZUGA_DAT; // date of arrival
    QString sendDate;
    QString errorText;
};

// A departure (ABGANG14.DAT, ABGANG15.DAT). Two reserved bytes after ABGA_DAT put its later
// fields two bytes further on than in the arrival and death records.
struct AbgangRecord {
    static constexpr int recordSize = 318;
    static std::span<const Field<AbgangRecord>> fields();

    int status = 0;
    QString MELD_DAT;
    QString LOM;
    QString ABGA_DAT; // date of departure
    QString sendDate;
    QString errorText;
};

// A death or home slaughter (TOD14.DAT, TOD15.DAT).
struct TodRecord {
    static constexpr int recordSize = 316;
    static std::span<const Field<TodRecord>> fields();

    int status = 0;
    QString MELD_DAT;
    QString LOM;
    QString TOD_DAT; // date of death
    QString sendDate;
    QString errorText;
    int TOD_ART = 0; // 0 no information, 1 died, 2 home slaughter, 3 killed
};

// A slaughter (SCHLACHTUN14.DAT, SCHLACHTUN15.DAT).
struct SchlachtungRecord {
    static constexpr int recordSize = 378;
    static std::span<const Field<SchlachtungRecord>> fields();

    int status = 0;
    QString MELD_DAT;
    QString LOM;
    QString SCHL_DAT; // date of slaughter
    QString SCHL_NR;  // slaughter number
    QString SCHL_GEW; // carcass weight in kg, decimal point; empty or "%--" when unknown
    QString SCHL_LEB; // live weight in kg, same form
    int SCHL_KAT = 0; // meat category 1 to 7, 0 unknown
    QString sendDate;
    QString ZUGA_DAT; // the animal's date of arrival; nothing here sets it
    QString errorText;
};

} // namespace bovalo
