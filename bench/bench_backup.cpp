#include "bigfarm.h"
#include "store/farmbackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

using namespace bovalo;

namespace
{

// A backup of the big farm as every takeover, import and rebooking makes it: the farm folder read,
// the archive built and written to the disk. Each archive is removed again untimed, so every
// iteration saves the same farm into the same folder.
void BM_Backup(benchmark::State &run)
{
    const AppState &state = bench::sharedBigFarm();
    qint64 archiveBytes = 0;
    for (auto _ : run) {
        const QString archive = backupFarm(state.appFolder, state.folderId, BackupCause::Manual);
        run.PauseTiming();
        archiveBytes = QFileInfo(archive).size();
        QFile::remove(archive);
        run.ResumeTiming();
    }
    run.counters["archive_MB"] = static_cast<double>(archiveBytes) / 1e6;
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor to compare with: the same farm folder through `tar c | gzip -6` into a file beside it,
// as a common tool saves a folder.
void BM_BackupTarGzipFloor(benchmark::State &run)
{
    const AppState &state = bench::sharedBigFarm();
    const QString target = state.appFolder + QStringLiteral("/DATEN/floor.tar.gz");
    const QString command = QStringLiteral("tar c -C '%1' '%2' | gzip -6 > '%3'")
                                .arg(state.appFolder + QStringLiteral("/DATEN"))
                                .arg(state.folderId)
                                .arg(target);
    for (auto _ : run) {
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        if (!shell.waitForFinished(-1) || shell.exitCode() != 0)
            run.SkipWithError("tar | gzip failed");
    }
    run.counters["archive_MB"] = static_cast<double>(QFileInfo(target).size()) / 1e6;
    QFile::remove(target);
}
BENCHMARK(BM_BackupTarGzipFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The farm folder's size, for the figures.
void BM_BigFarmFolderSize(benchmark::State &run)
{
    const AppState &state = bench::sharedBigFarm();
    qint64 bytes = 0;
    for (auto _ : run) {
        bytes = 0;
        for (const QFileInfo &file : QDir(state.files.farmFolder()).entryInfoList(QDir::Files))
            bytes += file.size();
        benchmark::DoNotOptimize(bytes);
    }
    run.counters["farm_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_BigFarmFolderSize)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
