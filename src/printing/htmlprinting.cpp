/*
 * Prints an HTML text on upright A4 sheets by letting QTextDocument break it into pages the size
 * of the area inside the margins. printHtmlDocument only builds the request; the drawing happens
 * in a callback that receives a PageCanvas from the print seam. Font names are swapped in the HTML
 * source before it is parsed, so the page breaks are worked out with the same fonts that are
 * drawn.
 */
#include "printing/htmlprinting.h"

#include "printing/pagecanvas.h"
#include "printing/printseam.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextDocument>

namespace bovalo
{
namespace
{

// The document with every face="..." replaced by the printer font of that name.
QString withPrinterFaces(const QString &html)
{
    static const QRegularExpression face(QStringLiteral("face=\"([^\"]*)\""));
    QString result;
    result.reserve(html.size());
    qsizetype last = 0;
    // Copies the text between matches unchanged and rewrites only the attribute itself:
    // face="Arial Black" becomes face="DejaVu Sans" style="font-weight:900".
    for (const QRegularExpressionMatch &m : face.globalMatch(html)) {
        result += QStringView(html).mid(last, m.capturedStart() - last);
        result += QStringLiteral("face=\"") + printerFontFamily(m.captured(1)) + QLatin1Char('"');
        // A heavy face ("Arial Black") keeps its weight with the family that stands in for it.
        const int weight = printerFont(m.captured(1), 10).weight();
        if (weight > QFont::Bold)
            result += QStringLiteral(" style=\"font-weight:%1\"").arg(weight);
        last = m.capturedEnd();
    }
    result += QStringView(html).mid(last);
    return result;
}

} // namespace

void renderHtmlPages(PageCanvas &canvas, const QString &html, int copies)
{
    // Drawing goes straight to the painter and so bypasses the canvas's page range check, which
    // only its own text, line and frame methods make.
    QPainter &painter = canvas.painter();
    const int left = canvas.x(2.0);
    const int top = canvas.y(2.0);
    const int width = canvas.x(21.0 - 2.0) - left;
    const int height = canvas.y(29.7 - 2.0) - top;
    if (width <= 0 || height <= 0)
        return;

    QTextDocument document;
    // Must be set before the layout is used, so that point sizes are converted at the resolution
    // of the target device and not of the screen.
    document.documentLayout()->setPaintDevice(painter.device());
    document.setDefaultFont(printerFont(QStringLiteral("MS Sans Serif"), 10));
    document.setHtml(withPrinterFaces(html));
    // The margins are already in left and top; the document's own default margin would be added to
    // them.
    document.setDocumentMargin(0);
    document.setPageSize(QSizeF(width, height));
    const int pages = qMax(1, document.pageCount());

    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int page = 0; page < pages; ++page) {
            // The canvas starts with a sheet ready, so a new one is asked for only between pages:
            // 2 copies of 3 pages make 5 calls.
            if (!first && !canvas.newPage())
                return;
            first = false;
            painter.save();
            // The document is one tall strip. With top 80 and height 1000, page index 2 is shifted
            // by -1920, so its start at 2000 lands at 80.
            painter.translate(left, top - page * height);
            document.drawContents(&painter, QRectF(0, page * height, width, height));
            painter.restore();
        }
    }
}

bool printHtmlDocument(const QString &title, const QString &html, QWidget *parent)
{
    PrintRequest request;
    request.title = title;
    request.landscape = false;
    // The whole document is printed, so the dialog offers no page range.
    request.allowPageRange = false;
    // The lambda holds html by reference, so it may run only while this call lasts.
    return PrintSeam::instance().print(
        request, [&html](PageCanvas &canvas, int copies) { renderHtmlPages(canvas, html, copies); }, parent);
}

} // namespace bovalo
