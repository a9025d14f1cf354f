/*
 * Works out where a window must move to lie whole on a screen. Overlap area picks the screen,
 * distance from the window's centre breaks ties, and each axis is clamped on its own.
 */
#include "appearance/on_screen.h"

#include <algorithm>
#include <cstdint>

namespace pagora {
namespace {

int64_t overlap(const Rect& a, const Rect& b) {
    const int64_t w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int64_t h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// How far `p` lies outside `r`, squared; 0 inside.
int64_t distanceSquared(const Rect& r, Point p) {
    const int64_t dx = std::max({r.x - p.x, 0, p.x - (r.x + r.width - 1)});
    const int64_t dy = std::max({r.y - p.y, 0, p.y - (r.y + r.height - 1)});
    return dx * dx + dy * dy;
}

// Clamps `at` so that `size` from it stays within [low, low + span).
int within(int at, int size, int low, int span) {
    // The max is taken last, so a window larger than the span lands at low and keeps its top-left
    // corner on the screen.
    return std::max(low, std::min(at, low + span - size));
}

}  // namespace

Point wholeOnScreens(const Rect& window, const std::vector<Rect>& screens) {
    if (screens.empty()) return {window.x, window.y};
    // Shown whole across screens side by side: it stays.
    int64_t covered = 0;
    for (const Rect& screen : screens) covered += overlap(window, screen);
    // Overlap is summed over all screens, so a window split across screens side by side still
    // counts as whole.
    if (covered >= int64_t(window.width) * window.height) return {window.x, window.y};
    const Point centre{window.x + window.width / 2, window.y + window.height / 2};
    const Rect* best = &screens.front();
    for (const Rect& screen : screens) {
        const int64_t part = overlap(window, screen), bestPart = overlap(window, *best);
        // The largest overlap wins. On a tie, such as zero for a window off every screen, the
        // screen nearest the window's centre wins.
        if (part > bestPart ||
            (part == bestPart && distanceSquared(screen, centre) < distanceSquared(*best, centre)))
            best = &screen;
    }
    return {within(window.x, window.width, best->x, best->width),
            within(window.y, window.height, best->y, best->height)};
}

Point wholeOnScreens(const MainWindow& window) {
    const Point at = window.position();
    return wholeOnScreens(Rect{at.x, at.y, window.width(), window.height()}, window.screenRects());
}

}  // namespace pagora
