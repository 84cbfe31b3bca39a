#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace bovalo
{

// A read-only table of text rows under fixed captions, sorted by a clicked column with the
// sortable lists' rule (compareListItems, ascending). Optionally with a check box in column 0.
class RowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RowsModel(QStringList captions, bool checkable = false, QObject *parent = nullptr);

    // Rows with the position of the item each stands for.
    void setRows(const QList<QStringList> &rows, const QList<bool> &checked = {});
    const QStringList &row(int r) const { return m_rows.at(r).texts; }
    int source(int r) const { return m_rows.at(r).source; }
    bool isChecked(int r) const { return m_rows.at(r).checked; }
    void setChecked(int r, bool checked);
    // The rows' texts in their current order.
    QList<QStringList> rows() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    void checkToggled(int row, bool checked);

private:
    struct Row {
        QStringList texts;
        int source = 0;
        bool checked = false;
    };
    QStringList m_captions;
    bool m_checkable;
    QList<Row> m_rows;
};

} // namespace bovalo
