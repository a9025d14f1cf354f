/*
 * Gives two views of an RGB32 image against a colour key. One is a region of the non-key pixels,
 * built run by run per scanline. The other is an ARGB copy whose key pixels are transparent. Both
 * compare only the low 24 bits, so a pixel's alpha byte never matters.
 */
#include "toolkit/qt/key_region.h"

#include <vector>

namespace pagora::qt {

QRegion regionNotKeyed(const QImage& image, Color key) {
    const QRgb keyRgb = qRgb(redOf(key), greenOf(key), blueOf(key)) & 0xFFFFFF;
    std::vector<QRect> runs;
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < w) {
            while (x < w && (row[x] & 0xFFFFFF) == keyRgb) ++x;
            const int start = x;
            while (x < w && (row[x] & 0xFFFFFF) != keyRgb) ++x;
            if (x > start) runs.emplace_back(start, y, x - start, 1);
        }
    }
    // One-pixel-high runs, ordered by row and then by column, are already the
    // banded form QRegion keeps internally.
    QRegion region;
    region.setRects(runs.data(), int(runs.size()));
    return region;
}

QImage keyedOut(const QImage& image, const QRect& rect, Color key) {
    // Only the part inside the image is read; a rect wholly outside gives an empty image.
    const QRect part = rect & image.rect();
    QImage out(part.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb keyRgb = qRgb(redOf(key), greenOf(key), blueOf(key)) & 0xFFFFFF;
    for (int y = 0; y < part.height(); ++y) {
        const auto* from =
            reinterpret_cast<const QRgb*>(image.constScanLine(part.y() + y)) + part.x();
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            const QRgb rgb = from[x] & 0xFFFFFF;
            // Zero is transparent when premultiplied; with alpha 0xFF the premultiplied pixel
            // equals its colour.
            to[x] = rgb == keyRgb ? 0 : rgb | 0xFF000000;
        }
    }
    return out;
}

}  // namespace pagora::qt
