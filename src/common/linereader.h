#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// Text files that other programs leave for us: the register's answers through the batch client
// (.out, .god, .bad, .log) and the message files of other herd programs. Whoever wrote them, they
// are read line by line within limits that no farm's file comes near, so a file of a megabyte a
// line or a million lines is refused as soon as the reader gets there, instead of filling the
// memory first.
namespace bovalo
{

struct TextLimits {
    qsizetype lineBytes; // the longest line, without its line end
    qsizetype lines;     // the most lines, empty ones included
    qint64 fileBytes;    // the biggest file
};

// The limits of every answer and import file:
// - 64 KB a line: the longest row any answer or import file holds is a few hundred bytes (a holder
//   with name and address; no field of our records takes more than 80 characters).
// - 200,000 lines: a farm has at most some thousand animals, and the longest answer, the stock
//   register, has one row per stay since 1999. The biggest farm we measure (20,000 animals, 20,000
//   messages of each kind) needs a tenth of that.
// - 64 MB a file: 200,000 rows of 300 bytes, longer than any row a farm's answer holds.
inline constexpr TextLimits foreignTextLimits{64 * 1024, 200000, qint64(64) * 1024 * 1024};

// A text read within limits: its bytes, or why it was refused ("Zeile 3 ist länger als 64 KB",
// "mehr als 200000 Zeilen", "größer als 64 MB") and no bytes.
struct LimitedText {
    QByteArray bytes;
    QString refusal;

    bool refused() const { return !refusal.isEmpty(); }
};

// Reads the device to its end. Reading stops at the first byte beyond a limit, so no more than the
// limits allow is ever held. A line ends with LF; a CR before it belongs to the line end. Throws
// IoError ("name: ...") when the device fails.
LimitedText readLimitedText(QIODevice &device, const QString &name,
                            const TextLimits &limits = foreignTextLimits);
// The same for a file; a file bigger than the limit is refused without reading. Throws IoError when
// the file cannot be opened or read.
LimitedText readLimitedFile(const QString &path, const TextLimits &limits = foreignTextLimits);

// The lines a writer finished: each without its line end (LF or CR LF); a last line without its LF
// was cut off and is left out; blank lines are skipped.
QList<QByteArray> finishedLines(const QByteArray &text);

} // namespace bovalo
