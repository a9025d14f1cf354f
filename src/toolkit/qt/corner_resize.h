#pragma once
#include <functional>

class QSize;
class QWidget;

namespace pagora::qt {

// Resizes the top-level `window` from its bottom-right corner by the pointer
// alone (no button needs to be down, unlike a window manager's resize): the
// pointer is put on the corner and grabbed, the corner follows it, a press of
// any button or Return ends the resize and Esc ends it with the old size.
// Every new size goes through `resize`, which keeps to the window's minimum
// size. Returns when it has ended (also when the application's loops are
// told to exit). UI thread only.
void resizeFromCorner(QWidget& window, const std::function<void(const QSize&)>& resize);

}  // namespace pagora::qt
