/*
 * Checks where texts, lines and rectangles given in centimetres end up on a page, and how a print
 * job reaches its device. The page tests draw through a PageCanvas onto a RecordingDevice and then
 * read its pages back, with the canvas confined to an inner scope so that it is finished before
 * the device is inspected. The seam tests hand a renderer to a print seam, which calls it with a
 * canvas and the number of copies unless the job is cancelled. One of them writes real PDF files
 * and measures them with pdftotext.
 */
#include "common/dates.h"
#include "devicepixels.h"
#include "printing/pagecanvas.h"
#include "printing/printseam.h"
#include "printing/recordingdevice.h"
#include "testenv.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>

#include <gtest/gtest.h>

using namespace bovalo;
using namespace bovalo::test;

TEST(PageLayer, FontMappingUsesInstalledFonts)
{
    struct Case {
        const char *name;
        const char *family;
    } cases[] = {
        {"MS Sans Serif", "Liberation Sans"}, {"Arial", "Liberation Sans"},
        {"Arial Black", "DejaVu Sans"},       {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const Case &c : cases) {
        // The name asked for is mapped to a family expected on the machine, so Arial and MS Sans
        // Serif both give Liberation Sans.
        const QFont font = printerFont(QString::fromLatin1(c.name), 12);
        EXPECT_EQ(font.family(), QString::fromLatin1(c.family)) << c.name;
        // The machine really has the family (no silent substitution).
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.family)) << c.name;
    }
    // Arial Black is mapped to an ordinary family, so its heaviness has to come from the weight.
    // For the other names the third argument chooses bold, and leaving it out gives normal.
    EXPECT_EQ(printerFont(QStringLiteral("Arial Black"), 30).weight(), QFont::Black);
    EXPECT_EQ(printerFont(QStringLiteral("Arial"), 8, true).weight(), QFont::Bold);
    EXPECT_EQ(printerFont(QStringLiteral("Arial"), 8).weight(), QFont::Normal);
}

TEST(PageLayer, PageHeadAtItsPositionsInBothOrientations)
{
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        // The corner of the printable area changes with the orientation, so the same centimetres
        // give other pixels: 1.5 cm across is pixel 110 upright and 140 in landscape.
        const double x0 = landscape ? 0.1 : 0.4;
        const double y0 = landscape ? 0.4 : 0.1;
        RecordingDevice device(landscape);
        {
            PageCanvas canvas(device, landscape);
            canvas.pageHead(QStringLiteral("Hof Sonnenwiese (276 09 123 4567)"),
                            QStringLiteral("15.12.2026"));
        }
        ASSERT_EQ(device.pageCount(), 1);
        const RecordingDevice::Page &page = device.page(0);
        // The loop below reads exactly six texts by index, so any other number must stop the test
        // first.
        ASSERT_EQ(page.texts.size(), 6);
        // The entries stand in the order in which pageHead draws them. Where right is true, x is
        // the edge at which the text ends: the two labels end at 5 cm and their values start at
        // 5.3 cm.
        struct Expected {
            QString text;
            double x, y;
            bool right;
            const char *family;
            double points;
            bool bold;
        } expected[] = {
            {QStringLiteral("Bovalo 1.83"), 1.5, 1.5, false, "DejaVu Sans", 30, true},
            {makerLine(), 1.5, 3, false, "Liberation Sans", 15, false},
            {QStringLiteral("Betrieb:"), 5, 4.1, true, "Liberation Sans", 12, false},
            {QStringLiteral("Ausdruckdatum:"), 5, 4.8, true, "Liberation Sans", 12, false},
            {QStringLiteral("Hof Sonnenwiese (276 09 123 4567)"), 5.3, 4.1, false, "Liberation Sans", 12,
             true},
            {QStringLiteral("15.12.2026"), 5.3, 4.8, false, "Liberation Sans", 12, true},
        };
        for (int i = 0; i < 6; ++i) {
            const RecordingDevice::Text &t = page.texts.at(i);
            const Expected &e = expected[i];
            EXPECT_EQ(t.text, e.text);
            // A right-aligned text starts at a place that depends on its width, so only its right
            // edge can be predicted; for "Betrieb:" on an upright page that is pixel 460.
            EXPECT_EQ(e.right ? t.right() : t.x, devicePixels(e.x, x0)) << t.text.toStdString();
            EXPECT_EQ(t.y, devicePixels(e.y, y0)) << t.text.toStdString();
            EXPECT_EQ(t.family, QString::fromLatin1(e.family)) << t.text.toStdString();
            EXPECT_DOUBLE_EQ(t.pointSize, e.points) << t.text.toStdString();
            EXPECT_EQ(t.bold, e.bold) << t.text.toStdString();
            EXPECT_EQ(t.color, QColor(Qt::black));
        }
    }
}

TEST(PageLayer, LinesRectanglesFontsAndPages)
{
    RecordingDevice device;
    {
        PageCanvas canvas(device, false);
        canvas.setPenWidth(3);
        canvas.line(1.5, 2.3, 11.5, 2.3);
        canvas.rect(13, 2.3, 20.5, 4.5);
        // Colour and font set here stay in force until changed, and the checks further down look
        // at what the title font does to them on the next page.
        canvas.setColor(activeCaptionColor());
        canvas.setFont(QStringLiteral("Times New Roman"), 11, true);
        canvas.textRight(2.8, 9.7, QStringLiteral("17"));
        EXPECT_TRUE(canvas.newPage());
        canvas.setTitleFont();
        canvas.text(0.4, 0.1, QStringLiteral("Oben links"));
        canvas.setFontSize(9);
        // Takes device pixels directly, so neither the scale nor the corner offset is applied and
        // 5, 7 stays 5, 7.
        canvas.textAtPixels(5, 7, QStringLiteral("Pixel"));
    }
    ASSERT_EQ(device.pageCount(), 2);
    const RecordingDevice::Page &first = device.page(0);
    ASSERT_EQ(first.lines.size(), 1);
    // From 1.5 cm the 0.4 cm of the left corner are taken off, leaving 110 pixels; from 2.3 cm
    // down the 0.1 cm of the top, leaving 220.
    EXPECT_EQ(first.lines.at(0).x1, 110);
    EXPECT_EQ(first.lines.at(0).y1, 220);
    EXPECT_EQ(first.lines.at(0).x2, 1110);
    EXPECT_EQ(first.lines.at(0).penWidth, 3);
    ASSERT_EQ(first.rects.size(), 1);
    // The same conversion for both corners: 13 and 20.5 cm give 1260 and 2010, 2.3 and 4.5 cm give
    // 220 and 440.
    EXPECT_EQ(first.rects.at(0).left, 1260);
    EXPECT_EQ(first.rects.at(0).top, 220);
    EXPECT_EQ(first.rects.at(0).right, 2010);
    EXPECT_EQ(first.rects.at(0).bottom, 440);
    const RecordingDevice::Text *number = first.find(QStringLiteral("17"));
    // find returns a pointer, so it is tested before it is used.
    ASSERT_TRUE(number);
    // The 2.8 cm given to textRight are the right edge: (2.8 - 0.4) * 100 = 240.
    EXPECT_EQ(number->right(), 240);
    EXPECT_EQ(number->y, 960);
    EXPECT_EQ(number->family, QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(number->bold);
    EXPECT_EQ(number->color, activeCaptionColor());

    const RecordingDevice::Page &second = device.page(1);
    const RecordingDevice::Text *corner = second.find(QStringLiteral("Oben links"));
    ASSERT_TRUE(corner);
    // The text was placed at 0.4 and 0.1 cm, the very corner of the printable area, hence pixel 0,
    // 0.
    EXPECT_EQ(corner->x, 0);
    EXPECT_EQ(corner->y, 0);
    EXPECT_DOUBLE_EQ(corner->pointSize, 24);
    EXPECT_EQ(corner->color, QColor(Qt::black)); // the title font brings its colour
    const RecordingDevice::Text *pixel = second.find(QStringLiteral("Pixel"));
    ASSERT_TRUE(pixel);
    EXPECT_EQ(pixel->x, 5);
    EXPECT_EQ(pixel->y, 7);
    // Only the size was changed after the title font was set, from 24 to 9 points.
    EXPECT_DOUBLE_EQ(pixel->pointSize, 9);
}

TEST(PrintSeam, RecordingSeamAnswersAndCancels)
{
    RecordingPrintSeam seam;
    ScopedPrintSeam installed(seam);
    int rendered = 0;
    // The renderer receives the number of copies and has to repeat the pages itself. Storing that
    // number also shows whether the renderer was called, since it is reset to 0 before the second
    // job.
    const PageRenderer render = [&](PageCanvas &canvas, int copies) {
        rendered = copies;
        canvas.text(1.5, 8, QStringLiteral("Tierdaten nach HIT"));
    };
    seam.setCopies(2);
    // The second value of the request selects landscape, as the device confirms below.
    EXPECT_TRUE(PrintSeam::instance().print({QStringLiteral("Tierdaten"), true, false}, render));
    EXPECT_EQ(rendered, 2);
    EXPECT_EQ(seam.lastRequest().title, QStringLiteral("Tierdaten"));
    EXPECT_TRUE(seam.device().landscape());
    // On a landscape sheet 1.5 cm gives (1.5 - 0.1) * 100 = 140.
    EXPECT_EQ(seam.device().page(0).texts.at(0).x, 140);

    seam.setCancel(true);
    rendered = 0;
    EXPECT_FALSE(PrintSeam::instance().print({QStringLiteral("Tierdaten"), false, false}, render));
    EXPECT_EQ(rendered, 0);
    // A cancelled job is counted as well: one printed and one cancelled make two.
    EXPECT_EQ(seam.jobs(), 2);
}

// Without an installed seam, instance() can still be used, and print answers false without calling
// the renderer. This relies on scoped seams in other tests being withdrawn when they end.
TEST(PrintSeam, NothingInstalledCancels)
{
    bool rendered = false;
    EXPECT_FALSE(PrintSeam::instance().print({QStringLiteral("x"), false, false},
                                             [&](PageCanvas &, int) { rendered = true; }));
    EXPECT_FALSE(rendered);
}

// The PDF puts the page pixels where the page layer's centimetres are on the sheet.
TEST(PrintSeam, PdfTextsSitAtTheirCentimetres)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    test::TestEnv env;
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        const QString path =
            env.path(landscape ? QStringLiteral("across.pdf") : QStringLiteral("upright.pdf"));
        PdfPrintSeam seam(path, 2);
        ASSERT_TRUE(seam.print({QStringLiteral("Probe"), landscape, false}, [](PageCanvas &canvas,
                                                                               int copies) {
            // The first copy uses the page already open, and a new one is begun only between
            // copies. Two copies therefore give the two pages counted below.
            for (int copy = 0; copy < copies; ++copy) {
                if (copy > 0)
                    canvas.newPage();
                canvas.setFont(QStringLiteral("Arial"), 12);
                canvas.text(3, 5, QStringLiteral("Marke"));
                canvas.textRight(15, 10, QStringLiteral("Rechts"));
            }
        })) << seam.error().toStdString();
        QProcess process;
        // With -bbox, pdftotext lists each word with its box in points, and the dash sends the
        // list to standard output.
        process.start(pdftotext, {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString html = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_EQ(html.count(QStringLiteral("<page ")), 2);
        // A4 is about 595 points wide upright and 842 across. Only the leading digits are
        // compared, which leaves the decimals open.
        const QString pageSize = landscape ? QStringLiteral("width=\"84") : QStringLiteral("width=\"59");
        EXPECT_TRUE(html.contains(pageSize)) << html.left(400).toStdString();
        // xMin of "Marke" at 3 cm = 85.04 pt; xMax of "Rechts" at 15 cm = 425.2 pt.
        const QRegularExpression marke(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Marke<"));
        // The first match is taken, so the positions are those on the first page.
        const QRegularExpressionMatch m = marke.match(html);
        ASSERT_TRUE(m.hasMatch()) << html.toStdString();
        // Centimetres become points through 2.54 cm to the inch and 72 points to the inch. The
        // tolerance of 1.5 points is about half a millimetre.
        EXPECT_NEAR(m.captured(1).toDouble(), 3 / 2.54 * 72, 1.5);
        EXPECT_NEAR(m.captured(2).toDouble(), 5 / 2.54 * 72,
                    4); // top of the glyphs, a little below the line's top
        const QRegularExpression rechts(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>Rechts<"));
        const QRegularExpressionMatch r = rechts.match(html);
        ASSERT_TRUE(r.hasMatch());
        EXPECT_NEAR(r.captured(1).toDouble(), 15 / 2.54 * 72, 1.5);
    }
}

TEST(PageLayer, PageRangeSkipsTheOtherPages)
{
    // From 0 means that no range is set. A range may reach past the last page, so 4 to 9 prints
    // only page 4, and one lying wholly behind it, 6 to 9, prints nothing.
    struct Case {
        int from, to;
        QStringList printed; // the first text of each sheet
    } cases[] = {
        {0, 0, {"Seite 1", "Seite 2", "Seite 3", "Seite 4"}},
        {2, 3, {"Seite 2", "Seite 3"}},
        {1, 1, {"Seite 1"}},
        {4, 9, {"Seite 4"}},
        {6, 9, {}},
    };
    for (const Case &c : cases) {
        RecordingDevice device;
        {
            PageCanvas canvas(device, false);
            if (c.from > 0)
                canvas.setPageRange(c.from, c.to);
            for (int page = 1; page <= 4; ++page) {
                if (page > 1)
                    canvas.newPage();
                // Skipped pages are counted too, so the number follows the document and not the
                // sheets printed.
                EXPECT_EQ(canvas.pageNumber(), page);
                canvas.text(1.5, 8, QStringLiteral("Seite %1").arg(page));
                canvas.line(1.5, 9, 20, 9);
            }
        }
        QStringList printed;
        for (const RecordingDevice::Page &page : device.pages()) {
            if (!page.texts.isEmpty())
                printed.append(page.texts.first().text);
            EXPECT_LE(page.texts.size(), 1);
            // Lines must be suppressed together with texts: a sheet holds one of each or neither.
            EXPECT_EQ(page.lines.size(), page.texts.size());
        }
        EXPECT_EQ(printed, c.printed) << c.from << "-" << c.to;
        // Skipped pages use no sheet, so 2 to 3 gives two. When nothing is printed the device
        // still has one page, which stays blank.
        EXPECT_EQ(device.pageCount(), std::max<int>(1, static_cast<int>(c.printed.size())));
    }
}
