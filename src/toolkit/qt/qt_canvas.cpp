#include "toolkit/qt/qt_canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "toolkit/codepage.h"
#include "toolkit/qt/fonts.h"

namespace pagora::qt {

QColor toQColor(Color color) {
    return QColor(redOf(color), greenOf(color), blueOf(color));
}

QtCanvas::QtCanvas(int width, int height)
    : image_(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32),
      // This file's literals are UTF-8; the reader's texts are code page 936.
      font_{utf8ToCp936("宋体"), 9, false} {
    image_.fill(toQColor(background_));
}

void QtCanvas::clear() {
    image_.fill(toQColor(background_));
    changed(image_.rect());
}

void QtCanvas::drawText(int x, int y, const Text& text) {
    const QFont font = toQFont(font_);
    const QFontMetrics metrics(font, &image_);
    // Lines follow each other at the em size plus one pixel, as with the
    // faces these texts were laid out for (15 px at 10 points). The CJK faces
    // here have a far taller line box (19 px), which would push the 24 lines
    // of the help page off a 500-pixel window.
    const int lineHeight = int(std::ceil(font.pointSizeF() * image_.logicalDpiY() / 72.0)) + 1;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(toQColor(textColor_));
    QRect touched;
    int top = y;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == Text::npos) end = text.size();
        const QString line = QString::fromStdU16String(
            cp936ToUtf16(std::string_view(text).substr(start, end - start)));
        if (!line.isEmpty()) {
            painter.drawText(QPoint(x, top + metrics.ascent()), line);
            touched |= QRect(x, top, metrics.horizontalAdvance(line) + metrics.maxWidth(),
                             metrics.height());
        }
        top += lineHeight;
        start = end + 2;
    }
    painter.end();
    if (!touched.isEmpty()) changed(touched);
}

void QtCanvas::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == image_.width() && height == image_.height()) return;
    QImage resized(width, height, QImage::Format_RGB32);
    resized.fill(toQColor(background_));
    QPainter(&resized).drawImage(0, 0, image_);
    image_ = std::move(resized);
    changed(image_.rect());
}

void QtCanvas::changed(const QRect& rect) {
    if (onChanged_) onChanged_(rect.intersected(image_.rect()));
}

}  // namespace pagora::qt
