#include "bigfarm.h"
#include "common/cp1252.h"
#include "common/savefile.h"
#include "store/farmfiles.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"
#include "transfer/export.h"
#include "transfer/import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace bovalo;

namespace
{

QString exportFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

// The export of the whole archive and the stock: six files.
void BM_ExportArchive(benchmark::State &run)
{
    const AppState &state = bench::sharedBigFarm();
    for (auto _ : run)
        benchmark::DoNotOptimize(exportItems(state.files, allExportItems(), exportFolder()));
    run.counters["records"] = static_cast<double>(
        RawRecordFile(state.files.path(FarmFile::Bestand14), BestandRecord::recordSize).count() + 100000);
}
BENCHMARK(BM_ExportArchive)->Unit(benchmark::kMillisecond);

// The floor to compare with: the same source files read and files of the same sizes written the
// same way.
void BM_ExportReadWriteFloor(benchmark::State &run)
{
    const AppState &state = bench::sharedBigFarm();
    exportItems(state.files, allExportItems(), exportFolder());
    QList<qsizetype> sizes;
    for (ExportItem item : allExportItems())
        sizes.append(QFileInfo(QDir(exportFolder()).filePath(exportFileName(item))).size());
    const int recordSizes[] = {BestandRecord::recordSize, GeburtRecord::recordSize,
                               ZugangRecord::recordSize,  AbgangRecord::recordSize,
                               TodRecord::recordSize,     SchlachtungRecord::recordSize};
    for (auto _ : run) {
        for (int i = 0; i < exportItemCount; ++i) {
            const ExportItemInfo &info = exportItemInfo(static_cast<ExportItem>(i));
            const QList<QByteArray> records =
                RawRecordFile(state.files.path(info.source), recordSizes[i]).readAll();
            benchmark::DoNotOptimize(records.size());
            saveFileAtomically(QDir(exportFolder()).filePath(QStringLiteral("floor.csv")),
                               QByteArray(sizes.at(i), 'x'));
        }
    }
}
BENCHMARK(BM_ExportReadWriteFloor)->Unit(benchmark::kMillisecond);

// An import file of arrivals for the big farm: new animals with valid ear tags, so every row passes
// the checks and is stored.
QByteArray arrivalsFile(int rows)
{
    QString text = QStringLiteral("Satzart;BNR15;LOM;ZUGA_DAT;Herkunft\r\n");
    for (int i = 0; i < rows; ++i)
        text +=
            QStringLiteral("Z;276 05 766 012 3456;DE 07 %1;01.12.2026;Hof %2\r\n").arg(30000000 + i).arg(i);
    return cp1252::encode(text);
}

// The import of the given number of rows: the rows are read once, the files the checks need once
// per import, and each row appends one record.
void BM_ImportArrivals(benchmark::State &run)
{
    const AppState &state = bench::sharedBigFarm();
    const int rows = static_cast<int>(run.range(0));
    const QByteArray file = arrivalsFile(rows);
    const QString openArrivals = state.files.path(FarmFile::Zugang14);
    const QList<QByteArray> original = RawRecordFile(openArrivals, ZugangRecord::recordSize).readAll();
    const QString folder = state.appFolder + QStringLiteral("/Import/Weidlon");
    QDir().mkpath(folder);
    for (auto _ : run) {
        run.PauseTiming();
        RawRecordFile(openArrivals, ZugangRecord::recordSize).rebuild(original);
        saveFileAtomically(folder + QStringLiteral("/Zugang.in"), file);
        run.ResumeTiming();
        UnattendedImport handler(state);
        const ImportSummary summary = importMessageFiles(state, handler);
        if (summary.stored != rows)
            run.SkipWithError("not every row was stored");
    }
    RawRecordFile(openArrivals, ZugangRecord::recordSize).rebuild(original);
    run.counters["rows"] = rows;
    run.SetItemsProcessed(run.iterations() * rows);
}
BENCHMARK(BM_ImportArrivals)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
