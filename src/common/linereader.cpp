/*
 * Reads texts within given limits and splits them into lines. readLimitedFile opens the file and
 * turns away one that is already too big; readLimitedText then reads chunk by chunk and passes
 * each through a LineCounter before keeping it. A passed limit is no exception: the result carries
 * the reason as its refusal and no bytes, while a failed open or read throws IoError.
 */
#include "common/linereader.h"

#include "common/durable.h"
#include "common/ioerror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace bovalo
{
namespace
{

// A larger unit is used only when it divides evenly, so the limit is never rounded: 2097152 gives
// "2 MB", 1536 gives "1536 Bytes".
QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 Bytes").arg(bytes);
}

QString tooBig(const TextLimits &limits)
{
    return QStringLiteral("größer als %1").arg(sizeText(limits.fileBytes));
}

// Follows the lines of a text as its bytes come in and says at which byte a limit is passed.
class LineCounter
{
public:
    explicit LineCounter(const TextLimits &limits) : m_limits(limits) {}

    // Takes the next bytes; false (with refusal() set) at the first byte beyond a limit.
    bool take(const char *data, qsizetype size)
    {
        qsizetype at = 0;
        while (at < size) {
            // Checked only while bytes remain: a text with exactly the allowed number of finished
            // lines passes, and one more byte is refused.
            if (m_finished >= m_limits.lines) {
                m_refusal = QStringLiteral("mehr als %1 Zeilen").arg(m_limits.lines);
                return false;
            }
            const void *lf = std::memchr(data + at, '\n', static_cast<size_t>(size - at));
            const qsizetype end = lf ? static_cast<const char *>(lf) - data : size;
            // When a chunk starts with the LF, the last byte of the chunk before stays remembered,
            // so a CR split from its LF is still recognised. With a limit of 80, 80 characters and
            // a CR pass as 81, but any further byte except the LF makes 82 and is refused.
            if (end > at)
                m_lastByte = data[end - 1];
            m_length += end - at;
            // A CR at the end of the longest line belongs to its line end, not to the line.
            const bool crAtEnd = m_length == m_limits.lineBytes + 1 && m_lastByte == '\r';
            if (m_length > m_limits.lineBytes && !crAtEnd) {
                m_refusal = QStringLiteral("Zeile %1 ist länger als %2")
                                .arg(m_finished + 1)
                                .arg(sizeText(m_limits.lineBytes));
                return false;
            }
            if (!lf)
                return true;
            ++m_finished;
            m_length = 0;
            m_lastByte = '\n';
            at = end + 1;
        }
        return true;
    }
    const QString &refusal() const { return m_refusal; }

private:
    // A reference, so the limits must outlive the counter.
    const TextLimits &m_limits;
    qsizetype m_finished = 0; // lines ended by their LF
    qsizetype m_length = 0;   // bytes of the current line so far
    char m_lastByte = '\n';
    QString m_refusal;
};

} // namespace

LimitedText readLimitedText(QIODevice &device, const QString &name, const TextLimits &limits)
{
    LimitedText text;
    LineCounter counter(limits);
    constexpr qint64 chunk = 64 * 1024;
    QByteArray buffer(chunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = device.read(buffer.data(), chunk);
        if (got < 0)
            throw IoError(QStringLiteral("%1: %2").arg(QFileInfo(name).fileName(), device.errorString()));
        if (got == 0)
            break;
        // Tested before appending, so the kept text never grows beyond the limit, even when the
        // device cannot tell its size beforehand.
        if (text.bytes.size() + got > limits.fileBytes) {
            text.refusal = tooBig(limits);
            break;
        }
        if (!counter.take(buffer.constData(), got)) {
            text.refusal = counter.refusal();
            break;
        }
        text.bytes.append(buffer.constData(), got);
    }
    if (text.refused())
        text.bytes.clear();
    return text;
}

LimitedText readLimitedFile(const QString &path, const TextLimits &limits)
{
    QFile file(path);
    // Cleared so that an older error is not reported as the cause; if the failed open leaves it at
    // 0, the file's existence decides between the two texts.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throwFileError(path, errno ? errno : (QFileInfo::exists(path) ? EACCES : ENOENT));
    if (file.size() > limits.fileBytes)
        return {QByteArray(), tooBig(limits)};
    return readLimitedText(file, path, limits);
}

// Text after the last LF is dropped as unfinished, and blank lines are skipped: "a\r\n\nb" gives
// only "a". Blanks within a kept line stay.
QList<QByteArray> finishedLines(const QByteArray &text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype lf = text.indexOf('\n'); lf >= 0; lf = text.indexOf('\n', start)) {
        QByteArray line = text.mid(start, lf - start);
        start = lf + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace bovalo
