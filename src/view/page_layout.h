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

// The pixels a line takes beyond its font size when the lines per page are
// counted: at start-up and when the settings window saves a font, and after
// the on-demand resize of 调整窗口.
inline constexpr int kLineGapAtStart = 14;
inline constexpr int kLineGapAfterResize = 16;

// Whether a window `windowHeight` pixels high (as Pagora.ini gives it) keeps
// kTextTop pixels above the lines for the status line: above 120 pixels.
bool keepsStatusStrip(int32_t windowHeight);

// Lines of `fontSize` points that fit a canvas `canvasHeight` pixels high, a
// line taking fontSize + lineGap pixels, below kTextTop pixels kept for the
// status line when `statusStrip` is set; 0 when not one fits.
int32_t linesPerPageFor(int canvasHeight, int32_t fontSize, int lineGap, bool statusStrip);

}  // namespace pagora
