#include "toolkit/x11/x11_shape.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QRegion>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "toolkit/x11/x11_connection.h"

namespace pagora::x11 {
namespace {

// A pixel outside every window's bounds, first in a banded list.
constexpr xcb_rectangle_t kOutsideTheWindow{0, -1, 1, 1};

void setEmpty(xcb_connection_t* c, xcb_window_t window, xcb_shape_kind_t kind) {
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0,
                         nullptr);
}

void reset(xcb_window_t window, xcb_shape_kind_t kind) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, window, 0, 0, XCB_NONE);
}

// How many rectangles one shape request of the core protocol holds: the
// server's largest request (in units of 4 bytes, as the connection's setup
// gives it, without the big-request extension) less the request's own 16
// bytes, at 8 bytes a rectangle.
size_t rectanglesPerRequest(xcb_connection_t* c) {
    const size_t units = xcb_get_setup(c)->maximum_request_length;
    const size_t bytes = units * 4;
    return bytes > 16 + 8 ? (bytes - 16) / 8 : 1;
}

// The requests below are all sent before the first answer is read: one
// round trip to the server for each step, however many windows it asks about.

bool boundingShaped(xcb_connection_t* c, xcb_shape_query_extents_cookie_t cookie) {
    xcb_shape_query_extents_reply_t* extents = xcb_shape_query_extents_reply(c, cookie, nullptr);
    const bool shaped = extents && extents->bounding_shaped;
    std::free(extents);
    return shaped;
}

bool sameSize(xcb_connection_t* c, xcb_get_geometry_cookie_t a, xcb_get_geometry_cookie_t b) {
    xcb_get_geometry_reply_t* ga = xcb_get_geometry_reply(c, a, nullptr);
    xcb_get_geometry_reply_t* gb = xcb_get_geometry_reply(c, b, nullptr);
    const bool same =
        ga && gb && ga->width == gb->width && ga->height == gb->height && ga->border_width == 0;
    std::free(ga);
    std::free(gb);
    return same;
}

// A frame may hold, below the window, plain windows of the window manager's
// own as large as the window (backgrounds for translucent clients). The
// server then clips with the same detailed region twice over, and its sort
// of the two together is quadratic: a third of a second per page. Hidden
// below the window and inside its shape, they show nothing; an empty shape
// takes them out of the server's sums. Only what is proven to be such a
// window is touched: a mapped, unshaped sibling of the window itself in the
// frame, below it in the stacking order and within its rectangle; being a
// sibling, it cannot hold the window. A window manager that puts the window
// in a wrapper of its own inside the frame has no such siblings, and its
// wrapper is left alone: emptied, it would hide the window with it.
void emptyCoveredSiblings(xcb_connection_t* c, xcb_window_t top, xcb_window_t window) {
    static xcb_window_t doneFor = XCB_NONE;
    if (doneFor == top) return;
    doneFor = top;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    const xcb_window_t* const end = children + count;
    // Children come bottom first: those before the window lie below it.
    const int below = int(std::find(children, end, window) - children);
    if (below >= count) {
        std::free(tree);
        return;
    }
    const xcb_get_geometry_cookie_t ourCookie = xcb_get_geometry(c, window);
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
    std::vector<xcb_get_geometry_cookie_t> geometryCookies;
    for (int i = 0; i < below; ++i) {
        attributeCookies.push_back(xcb_get_window_attributes(c, children[i]));
        geometryCookies.push_back(xcb_get_geometry(c, children[i]));
    }
    xcb_get_geometry_reply_t* ours = xcb_get_geometry_reply(c, ourCookie, nullptr);
    // The covered ones, and whether each has a shape of its own.
    std::vector<std::pair<xcb_window_t, xcb_shape_query_extents_cookie_t>> covered;
    for (int i = 0; i < below; ++i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, attributeCookies[size_t(i)], nullptr);
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(c, geometryCookies[size_t(i)], nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                              attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        const bool inside = ours && g && g->x >= ours->x && g->y >= ours->y &&
                            g->x + g->width <= ours->x + ours->width &&
                            g->y + g->height <= ours->y + ours->height;
        std::free(attributes);
        std::free(g);
        if (viewable && inside)
            covered.emplace_back(children[i], xcb_shape_query_extents(c, children[i]));
    }
    for (const auto& [child, extents] : covered) {
        if (!boundingShaped(c, extents)) setEmpty(c, child, XCB_SHAPE_SK_BOUNDING);
    }
    std::free(ours);
    std::free(tree);
}

}  // namespace

void setEmptyShape(uint32_t window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    setEmpty(c, window, XCB_SHAPE_SK_BOUNDING);
    setEmpty(c, window, XCB_SHAPE_SK_INPUT);
    // Requests made outside Qt's own event handling would otherwise wait for
    // the next event to be flushed.
    xcb_flush(c);
}

namespace {

void setShape(uint32_t window, const QRegion& region, xcb_shape_kind_t kind) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(size_t(region.rectCount()) + 1);
    // Each time the server recomputes the clips of a shaped window whose
    // parent clips it (the frame of a window manager, shaped alike), it
    // finds out whether the window is obscured by testing its shape's
    // rectangles one by one against the parent's, until one is inside and
    // one outside. With every letter inside, that is all of them against all
    // of them: milliseconds each time the window is mapped, moved or
    // reshaped. A first pixel just above the window, which the window's own
    // bounds cut away unseen, ends the test at the second rectangle.
    if (kind == XCB_SHAPE_SK_BOUNDING) rects.push_back(kOutsideTheWindow);
    for (const QRect& r : region) {
        rects.push_back(
            {int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    }
    // Rectangles in bands are taken as they come; unsorted ones the server
    // sorts and merges first, which for a page of letters costs more than
    // the rest of the change.
    bool banded = true;
    for (size_t i = 1; i < rects.size() && banded; ++i) {
        const xcb_rectangle_t& a = rects[i - 1];
        const xcb_rectangle_t& b = rects[i];
        const bool sameBand = b.y == a.y && b.height == a.height && b.x >= a.x + a.width;
        banded = sameBand || b.y >= a.y + a.height;
    }
    // A dense page of a large window has tens of thousands of rectangles,
    // more than one request of the core protocol carries. Sent as one, xcb
    // makes it a big request, and the X server's shape extension then
    // leaves the window with an empty shape: no letter shows. So
    // the shape goes in pieces that each fit the server's own limit: the
    // first sets it, the others add to it. Each piece of a banded list is
    // banded too.
    const size_t perRequest = rectanglesPerRequest(c);
    const auto ordering = banded ? XCB_CLIP_ORDERING_YX_BANDED : XCB_CLIP_ORDERING_UNSORTED;
    size_t start = 0;
    do {
        const size_t count = std::min(perRequest, rects.size() - start);
        xcb_shape_rectangles(c, start == 0 ? XCB_SHAPE_SO_SET : XCB_SHAPE_SO_UNION, kind, ordering,
                             window, 0, 0, uint32_t(count), rects.data() + start);
        start += count;
    } while (start < rects.size());
}

}  // namespace

void setBoundingShape(uint32_t window, const QRegion& region) {
    setShape(window, region, XCB_SHAPE_SK_BOUNDING);
}

void setInputShape(uint32_t window, const QRegion& region) {
    setShape(window, region, XCB_SHAPE_SK_INPUT);
}

void resetBoundingShape(uint32_t window) {
    reset(window, XCB_SHAPE_SK_BOUNDING);
}

void resetInputShape(uint32_t window) {
    reset(window, XCB_SHAPE_SK_INPUT);
}

ShapeChange beginShapeChange(uint32_t window) {
    ShapeChange change{window, XCB_NONE, 0, 0};
    xcb_connection_t* c = connection();
    if (!c || !window) return change;
    // The top-level ancestor: the window itself, or the frame a window
    // manager put it in.
    const xcb_window_t top = topLevelOf(c, window);
    if (top == XCB_NONE) return change;
    if (top != window) {
        // Only a frame that already follows the window's shape and is no
        // larger than the window is touched: a window manager that keeps its
        // frames rectangular, or draws borders around the window, is left
        // alone.
        const xcb_shape_query_extents_cookie_t topExtents = xcb_shape_query_extents(c, top);
        const xcb_get_geometry_cookie_t topGeometry = xcb_get_geometry(c, top);
        const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(c, window);
        const xcb_translate_coordinates_cookie_t place =
            xcb_translate_coordinates(c, window, top, 0, 0);
        const bool follows = boundingShaped(c, topExtents);
        const bool same = sameSize(c, topGeometry, geometry);
        xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(c, place, nullptr);
        if (!follows || !same) {
            std::free(at);
            return change;
        }
        if (!at) return change;
        change.xInFrame = at->dst_x;
        change.yInFrame = at->dst_y;
        std::free(at);
        emptyCoveredSiblings(c, top, window);
    }
    change.top = top;
    setEmpty(c, top, XCB_SHAPE_SK_BOUNDING);
    return change;
}

ServerHold::ServerHold() {
    xcb_connection_t* c = connection();
    if (c) xcb_grab_server(c);
}

ServerHold::~ServerHold() {
    xcb_connection_t* c = connection();
    if (!c) return;
    xcb_ungrab_server(c);
    xcb_flush(c);
}

void endShapeChange(const ShapeChange& change) {
    xcb_connection_t* c = connection();
    if (!c || change.top == XCB_NONE) return;
    if (change.top != change.window) {
        // The window manager's own copy of the new shape, when it comes,
        // then changes nothing.
        xcb_shape_combine(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_BOUNDING,
                          change.top, change.xInFrame, change.yInFrame, change.window);
    }
    xcb_flush(c);
}

}  // namespace pagora::x11
