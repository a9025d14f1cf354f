#include "toolkit/x11/x11_window.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

namespace pagora::x11 {
namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    return xcb_setup_roots_iterator(setup).data->root;
}

// The window manager's frame around `window`: its parent unless that is the
// root; XCB_NONE when there is none.
xcb_window_t frameOf(xcb_connection_t* c, xcb_window_t window) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree) return XCB_NONE;
    const xcb_window_t parent = tree->parent == tree->root ? XCB_NONE : tree->parent;
    std::free(tree);
    return parent;
}

}  // namespace

void setEmptyShape(uint32_t window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    for (auto kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT}) {
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0,
                             nullptr);
    }
    // Requests made outside Qt's own event handling would otherwise wait for
    // the next event to be flushed.
    xcb_flush(c);
}

void clearBoundingShape(uint32_t window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    // The frame goes first, so nothing that still shows covers what the
    // window gives back; the window manager copies the window's empty shape
    // to it anyway, and the window's next shape as well.
    const xcb_window_t frame = frameOf(c, window);
    for (xcb_window_t w : {frame, xcb_window_t(window)}) {
        if (w == XCB_NONE) continue;
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                             w, 0, 0, 0, nullptr);
    }
    xcb_flush(c);
}

bool frameShapeIsEmpty(uint32_t window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return true;
    const xcb_window_t frame = frameOf(c, window);
    if (frame == XCB_NONE) return true;
    xcb_shape_query_extents_reply_t* extents =
        xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, frame), nullptr);
    if (!extents) return true;
    const bool empty = extents->bounding_shaped && (extents->bounding_shape_extents_width == 0 ||
                                                    extents->bounding_shape_extents_height == 0);
    std::free(extents);
    return empty;
}

void resetShape(uint32_t window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    for (auto kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT}) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, window, 0, 0, XCB_NONE);
    }
    xcb_flush(c);
}

bool leftButtonDown() {
    xcb_connection_t* c = connection();
    if (!c) return false;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(c, xcb_query_pointer(c, rootOf(c)), nullptr);
    if (!reply) return false;
    const bool down = reply->mask & XCB_KEY_BUT_MASK_BUTTON_1;
    std::free(reply);
    return down;
}

}  // namespace pagora::x11
