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

// One big farm of the default size for every benchmark of the run, written into a temporary
// folder on first use.
const AppState &sharedBigFarm();

} // namespace bovalo::bench
