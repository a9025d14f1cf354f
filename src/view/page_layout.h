#pragma once
// Where the page's parts sit on the canvas, in pixels, and how many lines a
// page holds. Pure; any thread.
#include <cstdint>

namespace pagora {

// The status line is drawn at (kStatusLeft, kStatusTop) in a bold 10 pt face;
// a press in the strip kStatusStrip pixels high at the top is not a page turn.
inline constexpr int kStatusLeft = 6;
inline constexpr int kStatusTop = 6;
inline constexpr int kStatusStrip = 30;

// With a status line, display line i of a page is drawn at x = kTextLeft,
// y = kTextTop + i × (fontSize + kLineGap).
inline constexpr int kTextLeft = 20;
inline constexpr int kTextTop = 32;
inline constexpr int kLineGap = 13;
// Without one (a page of fewer than kLinesForHeader lines), line i is drawn
// at x = kStatusLeft, y = i × (fontSize + kCompactLineGap), after ">>".
inline constexpr int kLinesForHeader = 4;
inline constexpr int kCompactLineGap = 12;

// Lines are wrapped kTextLeft short of both edges.
inline constexpr int kWrapMargins = 2 * kTextLeft;

// Lines of `fontSize` points that fit a canvas `canvasHeight` pixels high, a
// line taking fontSize + 14 pixels; a window higher than 120 pixels keeps 32
// pixels for the status line.
int32_t linesPerPageFor(int canvasHeight, int32_t windowHeight, int32_t fontSize);

}  // namespace pagora
