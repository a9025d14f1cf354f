#pragma once
// What the main window tells window managers and compositors beyond what Qt
// says for it, and what it asks again when a window manager takes the window
// in anew. Every call is a no-op when the program does not run on X11. UI
// thread only.
#include <cstdint>
#include <functional>

class QObject;

namespace pagora::x11 {

// Declares the window's look to compositors so that they draw it as it is:
// no shadow (frame extents of zero, the mark of a window that draws its own
// edges, and the shadow property that compositors of the xcompmgr line read,
// on the window and on the frame a window manager put it in), and an opacity
// that dimming of inactive windows leaves alone (set explicitly, full when
// `fullOpacity`, and marked locked). Called again whenever the window is
// managed anew: a new frame carries none of it.
void declareLook(uint32_t window, bool fullOpacity);

// Asks the server, all in one round trip, for the atoms that making and
// showing the main window uses, rather than one round trip for each.
void learnAtoms();

// True when the running window manager tiles its windows unless they ask
// to float (i3; sway and other compositors on wlroots under XWayland).
bool windowManagerTiles();

// Takes _NET_WM_SYNC_REQUEST out of the window's WM_PROTOCOLS (Qt offers
// it when the window manager supports it). A window manager that uses it
// waits, after each configure, for the window to say it has drawn itself
// anew; the reader draws only when the page changes, and such a window
// manager (KWin) then showed a stale page for good and ignored the window's
// moves. Before the window is mapped: window managers read the protocols
// when they take a window in.
void dropSyncRequest(uint32_t window);

// Calls `onManaged` from the event loop, in `context` while it lives, each time a window manager
// maps the window (also after the window was unmapped or bypassed the window manager for a while),
// and each time its _NET_WM_STATE is rewritten while it is mapped. The watch lasts as long as the
// application.
void watchManaged(uint32_t window, QObject* context, std::function<void()> onManaged);

}  // namespace pagora::x11
