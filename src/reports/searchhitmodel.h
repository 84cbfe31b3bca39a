#pragma once

#include "reports/search.h"

#include <QAbstractListModel>

namespace bovalo
{

// The search hits as a list: the display role is the hit's line.
class SearchHitModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit SearchHitModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    void setHits(QList<SearchHit> hits);
    const QList<SearchHit> &hits() const { return m_hits; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<SearchHit> m_hits;
};

} // namespace bovalo
