#include "reports/reportdocuments.h"
#include "reports/search.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

using namespace bovalo;

namespace
{

// A big farm: 20,000 animals in the stock register and 100,000 archive messages over five years
// (30,000 births, 25,000 arrivals, 25,000 departures, 10,000 deaths, 10,000 slaughters), plus a
// few hundred open messages. Fixed seed, so every run reads the same files.
class BigFarm
{
public:
    static const BigFarm &instance()
    {
        static const BigFarm farm;
        return farm;
    }

    FarmFiles files;
    BreedList breeds;

private:
    BigFarm()
    {
        files = openFarmFiles(m_dir.path(), m_dir.path() + QStringLiteral("/CLIENT/HITBATCH"), 1);
        QStringList names;
        for (int i = 1; i <= 99; ++i)
            names.append(i % 7 == 0 ? QString() : QStringLiteral("Rasse Nummer %1").arg(i));
        breeds = BreedList::fromEntries(names);

        std::mt19937 random(20261215);
        auto tag = [&random] {
            return QStringLiteral("2760000%1")
                .arg(static_cast<int>(random() % 100000000), 8, 10, QLatin1Char('0'));
        };
        auto date = [&random] {
            return QDate(2021, 1, 1)
                .addDays(static_cast<int>(random() % 1826))
                .toString(QStringLiteral("dd.MM.yyyy"));
        };
        auto farmNumber = [&random] {
            return QStringLiteral("2760%1").arg(static_cast<qlonglong>(random() % 100000000000LL), 11, 10,
                                                QLatin1Char('0'));
        };

        QStringList animals;
        QList<BestandRecord> stock;
        for (int i = 0; i < 20000; ++i) {
            BestandRecord r;
            r.LOM = tag();
            r.GEB_DATR = date();
            r.RASSE = QStringLiteral("%1").arg(1 + static_cast<int>(random() % 99), 2, 10, QLatin1Char('0'));
            r.GESCHL_R = 1 + static_cast<int>(random() % 2);
            r.LOM_MUTX = tag();
            r.TIER_EIN = 1 + static_cast<int>(random() % 5);
            r.DAT_EIN = date();
            r.BNR15_VBX = farmNumber();
            r.BNR15_NBX = random() % 2 ? farmNumber() : QString();
            r.DAT_AUS = r.BNR15_NBX.isEmpty() ? QString() : date();
            stock.append(r);
            animals.append(r.LOM);
        }
        RecordFile<BestandRecord>(files.path(FarmFile::Bestand14)).rebuild(stock);
        auto animal = [&] { return animals.at(static_cast<int>(random() % animals.size())); };

        auto movements = [&](auto record, FarmFile archive, FarmFile open, int count, auto fill) {
            using R = decltype(record);
            QList<R> archived;
            QList<R> pending;
            for (int i = 0; i < count + count / 100; ++i) {
                R r;
                r.LOM = animal();
                r.MELD_DAT = date();
                fill(r, date());
                if (i < count) {
                    r.status = 1;
                    archived.append(r);
                } else {
                    pending.append(r);
                }
            }
            RecordFile<R>(files.path(archive)).rebuild(archived);
            RecordFile<R>(files.path(open)).rebuild(pending);
        };
        movements(GeburtRecord{}, FarmFile::Geburt15, FarmFile::Geburt14, 30000,
                  [&](GeburtRecord &r, const QString &d) {
                      r.LOM = tag();
                      r.LOM_MUT = animal();
                      r.GEB_DATR = d;
                      r.RASSE = QStringLiteral("%1").arg(1 + static_cast<int>(random() % 99), 2, 10,
                                                         QLatin1Char('0'));
                      r.GESCHL_R = static_cast<int>(random() % 3);
                  });
        movements(ZugangRecord{}, FarmFile::Zugang15, FarmFile::Zugang14, 25000,
                  [](ZugangRecord &r, const QString &d) { r.ZUGA_DAT = d; });
        movements(AbgangRecord{}, FarmFile::Abgang15, FarmFile::Abgang14, 25000,
                  [](AbgangRecord &r, const QString &d) { r.ABGA_DAT = d; });
        movements(TodRecord{}, FarmFile::Tod15, FarmFile::Tod14, 10000,
                  [](TodRecord &r, const QString &d) { r.TOD_DAT = d; });
        movements(SchlachtungRecord{}, FarmFile::Schlachtung15, FarmFile::Schlachtung14, 10000,
                  [&random](SchlachtungRecord &r, const QString &d) {
                      r.SCHL_DAT = d;
                      r.SCHL_NR = QString::number(random() % 1000000);
                      r.SCHL_GEW = QStringLiteral("312.5");
                      r.SCHL_KAT = static_cast<int>(random() % 8);
                  });
    }

    QTemporaryDir m_dir;
};

// Reading (and decoding) the files a job reads, without doing anything with the records: the
// floor every report and search is measured against.
void readFiles(const FarmFiles &files, const QList<FarmFile> &which)
{
    for (FarmFile file : which) {
        switch (file) {
        case FarmFile::Geburt14:
        case FarmFile::Geburt15:
            benchmark::DoNotOptimize(RecordFile<GeburtRecord>(files.path(file)).readAll());
            break;
        case FarmFile::Zugang14:
        case FarmFile::Zugang15:
            benchmark::DoNotOptimize(RecordFile<ZugangRecord>(files.path(file)).readAll());
            break;
        case FarmFile::Abgang14:
        case FarmFile::Abgang15:
            benchmark::DoNotOptimize(RecordFile<AbgangRecord>(files.path(file)).readAll());
            break;
        case FarmFile::Tod14:
        case FarmFile::Tod15:
            benchmark::DoNotOptimize(RecordFile<TodRecord>(files.path(file)).readAll());
            break;
        case FarmFile::Schlachtung14:
        case FarmFile::Schlachtung15:
            benchmark::DoNotOptimize(RecordFile<SchlachtungRecord>(files.path(file)).readAll());
            break;
        case FarmFile::Bestand14:
            benchmark::DoNotOptimize(RecordFile<BestandRecord>(files.path(file)).readAll());
            break;
        default:
            break;
        }
    }
}

const QList<FarmFile> searchFiles = {FarmFile::Geburt14,      FarmFile::Geburt15, FarmFile::Abgang14,
                                     FarmFile::Abgang15,      FarmFile::Zugang14, FarmFile::Zugang15,
                                     FarmFile::Tod14,         FarmFile::Tod15,    FarmFile::Schlachtung14,
                                     FarmFile::Schlachtung15, FarmFile::Bestand14};
const QList<FarmFile> messageReportFiles = {FarmFile::Bestand14, FarmFile::Zugang15, FarmFile::Abgang15,
                                            FarmFile::Geburt15,  FarmFile::Tod15,    FarmFile::Schlachtung15};

// Seconds of the fastest of three runs.
template <class F> double fastest(F job)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        job();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

template <class F> void measureAgainstReading(benchmark::State &state, const QList<FarmFile> &files, F job)
{
    const BigFarm &farm = BigFarm::instance();
    for (auto _ : state)
        job(farm);
    const double reading = fastest([&] { readFiles(farm.files, files); });
    const double working = fastest([&] { job(farm); });
    state.counters["reading_ms"] = reading * 1000;
    state.counters["ratio_to_reading"] = working / reading;
}

void BM_ReadSearchFiles(benchmark::State &state)
{
    const BigFarm &farm = BigFarm::instance();
    for (auto _ : state)
        readFiles(farm.files, searchFiles);
}

void BM_SearchEveryKind(benchmark::State &state)
{
    measureAgainstReading(state, searchFiles, [](const BigFarm &farm) {
        const QList<SearchHit> hits =
            searchRecords(farm.files, farm.breeds, QStringLiteral("15.06.2023"), SearchKinds{});
        benchmark::DoNotOptimize(hits);
    });
}

void BM_ReadMessageReportFiles(benchmark::State &state)
{
    const BigFarm &farm = BigFarm::instance();
    for (auto _ : state)
        readFiles(farm.files, messageReportFiles);
}

void BM_MessageReportFiveKindsFiveYears(benchmark::State &state)
{
    measureAgainstReading(state, messageReportFiles, [](const BigFarm &farm) {
        MessageReportOptions options;
        options.births = options.departures = options.arrivals = options.deaths = options.slaughters = true;
        options.from = QDateTime(QDate(2020, 12, 31), QTime(20, 50, 34));
        options.to = QDateTime(QDate(2025, 12, 31), QTime(20, 51, 5));
        const QStringList lines = messageReport(farm.files, farm.breeds, options);
        benchmark::DoNotOptimize(lines);
    });
    // The document's size against the text the report reads: the HTML it writes per record is
    // many times the record's own text.
    const BigFarm &farm = BigFarm::instance();
    MessageReportOptions options;
    options.births = options.departures = options.arrivals = options.deaths = options.slaughters = true;
    options.from = QDateTime(QDate(2020, 12, 31), QTime(20, 50, 34));
    options.to = QDateTime(QDate(2025, 12, 31), QTime(20, 51, 5));
    qsizetype written = 0;
    for (const QString &line : messageReport(farm.files, farm.breeds, options))
        written += line.size();
    state.counters["document_mchars"] = static_cast<double>(written) / 1e6;
}

} // namespace

BENCHMARK(BM_ReadSearchFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEveryKind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMessageReportFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MessageReportFiveKindsFiveYears)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
