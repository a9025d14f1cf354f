#pragma once
// The main window's size: the on-demand resize of the menu item 调整窗口,
// and what any other change of size (the window manager's, another
// client's) does to the page.
#include <cstdint>

#include "state/reader_state.h"

namespace pagora {

// No size smaller than this is given to the main window, however it is
// resized: room for the title page's first line, so the letters that are the
// only visible and clickable part of the window never vanish.
inline constexpr int kMinimumWindowWidth = 100;
inline constexpr int kMinimumWindowHeight = 60;

// The side panel's box and scroll bar run down to 50 pixels
// above the bottom edge of a window `windowHeight` pixels high.
void layOutPanel(ReaderState& state, int windowHeight);

// Gives the main window its minimum size. At start-up.
void applyMinimumWindowSize(ReaderState& state);

// The menu item 调整窗口: one interactive resize from the bottom-right corner,
// then the controls laid out, the size stored in Pagora.ini, the history
// refilled, the lines per page computed, and the book read again at the new
// size (page 1) or the title page drawn when no book has been shown.
void adjustWindowSize(ReaderState& state);

// The window's size changed by any means: the side panel's box and bar follow
// the height and the page (or the title page) is drawn again at the new size.
// The pagination stays; nothing is stored.
void onWindowResized(ReaderState& state);

}  // namespace pagora
