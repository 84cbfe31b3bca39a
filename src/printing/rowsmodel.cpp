/*
 * Keeps text rows in a flat table and remembers for each row its place in the list that setRows
 * was given. That place travels with the row as source, because sort reorders m_rows itself and
 * row numbers change meaning with it. Views read through data, flags and headerData; a clicked
 * check box arrives in setData and goes on to setChecked, which code can also call directly.
 */
#include "printing/rowsmodel.h"

#include "common/listsort.h"

#include <algorithm>

namespace bovalo
{

RowsModel::RowsModel(QStringList captions, bool checkable, QObject *parent)
    : QAbstractTableModel(parent), m_captions(std::move(captions)), m_checkable(checkable)
{
}

void RowsModel::setRows(const QList<QStringList> &rows, const QList<bool> &checked)
{
    beginResetModel();
    m_rows.clear();
    // A checked list shorter than rows leaves the rest unchecked: three rows with {true} become
    // true, false, false. The sources restart at 0.
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_rows.append({rows.at(i), static_cast<int>(i), i < checked.size() && checked.at(i)});
    endResetModel();
}

void RowsModel::setChecked(int r, bool checked)
{
    // An unchanged state returns before the signals, so a slot of checkToggled that sets the same
    // state again does not loop.
    if (r < 0 || r >= m_rows.size() || m_rows[r].checked == checked)
        return;
    m_rows[r].checked = checked;
    const QModelIndex cell = index(r, 0);
    Q_EMIT dataChanged(cell, cell, {Qt::CheckStateRole});
    Q_EMIT checkToggled(r, checked);
}

QList<QStringList> RowsModel::rows() const
{
    QList<QStringList> list;
    for (const Row &row : m_rows)
        list.append(row.texts);
    return list;
}

int RowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
}

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_captions.size())
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return row.texts.value(index.column());
    // Other cells answer an invalid QVariant for this role, which makes a view draw no box there.
    if (role == Qt::CheckStateRole && m_checkable && index.column() == 0)
        return row.checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool RowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || !m_checkable || index.column() != 0)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags RowsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_checkable && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_captions.size())
        return m_captions.at(section);
    return {};
}

void RowsModel::sort(int column, Qt::SortOrder)
{
    // Every column sorts ascending, however often it is clicked.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Row numbers lose their meaning in the sort, so the source of each persistent index is noted
    // first.
    QList<int> sourceBefore;
    for (const QModelIndex &index : before)
        sourceBefore.append(m_rows.at(index.row()).source);
    std::stable_sort(m_rows.begin(), m_rows.end(), [column](const Row &a, const Row &b) {
        return compareListItems(a.texts, b.texts, column) < 0;
    });
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        // The search finds its row, since sources are unique and sorting only permutes them. If
        // sources 0, 1, 2 become 2, 0, 1, an index on row 0 moves to row 1.
        const auto it = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                     [&](const Row &row) { return row.source == sourceBefore.at(i); });
        after.append(index(static_cast<int>(it - m_rows.cbegin()), before.at(i).column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace bovalo
