#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace bovalo
{

// The table reader for the register's answer tables and the import files: ";"-separated text in
// Windows-1252, no quoting. Row 0 names the columns; every data row has exactly one cell per
// column. Holds one table until the next load.
class CsvTable
{
public:
    static constexpr QChar separator = QLatin1Char(';');

    // Replaces the table with the file's content; throws IoError when it cannot be opened or read
    // (the table is then empty). Empty lines are skipped; cells beyond the last column are dropped,
    // missing cells at the end of a short line stay empty.
    void loadTable(const QString &path);
    void loadTable(QIODevice &device, const QString &name);

    // Number of data rows minus 1: -1 for a table of column names only, -2 for an empty file.
    int lastRowIndex() const { return static_cast<int>(m_rows.size()) - (m_hasHeader ? 1 : 2); }
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    // The cell of data row `row` (from 0) in the last column whose name equals `name` without
    // regard to case; empty when no column has that name or the row does not exist.
    QString cellByName(const QString &name, int row) const;
    // Empty for a column or row outside the table.
    QString cell(int column, int row) const;
    QString columnName(int column) const;
    int columnIndex(const QString &name) const; // -1 when no column has that name

private:
    void clear();

    bool m_hasHeader = false;
    QStringList m_columns;
    QList<QStringList> m_rows;
};

} // namespace bovalo
