#include "appearance/edge_hide.h"

namespace pagora {

std::optional<Point> edgeHideTarget(const ScreenRect& w, Point cursor) {
    const int width = w.right - w.left;
    const int height = w.bottom - w.top;
    const int hiddenLeft = kEdgeStrip - width;
    const int hiddenTop = kEdgeStrip - height;
    const bool inside =
        w.left < cursor.x && cursor.x < w.right && w.top < cursor.y && cursor.y < w.bottom;
    if (inside) {
        if (w.left == hiddenLeft) return Point{0, w.top};
        if (w.top == hiddenTop) return Point{w.left, 0};
        return std::nullopt;
    }
    // Left before top: a window in the corner hides at the left first.
    if (w.left <= 0 && cursor.x > 0 && w.left != hiddenLeft) return Point{hiddenLeft, w.top};
    if (w.top <= 0 && cursor.y > 0 && w.top != hiddenTop) return Point{w.left, hiddenTop};
    return std::nullopt;
}

void watchEdges(ReaderState& state) {
    if (state.frame.edgeWatchRunning) return;
    state.frame.edgeWatchRunning = true;
    state.toolkit.timers.setPeriod(TimerId::EdgeHide, 100);
}

void edgeHideStep(MainWindow& window) {
    const Point at = window.position();
    const ScreenRect rect{at.x, at.y, at.x + window.width(), at.y + window.height()};
    if (const auto target = edgeHideTarget(rect, window.cursorPosition())) {
        window.move(target->x, target->y);
    }
}

}  // namespace pagora
