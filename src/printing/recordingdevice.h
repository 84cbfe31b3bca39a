#pragma once

#include <QColor>
#include <QList>
#include <QPaintDevice>
#include <QString>

#include <memory>

namespace bovalo
{

// A paint device that draws nothing and logs every text, line and rectangle painted on it, page
// by page, in device pixels. Tests print on it and check what landed where. It has the pixel
// size of the printable area of an A4 sheet at 254 dots per inch (100 pixels to the centimetre):
// 2020 x 2810 pixels upright, 2810 x 2020 across.
class RecordingDevice : public QPaintDevice
{
public:
    struct Text {
        QString text;
        int x = 0;     // left edge
        int y = 0;     // top edge (baseline minus the font's ascent)
        int width = 0; // horizontal advance
        QString family;
        double pointSize = 0;
        bool bold = false;
        QColor color;
        int right() const { return x + width; }
    };
    struct Line {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int penWidth = 0;
        QColor color;
    };
    struct Rect {
        int left = 0, top = 0, right = 0, bottom = 0;
        int penWidth = 0;
        QColor color;
    };
    struct Page {
        QList<Text> texts;
        QList<Line> lines;
        QList<Rect> rects;
        // The texts of the page in drawing order.
        QStringList strings() const;
        // The first text equal to s, or nullptr.
        const Text *find(const QString &s) const;
        // Every text drawn with its top edge at pixel row y.
        QList<Text> row(int y) const;
    };

    explicit RecordingDevice(bool landscape = false);
    ~RecordingDevice() override;

    void setLandscape(bool landscape);
    bool landscape() const { return m_landscape; }
    bool newPage();
    void clear();

    const QList<Page> &pages() const { return m_pages; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const Page &page(int index) const { return m_pages.at(index); }

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class RecordingEngine;
    Page &currentPage();

    bool m_landscape = false;
    QList<Page> m_pages;
    std::unique_ptr<QPaintEngine> m_engine;
};

} // namespace bovalo
