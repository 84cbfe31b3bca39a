#pragma once

#include "reports/herdhistory.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QDateEdit;
class QPushButton;
class QTableWidget;

namespace bovalo
{

struct AppState;

// Paints the herd chart of the months it is given.
class HerdChartView : public QWidget
{
    Q_OBJECT
public:
    explicit HerdChartView(QWidget *parent = nullptr);
    void setChart(QList<HerdMonth> months, QString title, QString farmText);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<HerdMonth> m_months;
    QString m_title;
    QString m_farmText;
};

// "Bestandsentwicklung": the herd of the current farm over a chosen period of months, as a chart
// and as a table of the monthly figures (herdhistory.h), printable (printer, preview or PDF) and
// saved as PNG.
class THerdenentwicklung : public QDialog
{
    Q_OBJECT

public:
    THerdenentwicklung(const AppState &state, QWidget *parent = nullptr);

    // Asks for the PNG file's name; the default shows the system's save dialog. Empty: cancelled.
    std::function<QString(QWidget *parent, const QString &suggestion)> askPngPath;

    void setPeriod(QDate from, QDate to);
    // Reads the farm's files and shows the figures of the chosen months.
    void refresh();
    void print();
    void savePng();
    const QList<HerdMonth> &months() const { return m_months; }

private:
    QString farmText() const;

    const AppState &m_state;
    QList<HerdMonth> m_months;

    QDateEdit *fromMonth;
    QDateEdit *toMonth;
    HerdChartView *chartView;
    QTableWidget *figureTable;
    QPushButton *printButton;
    QPushButton *pngButton;
    QPushButton *closeButton;
};

} // namespace bovalo
