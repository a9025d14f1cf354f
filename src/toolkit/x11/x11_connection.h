#pragma once
// The X11 connection of the Qt application, for requests Qt does not make.
#include <xcb/xcb.h>

#include <QGuiApplication>

namespace pagora::x11 {

// nullptr when the program does not run on X11.
inline xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

inline xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

}  // namespace pagora::x11
