/*
 * Builds a large, reproducible farm on disk for the benchmarks and measures how much memory a
 * piece of work needs. The farm is written in one pass: the farm list first, then the message
 * files, the stock and the groups, all fed by one seeded random generator. sharedBigFarm keeps a
 * single such farm for the whole process. The memory half relies on Linux's /proc and glibc's
 * malloc_trim, comparing resident memory before the work with the high-water mark after it.
 */
#include "bigfarm.h"

#include "common/dates.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <random>
#include <unistd.h>

namespace bovalo::bench
{
namespace
{

// For n = 7 the result is 276000500000007, for n = 8 it is 276000900000008. n must stay between 0
// and 99999999, or the text no longer has 15 digits.
QString earTag(int n)
{
    // German register forms: state 05 or 09, eight running digits.
    return QStringLiteral("27600%1%2")
        .arg(n % 2 ? QStringLiteral("05") : QStringLiteral("09"))
        .arg(n, 8, 10, QLatin1Char('0'));
}

// Offsets run from 0 to 7599, so dates fall between 1 January 2005 and 22 October 2025.
QString day(std::mt19937 &random)
{
    const QDate start(2005, 1, 1);
    return dateText(start.addDays(static_cast<qint64>(random() % 7600)));
}

// The member pointer names the one date field that differs between the record types, so a single
// template fills all five kinds. Tags are drawn from 20 million numbers and may repeat; with the
// default stock of 20000, only about one message in a thousand names an animal in stock.
template <class R>
void writeMessages(const QString &path, int count, int status, std::mt19937 &random, QString R::*dateField)
{
    QList<R> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        R record;
        record.status = status;
        record.LOM = earTag(static_cast<int>(random() % 20000000));
        record.MELD_DAT = day(random);
        record.*dateField = day(random);
        records.append(record);
    }
    RecordFile<R>(path).rebuild(records);
}

} // namespace

AppState writeBigFarm(const QString &folder, const BigFarmSize &size)
{
    AppState state;
    state.appFolder = folder;
    state.batchDir = folder + QStringLiteral("/Client/HitBatch");
    QDir().mkpath(state.dataFolder());
    BetriebRecord farm;
    farm.BNR15 = QStringLiteral("05 766 012 3456");
    farm.NAME = QStringLiteral("Großbetrieb");
    farm.folderId = 1;
    RecordFile<BetriebRecord>(state.farmListPath()).rebuild({farm});
    state.takeFarm(farm);
    // The farm has to be taken before this call, and the paths used below come from state.files,
    // so no farm file can be written earlier.
    state.openFarmFiles();

    // One generator runs through all the files in turn, so changing a count or the order of the
    // calls changes the contents of every later file too.
    std::mt19937 random(4711);
    const FarmFiles &files = state.files;
    writeMessages(files.path(FarmFile::Geburt15), size.archivePerKind, 1, random, &GeburtRecord::GEB_DATR);
    writeMessages(files.path(FarmFile::Zugang15), size.archivePerKind, 1, random, &ZugangRecord::ZUGA_DAT);
    writeMessages(files.path(FarmFile::Abgang15), size.archivePerKind, 1, random, &AbgangRecord::ABGA_DAT);
    writeMessages(files.path(FarmFile::Tod15), size.archivePerKind, 1, random, &TodRecord::TOD_DAT);
    writeMessages(files.path(FarmFile::Schlachtung15), size.archivePerKind, 1, random,
                  &SchlachtungRecord::SCHL_DAT);
    writeMessages(files.path(FarmFile::Geburt14), size.openPerKind, 0, random, &GeburtRecord::GEB_DATR);
    writeMessages(files.path(FarmFile::Zugang14), size.openPerKind, 0, random, &ZugangRecord::ZUGA_DAT);
    writeMessages(files.path(FarmFile::Abgang14), size.openPerKind, 3, random, &AbgangRecord::ABGA_DAT);
    writeMessages(files.path(FarmFile::Tod14), size.openPerKind, 0, random, &TodRecord::TOD_DAT);
    writeMessages(files.path(FarmFile::Schlachtung14), size.openPerKind, 0, random,
                  &SchlachtungRecord::SCHL_DAT);

    QList<BestandRecord> stock;
    stock.reserve(size.animals);
    for (int i = 0; i < size.animals; ++i) {
        BestandRecord animal;
        // Running numbers keep the stock's tags unique and predictable, which lets the groups
        // below pick existing animals by number alone.
        animal.LOM = earTag(i);
        animal.GEB_DATR = day(random);
        animal.RASSE = QStringLiteral("01");
        animal.GESCHL_R = 1 + static_cast<int>(random() % 2);
        animal.TIER_EIN = 1;
        animal.DAT_EIN = animal.GEB_DATR;
        // About one animal in three gets an exit; the others keep the record's default exit
        // fields.
        if (random() % 3 == 0) {
            animal.TIER_AUS = 6;
            animal.DAT_AUS = day(random);
        }
        animal.LAND_URS = 276;
        stock.append(animal);
    }
    RecordFile<BestandRecord>(files.path(FarmFile::Bestand14)).rebuild(stock);

    QList<GruppeRecord> groups;
    for (int i = 0; i < size.groupMembers; ++i) {
        GruppeRecord member;
        member.groupName = QStringLiteral("Gruppe %1").arg(i % 40);
        // Drawing below size.animals makes each member an animal of the stock, possibly more than
        // once. With group members wanted, size.animals must not be 0, since the modulo would
        // divide by zero.
        member.LOM = earTag(static_cast<int>(random() % static_cast<unsigned>(size.animals)));
        groups.append(member);
    }
    RecordFile<GruppeRecord>(files.path(FarmFile::Gruppen14)).rebuild(groups);
    return state;
}

const AppState &sharedBigFarm()
{
    // The folder is constructed before the state and so destroyed after it, its files being
    // removed at normal program exit. All callers share these files, so a benchmark that changes
    // them has to restore them, as BM_ImportArrivals does.
    static QTemporaryDir folder;
    static const AppState state = writeBigFarm(folder.path());
    return state;
}

double processStatusBytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The key includes the colon. A line with 51200 kB after it yields 51200 * 1024 = 52428800
        // bytes.
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(std::strlen(key)))
                       .trimmed()
                       .split(' ')
                       .first()
                       .toDouble() *
                   1024;
    }
    return -1;
}

double peakBytesOf(const std::function<void()> &work)
{
    // Trimming comes before the reset and the first reading: otherwise the work could reuse freed
    // pages that are still resident, and its peak would come out too low.
    malloc_trim(0);
    const int clearRefs = ::open("/proc/self/clear_refs", O_WRONLY);
    const bool reset = clearRefs >= 0 && ::write(clearRefs, "5", 1) == 1;
    if (clearRefs >= 0)
        ::close(clearRefs);
    // Here the work is not run at all, so anything it was meant to set stays untouched.
    if (!reset)
        return -1;
    const double before = processStatusBytes("VmRSS:");
    work();
    const double peak = processStatusBytes("VmHWM:");
    return before < 0 || peak < 0 ? -1 : peak - before;
}

} // namespace bovalo::bench
