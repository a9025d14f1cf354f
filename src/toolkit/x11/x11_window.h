#pragma once
// What the main window needs from the X server directly, beyond Qt: the
// pointer's button state, its place, its stacking and its destruction. Every call is a no-op (or
// false) when the program does not run on X11. UI thread only.
#include <cstdint>
#include <functional>

namespace pagora::x11 {

// Sends the requests made so far to the server now. Qt flushes after its own
// event handling; requests made from a queued call or a timer (a new window
// shape, say) would otherwise wait for the next event to arrive.
void flush();
// True while the left button of the core pointer is down, whoever grabs it.
bool leftButtonDown();
// The window's top-left corner in root coordinates as the server has it now
// (Qt's idea of it lags behind a window manager's moves); false when unknown.
bool positionOnRoot(uint32_t window, int& x, int& y);
// Asks for the window's top-left corner at (x, y) in root coordinates: a
// managed window asks the window manager, which may have placed it
// elsewhere.
void requestPosition(uint32_t window, int x, int y);
// Keeps the window above others (_NET_WM_STATE_ABOVE) or lets others cover
// it, in place: a mapped window asks the window manager, an unmapped one
// carries the state for its next mapping.
void setKeptAbove(uint32_t window, bool above, bool mapped);
// Asks the window manager for _NET_WM_STATE_ABOVE when the mapped window's
// state lacks it: some window managers drop it when they take a window in
// anew.
void reassertKeptAbove(uint32_t window);
// Waits up to `timeoutMs` until the window is a direct child of the root
// window again (a window manager lets go of an unmapped window by taking it
// out of its frame); true when it is.
bool waitUntilChildOfRoot(uint32_t window, int timeoutMs);
// Calls `onDestroyed` (once, from the event loop) when another client destroys
// `window`. The watch lasts as long as the application.
void watchDestroyed(uint32_t window, std::function<void()> onDestroyed);

}  // namespace pagora::x11
