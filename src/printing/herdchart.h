#pragma once

#include "printing/printseam.h"
#include "reports/herdhistory.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// The drawing of the herd over time: the herd size per month as lines (in total, male, female, and
// unknown sex when there is any) above, the births, arrivals, departures and deaths per month as
// bars below. One drawing serves the window, the print (A4 across), the PNG and the PDF.
namespace bovalo
{

// "Bestandsentwicklung 01.2026 bis 12.2026".
QString herdChartTitle(const QList<HerdMonth> &months);

// Draws the chart into the rectangle of the painter's device; sizes follow the rectangle.
void drawHerdChart(QPainter &painter, const QRectF &area, const QList<HerdMonth> &months,
                   const QString &title, const QString &farmText = {});

// The chart as PNG bytes of this size in pixels.
QByteArray herdChartPng(const QList<HerdMonth> &months, const QString &title, const QString &farmText,
                        QSize size = QSize(1600, 1000));
// Writes the PNG through the durable save path; throws IoError.
void writeHerdChartPng(const QString &path, const QList<HerdMonth> &months, const QString &title,
                       const QString &farmText);

// The print job of the chart: its title, A4 across, and the renderer (one page per copy).
PrintRequest herdChartRequest(const QString &title);
PageRenderer herdChartRenderer(const QList<HerdMonth> &months, const QString &title, const QString &farmText);

} // namespace bovalo
