#pragma once

#include "printing/stocklist.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTreeView;

namespace bovalo
{

struct AppState;
class RowsModel;

// Opens an animal (ear tag in display form) in the main window; false when the main window's
// animal list does not hold it.
using OpenAnimal = std::function<bool(const QString &earTag)>;

// The stock report's list: the animals the question found, sortable by column, printable, and
// each one to be opened in the main window.
class TBestandsliste : public QDialog
{
    Q_OBJECT
public:
    TBestandsliste(const AppState &state, const QString &heading, const QList<StockListRow> &rows,
                   OpenAnimal openAnimal, QWidget *parent = nullptr);
    ~TBestandsliste() override;

    void ListView1ColumnClick(int column);
    void ListView1DblClick();
    void BitBtn7Click();
    QList<StockListRow> shownRows() const;

private:
    const AppState &m_state;
    OpenAnimal m_openAnimal;
    RowsModel *m_model;
    QLabel *Label1;
    QLabel *emptyLabel;
    QTreeView *ListView1;
    QPushButton *BitBtn7;
    QPushButton *BitBtn1;
};

} // namespace bovalo
