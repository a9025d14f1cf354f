#pragma once
// Edge hiding: a window pushed against the left or top edge of the screen
// slides away when the cursor leaves it, keeping a strip of kEdgeStrip pixels
// on the screen, and slides back when the cursor touches that strip. Each
// step decides from the window's place and the cursor; the one thing kept is
// a hold after the reader is shown (see showWhole).
#include <optional>

#include "state/reader_state.h"
#include "toolkit/main_window.h"

namespace pagora {

inline constexpr int kEdgeStrip = 2;

// A window's rectangle in screen pixels; right and bottom are exclusive.
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Where one step moves a window at `window` with the cursor at `cursor`;
// nothing when it stays. Pure.
std::optional<Point> edgeHideTarget(const ScreenRect& window, Point cursor);

// Starts the 100 ms edge watch of the main window (once).
void watchEdges(ReaderState& state);

// One step for the main window (the one window the watch holds), run by the
// 100 ms timer of the edge watch. Moves keep the size. A window that slides
// back comes back whole on the screens. While it stands at `heldAt`, it
// stays there until the cursor has been inside it; that, or a move of the
// window by other means, ends the hold. The window is told its strip while it
// is hidden.
void edgeHideStep(MainWindow& window, std::optional<Point>& heldAt);

// Shows the main window whole on the screens, wherever it was hidden or slid
// away, and holds edge hiding there until the cursor has been inside it
// (shown by a key, the tray or another start, the cursor is elsewhere: the
// window would slide away at once).
void showWhole(MainWindow& window, std::optional<Point>& heldAt);

// The Boss key and button: hides a shown window, shows a hidden one whole.
void toggleShown(MainWindow& window, std::optional<Point>& heldAt);

}  // namespace pagora
