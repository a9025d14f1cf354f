#include "toolkit/qt/tray_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace pagora::qt {
namespace {

// One size of the icon, drawn on a 16-unit grid scaled to `size` pixels.
QPixmap drawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, size > 16);
    p.scale(size / 16.0, size / 16.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x35, 0x36));
    p.drawRoundedRect(QRectF(0, 0, 16, 16), 3, 3);
    // Two pages meeting at the spine.
    p.setBrush(QColor(0xEA, 0xEC, 0xEC));
    QPainterPath left, right;
    left.moveTo(7.5, 4.5);
    left.cubicTo(6, 3.5, 3.5, 3.2, 1.5, 3.8);
    left.lineTo(1.5, 12.5);
    left.cubicTo(3.5, 11.9, 6, 12.2, 7.5, 13.2);
    left.closeSubpath();
    right.moveTo(8.5, 4.5);
    right.cubicTo(10, 3.5, 12.5, 3.2, 14.5, 3.8);
    right.lineTo(14.5, 12.5);
    right.cubicTo(12.5, 11.9, 10, 12.2, 8.5, 13.2);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    // Lines of text on the pages.
    if (size >= 32) {
        p.setPen(QPen(QColor(0x30, 0x35, 0x36), 0.5));
        for (double y : {6.0, 7.8, 9.6}) {
            p.drawLine(QPointF(3, y), QPointF(6.5, y + 0.4));
            p.drawLine(QPointF(9.5, y + 0.4), QPointF(13, y));
        }
    }
    return pixmap;
}

}  // namespace

QIcon readerIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 128}) icon.addPixmap(drawIcon(size));
    return icon;
}

}  // namespace pagora::qt
