#include "bigfarm.h"
#include "reports/htmlreport.h"
#include "reports/reportdocuments.h"
#include "reports/search.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace bovalo;

namespace
{

// The big farm of the benchmarks (bench/bigfarm.h): 100,000 archive messages, 1,000 open ones,
// 20,000 animals. Its births carry no breed code, which the report and the search refuse as a
// code that is no number, so they get breed codes here.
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
        const AppState state = bench::writeBigFarm(m_dir.path());
        files = state.files;
        QStringList names;
        for (int i = 1; i <= 99; ++i)
            names.append(i % 7 == 0 ? QString() : QStringLiteral("Rasse Nummer %1").arg(i));
        breeds = BreedList::fromEntries(names);
        for (FarmFile file : {FarmFile::Geburt14, FarmFile::Geburt15}) {
            RecordFile<GeburtRecord> births(files.path(file));
            QList<GeburtRecord> records = births.readAll();
            for (qsizetype i = 0; i < records.size(); ++i) {
                records[i].RASSE = QStringLiteral("%1").arg(1 + i % 99, 2, 10, QLatin1Char('0'));
                records[i].LOM_MUT = records.at((i * 7) % records.size()).LOM;
                records[i].GESCHL_R = static_cast<int>(i % 3);
            }
            births.rebuild(records);
        }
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
            searchRecords(farm.files, farm.breeds, QStringLiteral("15.06.2013"), SearchKinds{});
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
        options.from = QDateTime(QDate(2015, 12, 31), QTime(20, 50, 34));
        options.to = QDateTime(QDate(2020, 12, 31), QTime(20, 51, 5));
        const QStringList lines = messageReport(farm.files, farm.breeds, options);
        benchmark::DoNotOptimize(lines);
    });
    // The document's size against the text the report reads: the HTML it writes per record is
    // many times the record's own text.
    const BigFarm &farm = BigFarm::instance();
    MessageReportOptions options;
    options.births = options.departures = options.arrivals = options.deaths = options.slaughters = true;
    options.from = QDateTime(QDate(2015, 12, 31), QTime(20, 50, 34));
    options.to = QDateTime(QDate(2020, 12, 31), QTime(20, 51, 5));
    qsizetype written = 0;
    for (const QString &line : messageReport(farm.files, farm.breeds, options))
        written += line.size();
    state.counters["document_mchars"] = static_cast<double>(written) / 1e6;
}

// What the report window does with the message report of every kind over the whole period (the
// option dialog's defaults): the document built, cut into parts, and the first part laid out in an
// on-screen document, as the view holds it. The counters give the peak memory of it all above what
// the process held before, the parts, and the size of the whole document.
void BM_MessageReportOnScreen(benchmark::State &state)
{
    const BigFarm &farm = BigFarm::instance();
    MessageReportOptions options = MessageReportOptions::dialogDefaults();
    options.births = options.departures = options.arrivals = options.deaths = options.slaughters = true;
    qsizetype parts = 0;
    qsizetype written = 0;
    auto show = [&] {
        const QStringList lines = messageReport(farm.files, farm.breeds, options);
        const QList<QStringList> cut = html::documentParts(lines, html::rowsShownAtOnce);
        QTextDocument view;
        view.setHtml(html::documentText(cut.first()));
        view.documentLayout()->documentSize();
        parts = cut.size();
        written = 0;
        for (const QString &line : lines)
            written += line.size();
    };
    const double peak = bench::peakBytesOf(show);
    for (auto _ : state)
        show();
    state.counters["peak_MiB"] = peak / (1024 * 1024);
    state.counters["parts"] = static_cast<double>(parts);
    state.counters["document_mchars"] = static_cast<double>(written) / 1e6;
}

} // namespace

BENCHMARK(BM_MessageReportOnScreen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadSearchFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEveryKind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMessageReportFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MessageReportFiveKindsFiveYears)->Unit(benchmark::kMillisecond);

// The on-screen document needs the fonts of a GUI application; no window is shown.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
