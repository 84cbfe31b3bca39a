// Open messages past the reporting deadline: which count, the oldest, the texts, the setting.

#include "common/dates.h"
#include "exchange/deadlines.h"
#include "messagerecords.h"
#include "platform/settings.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "testenv.h"

#include <QDir>
#include <gtest/gtest.h>

#include <type_traits>

using namespace bovalo;
using namespace bovalo::test;

namespace
{

// Fixed so that ages come out the same on whatever day the tests run; the literal dates further
// down are chosen against it, so 05.12.2026 is 10 days old. Moving it shifts every expected age
// and text.
const QDate today(2026, 12, 15);

// Creates the data folder below the test environment's own path before opening farm 1 there, so
// each environment brings its own set of files.
FarmFiles farm(const TestEnv &env)
{
    QDir().mkpath(env.path("inst/DATEN"));
    return openFarmFiles(env.path("inst"), env.path("inst/Client/HitBatch"), 1);
}

// Counts back from the fixed day and writes the date with two-digit day and month, as the records
// hold it: 8 gives 07.12.2026. A negative count lies in the future, so -3 gives 18.12.2026.
QString daysAgo(int days)
{
    return today.addDays(-days).toString("dd.MM.yyyy");
}

// One record of a kind with its event date, written to the kind's open or archive file.
void writeMessage(const FarmFiles &files, FarmFile file, int status, const QString &date,
                  const QString &lom = "276000576600200")
{
    // The type of the record passed in selects the matching RecordFile. decltype yields a const
    // reference here, so decay_t has to strip it down to the plain record type first.
    const auto append = [&](const auto &record) {
        RecordFile<std::decay_t<decltype(record)>>(files.path(file)).append(record);
    };
    // An open file (14) and its archive (15) hold the same record type, so each pair shares a
    // branch.
    switch (file) {
    case FarmFile::Geburt14:
    case FarmFile::Geburt15:
        append(messageOn<GeburtRecord>(lom, date, status));
        break;
    case FarmFile::Zugang14:
    case FarmFile::Zugang15:
        append(messageOn<ZugangRecord>(lom, date, status));
        break;
    case FarmFile::Abgang14:
    case FarmFile::Abgang15:
        append(messageOn<AbgangRecord>(lom, date, status));
        break;
    case FarmFile::Tod14:
    // The braces give the local record its own scope; without them the jump to default would cross
    // its initialisation, which C++ rejects.
    case FarmFile::Tod15: {
        TodRecord r = messageOn<TodRecord>(lom, date, status);
        r.TOD_ART = 2;
        append(r);
        break;
    }
    // Every file not named above is written as a slaughter record, so a further kind of file needs
    // its own case.
    default:
        append(messageOn<SchlachtungRecord>(lom, date, status));
        break;
    }
}

} // namespace

// Each row writes a single record into a farm of its own and asks for the late messages with that
// row's deadline, so the count can only be 0 or 1. A message counts once its age exceeds the
// deadline: with 7 days, 08.12.2026 is in time and 07.12.2026 is late.
TEST(Deadlines, AMessageIsLateFromTheDayAfterTheDeadline)
{
    struct Case {
        FarmFile file;
        int status;
        QString date;
        int deadline;
        bool late;
    } cases[] = {
        // Seven days ago is still in time, eight days ago is late; in every open file.
        {FarmFile::Geburt14, 0, daysAgo(7), 7, false},
        {FarmFile::Geburt14, 0, daysAgo(8), 7, true},
        {FarmFile::Zugang14, 0, daysAgo(7), 7, false},
        {FarmFile::Zugang14, 0, daysAgo(8), 7, true},
        {FarmFile::Abgang14, 0, daysAgo(7), 7, false},
        {FarmFile::Abgang14, 0, daysAgo(8), 7, true},
        {FarmFile::Tod14, 0, daysAgo(7), 7, false},
        {FarmFile::Tod14, 0, daysAgo(8), 7, true},
        {FarmFile::Schlachtung14, 0, daysAgo(7), 7, false},
        {FarmFile::Schlachtung14, 0, daysAgo(8), 7, true},
        // A refused message waits as well; the other states are no open messages.
        {FarmFile::Geburt14, 3, daysAgo(8), 7, true},
        {FarmFile::Geburt14, 1, daysAgo(30), 7, false},
        {FarmFile::Geburt14, 2, daysAgo(30), 7, false},
        {FarmFile::Geburt14, 4, daysAgo(30), 7, false},
        // The register's copies are no open messages.
        {FarmFile::Geburt15, 1, daysAgo(30), 7, false},
        {FarmFile::Abgang15, 0, daysAgo(30), 7, false},
        // Today, the future and dates that are none.
        {FarmFile::Zugang14, 0, daysAgo(0), 7, false},
        {FarmFile::Zugang14, 0, daysAgo(-3), 7, false},
        {FarmFile::Zugang14, 0, "", 7, false},
        {FarmFile::Zugang14, 0, "31.02.2026", 7, false},
        {FarmFile::Zugang14, 0, "1.12.2026", 7, false},
        // Another deadline moves the edge.
        {FarmFile::Abgang14, 0, daysAgo(3), 3, false},
        {FarmFile::Abgang14, 0, daysAgo(4), 3, true},
        {FarmFile::Abgang14, 0, daysAgo(8), 14, false},
        {FarmFile::Abgang14, 0, daysAgo(15), 14, true},
    };
    for (const Case &c : cases) {
        TestEnv env;
        const FarmFiles files = farm(env);
        writeMessage(files, c.file, c.status, c.date);
        const LateMessages late = lateMessages(files, today, c.deadline);
        const std::string label = FarmFiles::fileName(c.file).toStdString() + " status " +
                                  std::to_string(c.status) + " date '" + c.date.toStdString() +
                                  "' deadline " + std::to_string(c.deadline);
        // Must be an ASSERT: the checks below call first(), which needs a non-empty list.
        ASSERT_EQ(late.count(), c.late ? 1 : 0) << label;
        if (c.late) {
            // Holds because every late row lies exactly one day past its deadline (8 for 7, 4 for
            // 3, 15 for 14). A late row with another distance would need its own expected age.
            EXPECT_EQ(late.messages.first().ageDays, c.deadline + 1) << label;
            EXPECT_EQ(late.messages.first().message.file, c.file) << label;
            EXPECT_EQ(late.oldest(), parseDateText(c.date)) << label;
        } else {
            // With nothing late the text is empty, not a sentence about zero messages.
            EXPECT_TRUE(lateMessagesText(late).isEmpty()) << label;
        }
    }
}

// The records are written out of date order, so the expected sequence has to come from sorting by
// event date across the files. The death of 10.12.2026 is only 5 days old and must drop out,
// leaving four of five.
TEST(Deadlines, OldestFirstWithTheirAgesAndTheStatusBarText)
{
    TestEnv env;
    const FarmFiles files = farm(env);
    writeMessage(files, FarmFile::Zugang14, 0, "05.12.2026", "276000576600201");      // 10 days
    writeMessage(files, FarmFile::Geburt14, 3, "01.12.2026", "276000576600202");      // 14 days, refused
    writeMessage(files, FarmFile::Tod14, 0, "10.12.2026", "276000576600203");         // 5 days: in time
    writeMessage(files, FarmFile::Abgang14, 0, "01.12.2026", "276000576600204");      // 14 days
    writeMessage(files, FarmFile::Schlachtung14, 0, "30.11.2026", "276000576600205"); // 15 days

    const LateMessages late = lateMessages(files, today, 7);
    QStringList seen;
    for (const LateMessage &m : late.messages)
        seen << QStringLiteral("%1 %2 %3 %4")
                    .arg(m.message.kindName(), m.message.LOM, QString::number(m.ageDays),
                         openStatusText(m.message.status));
    // Two messages share the age of 14 days; the expected list also fixes their order, birth
    // before departure. Status 3 reads "Fehler", status 0 "wird gesendet".
    EXPECT_EQ(
        seen,
        QStringList({"Schlachtung 276000576600205 15 wird gesendet", "Geburt 276000576600202 14 Fehler",
                     "Abgang 276000576600204 14 wird gesendet", "Zugang 276000576600201 10 wird gesendet"}));
    EXPECT_EQ(late.oldest(), QDate(2026, 11, 30));
    // The text function receives only the result, so the deadline it names is the one the query
    // was made with.
    EXPECT_EQ(lateMessagesText(late), "4 Meldungen älter als 7 Tage, die älteste vom 30.11.2026");
    // Only the opening of the question is fixed; what follows it may change without breaking the
    // test.
    EXPECT_TRUE(sendLateMessagesQuestion(late).startsWith(
        "4 Meldungen sind noch nicht an HIT gemeldet, obwohl ihr Ereignis mehr als 7 Tage zurückliegt "
        "(die älteste vom 30.11.2026)."));

    // With a longer deadline one is left, and the text speaks of one.
    const LateMessages one = lateMessages(files, today, 14);
    // The two messages of 01.12.2026 are exactly 14 days old and so still in time; only the one of
    // 30.11.2026, at 15 days, remains.
    ASSERT_EQ(one.count(), 1);
    EXPECT_EQ(lateMessagesText(one), "1 Meldung älter als 14 Tage, vom 30.11.2026");
    EXPECT_TRUE(sendLateMessagesQuestion(one).startsWith("Eine Meldung ist noch nicht an HIT gemeldet"));
    // One day of deadline brings in the 5-day-old death as the fifth message and needs the
    // singular "1 Tag".
    EXPECT_EQ(lateMessagesText(lateMessages(files, today, 1)),
              "5 Meldungen älter als 1 Tag, die älteste vom 30.11.2026");
    // The oldest message is exactly 15 days old, so this deadline leaves none.
    EXPECT_TRUE(lateMessagesText(lateMessages(files, today, 15)).isEmpty());
}

// The displayed name depends on TOD_ART: 2 gives "Hausschlachtung", while 1 and 0 both give
// "Verendung". The three records share animal and date, yet each must be listed separately,
// numbered by its position in the file from 0.
TEST(Deadlines, TheKindNamesADeathByItsKind)
{
    TestEnv env;
    const FarmFiles files = farm(env);
    TodRecord died;
    died.LOM = "276000576600201";
    died.TOD_DAT = "01.12.2026";
    died.TOD_ART = 1;
    TodRecord homeSlaughter = died;
    homeSlaughter.TOD_ART = 2;
    TodRecord unknown = died;
    unknown.TOD_ART = 0;
    RecordFile<TodRecord>(files.path(FarmFile::Tod14)).rebuild({died, homeSlaughter, unknown});
    QStringList kinds;
    for (const OpenMessage &m : readOpenMessages(files))
        kinds << m.kindName() + QLatin1Char(' ') + QString::number(m.recordNumber);
    EXPECT_EQ(kinds, QStringList({"Verendung 0", "Hausschlachtung 1", "Verendung 2"}));
}

// Stored text counts only if it is a number from 1 to 99, with surrounding blanks ignored;
// anything else reads as 7. The setter refuses values outside the same range and reports that by
// returning false.
TEST(Deadlines, TheSettingDefaultsToSevenDaysAndRefusesWhatIsOutOfRange)
{
    struct Case {
        const char *stored; // nullptr: not set
        int expected;
    } cases[] = {
        {nullptr, 7}, {"3", 3},   {" 14 ", 14}, {"1", 1},      {"99", 99},
        {"0", 7},     {"100", 7}, {"-2", 7},    {"sieben", 7}, {"", 7},
    };
    for (const Case &c : cases) {
        TestEnv env;
        // A null entry skips the write, which keeps "never set" apart from the row that stores an
        // empty text.
        if (c.stored) {
            ASSERT_TRUE(platform::writeInstallationValue("Meldefrist", c.stored));
        }
        EXPECT_EQ(platform::reportingDeadlineDays(), c.expected) << (c.stored ? c.stored : "(not set)");
    }
    // A new environment, so the setter checks start from the default and not from a value the
    // table stored.
    TestEnv env;
    EXPECT_FALSE(platform::setReportingDeadlineDays(0));
    EXPECT_FALSE(platform::setReportingDeadlineDays(100));
    EXPECT_EQ(platform::reportingDeadlineDays(), 7);
    EXPECT_TRUE(platform::setReportingDeadlineDays(10));
    EXPECT_EQ(platform::reportingDeadlineDays(), 10);
}
