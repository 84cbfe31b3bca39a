/*
 * Reads a table of separated cells in Windows-1252 text into memory: the first line that is not
 * blank names the columns, later ones become rows. Each row is brought to the width of the header,
 * which is why cell() can check a column against the header alone. A load that fails leaves the
 * table empty, and lookups outside the table give empty text.
 */
#include "store/csvtable.h"

#include "common/cp1252.h"
#include "common/ioerror.h"

#include <QFile>
#include <QFileInfo>

namespace bovalo
{
namespace
{

// Names the file without its folder. It never returns, so callers need no return behind it.
[[noreturn]] void fail(const QString &name, const QString &error)
{
    throw IoError(QStringLiteral("%1: %2").arg(QFileInfo(name).fileName(), error));
}

// The cells of one line: a line that does not end with the separator gets one, then every
// separator ends a cell.
QStringList splitLine(QString line)
{
    // With ";" as the separator, "A;B" and "A;B;" both give two cells, while "A;B;;" gives a
    // third, empty one.
    if (!line.endsWith(CsvTable::separator))
        line.append(CsvTable::separator);
    QStringList cells = line.split(CsvTable::separator);
    cells.removeLast(); // the empty text behind the final separator
    return cells;
}

} // namespace

void CsvTable::clear()
{
    m_hasHeader = false;
    m_columns.clear();
    m_rows.clear();
}

void CsvTable::loadTable(const QString &path)
{
    // Emptied before the file is opened, so a failed open does not leave the former table in
    // place.
    clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    loadTable(file, path);
}

void CsvTable::loadTable(QIODevice &device, const QString &name)
{
    clear();
    try {
        while (!device.atEnd()) {
            QByteArray bytes = device.readLine();
            // Even a blank line brings its line break, so an empty result before the end means
            // that reading failed.
            if (bytes.isEmpty())
                fail(name, device.errorString());
            if (bytes.endsWith('\n'))
                bytes.chop(1);
            if (bytes.endsWith('\r'))
                bytes.chop(1);
            // An empty line (typically the last one of a file) is no row.
            if (bytes.trimmed().isEmpty())
                continue;
            QStringList cells = splitLine(cp1252::decode(bytes));
            if (!m_hasHeader) {
                m_columns = cells;
                m_hasHeader = true;
                continue;
            }
            // With three columns, a line of five cells loses the last two and a line of two gets
            // an empty third.
            if (cells.size() > m_columns.size())
                cells.resize(m_columns.size());
            while (cells.size() < m_columns.size())
                cells.append(QString());
            m_rows.append(cells);
        }
    } catch (...) {
        // A failure halfway must not leave the rows read so far looking like a complete table.
        clear();
        throw;
    }
}

int CsvTable::columnIndex(const QString &name) const
{
    const QString wanted = name.toUpper();
    // Searched from the right, so of two columns with the same name the last one is found. Case
    // does not matter.
    for (int col = columnCount() - 1; col >= 0; --col) {
        if (m_columns.at(col).toUpper() == wanted)
            return col;
    }
    return -1;
}

QString CsvTable::cellByName(const QString &name, int row) const
{
    const int col = columnIndex(name);
    // An unknown column and an empty cell both give empty text; columnIndex tells them apart with
    // -1.
    return col < 0 ? QString() : cell(col, row);
}

QString CsvTable::cell(int column, int row) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= columnCount())
        return {};
    return m_rows.at(row).at(column);
}

QString CsvTable::columnName(int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    return m_columns.at(column);
}

} // namespace bovalo
