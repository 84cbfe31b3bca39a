#include "exchange/exchangeprint.h"

#include "common/ioerror.h"
#include "common/prompter.h"
#include "printing/pagecanvas.h"
#include "printing/printcommands.h"
#include "printing/printseam.h"

namespace bovalo
{
namespace
{

constexpr double pageBottom = 20;

// Writes lines from y down in the canvas's current font, each advancing by its own height. Below
// the bottom a new page starts: with the page head and title again (newHead), else at 1.5 cm.
// Returns the position after the last line.
double writeLines(PageCanvas &canvas, const QStringList &lines, double y,
                  const std::function<double()> &newHead)
{
    const double centimetresPerPixel = 1.0 / (canvas.y(1) - canvas.y(0));
    for (const QString &line : lines) {
        if (y > pageBottom) {
            canvas.newPage();
            y = newHead ? newHead() : 1.5;
        }
        canvas.text(1.5, y, line);
        y += canvas.textHeight() * centimetresPerPixel;
    }
    return y;
}

void headAndTitle(PageCanvas &canvas, const PageHeadTexts &head, const QString &title)
{
    canvas.pageHead(head.farm, head.date);
    canvas.setTitleFont();
    canvas.text(1.5, 8, title);
}

using Renderer = std::function<void(PageCanvas &, int, const PageHeadTexts &)>;

bool runJob(const AppState &state, const QString &title, QWidget *parent, const Renderer &render)
{
    PageHeadTexts head;
    try {
        head = pageHeadTexts(state);
    } catch (const IoError &error) {
        showError(error.message());
        return false;
    }
    PrintRequest request;
    request.title = title;
    return PrintSeam::instance().print(
        request, [&](PageCanvas &canvas, int copies) { render(canvas, copies, head); }, parent);
}

} // namespace

void printSendReport(PageCanvas &canvas, const QStringList &accepted, const QStringList &refused,
                     const PageHeadTexts &head, int copies, const QString &notice)
{
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0)
            canvas.newPage();
        headAndTitle(canvas, head, QStringLiteral("Sendebericht"));
        if (!notice.isEmpty()) {
            canvas.setFont(QStringLiteral("MS Sans Serif"), 10, true);
            canvas.text(1.5, 9, notice);
        }
        canvas.setFont(QStringLiteral("MS Sans Serif"), 8);
        canvas.text(1.5, 10, QStringLiteral("Von HIT akzeptierte Meldungen:"));
        canvas.setFont(QStringLiteral("MS Sans Serif"), 12);
        double y = writeLines(canvas, accepted, 11, nullptr) + 2;
        if (y > pageBottom) {
            canvas.newPage();
            y = 1.5;
        }
        canvas.setFont(QStringLiteral("MS Sans Serif"), 8);
        canvas.text(1.5, y, QStringLiteral("Von HIT abgelehnte Meldungen:"));
        if (!refused.isEmpty()) {
            canvas.setFont(QStringLiteral("MS Sans Serif"), 12);
            writeLines(canvas, refused, y + 1, nullptr);
        }
    }
}

void printProtocol(PageCanvas &canvas, const QStringList &lines, const PageHeadTexts &head, int copies)
{
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0)
            canvas.newPage();
        headAndTitle(canvas, head, QStringLiteral("Sendeprotokoll"));
        canvas.setFont(QStringLiteral("Courier New"), 9);
        writeLines(canvas, lines, 9, nullptr);
    }
}

void printLogbook(PageCanvas &canvas, const QString &title, const QStringList &lines,
                  const PageHeadTexts &head, int copies)
{
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0)
            canvas.newPage();
        headAndTitle(canvas, head, title);
        canvas.setFont(QStringLiteral("MS Sans Serif"), 12);
        canvas.setColor(Qt::black);
        writeLines(canvas, lines, 10, [&canvas, &head, &title] {
            headAndTitle(canvas, head, title);
            canvas.setFont(QStringLiteral("MS Sans Serif"), 12);
            return 10.0;
        });
    }
}

bool printSendReportJob(const AppState &state, const QStringList &accepted, const QStringList &refused,
                        QWidget *parent, const QString &notice)
{
    return runJob(state, QStringLiteral("Sendebericht"), parent,
                  [&](PageCanvas &canvas, int copies, const PageHeadTexts &head) {
                      printSendReport(canvas, accepted, refused, head, copies, notice);
                  });
}

bool printProtocolJob(const AppState &state, const QStringList &lines, QWidget *parent)
{
    return runJob(state, QStringLiteral("Sendeprotokoll"), parent,
                  [&](PageCanvas &canvas, int copies, const PageHeadTexts &head) {
                      printProtocol(canvas, lines, head, copies);
                  });
}

bool printLogbookJob(const AppState &state, const QString &title, const QStringList &lines, QWidget *parent)
{
    return runJob(state, title, parent, [&](PageCanvas &canvas, int copies, const PageHeadTexts &head) {
        printLogbook(canvas, title, lines, head, copies);
    });
}

} // namespace bovalo
