#include "app/nodeicons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace bovalo
{
namespace
{

QPixmap draw(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(0x4a, 0x4a, 0x4a);
    p.setPen(QPen(outline, 1));
    switch (index) {
    case 1: // tray with a letter in it
        p.setBrush(QColor(0xff, 0xf4, 0xc2));
        p.drawRect(QRectF(3.5, 1.5, 9, 8));
        p.drawLine(QPointF(5, 4), QPointF(11, 4));
        p.drawLine(QPointF(5, 6), QPointF(11, 6));
        [[fallthrough]];
    case 0: { // empty tray
        p.setBrush(QColor(0xd9, 0xb8, 0x6a));
        QPainterPath tray;
        tray.moveTo(1.5, 8.5);
        tray.lineTo(4.5, 8.5);
        tray.lineTo(5.5, 10.5);
        tray.lineTo(10.5, 10.5);
        tray.lineTo(11.5, 8.5);
        tray.lineTo(14.5, 8.5);
        tray.lineTo(14.5, 14.5);
        tray.lineTo(1.5, 14.5);
        tray.closeSubpath();
        p.drawPath(tray);
        break;
    }
    case 7: { // farm house
        p.setBrush(QColor(0xc0, 0x39, 0x2b));
        QPolygonF roof({QPointF(1.5, 7.5), QPointF(8, 1.5), QPointF(14.5, 7.5)});
        p.drawPolygon(roof);
        p.setBrush(QColor(0xf5, 0xe6, 0xc8));
        p.drawRect(QRectF(3.5, 7.5, 9, 7));
        p.setBrush(QColor(0x7a, 0x4a, 0x1e));
        p.drawRect(QRectF(6.5, 10.5, 3, 4));
        break;
    }
    case 12: // cow: head with horns and a spot
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(3.5, 3.5, 9, 11));
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(7.5, 5.5, 3, 3));
        p.setBrush(QColor(0xf2, 0xa6, 0xa6));
        p.drawEllipse(QRectF(5, 10.5, 6, 3.5));
        p.drawLine(QPointF(4, 4.5), QPointF(1.5, 1.5));
        p.drawLine(QPointF(12, 4.5), QPointF(14.5, 1.5));
        break;
    case 14: // register book
        p.setBrush(QColor(0x2e, 0x5e, 0x9e));
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(QPointF(5, 5), QPointF(11, 5));
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        p.drawLine(QPointF(5, 11), QPointF(9, 11));
        break;
    default:
        break;
    }
    return pixmap;
}

} // namespace

QIcon nodeIcon(int index)
{
    static QHash<int, QIcon> icons;
    auto found = icons.find(index);
    if (found == icons.end())
        found = icons.insert(index, QIcon(draw(index)));
    return *found;
}

} // namespace bovalo
