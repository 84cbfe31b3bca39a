// Text files of other programs read within limits: what is refused, with which message, and that the
// reader stops at the limit instead of reading on.

#include "common/ioerror.h"
#include "common/linereader.h"

#include "testenv.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

using namespace bovalo;
using bovalo::test::TestEnv;

namespace
{

// Reads the content through an in-memory device, so a case needs no file on disk. Without a second
// argument the limits are those for foreign files: 64 KB a line and 200000 lines in the cases
// below.
LimitedText readText(const QByteArray &content, const TextLimits &limits = foreignTextLimits)
{
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    return readLimitedText(buffer, QStringLiteral("VORBES.OUT"), limits);
}

// A device that never ends: it repeats a pattern and counts the bytes it handed out.
class EndlessDevice : public QIODevice
{
public:
    // The pattern must not be empty, because readData takes a remainder by its size. The device
    // opens itself, since QIODevice refuses reads while it is closed.
    explicit EndlessDevice(QByteArray pattern) : m_pattern(std::move(pattern)) { open(ReadOnly); }
    // A sequential device has no total size to ask for beforehand, so the reader can find a limit
    // only while it reads.
    bool isSequential() const override { return true; }
    qint64 handedOut = 0;

protected:
    qint64 readData(char *data, qint64 size) override
    {
        // The bytes already handed out serve as the position in the pattern, so it continues
        // without a seam between calls. With 28 bytes of pattern and 65536 bytes delivered, the
        // next call starts at index 16.
        for (qint64 i = 0; i < size; ++i)
            data[i] = m_pattern.at((handedOut + i) % m_pattern.size());
        handedOut += size;
        return size;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pattern;
};

class FailingDevice : public QIODevice
{
public:
    FailingDevice() { open(ReadOnly); }

protected:
    qint64 readData(char *, qint64) override
    {
        // The text must be set before -1 is returned, because the test at the end of the size
        // limit case expects it in the exception's message.
        setErrorString(QStringLiteral("Lesefehler"));
        return -1;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
};

// Gives count lines, each ended by a bare LF. A million lines of "x;" make 3 MB, which is reserved
// in one go.
QByteArray lines(qsizetype count, const QByteArray &line)
{
    QByteArray text;
    text.reserve(count * (line.size() + 1));
    for (qsizetype i = 0; i < count; ++i)
        text += line + '\n';
    return text;
}

} // namespace

TEST(LineReader, EachLimitWithSmallLimits)
{
    // The three numbers are the bytes in a line, the lines and the bytes in all, as the refusals
    // show. "abcd\nabcd\nab" has 5 + 5 + 2 = 12 bytes and passes; one more byte breaks only the
    // total.
    const TextLimits small{4, 3, 12};
    struct Case {
        const char *text;
        const char *refusal; // empty: read whole
    } cases[] = {
        {"", ""},
        {"abcd\n", ""},
        {"abcd\r\n", ""}, // the CR belongs to the line end
        {"abcd\r", ""},
        {"abcde\n", "Zeile 1 ist länger als 4 Bytes"},
        {"abcd\rx\n", "Zeile 1 ist länger als 4 Bytes"},
        {"ab\nabcde", "Zeile 2 ist länger als 4 Bytes"},
        {"a\nb\nc\n", ""},
        {"a\nb\nc", ""},
        {"a\nb\nc\nd", "mehr als 3 Zeilen"},
        {"a\nb\nc\n\n", "mehr als 3 Zeilen"}, // an empty line is a line
        {"abcd\nabcd\nab", ""},
        {"abcd\nabcd\nabc", "größer als 12 Bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const LimitedText text = readText(c.text, small);
        EXPECT_EQ(text.refusal, QString::fromUtf8(c.refusal));
        // A refusal hands out no partial content, and an accepted text comes back byte for byte
        // with its line ends.
        EXPECT_EQ(text.bytes, *c.refusal ? QByteArray() : QByteArray(c.text));
    }
}

TEST(LineReader, StrangersFilesAgainstTheFarmLimits)
{
    const QByteArray megabyte(1024 * 1024, 'x');
    // Exactly 65536 bytes. The CR LF behind it is not counted, so this line passes and one more x
    // is refused.
    const QByteArray longest(64 * 1024, 'x');
    struct Case {
        const char *what;
        QByteArray text;
        const char *refusal;
    } cases[] = {
        {"a megabyte in line 3", "LOM_X;NAME\r\nOhrmarke;Name\r\n" + megabyte + "\r\n",
         "Zeile 3 ist länger als 64 KB"},
        {"the longest line allowed", "LOM_X\r\n" + longest + "\r\n", ""},
        {"one byte more", "LOM_X\r\n" + longest + "x\r\n", "Zeile 2 ist länger als 64 KB"},
        {"a million lines", lines(1000000, "x;"), "mehr als 200000 Zeilen"},
        {"the most lines allowed", lines(200000, "x;"), ""},
        {"one line more", lines(200000, "x;") + "x;", "mehr als 200000 Zeilen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LimitedText text = readText(c.text);
        EXPECT_EQ(text.refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(text.bytes.size(), *c.refusal ? 0 : c.text.size());
    }
}

TEST(LineReader, StopsAtTheLimitOfAnEndlessText)
{
    struct Case {
        QByteArray pattern;
        const char *refusal;
        qint64 mostRead; // the bytes up to the limit and at most one chunk of 64 KB more
    } cases[] = {
        {"276000123456789;01.01.2020\r\n", "mehr als 200000 Zeilen", 200000 * 28 + 64 * 1024},
        {"x", "Zeile 1 ist länger als 64 KB", 2 * 64 * 1024},
        {"\n", "mehr als 200000 Zeilen", 200000 + 64 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        // Fresh for each case, so handedOut counts from zero. For the first pattern the bound is
        // 200000 * 28 + 65536 = 5665536 bytes, which includes whatever QIODevice fetched ahead.
        EndlessDevice device(c.pattern);
        const LimitedText text = readLimitedText(device, QStringLiteral("BESTAND.OUT"));
        EXPECT_EQ(text.refusal, QString::fromUtf8(c.refusal));
        EXPECT_TRUE(text.bytes.isEmpty());
        EXPECT_LE(device.handedOut, c.mostRead);
    }
}

TEST(LineReader, AFileBeyondTheSizeLimitIsRefusedUnread)
{
    TestEnv env;
    const QString path = env.writeFile(QStringLiteral("VORBES.OUT"), "LOM_X\r\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(qint64(64) * 1024 * 1024 + 1)); // sparse: takes no room on the disk
    file.close();
    const LimitedText text = readLimitedFile(path);
    EXPECT_EQ(text.refusal, QStringLiteral("größer als 64 MB"));
    EXPECT_TRUE(text.bytes.isEmpty());

    EXPECT_EQ(readLimitedFile(env.writeFile(QStringLiteral("ok.out"), "a;b\r\n")).bytes, "a;b\r\n");
    // A file that cannot be opened or read is an exception, not a refusal, so callers have two
    // kinds of failure to handle. ADD_FAILURE is reached only when nothing was thrown.
    try {
        readLimitedFile(env.path(QStringLiteral("missing.out")));
        ADD_FAILURE() << "a missing file was read";
    } catch (const IoError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("missing.out: Datei oder Ordner nicht gefunden"));
    }
    FailingDevice failing;
    try {
        readLimitedText(failing, QStringLiteral("/batch/abgang.god"));
        ADD_FAILURE() << "a failing device was read";
    } catch (const IoError &error) {
        // The message carries the file name without its folder, followed by the device's own error
        // text.
        EXPECT_EQ(error.message(), QStringLiteral("abgang.god: Lesefehler"));
    }
}

// Only a line closed by LF counts as finished, so "cut" gives nothing. Empty and blank lines are
// dropped, a CR before the LF is removed, and a CR inside a line stays.
TEST(LineReader, FinishedLines)
{
    struct Case {
        QByteArray text;
        QList<QByteArray> lines;
    } cases[] = {
        {"", {}},
        {"cut", {}},
        {"a;1\r\nb;2\n", {"a;1", "b;2"}},
        {"a\r\n\r\n  \nb\r\ncut off", {"a", "b"}},
        {"a\rb\n", {"a\rb"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(finishedLines(c.text), c.lines) << c.text.toStdString();
}
