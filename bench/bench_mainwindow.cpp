#include "bigfarm.h"
#include "farmview/farmlists.h"
#include "farmview/recordlistmodel.h"
#include "store/farmcheck.h"
#include "store/farmfiles.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace bovalo;

namespace
{

// The sizes of the files a reload reads.
double farmDataBytes(const AppState &state)
{
    double bytes = QFileInfo(state.files.farmListPath()).size() + QFileInfo(state.files.setupPath()).size();
    for (FarmFile file : {FarmFile::Geburt14, FarmFile::Zugang14, FarmFile::Abgang14, FarmFile::Tod14,
                          FarmFile::Schlachtung14, FarmFile::Geburt15, FarmFile::Zugang15, FarmFile::Abgang15,
                          FarmFile::Tod15, FarmFile::Schlachtung15, FarmFile::Bestand14, FarmFile::Gruppen14})
        bytes += QFileInfo(state.files.path(file)).size();
    return bytes;
}

// The peak memory of one reload into empty lists, the finished lists included.
double reloadPeakBytes(const AppState &state)
{
    return bench::peakBytesOf([&] {
        FarmLists lists;
        reloadFarmLists(state, lists);
        benchmark::DoNotOptimize(lists.animals.size());
    });
}

// reloadFarm: every file read once, the entry texts built and sorted. The counters give the peak
// memory of one reload beside the size of the files it reads (in MiB) and their ratio.
void BM_ReloadFarm(benchmark::State &run)
{
    const AppState &state = bench::sharedBigFarm();
    const double peak = reloadPeakBytes(state);
    const double data = farmDataBytes(state);
    run.counters["peak_MiB"] = peak / (1024 * 1024);
    run.counters["data_MiB"] = data / (1024 * 1024);
    run.counters["peak_per_data"] = peak / data;
    FarmLists lists;
    for (auto _ : run) {
        reloadFarmLists(state, lists);
        benchmark::DoNotOptimize(lists.animals.size());
    }
    qsizetype entries = lists.animals.size() + lists.groupNames.size();
    for (int k = 0; k < messageKindCount; ++k)
        entries += lists.open.at(k).size() + lists.archive.at(k).size();
    run.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_ReloadFarm)->Unit(benchmark::kMillisecond);

// The check of the farm's files that opening a farm runs before the lists are read.
void BM_CheckFarm(benchmark::State &run)
{
    const AppState &state = bench::sharedBigFarm();
    for (auto _ : run) {
        const FarmCheckResult result = checkFarm(state);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_CheckFarm)->Unit(benchmark::kMillisecond);

// The floor to compare with: the same files read into memory, and as many entry texts of the
// same length sorted the same way.
void BM_ReadAndSortFloor(benchmark::State &run)
{
    const AppState &state = bench::sharedBigFarm();
    FarmLists lists;
    reloadFarmLists(state, lists);
    QList<QStringList> texts;
    for (int k = 0; k < messageKindCount; ++k) {
        texts.append(lists.open.at(k));
        texts.append(lists.archive.at(k));
    }
    texts.append(lists.animals);
    texts.append(lists.groupNames);
    // The files hold their records in no order: sort the texts from a fixed shuffle.
    std::mt19937 random(4711);
    for (QStringList &list : texts)
        std::shuffle(list.begin(), list.end(), random);
    const FarmFile files[] = {FarmFile::Geburt14,      FarmFile::Zugang14,      FarmFile::Abgang14,
                              FarmFile::Tod14,         FarmFile::Schlachtung14, FarmFile::Geburt15,
                              FarmFile::Zugang15,      FarmFile::Abgang15,      FarmFile::Tod15,
                              FarmFile::Schlachtung15, FarmFile::Bestand14,     FarmFile::Gruppen14};
    const int sizes[] = {
        GeburtRecord::recordSize,      ZugangRecord::recordSize,      AbgangRecord::recordSize,
        TodRecord::recordSize,         SchlachtungRecord::recordSize, GeburtRecord::recordSize,
        ZugangRecord::recordSize,      AbgangRecord::recordSize,      TodRecord::recordSize,
        SchlachtungRecord::recordSize, BestandRecord::recordSize,     GruppeRecord::recordSize};
    for (auto _ : run) {
        qsizetype bytes = 0;
        for (int f = 0; f < 12; ++f)
            bytes += RawRecordFile(state.files.path(files[f]), sizes[f]).readAll().size();
        for (QStringList list : texts) { // a copy
            list.sort(Qt::CaseInsensitive);
            benchmark::DoNotOptimize(list.size());
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadAndSortFloor)->Unit(benchmark::kMillisecond);

// A node switch to the biggest list: the model reset and the rows a window of the list shows.
void BM_NodeSwitchBiggestList(benchmark::State &run)
{
    const AppState &state = bench::sharedBigFarm();
    FarmLists lists;
    reloadFarmLists(state, lists);
    RecordListModel model;
    for (auto _ : run) {
        model.showNode(TreeNode::GesendetGeburt, &lists.entries(TreeNode::GesendetGeburt));
        for (int r = 0; r < 40; ++r)
            benchmark::DoNotOptimize(model.data(model.index(r, 1)));
        model.showNode(TreeNode::Tierdaten, &lists.entries(TreeNode::Tierdaten));
        for (int r = 0; r < 40; ++r)
            benchmark::DoNotOptimize(model.data(model.index(r, 1)));
    }
    run.counters["rows"] = static_cast<double>(model.rowCount());
}
BENCHMARK(BM_NodeSwitchBiggestList)->Unit(benchmark::kMicrosecond);

} // namespace

// bench_mainwindow --write-big-farm FOLDER lays the big farm out as an installation in FOLDER and
// stops, so `bovalo-tool list` can be measured on it; any other arguments go to Google Benchmark.
int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-big-farm") == 0) {
        bench::writeBigFarm(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
