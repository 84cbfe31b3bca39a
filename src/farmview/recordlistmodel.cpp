/*
 * Answers a view's questions about one tree node's list by parsing an entry into column texts only
 * when a cell is painted or measured. showNode sets the node, its columns and the entry pointer
 * together inside a model reset, and the other methods answer from these three. The strings stay
 * with the caller, so the pointer must remain valid until the next showNode or clear.
 */
#include "farmview/recordlistmodel.h"

#include <QColor>
#include <QSize>

namespace bovalo
{

RecordListModel::RecordListModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordListModel::showNode(TreeNode node, const QStringList *entries)
{
    beginResetModel();
    m_node = node;
    m_columns = nodeColumns(node);
    // A node without captions has no columns, so its entries are dropped too and rowCount gives 0.
    m_entries = m_columns.captions.isEmpty() ? nullptr : entries;
    endResetModel();
}

void RecordListModel::clear()
{
    beginResetModel();
    m_entries = nullptr;
    // m_node stays as it was, so node() still names the last node shown.
    m_columns = {};
    endResetModel();
}

QString RecordListModel::entry(int row) const
{
    if (!m_entries || row < 0 || row >= m_entries->size())
        return {};
    return m_entries->at(row);
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_entries)
        return 0;
    return static_cast<int>(m_entries->size());
}

int RecordListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.captions.size());
}

namespace
{

// A message the register refused: its entry's status ("yyyy.mm.dd|S|...") is 3.
bool refusedEntry(TreeNode node, const QString &entry)
{
    // The date and its bar fill positions 0 to 10, so "2024.05.01|3|" has its status at position
    // 11. The size check keeps at() in range for short entries.
    return nodeMessageKind(node) && entry.size() > 11 && entry.at(11) == QLatin1Char('3');
}

} // namespace

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_entries || index.row() >= m_entries->size())
        return {};
    const QString &entry = m_entries->at(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const QStringList row = nodeRow(m_node, entry);
        // A row with fewer fields than captions leaves its last cells empty.
        return index.column() < row.size() ? QVariant(row.at(index.column())) : QVariant();
    }
    // A refused message stands out: red, with a mark before it and the reason to look at its card.
    case Qt::ForegroundRole:
        return refusedEntry(m_node, entry) ? QVariant(refusedColor()) : QVariant();
    case Qt::DecorationRole:
        // Qt's standard delegate draws a colour given as decoration as a small filled square;
        // column 0 alone gets it, so a row has one mark.
        return index.column() == 0 && refusedEntry(m_node, entry) ? QVariant(refusedColor()) : QVariant();
    case Qt::ToolTipRole:
        return refusedEntry(m_node, entry)
                   ? QVariant(QStringLiteral("Vom Register abgelehnt – bitte korrigieren und erneut senden"))
                   : QVariant();
    default:
        return {};
    }
}

QColor RecordListModel::refusedColor()
{
    return QColor(0xb0, 0x10, 0x10);
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.captions.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.captions.at(section);
    // Widths are read at the caption's index, so nodeColumns must supply one for each caption.
    if (role == Qt::SizeHintRole)
        return QSize(m_columns.widths.at(section), 20);
    return {};
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_node == TreeNode::Tierdaten)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

} // namespace bovalo
