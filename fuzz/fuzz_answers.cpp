// The register's answers as the batch client leaves them. The first byte chooses:
//   0-9  an answer table (.out) of that kind, converted into its farm file; the second byte gives
//        the rows the client's log names (255: none);
//   10   the line reader with small limits from the next three bytes, checked against the file's
//        own lines;
//   11   the verdicts: sent lines, the client's lines (.god or .bad) and its log, parted by a zero
//        byte, matched as the takeover matches them.

#include "fuzzcheck.h"

#include "common/cp1252.h"
#include "common/linereader.h"
#include "exchange/batchfiles.h"
#include "exchange/reconcile.h"
#include "exchange/sendreport.h"
#include "store/movementrecords.h"
#include "store/recordfile.h"
#include "store/stockrecords.h"

#include <algorithm>

using namespace bovalo;
using namespace bovalo::fuzz;

namespace
{

int recordSizeOf(RegisterAnswer answer)
{
    if (const MessageKind *kind = std::get_if<MessageKind>(&answer))
        return visitMessageKind(*kind, [](auto type) { return decltype(type)::type::recordSize; });
    switch (std::get<RegisterDownload>(answer)) {
    case RegisterDownload::Stock:
        return BestandRecord::recordSize;
    case RegisterDownload::NextHolders:
        return NachbesitzerRecord::recordSize;
    case RegisterDownload::PreviousHolders:
        return VorbesitzerRecord::recordSize;
    case RegisterDownload::Whereabouts:
        return VerbleibRecord::recordSize;
    case RegisterDownload::Series:
        return LomSerieRecord::recordSize;
    }
    return 0;
}

template <class R> void checkArchive(const QByteArray &records)
{
    for (const R &record : decodeRecords<R>(records))
        FUZZ_CHECK(record.status == StatusKnown && record.errorText.isEmpty());
}

void checkAnswer(RegisterAnswer answer, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    const int named = static_cast<unsigned char>(bytes.at(0));
    const QByteArray content = bytes.mid(1);
    const ConvertedAnswer converted = convertAnswer(answer, content, named == 255 ? -1 : named);
    if (!converted.damage.isEmpty()) {
        FUZZ_CHECK(converted.records.isEmpty());
        return;
    }
    // What is taken is a whole file of records; the client ends every line it writes.
    FUZZ_CHECK(content.endsWith('\n'));
    FUZZ_CHECK(converted.records.size() % recordSizeOf(answer) == 0);
    // A registered message is taken as known, without a verdict.
    if (const MessageKind *kind = std::get_if<MessageKind>(&answer))
        visitMessageKind(*kind,
                         [&](auto type) { checkArchive<typename decltype(type)::type>(converted.records); });
}

// Hands out the bytes a few at a time, as a slow disk or a pipe might.
class TrickleDevice : public QIODevice
{
public:
    TrickleDevice(QByteArray bytes, qint64 step) : m_bytes(std::move(bytes)), m_step(step)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        const qint64 n = std::min({size, m_step, qint64(m_bytes.size()) - m_at});
        std::copy_n(m_bytes.constData() + m_at, n, data);
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_step;
    qint64 m_at = 0;
};

void checkLineReader(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return;
    const auto byte = [&bytes](int i) { return static_cast<unsigned char>(bytes.at(i)); };
    const TextLimits limits{1 + byte(0) % 32, 1 + byte(1) % 16, 1 + byte(2) * 4};
    const qint64 step = 1 + byte(3) % 16;
    const QByteArray text = bytes.mid(4);

    // The file's own lines, counted the plain way.
    bool within = text.size() <= limits.fileBytes;
    const QList<QByteArray> lines = text.split('\n');
    const qsizetype count = lines.size() - (lines.last().isEmpty() ? 1 : 0);
    within = within && count <= limits.lines;
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        within = within && line.size() <= limits.lineBytes;
    }

    TrickleDevice device(text, step);
    const LimitedText read = readLimitedText(device, QStringLiteral("answer.out"), limits);
    FUZZ_CHECK(read.refused() == !within);
    FUZZ_CHECK(read.bytes == (within ? text : QByteArray()));
    if (read.refused())
        FUZZ_CHECK(read.refusal.startsWith(QLatin1String("Zeile ")) ||
                   read.refusal.startsWith(QLatin1String("mehr als ")) ||
                   read.refusal.startsWith(QStringLiteral("größer als ")));

    for (const QByteArray &line : finishedLines(text)) {
        FUZZ_CHECK(!line.contains('\n') && !line.trimmed().isEmpty());
    }
}

QStringList linesOf(const QByteArray &part)
{
    QStringList lines;
    for (const QByteArray &line : finishedLines(part))
        lines.append(cp1252::decode(line));
    return lines;
}

void checkVerdicts(const QByteArray &bytes)
{
    const QList<QByteArray> parts = bytes.split('\0');
    QStringList entries = linesOf(parts.value(0));
    const QStringList clientLines = linesOf(parts.value(1));
    const QStringList log = linesOf(parts.value(2));
    for (const QString &entry : std::as_const(entries)) {
        FUZZ_CHECK(sentLinePosition(entry) >= -1);
        FUZZ_CHECK(sentLineData(entry).size() <= 240);
    }
    for (const QString &line : clientLines) {
        const QList<qsizetype> settled = settleSentLines(entries, line);
        for (qsizetype k = 0; k < settled.size(); ++k) {
            const qsizetype i = settled.at(k);
            FUZZ_CHECK(i >= 0 && i < entries.size() && (k == 0 || settled.at(k - 1) < i));
            FUZZ_CHECK(!entries.at(i).isEmpty());
            entries[i].clear();
        }
        // A settled entry never matches again.
        FUZZ_CHECK(settleSentLines(entries, line).isEmpty());

        const QString text = refusalText(log, line);
        FUZZ_CHECK(!text.contains(QLatin1Char(':')));
        // The reason is the end of a log line, without the blanks around it.
        if (!text.isEmpty())
            FUZZ_CHECK(std::any_of(log.cbegin(), log.cend(),
                                   [&text](const QString &l) { return l.trimmed().endsWith(text); }));
        // The register's severity: the same text as the refusal, a severity of 0 to 3, a remark only
        // on a hint or a warning, and no line to send again that is not an error.
        const ClientAnswer answer = ClientAnswers(log).of(line);
        if (answer.found) {
            FUZZ_CHECK(answer.text == text);
            FUZZ_CHECK(answer.severity >= ClientAnswer::None && answer.severity <= ClientAnswer::Error);
            FUZZ_CHECK(answer.remark().isEmpty() || answer.severity == ClientAnswer::Hint ||
                       answer.severity == ClientAnswer::Warning);
            FUZZ_CHECK(!answer.system || answer.severity == ClientAnswer::Error);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes = bytesOf(data + 1, size - 1);
    static const QList<RegisterAnswer> answers = registerAnswers();
    const int answerCount = static_cast<int>(answers.size());
    const int mode = data[0] % (answerCount + 2);
    if (mode < answerCount)
        checkAnswer(answers.at(mode), bytes);
    else if (mode == answerCount)
        checkLineReader(bytes);
    else
        checkVerdicts(bytes);
    return 0;
}
