/*
 * Checks that the message and animal lists of a farm hold the same entries as a full read of its
 * record files. The tests write records with odd dates, ear tags and states into a test
 * installation, append half a record to some files, and load the lists through openInstallation()
 * and reloadFarmLists(). The expected entries are built separately, from whole records filtered by
 * status or departure date and sorted without regard to case. Files and settings have to be
 * written before the installation is opened, since the lists are built from them.
 */
#include "app/installation.h"
#include "farmfixture.h"
#include "farmview/farmlists.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Texts that the list entries must carry over exactly as the whole record holds them.
const QStringList oddDates = {"05.11.2026", "", "00.00.0000", "2026.11.05", "1.1.2020", "31.12.1999"};
const QStringList oddTags = {"276000512345678",        "DE 05 766 00901", "", "   ", "DE 12-?/x",
                             QString::fromUtf8("Ä€ß"), "AT 123456789"};

// Status, date and ear tag run through 5, 6 and 7 values. These numbers share no factor, so no two
// of the 21 records have the same three. The record with i = 8, for instance, has status 3, the
// date 00.00.0000 and the tag DE 05 766 00901.
template <class R> QList<R> oddMessages()
{
    QList<R> records;
    for (int i = 0; i < 21; ++i) {
        const QString &date = oddDates.at(i % oddDates.size());
        const QString &lom = oddTags.at(i % oddTags.size());
        if constexpr (std::is_same_v<R, GeburtRecord>)
            records.append(birth(i % 5, date, lom));
        else
            records.append(movement<R>(i % 5, date, lom));
    }
    return records;
}

// Appends half a record, as a crash during an append leaves it.
void appendPartialRecord(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray(7, '\x01'));
}

// The entries the lists must hold, from the whole records through listEntry.
template <class R> QStringList expectedEntries(const QString &path, QString R::*dateField, bool archive)
{
    const QList<R> records = RecordFile<R>(path).readAll();
    QStringList entries;
    for (qsizetype i = 0; i < records.size(); ++i) {
        // The index i is the record's position in the file, counted over all records and not just
        // the matching ones, and becomes part of the entry.
        const int status = records.at(i).status;
        if (archive ? status == 1 : (status == 0 || status == 3))
            entries.append(listEntry(records.at(i).*dateField, status, i, records.at(i).LOM));
    }
    entries.sort(Qt::CaseInsensitive);
    return entries;
}

// Both files get the same 21 records, so the lists must separate open from archived ones by status
// and not rely on the file alone.
template <class R>
void writeKind(const Installation &inst, const QString &openFile, const QString &archiveFile)
{
    inst.write(1, openFile, oddMessages<R>());
    inst.write(1, archiveFile, oddMessages<R>());
}

template <class R>
void expectKind(const FarmLists &lists, const FarmFiles &files, MessageKind kind, QString R::*dateField,
                FarmFile openFile, FarmFile archiveFile)
{
    SCOPED_TRACE(kindCaption(kind).toStdString());
    EXPECT_EQ(lists.messages(kind, false), expectedEntries(files.path(openFile), dateField, false));
    EXPECT_EQ(lists.messages(kind, true), expectedEntries(files.path(archiveFile), dateField, true));
    // Of 21 records with the states 0 to 4 in turn, 9 are open (0 and 3) and 4 archived (1).
    EXPECT_EQ(lists.messages(kind, false).size(), 9);
    // Fixed numbers besides the comparison: two empty lists would be equal too.
    EXPECT_EQ(lists.messages(kind, true).size(), 4);
}

} // namespace

TEST(FarmLists, EntriesCarryTheWholeRecordsFieldsOfEveryKind)
{
    TestEnv env;
    Installation inst(env);
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    writeKind<GeburtRecord>(inst, "GEBURT14.DAT", "GEBURT15.DAT");
    writeKind<AbgangRecord>(inst, "ABGANG14.DAT", "ABGANG15.DAT");
    writeKind<ZugangRecord>(inst, "ZUGANG14.DAT", "ZUGANG15.DAT");
    writeKind<TodRecord>(inst, "TOD14.DAT", "TOD15.DAT");
    writeKind<SchlachtungRecord>(inst, "SCHLACHTUN14.DAT", "SCHLACHTUN15.DAT");
    // One archive file and one open file end in half a record. It must neither yield an entry nor
    // count as a read failure.
    appendPartialRecord(inst.farmFolder(1) + "/ZUGANG15.DAT");
    appendPartialRecord(inst.farmFolder(1) + "/TOD14.DAT");

    const AppState state = openInstallation(inst.folder());
    FarmLists lists;
    QList<ReadFailure> failures;
    reloadFarmLists(state, lists, &failures);
    EXPECT_TRUE(failures.isEmpty());

    expectKind(lists, state.files, MessageKind::Birth, &GeburtRecord::GEB_DATR, FarmFile::Geburt14,
               FarmFile::Geburt15);
    expectKind(lists, state.files, MessageKind::Departure, &AbgangRecord::ABGA_DAT, FarmFile::Abgang14,
               FarmFile::Abgang15);
    expectKind(lists, state.files, MessageKind::Arrival, &ZugangRecord::ZUGA_DAT, FarmFile::Zugang14,
               FarmFile::Zugang15);
    expectKind(lists, state.files, MessageKind::Death, &TodRecord::TOD_DAT, FarmFile::Tod14, FarmFile::Tod15);
    expectKind(lists, state.files, MessageKind::Slaughter, &SchlachtungRecord::SCHL_DAT,
               FarmFile::Schlachtung14, FarmFile::Schlachtung15);
}

TEST(FarmLists, PresentOnlyHidesTheAnimalsGoneByToday)
{
    TestEnv env; // today is 15.12.2026
    Installation inst(env);
    inst.addFarm("09 123 456 7890", "Hof Lindenau", 1);
    struct Case {
        QString departure;
        bool shown;
    };
    // An animal is gone when its departure date is valid and not after today: 15.12.2026 hides it,
    // 16.12.2026 does not. Empty, impossible or unreadable dates leave it in the list, so no
    // animal vanishes through a typing error.
    const QList<Case> cases = {
        {"", true},           {"   ", true},        {"14.12.2026", false}, {"15.12.2026", false},
        {"16.12.2026", true}, {"31.02.2026", true}, {"  .  .    ", true},  {"01.01.2020", false},
        {"gestern", true},    {"00.00.0000", true},
    };
    QList<BestandRecord> stock;
    for (qsizetype i = 0; i < cases.size(); ++i)
        stock.append(animal(oddTags.at(i % oddTags.size()), oddDates.at(i % oddDates.size()), 2,
                            cases.at(i).departure));
    inst.write(1, "BESTAND14.DAT", stock);
    appendPartialRecord(inst.farmFolder(1) + "/BESTAND14.DAT");

    for (const bool presentOnly : {true, false}) {
        SCOPED_TRACE(presentOnly ? "present only" : "all animals");
        inst.setHideDeparted(presentOnly ? 1 : 0);
        const AppState state = openInstallation(inst.folder());
        FarmLists lists;
        reloadFarmLists(state, lists);
        EXPECT_EQ(lists.presentOnly, presentOnly);

        const QList<BestandRecord> records = inst.read<BestandRecord>(1, "BESTAND14.DAT");
        ASSERT_EQ(records.size(), cases.size());
        QStringList expected;
        // Entries carry the position in the file, so hidden animals leave gaps: the one leaving on
        // 16.12.2026 keeps index 4 although two before it are hidden.
        for (qsizetype i = 0; i < cases.size(); ++i) {
            if (cases.at(i).shown || !presentOnly)
                expected.append(animalEntry(records.at(i), i));
        }
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(lists.animals, expected);
    }
}
