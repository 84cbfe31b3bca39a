#include "farmview/recordlistmodel.h"

#include <QSize>

namespace bovalo
{

RecordListModel::RecordListModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordListModel::showNode(TreeNode node, const QStringList *entries)
{
    beginResetModel();
    m_node = node;
    m_columns = nodeColumns(node);
    m_entries = m_columns.captions.isEmpty() ? nullptr : entries;
    endResetModel();
}

void RecordListModel::clear()
{
    beginResetModel();
    m_entries = nullptr;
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

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !m_entries || index.row() >= m_entries->size())
        return {};
    const QStringList row = nodeRow(m_node, m_entries->at(index.row()));
    return index.column() < row.size() ? QVariant(row.at(index.column())) : QVariant();
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.captions.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.captions.at(section);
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
