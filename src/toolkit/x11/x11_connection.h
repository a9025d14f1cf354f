#pragma once
// The X11 connection of the Qt application, for requests Qt does not make.
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

namespace pagora::x11 {

// nullptr when the program does not run on X11.
inline xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

inline xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The atom of `name`, made when the server has none yet; XCB_ATOM_NONE when
// the server does not answer.
inline xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

// The window's top-level ancestor: the frame a window manager put it in, or
// the window itself when it is a child of the root; XCB_NONE when the server
// does not know the window.
inline xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window) {
    xcb_window_t top = window;
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
        if (!tree) return XCB_NONE;
        const xcb_window_t parent = tree->parent;
        const bool parentIsRoot = parent == tree->root || parent == XCB_NONE;
        std::free(tree);
        if (parentIsRoot) return top;
        top = parent;
    }
}

}  // namespace pagora::x11
