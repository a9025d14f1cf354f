#pragma once
// Whether the program runs in a Wayland session (as an X11 program through
// XWayland): there X sees keys and the pointer only while they are over, or
// the focus is in, an X11 window.
#include <QtGlobal>

namespace pagora::qt {

inline bool inWaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qgetenv("XDG_SESSION_TYPE") == "wayland";
}

}  // namespace pagora::qt
