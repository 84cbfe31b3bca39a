#pragma once

#include "store/stockrecords.h"

#include <QDate>
#include <QStringList>

// The stock report: which animals were in the herd during a period or on a key date.
namespace bovalo
{

class Progress;

inline constexpr int stockListRowsPerPage = 45;

struct StockListQuery {
    bool periodMode = true; // false: key-date mode
    QDate start;
    QDate end;
    QDate keyDate;
    bool males = true;
    bool females = true;
};

// The first check the query fails: its message and the control to focus ("DateTimePicker2",
// "CheckBox1"); an empty message when the query is fine.
struct StockListCheck {
    QString message;
    QString focus;
    bool ok() const { return message.isEmpty(); }
};
StockListCheck checkStockListQuery(const StockListQuery &query);

// The five texts of a listed animal: ear tag (display form), birth, sex, arrival, departure.
using StockListRow = QStringList;

// The listed animals in file order. A date that is given but no date throws ConversionError.
// Day rules: born and come in on or before the end (key) day, left after the start (key) day.
// Reports the records looked at to progress; throws JobCancelled when the user cancelled.
QList<StockListRow> selectStockList(const QList<BestandRecord> &records, const StockListQuery &query,
                                    Progress *progress = nullptr);
// The text the progress dialog shows meanwhile.
QString stockListProgressText();
// "Zeitraum: dd.mm.yyyy bis dd.mm.yyyy" or "Stand: dd.mm.yyyy".
QString stockListHeading(const StockListQuery &query);
QStringList stockListCaptions();
// The line an empty stock list shows, on screen and on paper.
QString stockListEmptyText();

} // namespace bovalo
