#pragma once
#include <QImage>
#include <QRegion>

#include "toolkit/color.h"

namespace pagora::qt {

// The pixels of `image` (RGB32) whose colour is not exactly `key`, as a
// region built from the runs of each scanline.
QRegion regionNotKeyed(const QImage& image, Color key);

// The part `rect` of `image` (RGB32) with alpha: the pixels of colour `key`
// fully transparent, every other pixel fully opaque.
QImage keyedOut(const QImage& image, const QRect& rect, Color key);

}  // namespace pagora::qt
