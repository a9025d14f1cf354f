// Draws Pagora's icon: an open book with lines of text, on a rounded square of
// ink blue. Writes one PNG per size into a hicolor tree:
//   make-icons OUT_DIR      ->  OUT_DIR/hicolor/<N>x<N>/apps/pagora.png
// The pictures in data/icons are its output; run it again after a change.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 32, 48, 128};

const QColor kInk(0x24, 0x45, 0x5e);
const QColor kPaper(0xfb, 0xf7, 0xec);
const QColor kShade(0xd9, 0xd2, 0xbf);
const QColor kLine(0x6d, 0x86, 0x99);

// One page of the open book in a 128-unit square; `side` is -1 for the left
// page, +1 for the right one.
QPainterPath pagePath(int side) {
    const double spine = 64, outer = 64 + side * 46;
    QPainterPath path;
    path.moveTo(spine, 40);
    path.cubicTo(spine + side * 14, 32, outer - side * 14, 30, outer, 34);
    path.lineTo(outer, 98);
    path.cubicTo(outer - side * 14, 94, spine + side * 14, 96, spine, 104);
    path.closeSubpath();
    return path;
}

QImage drawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 128.0, size / 128.0);

    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 24, 24);

    for (int side : {-1, 1}) {
        p.setBrush(side < 0 ? kPaper : kPaper.darker(103));
        p.drawPath(pagePath(side));
    }
    p.setBrush(kShade);
    p.drawRect(QRectF(62, 40, 4, 64));

    // Lines of text: fewer and thicker on the small sizes, so they stay lines.
    const int lines = size <= 16 ? 2 : size <= 32 ? 3 : 5;
    const double width = size <= 16 ? 12 : size <= 32 ? 7 : 4;
    QPen pen(kLine, width, Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    for (int i = 0; i < lines; ++i) {
        const double y = 50 + (i + 0.5) * 44.0 / lines;
        p.drawLine(QPointF(20, y), QPointF(56, y - 2));
        if (i + 1 < lines || lines == 2) p.drawLine(QPointF(72, y - 2), QPointF(108, y));
    }
    p.end();
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons OUT_DIR\n");
        return 2;
    }
    for (int size : kSizes) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(argv[1]).arg(size);
        if (!QDir().mkpath(dir) || !drawIcon(size).save(dir + QStringLiteral("/pagora.png"))) {
            std::fprintf(stderr, "make-icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
