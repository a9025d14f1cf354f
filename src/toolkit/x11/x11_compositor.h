#pragma once
// Whether a compositing manager draws the screen, and the window's depth.
// Every call is a no-op (or false) when the program does not run on X11. UI
// thread only.
#include <cstdint>
#include <functional>

class QObject;

namespace pagora::x11 {

// True while a compositing manager runs on the screen (the owner of the
// _NET_WM_CM_S0 selection).
bool compositorRunning();
// Calls `onChange(running)` from the event loop, in `context` while it
// lives, each time a compositing manager starts or stops. One watch at a
// time; it lasts as long as the application.
void watchCompositor(QObject* context, std::function<void(bool running)> onChange);
// True when the window's pixels carry an alpha channel (a 32-bit visual):
// a compositor then blends it with what lies below.
bool hasAlpha(uint32_t window);

}  // namespace pagora::x11
