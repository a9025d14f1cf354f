#include "appearance/edge_hide.h"

#include "appearance/on_screen.h"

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

namespace {

// Tells a window at `at` the strip of it left on the screen, if it is hidden.
void tellStrip(MainWindow& window, Point at) {
    const int width = window.width(), height = window.height();
    if (at.x == kEdgeStrip - width)
        window.setEdgeStrip(width - kEdgeStrip, 0, kEdgeStrip, height);
    else if (at.y == kEdgeStrip - height)
        window.setEdgeStrip(0, height - kEdgeStrip, width, kEdgeStrip);
    else
        window.setEdgeStrip(0, 0, 0, 0);
}

}  // namespace

void edgeHideStep(MainWindow& window, std::optional<Point>& heldAt) {
    const Point at = window.position();
    const ScreenRect rect{at.x, at.y, at.x + window.width(), at.y + window.height()};
    const Point cursor = window.cursorPosition();
    const bool inside = rect.left < cursor.x && cursor.x < rect.right && rect.top < cursor.y &&
                        cursor.y < rect.bottom;
    if (heldAt) {
        if (inside || *heldAt != at) {
            heldAt.reset();
        } else {
            tellStrip(window, at);
            return;
        }
    }
    const std::optional<Point> target = edgeHideTarget(rect, cursor);
    if (!target) {
        tellStrip(window, at);
        return;
    }
    // Sliding back (the cursor on the strip), the window comes out whole:
    // hidden at both edges, or partly above the top, it would otherwise stay
    // partly off the screen.
    const Point to =
        inside ? wholeOnScreens(Rect{target->x, target->y, window.width(), window.height()},
                                window.screenRects())
               : *target;
    window.move(to.x, to.y);
    tellStrip(window, to);
}

void showWhole(MainWindow& window, std::optional<Point>& heldAt) {
    const Point at = window.position();
    const Point whole = wholeOnScreens(window);
    if (whole != at) window.move(whole.x, whole.y);
    window.setEdgeStrip(0, 0, 0, 0);
    heldAt = whole;
    window.setVisible(true);
}

void toggleShown(MainWindow& window, std::optional<Point>& heldAt) {
    if (window.isVisible()) {
        window.setVisible(false);
    } else {
        showWhole(window, heldAt);
    }
}

}  // namespace pagora
