#include "toolkit/qt/qt_canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "toolkit/codepage.h"
#include "toolkit/file_names.h"
#include "toolkit/kept_file.h"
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

const QtCanvas::QtFont& QtCanvas::qtFont() {
    if (!qtFont_ || !(qtFont_->spec == font_)) {
        QtFont made{font_, toQFont(font_)};
        const QFontMetrics metrics(made.font, &image_);
        made.ascent = metrics.ascent();
        made.height = metrics.height();
        // Lines follow each other at the em size plus one pixel, as with the
        // faces these texts were laid out for (15 px at 10 points). The CJK
        // faces here have a far taller line box (19 px), which would push the
        // 24 lines of the help page off a 500-pixel window.
        made.lineHeight = int(std::ceil(made.font.pointSizeF() * image_.logicalDpiY() / 72.0)) + 1;
        qtFont_ = std::move(made);
    }
    return *qtFont_;
}

void QtCanvas::drawText(int x, int y, const Text& text) {
    const QtFont& font = qtFont();
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font.font);
    painter.setPen(toQColor(textColor_));
    QRect touched;
    int top = y;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == Text::npos) end = text.size();
        const QString line = QString::fromStdU16String(
            textToUtf16(std::string_view(text).substr(start, end - start)));
        if (!line.isEmpty()) {
            painter.drawText(QPoint(x, top + font.ascent), line);
            // Everything right of x on the line's rows may have changed:
            // cheaper than measuring the line once more.
            touched |= QRect(x, top, image_.width() - x, font.height);
        }
        top += font.lineHeight;
        start = end + 2;
    }
    painter.end();
    if (!touched.isEmpty()) changed(touched);
}

// Pixels as bytes: the width and height (4 bytes each), then runs of equal
// pixels, each as its length (2 bytes) and its pixel (4 bytes), row after
// row; little-endian. A page is mostly background: its runs are few.
std::string QtCanvas::pixels() const {
    std::string out;
    putNumber(out, uint32_t(image_.width()), 4);
    putNumber(out, uint32_t(image_.height()), 4);
    const auto* pixel = reinterpret_cast<const uint32_t*>(image_.constBits());
    const size_t count = size_t(image_.width()) * size_t(image_.height());
    for (size_t at = 0; at < count;) {
        size_t run = 1;
        while (at + run < count && run < 0xFFFF && pixel[at + run] == pixel[at]) ++run;
        putNumber(out, run, 2);
        putNumber(out, pixel[at], 4);
        at += run;
    }
    return out;
}

bool QtCanvas::setPixels(std::string_view bytes) {
    size_t at = 0;
    uint64_t width = 0, height = 0;
    if (!takeNumber(bytes, at, 4, width) || !takeNumber(bytes, at, 4, height) ||
        width != uint64_t(image_.width()) || height != uint64_t(image_.height()))
        return false;
    const size_t count = size_t(width) * size_t(height);
    QImage image(image_.size(), QImage::Format_RGB32);
    auto* pixel = reinterpret_cast<uint32_t*>(image.bits());
    size_t filled = 0;
    uint64_t run = 0, value = 0;
    while (filled < count) {
        if (!takeNumber(bytes, at, 2, run) || !takeNumber(bytes, at, 4, value) || run == 0 ||
            run > count - filled)
            return false;
        std::fill_n(pixel + filled, run, uint32_t(value) | 0xFF000000u);
        filled += run;
    }
    if (at != bytes.size()) return false;
    image_ = std::move(image);
    changed(image_.rect());
    return true;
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
    ++changes_;
    if (onChanged_) onChanged_(rect.intersected(image_.rect()));
}

}  // namespace pagora::qt
