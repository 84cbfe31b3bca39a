#pragma once

#include "store/appstate.h"

#include <QString>

namespace bovalo::bench
{

// Sizes of a big farm for the benchmarks.
struct BigFarmSize {
    int archivePerKind = 20000; // five kinds: 100,000 archive messages
    int openPerKind = 200;
    int animals = 20000;
    int groupMembers = 2000;
};

// Writes an installation with one farm of this size into folder (record files through the
// layouts, fixed seed) and returns its state with the farm's files bound.
AppState writeBigFarm(const QString &folder, const BigFarmSize &size = {});

} // namespace bovalo::bench
