#pragma once

#include "store/movementrecords.h"
#include "store/stockrecords.h"

#include <QString>

#include <type_traits>

// A message record of any kind for test farms: its ear tag, the date of its event in the field
// the kind keeps it in, and its status (1: accepted by the register).
template <class R> R messageOn(const QString &lom, const QString &date, int status = 1)
{
    R r;
    r.status = status;
    r.LOM = lom;
    if constexpr (std::is_same_v<R, bovalo::GeburtRecord>)
        r.GEB_DATR = date;
    else if constexpr (std::is_same_v<R, bovalo::ZugangRecord>)
        r.ZUGA_DAT = date;
    else if constexpr (std::is_same_v<R, bovalo::AbgangRecord>)
        r.ABGA_DAT = date;
    else if constexpr (std::is_same_v<R, bovalo::TodRecord>)
        r.TOD_DAT = date;
    else
        r.SCHL_DAT = date;
    return r;
}

namespace bovalo::test
{

// An animal of the stock register, born on the farm (arrival by birth) and, with out, gone again.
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

// A previous holder of an animal: who had it (register number and name) from arrival to departure.
inline VorbesitzerRecord previousHolder(const QString &lom, const QString &arrival, const QString &departure,
                                        const QString &farm, const QString &name)
{
    VorbesitzerRecord record;
    record.LOM = lom;
    record.ZUGA_DAT = arrival;
    record.ABGA_DAT = departure;
    record.BNR15_VBX = farm;
    record.NAME = name;
    return record;
}

} // namespace bovalo::test
