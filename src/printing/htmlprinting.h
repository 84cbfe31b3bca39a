#pragma once

#include <QString>

class QWidget;

namespace bovalo
{

class PageCanvas;

// Lays an HTML document out on A4 sheets with 2 cm margins on all four sides, table backgrounds
// included, and draws every page once per copy. The faces the document names are mapped to the
// printer fonts of the page layer.
void renderHtmlPages(PageCanvas &canvas, const QString &html, int copies);

// The "Drucken" of the report, origin and whereabouts windows: the whole document through the
// print seam (print dialog, print preview or PDF file). True when it was printed.
bool printHtmlDocument(const QString &title, const QString &html, QWidget *parent);

} // namespace bovalo
