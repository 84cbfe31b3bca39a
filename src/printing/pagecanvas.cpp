/*
 * Places text, lines and frames on a paint device at positions given in centimetres, using fonts
 * mapped from the names in the documents. The canvas keeps its own font, colour and pen width and
 * hands them to the painter when they are needed. Pages are counted even when a page range leaves
 * them out: drawing calls then do nothing, and newPage takes a sheet from the device only for
 * pages that are printed. Callers can therefore draw the whole document without knowing the range.
 */
#include "printing/pagecanvas.h"

#include "common/progress.h"
#include "common/version.h"
#include "printing/recordingdevice.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPen>

namespace bovalo
{

QString printerFontFamily(const QString &documentFontName)
{
    const QString name = documentFontName.trimmed();
    if (name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (name.compare(QLatin1String("Arial Black"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    if (name.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (name.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    return name;
}

QFont printerFont(const QString &documentFontName, double points, bool bold)
{
    QFont font(printerFontFamily(documentFontName));
    font.setPointSizeF(points);
    // Checked on the requested name, because the mapped family no longer shows that the heavy face
    // was meant. For this face the bold argument has no effect.
    const bool black =
        documentFontName.trimmed().compare(QLatin1String("Arial Black"), Qt::CaseInsensitive) == 0;
    font.setWeight(black ? QFont::Black : (bold ? QFont::Bold : QFont::Normal));
    font.setItalic(false);
    font.setUnderline(false);
    font.setKerning(false);
    const bool serif = documentFontName.contains(QLatin1String("Times"), Qt::CaseInsensitive);
    const bool mono = documentFontName.contains(QLatin1String("Courier"), Qt::CaseInsensitive);
    // The hint lets Qt choose a font of the same kind when the family is not installed.
    font.setStyleHint(mono ? QFont::Monospace : (serif ? QFont::Serif : QFont::SansSerif));
    return font;
}

QColor activeCaptionColor()
{
    // The classic Windows colour of active window captions.
    return QColor(0x0A, 0x24, 0x6A);
}

QString makerLine()
{
    return QStringLiteral("Varnholt Software · Am Mühlenbach 4 · 27283 Verden (Aller)");
}

// The device is kept by reference and must outlive the canvas. Page size and orientation are
// stored first, since x() and y() convert with them.
PageCanvas::PageCanvas(QPaintDevice &device, bool landscape) : m_device(device)
{
    m_page.widthPixels = device.width();
    m_page.heightPixels = device.height();
    m_page.landscape = landscape;
    m_painter.begin(&device);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_fontName = QStringLiteral("MS Sans Serif");
    m_font = printerFont(m_fontName, 8);
    applyFont();
    setPenWidth(1);
}

PageCanvas::~PageCanvas()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PageCanvas::applyFont()
{
    m_painter.setFont(m_font);
}

void PageCanvas::setFont(const QString &name, double points, bool bold)
{
    m_fontName = name;
    m_font = printerFont(name, points, bold);
    applyFont();
}

void PageCanvas::setFontSize(double points)
{
    m_font.setPointSizeF(points);
    applyFont();
}

void PageCanvas::setBold(bool bold)
{
    // A black face stays black whatever is passed; otherwise setBold(false) would thin an "Arial
    // Black" text to normal weight.
    const bool black = m_font.weight() == QFont::Black;
    m_font.setWeight(black ? QFont::Black : (bold ? QFont::Bold : QFont::Normal));
    applyFont();
}

void PageCanvas::setColor(const QColor &color)
{
    m_color = color;
    applyFont();
}

void PageCanvas::setTitleFont()
{
    m_color = Qt::black;
    setFont(QStringLiteral("MS Sans Serif"), 24);
}

void PageCanvas::setCaptionFont()
{
    m_color = Qt::black;
    setFont(QStringLiteral("MS Sans Serif"), 8);
}

void PageCanvas::setPenWidth(int pixels)
{
    // Only stored here; usePen reads it for the next thing drawn.
    m_penWidth = pixels;
}

void PageCanvas::usePen(const QColor &color)
{
    // Lines and frames are drawn with the black pen, texts in the font's colour.
    QPen pen(color);
    pen.setWidth(m_penWidth);
    // Square caps reach half a pen width past the end points, so thick lines that meet at a corner
    // leave no notch.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
}

void PageCanvas::textAtPixels(int px, int py, const QString &text)
{
    if (skipping())
        return;
    // drawText expects the baseline, so the ascent is added to make py the top of the text. The
    // metrics are taken for the device because the pixel height of a point size depends on its
    // resolution.
    const QFontMetrics metrics(m_font, &m_device);
    usePen(m_color);
    m_painter.drawText(QPoint(px, py + metrics.ascent()), text);
}

void PageCanvas::text(double x, double y, const QString &text)
{
    textAtPixels(this->x(x), this->y(y), text);
}

void PageCanvas::textRight(double x, double y, const QString &text)
{
    // The width is already in device pixels, so it is subtracted after the conversion from
    // centimetres.
    textAtPixels(this->x(x) - textWidth(text), this->y(y), text);
}

void PageCanvas::line(double x1, double y1, double x2, double y2)
{
    if (skipping())
        return;
    usePen(Qt::black);
    m_painter.drawLine(QPoint(x(x1), y(y1)), QPoint(x(x2), y(y2)));
}

void PageCanvas::rect(double x1, double y1, double x2, double y2)
{
    // Outline only, like a frame drawn with the pen; corners at the two points.
    if (skipping())
        return;
    m_painter.save();
    usePen(Qt::black);
    m_painter.setBrush(Qt::NoBrush);
    const QPoint topLeft(x(x1), y(y1));
    const QPoint bottomRight(x(x2), y(y2));
    // Built from a size because QRect made from two corner points counts both corner pixels. From
    // x 100 to 200 the width is 100, and drawRect with a one pixel pen puts the right edge on 200.
    m_painter.drawRect(QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())));
    m_painter.restore();
}

int PageCanvas::textWidth(const QString &text) const
{
    return QFontMetrics(m_font, &m_device).horizontalAdvance(text);
}

int PageCanvas::textHeight() const
{
    return QFontMetrics(m_font, &m_device).height();
}

bool PageCanvas::skipping() const
{
    // A first page of 0 turns the range off; otherwise both limits belong to the range.
    return m_firstPage > 0 && (m_pageNumber < m_firstPage || m_pageNumber > m_lastPage);
}

void PageCanvas::setPageRange(int from, int to)
{
    m_firstPage = from;
    m_lastPage = to;
    // Call this before page 1 is drawn. With the range 3 to 5, page 1 is skipped and the device's
    // first sheet is still blank, so the flag is cleared and page 3 uses that sheet instead of
    // leaving it empty.
    if (m_pageNumber == 1)
        m_devicePrinted = !skipping();
}

void PageCanvas::setProgress(Progress *progress, bool cancellable)
{
    m_progress = progress;
    m_cancellable = cancellable;
}

bool PageCanvas::newPage()
{
    // m_pageNumber still names the page just finished, so it is also the number of pages done. A
    // cancel leaves here, before the count moves on or a sheet is requested.
    if (m_cancellable)
        checkpoint(m_progress, m_pageNumber);
    else
        reportDone(m_progress, m_pageNumber);
    ++m_pageNumber;
    if (skipping())
        return true;
    // The first printed page takes the device's first sheet; every later one a new sheet.
    if (!m_devicePrinted) {
        m_devicePrinted = true;
        return true;
    }
    // The device type decides how a sheet is added; a device of neither type has just one sheet,
    // so a second printed page gives false.
    if (auto *recording = dynamic_cast<RecordingDevice *>(&m_device))
        return recording->newPage();
    if (auto *paged = dynamic_cast<QPagedPaintDevice *>(&m_device))
        return paged->newPage();
    return false;
}

void PageCanvas::pageHead(const QString &farmText, const QString &printDate)
{
    // Only the colour is restored at the end. The font stays at 12 point bold, so callers set
    // their own before they draw the body.
    const QColor color = m_color;
    m_color = Qt::black;
    setFont(QStringLiteral("Arial Black"), 30);
    text(1.5, 1.5, QStringLiteral("Bovalo ") + QLatin1String(programVersion));
    setFont(QStringLiteral("Arial"), 15);
    text(1.5, 3, makerLine());
    setFont(QStringLiteral("MS Sans Serif"), 12);
    textRight(5, 4.1, QStringLiteral("Betrieb:"));
    textRight(5, 4.8, QStringLiteral("Ausdruckdatum:"));
    setFont(QStringLiteral("MS Sans Serif"), 12, true);
    text(5.3, 4.1, farmText);
    text(5.3, 4.8, printDate);
    m_color = color;
    applyFont();
}

} // namespace bovalo
