#pragma once

#include "farmview/farmlists.h"

#include <QAbstractTableModel>
#include <QColor>

namespace bovalo
{

// The rows of one tree node's list, read straight from the entry list: row i is entry i, so the
// view holds no item per record and a node switch costs a model reset, not a copy.
class RecordListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordListModel(QObject *parent = nullptr);

    // Shows the node's list. The entries must outlive the model's use of them (the window's
    // FarmLists); call again after they change.
    void showNode(TreeNode node, const QStringList *entries);
    void clear();

    TreeNode node() const { return m_node; }
    // The entry behind a row; empty for a row outside the list.
    QString entry(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The colour of a message the register refused: its text and the mark before it.
    static QColor refusedColor();
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TreeNode m_node = TreeNode::Ausgang;
    const QStringList *m_entries = nullptr;
    NodeColumns m_columns;
};

} // namespace bovalo
