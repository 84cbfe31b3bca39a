#pragma once

#include "store/appstate.h"

#include <QString>

#include <functional>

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

// A line "VmRSS:" or "VmHWM:" of /proc/self/status, in bytes; -1 when there is none.
double processStatusBytes(const char *key);
// The peak memory of work above what the process held before it: freed memory is handed back
// first, and the kernel's high-water mark is reset (clear_refs 5), so the peak counts what the
// work itself touched. -1 when the system cannot tell.
double peakBytesOf(const std::function<void()> &work);

} // namespace bovalo::bench
