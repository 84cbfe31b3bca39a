#pragma once

#include "common/printlayout.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

class QPaintDevice;

namespace bovalo
{

// The fonts the printed documents name, mapped to fonts the machine has:
//   "MS Sans Serif"   -> "Liberation Sans"   (fonts-liberation)
//   "Arial"           -> "Liberation Sans"   (fonts-liberation, same metrics as Arial)
//   "Arial Black"     -> "DejaVu Sans", black weight (fonts-dejavu-core; the heaviest wide sans we install)
//   "Times New Roman" -> "Liberation Serif"  (fonts-liberation, same metrics)
//   "Courier New"     -> "Liberation Mono"   (fonts-liberation, same metrics)
// Any other name is used as given.
QString printerFontFamily(const QString &documentFontName);
// The font for a document font name, size in points and boldness, with the mapping above.
QFont printerFont(const QString &documentFontName, double points, bool bold = false);

// The colour of active window captions, used by the stock list's title.
QColor activeCaptionColor();

// One page layer for every printout: places texts, lines and rectangles at centimetres from the
// top left of the sheet (converted by printerX/printerY for the orientation), on any paint
// device: a printer, a PDF writer, the print preview or the recording device of the tests.
// Paged devices (QPagedPaintDevice, RecordingDevice) get new pages through newPage().
class Progress;

class PageCanvas
{
public:
    PageCanvas(QPaintDevice &device, bool landscape);
    ~PageCanvas();
    PageCanvas(const PageCanvas &) = delete;
    PageCanvas &operator=(const PageCanvas &) = delete;

    bool isActive() const { return m_painter.isActive(); }
    bool landscape() const { return m_page.landscape; }
    const PageMetrics &metrics() const { return m_page; }
    int x(double centimetres) const { return printerX(m_page, centimetres); }
    int y(double centimetres) const { return printerY(m_page, centimetres); }

    // Sets the font by the document's name (mapped as above), size in points and boldness.
    void setFont(const QString &name, double points, bool bold = false);
    void setFontSize(double points);
    void setBold(bool bold);
    const QFont &font() const { return m_font; }
    // The colour of the texts drawn from now on; lines and frames stay black.
    void setColor(const QColor &color);
    // The detail pane's page title font (MS Sans Serif 24 pt, regular, black) and caption font
    // (MS Sans Serif 8 pt, regular, black): style and colour come with them.
    void setTitleFont();
    void setCaptionFont();
    void setPenWidth(int pixels);

    // A text with its top-left corner at the point.
    void text(double x, double y, const QString &text);
    // A text whose right edge ends at x.
    void textRight(double x, double y, const QString &text);
    // A text with its top-left corner at a device pixel.
    void textAtPixels(int px, int py, const QString &text);
    void line(double x1, double y1, double x2, double y2);
    void rect(double x1, double y1, double x2, double y2);

    int textWidth(const QString &text) const;
    // Height in pixels of a line of text in the current font.
    int textHeight() const;

    // Starts the next sheet; false when the device cannot take one.
    bool newPage();
    // Reports every page drawn to progress, once the next page starts. With cancellable, a cancel
    // throws JobCancelled out of newPage(): only for targets that keep nothing of a document left
    // unfinished (a PDF file is saved only when complete).
    void setProgress(Progress *progress, bool cancellable);
    // Prints only the pages from..to (counted from 1) of what is drawn; the others are skipped.
    void setPageRange(int from, int to);
    // The page being drawn, counted from 1.
    int pageNumber() const { return m_pageNumber; }
    // The page head every printed page starts with: program, maker, farm and date of printing.
    void pageHead(const QString &farmText, const QString &printDate);

    QPainter &painter() { return m_painter; }

private:
    void applyFont();
    bool skipping() const;
    void usePen(const QColor &color);

    QPaintDevice &m_device;
    QPainter m_painter;
    PageMetrics m_page;
    QFont m_font;
    QString m_fontName;
    QColor m_color = Qt::black;
    int m_penWidth = 1;
    int m_pageNumber = 1;
    Progress *m_progress = nullptr;
    bool m_cancellable = false;
    int m_firstPage = 0; // 0: every page
    int m_lastPage = 0;
    bool m_devicePrinted = true; // a printed page is on the device's current sheet
};

// The maker's line under the program name in the page head.
QString makerLine();

} // namespace bovalo
