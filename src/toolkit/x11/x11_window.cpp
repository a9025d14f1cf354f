#include "toolkit/x11/x11_window.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "toolkit/x11/x11_connection.h"

namespace pagora::x11 {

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

void resetShape(uint32_t window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    for (auto kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT}) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, window, 0, 0, XCB_NONE);
    }
    xcb_flush(c);
}

void flush() {
    if (xcb_connection_t* c = connection()) xcb_flush(c);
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
