/*
 * Checks files of fixed-size records: append, read, overwrite, rebuild and delete, and what is
 * left on disk when one of them fails. Most tests get a small file from the fixture's fileWith,
 * change it through RecordFile and then look at the decoded records as well as the raw size or
 * bytes. Deleting works through a temporary copy, which has to be gone afterwards. Read errors
 * come from a fake QIODevice, and a full disk is imitated by limiting the file size for the
 * process.
 */
#include "testenv.h"

#include "common/ioerror.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace bovalo;

namespace
{

// A device that serves its data in small pieces and fails after `failAt` bytes.
class FailDevice : public QIODevice
{
public:
    // A failAt beyond the end of the data means no failure: reads then end with 0 bytes instead of
    // -1.
    FailDevice(QByteArray data, qint64 failAt, qint64 chunk)
        : m_data(std::move(data)), m_failAt(failAt), m_chunk(chunk)
    {
        open(QIODevice::ReadOnly);
    }
    // A sequential device has no usable size and cannot seek, so the reader must go by what each
    // read returns.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Bytes before failAt are delivered first. With failAt 15 and chunk 4, large requests give
        // 4, 4, 4 and 3 bytes, then the error.
        if (m_pos >= m_failAt) {
            setErrorString(QStringLiteral("Eingabe/Ausgabe-Fehler"));
            return -1;
        }
        // The smallest limit wins: the caller's buffer, the piece size, the distance to the
        // failure and the data left. The cast gives std::min a single type for its list.
        const qint64 n = std::min({maxSize, m_chunk, m_failAt - m_pos, qint64(m_data.size()) - m_pos});
        std::copy_n(m_data.constData() + m_pos, n, data);
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_failAt;
    qint64 m_chunk;
    qint64 m_pos = 0;
};

GruppeRecord member(const QString &group, const QString &lom)
{
    GruppeRecord record;
    record.groupName = group;
    record.LOM = lom;
    return record;
}

QStringList lomsOf(const QList<GruppeRecord> &records)
{
    QStringList loms;
    for (const GruppeRecord &record : records)
        loms.append(record.LOM);
    return loms;
}

class RecordFileTest : public ::testing::Test
{
protected:
    // Starts from an empty file and appends one record at a time, so nearly every test here also
    // relies on append. An empty list gives an existing file of size 0.
    RecordFile<GruppeRecord> fileWith(const QStringList &loms)
    {
        const QString path = env.writeFile(QStringLiteral("farm/GRUPPEN14.DAT"), {});
        RecordFile<GruppeRecord> file(path);
        for (const QString &lom : loms)
            file.append(member(QStringLiteral("Weide"), lom));
        return file;
    }
    QString tempPath() const { return env.path(QStringLiteral("farm/GRUPPEN.TMP")); }

    // Googletest builds a new fixture for each test, so no test sees another one's files.
    test::TestEnv env;
};

} // namespace

TEST_F(RecordFileTest, AppendReadOverwrite)
{
    // The object can be const although the file is changed through it: append, overwrite, rebuild
    // and the deletes are all const members.
    const RecordFile<GruppeRecord> file =
        fileWith({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_EQ(file.count(), 3);
    // An encoded GruppeRecord takes 42 bytes, so three records make 126, with no header or
    // separator.
    EXPECT_EQ(QFileInfo(file.path()).size(), 3 * 42);
    EXPECT_EQ(file.read(1).LOM, QStringLiteral("2"));
    file.overwrite(1, member(QStringLiteral("Stall"), QStringLiteral("two")));
    const QList<GruppeRecord> all = file.readAll();
    EXPECT_EQ(lomsOf(all), (QStringList{QStringLiteral("1"), QStringLiteral("two"), QStringLiteral("3")}));
    EXPECT_EQ(all.at(1).groupName, QStringLiteral("Stall"));
    EXPECT_EQ(file.count(), 3);
}

TEST_F(RecordFileTest, ReadingOutsideTheFileFails)
{
    const RecordFile<GruppeRecord> file = fileWith({QStringLiteral("1")});
    EXPECT_THROW(file.read(1), IoError);
    // Both ends are covered: record 1 is just behind the only record, -1 lies before the first.
    EXPECT_THROW(file.read(-1), IoError);
    EXPECT_THROW(RecordFile<GruppeRecord>(env.path(QStringLiteral("missing.DAT"))).readAll(), IoError);
}

TEST_F(RecordFileTest, RebuildReplacesTheWholeContent)
{
    const RecordFile<GruppeRecord> file =
        fileWith({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    file.rebuild({member(QStringLiteral("A"), QStringLiteral("new"))});
    EXPECT_EQ(lomsOf(file.readAll()), QStringList{QStringLiteral("new")});
    // Rebuilding with no records empties the file but must not remove it.
    file.rebuild({});
    EXPECT_TRUE(QFileInfo::exists(file.path()));
    EXPECT_EQ(QFileInfo(file.path()).size(), 0);
    // The data file is the only one in the folder, so rebuild leaves no helper file behind.
    EXPECT_EQ(QDir(env.path(QStringLiteral("farm"))).entryList(QDir::Files),
              QStringList{QStringLiteral("GRUPPEN14.DAT")});
}

TEST_F(RecordFileTest, DeleteFirstOfThreeKeepsTheOthersInOrder)
{
    const RecordFile<GruppeRecord> file =
        fileWith({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // The result is the number of records removed, not the number left.
    EXPECT_EQ(file.deleteRecord(tempPath(), 0), 1);
    EXPECT_EQ(lomsOf(file.readAll()), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_FALSE(QFileInfo::exists(tempPath()));
}

TEST_F(RecordFileTest, DeleteTheOnlyRecordLeavesAnEmptyFile)
{
    const RecordFile<GruppeRecord> file = fileWith({QStringLiteral("1")});
    EXPECT_EQ(file.deleteRecord(tempPath(), 0), 1);
    EXPECT_TRUE(QFileInfo::exists(file.path()));
    EXPECT_EQ(QFileInfo(file.path()).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(tempPath()));
}

TEST_F(RecordFileTest, DeleteByTestRemovesEveryMatch)
{
    const RecordFile<GruppeRecord> file = fileWith({});
    file.append(member(QStringLiteral("Weide"), QStringLiteral("1")));
    file.append(member(QStringLiteral("weide"), QStringLiteral("2")));
    file.append(member(QStringLiteral("Weide"), QStringLiteral("3")));
    // The test function says which records to keep: true copies the record, false leaves it out.
    // The comparison is case-sensitive, so "weide" stays and the two "Weide" records go.
    const qsizetype removed = file.deleteByCopy(
        tempPath(), [](qsizetype, const GruppeRecord &r) { return r.groupName != QLatin1String("Weide"); });
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(lomsOf(file.readAll()), QStringList{QStringLiteral("2")});
}

TEST_F(RecordFileTest, FailedDeleteLeavesTheFileAsItWas)
{
    const RecordFile<GruppeRecord> file = fileWith({QStringLiteral("1"), QStringLiteral("2")});
    // Raw bytes rather than decoded records, so that any change to the file shows.
    const QByteArray before = env.readFile(QStringLiteral("farm/GRUPPEN14.DAT"));

    // the temporary copy cannot be created
    EXPECT_THROW(file.deleteRecord(env.path(QStringLiteral("nofolder/GRUPPEN.TMP")), 0), IoError);
    EXPECT_EQ(env.readFile(QStringLiteral("farm/GRUPPEN14.DAT")), before);

    // the copying stops half-way
    EXPECT_THROW(file.deleteByCopy(tempPath(),
                                   [](qsizetype n, const GruppeRecord &) -> bool {
                                       // Thrown at the second record, after the first was
                                       // accepted. The exception has to pass through deleteByCopy,
                                       // which must still remove the temporary copy.
                                       if (n == 1)
                                           throw IoError(QStringLiteral("abgebrochen"));
                                       return true;
                                   }),
                 IoError);
    EXPECT_EQ(env.readFile(QStringLiteral("farm/GRUPPEN14.DAT")), before);
    EXPECT_FALSE(QFileInfo::exists(tempPath()));
}

TEST_F(RecordFileTest, PartialLastRecordIsNotRead)
{
    const RecordFile<GruppeRecord> file = fileWith({QStringLiteral("1"), QStringLiteral("2")});
    QFile raw(file.path());
    ASSERT_TRUE(raw.open(QIODevice::Append));
    // Five bytes of a third record: the file has 2 * 42 + 5 = 89 bytes, which still counts as two
    // whole records.
    raw.write("\x05"
              "Teil",
              5);
    raw.close();
    EXPECT_EQ(file.count(), 2);
    EXPECT_EQ(lomsOf(file.readAll()), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_THROW(file.read(2), IoError);
    // an append goes behind the last whole record
    file.append(member(QStringLiteral("Weide"), QStringLiteral("3")));
    // 126 bytes and not 89 + 42 = 131: the new record takes the place of the partial one,
    // otherwise all later records would be shifted by five bytes.
    EXPECT_EQ(QFileInfo(file.path()).size(), 3 * 42);
    EXPECT_EQ(lomsOf(file.readAll()),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST(RecordDevice, RecordsArriveInPiecesAndAFailureIsReported)
{
    QByteArray data;
    for (char c : {'a', 'b', 'c'})
        data += QByteArray(10, c);

    // The failure point lies one byte behind the data and is never reached. Pieces of 3 bytes do
    // not line up with records of 10, so one piece can hold the end of a record and the start of
    // the next.
    FailDevice pieces(data, data.size() + 1, 3);
    const QList<QByteArray> records = RawRecordFile::readRecords(pieces, 10, QStringLiteral("X.DAT"));
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records.at(2), QByteArray(10, 'c'));

    // Breaks off in the middle of the second record. The first one is complete by then, yet the
    // call must throw rather than return a shortened list.
    FailDevice failing(data, 15, 4);
    try {
        RawRecordFile::readRecords(failing, 10, QStringLiteral("X.DAT"));
        FAIL() << "no error";
    } catch (const IoError &error) {
        // The message has to carry both the device's own error text and the file name passed in.
        EXPECT_TRUE(error.message().contains(QStringLiteral("Eingabe/Ausgabe-Fehler"))) << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral("X.DAT"))) << error.what();
    }
}

TEST(RecordDevice, WritesIntoAMissingFolderFail)
{
    test::TestEnv env;
    // Creating the object does not touch the missing folder; only the writes below fail.
    const RecordFile<GruppeRecord> file(env.path(QStringLiteral("missing/GRUPPEN14.DAT")));
    EXPECT_THROW(file.append(GruppeRecord()), IoError);
    EXPECT_THROW(file.rebuild({GruppeRecord()}), IoError);
    EXPECT_FALSE(QFileInfo::exists(env.path(QStringLiteral("missing"))));
}

// A disk that fills up in the middle of a record: the system writes part of it and then refuses
// the rest. The append is cut back to the last whole record and names the file.
TEST_F(RecordFileTest, AnAppendThatRunsOutOfSpaceLeavesNoPartialRecord)
{
    const RecordFile<GruppeRecord> file = fileWith({QStringLiteral("1"), QStringLiteral("2")});
    const QByteArray before = env.readFile(QStringLiteral("farm/GRUPPEN14.DAT"));
    struct rlimit old {
    };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write hits the limit. Ignored, it lets the write
    // fail with an error that append can report.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit keeps its old value, so the process may raise
    // the soft one again afterwards.
    struct rlimit small = old;
    small.rlim_cur = rlim_t(before.size() + 20); // room for 20 of the record's 42 bytes
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    // The error is caught here so that the limit and the signal handler are restored before any
    // check runs; both apply to the whole process and would disturb later writes.
    try {
        file.append(member(QStringLiteral("Weide"), QStringLiteral("3")));
    } catch (const IoError &error) {
        message = error.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    // Had append not thrown, the message would still be empty and fail here. It names the file
    // without its folder.
    EXPECT_EQ(message, QStringLiteral("GRUPPEN14.DAT: die Datei ist zu groß"));
    EXPECT_EQ(env.readFile(QStringLiteral("farm/GRUPPEN14.DAT")), before);
    // With the limit lifted, the same object can append again, and the record lands directly
    // behind the second one.
    file.append(member(QStringLiteral("Weide"), QStringLiteral("3")));
    EXPECT_EQ(lomsOf(file.readAll()),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}
