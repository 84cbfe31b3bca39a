/*
 * Draws the herd's development as two plots over the same months: the stock at each month's end as
 * lines, and the month's movements as bars below. drawHerdChart does the drawing for any painter
 * and area, with sizes derived from the area, so the PNG and the printed page show the same
 * picture at different scales. For each plot it finds the largest value, lets drawValueAxis choose
 * the axis top, and scales the data by that returned top. The PNG functions paint into an image in
 * memory, the renderer onto a print canvas, one page per copy.
 */
#include "printing/herdchart.h"

#include "common/durable.h"
#include "common/ioerror.h"
#include "printing/pagecanvas.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace bovalo
{
namespace
{

// The member pointer tells which count of a HerdMonth the series shows, so the same loops serve
// every series.
struct Series {
    const char *name;
    QColor colour;
    int HerdMonth::*field;
};

const Series lines[] = {
    {"Bestand gesamt", QColor(0x20, 0x20, 0x20), &HerdMonth::total},
    {"männlich", QColor(0x1f, 0x5f, 0xbf), &HerdMonth::male},
    {"weiblich", QColor(0xc0, 0x30, 0x30), &HerdMonth::female},
    {"unbekannt", QColor(0x90, 0x90, 0x90), &HerdMonth::unknownSex},
};

// The bars stand side by side in this order. Their width in drawHerdChart assumes four entries, so
// a fifth needs a change there as well.
const Series bars[] = {
    {"Geburten", QColor(0x2e, 0x8b, 0x57), &HerdMonth::births},
    {"Zugänge", QColor(0x1f, 0x77, 0xb4), &HerdMonth::arrivals},
    {"Abgänge", QColor(0xff, 0x7f, 0x0e), &HerdMonth::departures},
    {"Todesfälle", QColor(0x6f, 0x6f, 0x6f), &HerdMonth::deaths},
};

// The smallest "round" number (1, 2, 5 times a power of ten) of which a few steps reach value.
int niceStep(int value, int steps)
{
    // At least 1, because counts need no fractional steps and the logarithm of 0 does not exist.
    // For 37 in 5 steps raw is 7.4 and power 1, so the result is 10; for 120 raw is 24 and power
    // 10, so it is 50.
    const double raw = std::max(1.0, static_cast<double>(value) / steps);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw)
            return std::max(1, static_cast<int>(std::lround(factor * power)));
    }
    return std::max(1, static_cast<int>(std::lround(10 * power)));
}

QFont chartFont(double pixels, bool bold = false)
{
    QFont font = printerFont(QStringLiteral("Arial"), 10, bold);
    // The pixel size replaces the 10 points given above, so text grows with the chart. It must be
    // at least 1, as Qt does not accept a pixel size of 0.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    return font;
}

// A value axis with grid lines from 0 to its top, labels left of the plot.
int drawValueAxis(QPainter &painter, const QRectF &plot, int maximum, double unit)
{
    const int step = niceStep(std::max(1, maximum), 5);
    // The maximum rounded up to a full step: 37 with step 10 gives 40, 120 with step 50 gives 150.
    // With no animals at all the step is 1 and so is the top, which keeps the divisions by it
    // valid.
    const int top = std::max(step, ((maximum + step - 1) / step) * step);
    painter.setFont(chartFont(unit * 1.8));
    for (int value = 0; value <= top; value += step) {
        // Painter coordinates grow downwards, so values are taken off the plot's bottom edge.
        const double y = plot.bottom() - plot.height() * value / top;
        painter.setPen(QPen(QColor(0xd8, 0xd8, 0xd8), std::max(1.0, unit * 0.1)));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(plot.left() - unit * 9, y - unit, unit * 8, unit * 2),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
    }
    painter.setPen(QPen(Qt::black, std::max(1.0, unit * 0.15)));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    // The data must be scaled by this value and not by the maximum, or it would not match the grid
    // lines.
    return top;
}

void drawLegend(QPainter &painter, QPointF at, const QList<const Series *> &series, double unit, bool asLines)
{
    painter.setFont(chartFont(unit * 1.8));
    const QFontMetricsF metrics(painter.font());
    double x = at.x();
    for (const Series *s : series) {
        if (asLines) {
            painter.setPen(QPen(s->colour, unit * 0.35));
            painter.drawLine(QPointF(x, at.y()), QPointF(x + unit * 3, at.y()));
        } else {
            painter.fillRect(QRectF(x, at.y() - unit * 0.8, unit * 3, unit * 1.6), s->colour);
        }
        painter.setPen(Qt::black);
        const QString name = QString::fromUtf8(s->name);
        // Text drawn at a point stands on its baseline there; about half the ascent moves it down
        // to be level with the sample, whose middle is at.y().
        painter.drawText(QPointF(x + unit * 3.8, at.y() + metrics.ascent() / 2 - unit * 0.2), name);
        // The sample and its gap take 3.8 units, which leaves 2.2 before the next entry.
        x += unit * 6 + metrics.horizontalAdvance(name);
    }
}

} // namespace

QString herdChartTitle(const QList<HerdMonth> &months)
{
    if (months.isEmpty())
        return QStringLiteral("Bestandsentwicklung");
    return QStringLiteral("Bestandsentwicklung %1 bis %2")
        .arg(monthText(months.first().month), monthText(months.last().month));
}

void drawHerdChart(QPainter &painter, const QRectF &area, const QList<HerdMonth> &months,
                   const QString &title, const QString &farmText)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    // All measures below are multiples of this unit. The smaller ratio wins, so the layout of 100
    // units in height fits even in a wide, low area: 1400 x 800 gives 8, not 10.
    const double unit = std::min(area.height() / 100.0, area.width() / 140.0);

    painter.setPen(Qt::black);
    painter.setFont(chartFont(unit * 3.2, true));
    painter.drawText(QRectF(area.left(), area.top(), area.width(), unit * 5),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!farmText.isEmpty()) {
        painter.setFont(chartFont(unit * 2));
        painter.drawText(QRectF(area.left(), area.top(), area.width(), unit * 5),
                         Qt::AlignRight | Qt::AlignVCenter, farmText);
    }
    // An empty list ends with the title alone, since the slot width below divides by the number of
    // months. This way out must restore the painter too.
    if (months.isEmpty()) {
        painter.restore();
        return;
    }

    const double left = area.left() + unit * 10;
    const double right = area.right() - unit * 2;
    // In units from the top, the herd plot spans 9 to 52 with its legend at 56, the movements 63
    // to 88 with theirs at 96. The month labels go in the gap between the second plot and its
    // legend.
    const QRectF herdPlot(QPointF(left, area.top() + unit * 9), QPointF(right, area.top() + unit * 52));
    const QRectF movementPlot(QPointF(left, area.top() + unit * 63), QPointF(right, area.top() + unit * 88));
    const double slot = herdPlot.width() / months.size();
    const auto slotCentre = [&](int i) { return herdPlot.left() + slot * (i + 0.5); };

    // The herd size as lines, one point in the middle of each month.
    QList<const Series *> shownLines;
    int herdMaximum = 0;
    for (const Series &s : lines) {
        const bool any =
            std::any_of(months.cbegin(), months.cend(), [&s](const HerdMonth &m) { return m.*s.field > 0; });
        // The line for unknown sex is left out when it is zero throughout; the others are drawn
        // even then.
        if (s.field == &HerdMonth::unknownSex && !any)
            continue;
        shownLines.append(&s);
        for (const HerdMonth &m : months)
            herdMaximum = std::max(herdMaximum, m.*s.field);
    }
    painter.setFont(chartFont(unit * 2));
    painter.drawText(QRectF(area.left(), herdPlot.top() - unit * 3.5, area.width(), unit * 3),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tiere im Bestand am Monatsende"));
    // Drawn before the data, so that the lines lie over the grid.
    const int herdTop = drawValueAxis(painter, herdPlot, herdMaximum, unit);
    for (const Series *s : std::as_const(shownLines)) {
        QPolygonF points;
        // With a herdTop of 40, a count of 30 lies at three quarters of the plot's height.
        for (int i = 0; i < months.size(); ++i)
            points << QPointF(slotCentre(i),
                              herdPlot.bottom() - herdPlot.height() * months.at(i).*s->field / herdTop);
        painter.setPen(QPen(s->colour, unit * 0.35, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(points);
        // A polyline of one point draws nothing, so with a single month these dots are all that
        // shows of a series.
        painter.setBrush(s->colour);
        const double dot = unit * 0.45;
        for (const QPointF &point : std::as_const(points))
            painter.drawEllipse(point, dot, dot);
    }
    drawLegend(painter, QPointF(left, area.top() + unit * 56), shownLines, unit, true);

    // The movements as four bars in each month.
    int movementMaximum = 0;
    QList<const Series *> barSeries;
    for (const Series &s : bars) {
        barSeries.append(&s);
        for (const HerdMonth &m : months)
            movementMaximum = std::max(movementMaximum, m.*s.field);
    }
    painter.setFont(chartFont(unit * 2));
    painter.drawText(QRectF(area.left(), movementPlot.top() - unit * 3.5, area.width(), unit * 3),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Bewegungen im Monat"));
    const int movementTop = drawValueAxis(painter, movementPlot, movementMaximum, unit);
    // A tenth of the slot stays free on either side: a slot 50 wide has four bars of 10, the first
    // starting at 5.
    const double barWidth = slot * 0.8 / 4;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < months.size(); ++i) {
        for (int b = 0; b < barSeries.size(); ++b) {
            const int value = months.at(i).*barSeries.at(b)->field;
            if (value <= 0)
                continue;
            const double height = movementPlot.height() * value / movementTop;
            painter.fillRect(QRectF(movementPlot.left() + slot * i + slot * 0.1 + barWidth * b,
                                    movementPlot.bottom() - height, barWidth, height),
                             barSeries.at(b)->colour);
        }
    }

    // The months under the bars; with many months every second, third ... one.
    painter.setPen(Qt::black);
    painter.setFont(chartFont(unit * 1.7));
    const QFontMetricsF metrics(painter.font());
    const double labelWidth = metrics.horizontalAdvance(QStringLiteral("00.0000")) + unit;
    // Labels must not overlap: with a label width of 60 and slots of 25 the quotient is 2.4, so
    // every third month is named. Wide slots give 1, and each month is named.
    const int every = std::max(1, static_cast<int>(std::ceil(labelWidth / slot)));
    for (int i = 0; i < months.size(); i += every)
        painter.drawText(QRectF(slotCentre(i) - labelWidth, movementPlot.bottom() + unit * 0.5,
                                labelWidth * 2, unit * 2.5),
                         Qt::AlignHCenter | Qt::AlignTop, monthText(months.at(i).month));
    drawLegend(painter, QPointF(left, area.top() + unit * 96), barSeries, unit, false);
    painter.restore();
}

QByteArray herdChartPng(const QList<HerdMonth> &months, const QString &title, const QString &farmText,
                        QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is encoded; it must be finished with
        // the image by then.
        QPainter painter(&image);
        drawHerdChart(painter, QRectF(QPointF(0, 0), QSizeF(size)).adjusted(20, 20, -20, -20), months, title,
                      farmText);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty size also ends here, because it gives a null image, which cannot be saved.
    if (!image.save(&buffer, "PNG"))
        throw IoError(QStringLiteral("Das Diagramm konnte nicht als PNG gebildet werden."));
    return bytes;
}

void writeHerdChartPng(const QString &path, const QList<HerdMonth> &months, const QString &title,
                       const QString &farmText)
{
    // The picture is complete in memory before the file is touched, so a failed encoding leaves an
    // existing file as it was.
    durable::replaceFile(path, herdChartPng(months, title, farmText));
}

PrintRequest herdChartRequest(const QString &title)
{
    PrintRequest request;
    request.title = title;
    // Needed by herdChartRenderer, whose area is measured for a sheet 29.7 cm wide and 21 cm high.
    request.landscape = true;
    // The chart has a single page, so there is no range to choose.
    request.allowPageRange = false;
    return request;
}

PageRenderer herdChartRenderer(const QList<HerdMonth> &months, const QString &title, const QString &farmText)
{
    // Captured by value, so the renderer can run after the caller's lists and texts are gone.
    return [months, title, farmText](PageCanvas &canvas, int copies) {
        // The chart fills the sheet inside margins of 1.5 cm.
        const QRectF area(QPointF(canvas.x(1.5), canvas.y(1.5)),
                          QPointF(canvas.x(29.7 - 1.5), canvas.y(21.0 - 1.5)));
        for (int copy = 0; copy < copies; ++copy) {
            // A page is started only between copies; the first copy uses the page the canvas
            // already has. When no further page can be had, the remaining copies are dropped.
            if (copy > 0 && !canvas.newPage())
                return;
            drawHerdChart(canvas.painter(), area, months, title, farmText);
        }
    };
}

} // namespace bovalo
