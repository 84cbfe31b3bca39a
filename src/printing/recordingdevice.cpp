/*
 * Records what a painter draws instead of showing it. QPainter fetches the engine from the device
 * and sends it state changes and drawing calls; the engine turns these into texts, lines and
 * rectangles and appends them to the device's last page. newPage() starts the next page, and
 * metric() gives Qt the size and resolution from which it scales fonts and layout. The orientation
 * should therefore be set before painting begins.
 */
#include "printing/recordingdevice.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPen>
#include <QTextItem>

#include <cmath>

namespace bovalo
{

namespace
{
constexpr int shortSide = 2020;
constexpr int longSide = 2810;
// 254 dots per inch over 25.4 mm per inch makes 10 pixels per millimetre, so 2020 pixels are 202
// mm, the printable width in sheetLayout().
constexpr int dotsPerInch = 254;
} // namespace

class RecordingEngine : public QPaintEngine
{
public:
    explicit RecordingEngine(RecordingDevice &device)
        : QPaintEngine(QPaintEngine::AllFeatures), m_device(device)
    {
    }

    bool begin(QPaintDevice *) override
    {
        // Pages already there are kept: a second painter goes on drawing on the last one unless
        // clear() was called.
        if (m_device.m_pages.isEmpty())
            m_device.m_pages.append(RecordingDevice::Page());
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        // A state value is taken over only when its dirty flag says that it changed.
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
        if (state.state() & QPaintEngine::DirtyFont)
            m_font = state.font();
    }

    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QFont font = item.font();
        const QFontMetrics metrics(font, &m_device);
        RecordingDevice::Text text;
        text.text = item.text();
        text.x = static_cast<int>(std::lround(p.x()));
        // Qt passes the baseline, but the record holds the top edge: a baseline at 100 with an
        // ascent of 30 gives 70.
        text.y = static_cast<int>(std::lround(p.y())) - metrics.ascent();
        text.width = metrics.horizontalAdvance(text.text);
        text.family = font.family();
        text.pointSize = font.pointSizeF();
        text.bold = font.weight() >= QFont::Bold;
        text.color = m_pen.color();
        m_device.currentPage().texts.append(text);
    }

    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLine l = lines[i].toLine();
            m_device.currentPage().lines.append(
                {l.x1(), l.y1(), l.x2(), l.y2(), m_pen.width(), m_pen.color()});
        }
    }

    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF &r = rects[i];
            // For a QRectF the right edge is left plus width, so left 10 and width 50 are recorded
            // as 60, not 59 as QRect would have it.
            m_device.currentPage().rects.append(
                {static_cast<int>(std::lround(r.left())), static_cast<int>(std::lround(r.top())),
                 static_cast<int>(std::lround(r.right())), static_cast<int>(std::lround(r.bottom())),
                 m_pen.width(), m_pen.color()});
        }
    }

    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}

private:
    RecordingDevice &m_device;
    QPen m_pen;
    QFont m_font;
};

QStringList RecordingDevice::Page::strings() const
{
    QStringList list;
    for (const Text &t : texts)
        list.append(t.text);
    return list;
}

// The pointer leads into the page's own list and is valid only until that list changes or the page
// is cleared.
const RecordingDevice::Text *RecordingDevice::Page::find(const QString &s) const
{
    for (const Text &t : texts) {
        if (t.text == s)
            return &t;
    }
    return nullptr;
}

QList<RecordingDevice::Text> RecordingDevice::Page::row(int y) const
{
    QList<Text> list;
    for (const Text &t : texts) {
        if (t.y == y)
            list.append(t);
    }
    return list;
}

RecordingDevice::RecordingDevice(bool landscape)
    : m_landscape(landscape), m_engine(std::make_unique<RecordingEngine>(*this))
{
}

// Defined here because deleting the engine needs the complete QPaintEngine type, which the header
// only knows by name.
RecordingDevice::~RecordingDevice() = default;

void RecordingDevice::setLandscape(bool landscape)
{
    m_landscape = landscape;
}

bool RecordingDevice::newPage()
{
    m_pages.append(Page());
    return true;
}

void RecordingDevice::clear()
{
    m_pages.clear();
}

RecordingDevice::Page &RecordingDevice::currentPage()
{
    // Drawing straight after clear() finds no page, so one is made on demand.
    if (m_pages.isEmpty())
        m_pages.append(Page());
    return m_pages.last();
}

QPaintEngine *RecordingDevice::paintEngine() const
{
    return m_engine.get();
}

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    const int width = m_landscape ? longSide : shortSide;
    const int height = m_landscape ? shortSide : longSide;
    switch (metric) {
    case PdmWidth:
        return width;
    case PdmHeight:
        return height;
    case PdmWidthMM:
        // At 10 pixels per millimetre this is exact: 2020 gives 202 and 2810 gives 281.
        return width / 10;
    case PdmHeightMM:
        return height / 10;
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dotsPerInch;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // Qt divides this value by the same scale factor, so the ratio comes out as exactly 1.
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

} // namespace bovalo
