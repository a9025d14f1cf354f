/*
 * Talks to the X server through the xcb connection that connection() returns, for what Qt does not
 * give: pointer state, the server's own window position, the EWMH above state, reparenting and
 * destruction. Each public call returns early, with false or nothing, when there is no connection,
 * and the calls taking a window do the same when its id is 0. Replies are freed with std::free
 * once they have been read, and the calls that send requests flush them at once.
 */
#include "toolkit/x11/x11_window.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "toolkit/x11/x11_connection.h"

namespace pagora::x11 {
namespace {

// Asks the window manager to add (or remove) _NET_WM_STATE_ABOVE for a
// mapped window. The protocol: 1 adds the state, 0 removes it; the source 1
// is a normal application.
void sendAboveMessage(xcb_connection_t* c, xcb_window_t window, bool above) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = internAtom(c, "_NET_WM_STATE");
    event.data.data32[0] = above ? 1 : 0;
    event.data.data32[1] = internAtom(c, "_NET_WM_STATE_ABOVE");
    event.data.data32[3] = 1;
    // Sent to the root with propagate 0 and the substructure masks, which is where a window
    // manager listens for such requests; the event names the client window, not its frame.
    xcb_send_event(c, 0, rootOf(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// The atoms of the window's _NET_WM_STATE.
std::vector<xcb_atom_t> stateOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t state) {
    std::vector<xcb_atom_t> atoms;
    // Reads at most 64 units of 32 bits, so at most 64 atoms; a missing property, or one of
    // another type, gives a value of length 0 and so an empty list.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (!reply) return atoms;
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The value length is in bytes and each atom takes 4, so a value of 12 bytes gives 3 atoms.
    atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
    std::free(reply);
    return atoms;
}

// Sees every X event before Qt handles it; reports the destruction of one
// window.
class DestroyWatch : public QAbstractNativeEventFilter {
  public:
    DestroyWatch(xcb_window_t window, std::function<void()> onDestroyed)
        : window_(window), onDestroyed_(std::move(onDestroyed)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !onDestroyed_) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event that a client sent with SendEvent; masking it off lets a sent
        // DestroyNotify match as well.
        if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (destroyed->window != window_) return false;
        // Reported from the loop, after Qt has seen the event too.
        auto report = std::move(onDestroyed_);
        onDestroyed_ = nullptr;
        QMetaObject::invokeMethod(qGuiApp, std::move(report), Qt::QueuedConnection);
        return false;
    }

  private:
    xcb_window_t window_;
    std::function<void()> onDestroyed_;
};

}  // namespace

void flush() {
    if (xcb_connection_t* c = connection()) xcb_flush(c);
}

bool leftButtonDown() {
    xcb_connection_t* c = connection();
    if (!c) return false;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(c, xcb_query_pointer(c, rootOf(c)), nullptr);
    if (!reply) return false;
    // Tests the button-1 bit of the pointer's mask as queried on the root, so the result does not
    // depend on which window the pointer is over.
    const bool down = reply->mask & XCB_KEY_BUT_MASK_BUTTON_1;
    std::free(reply);
    return down;
}

bool positionOnRoot(uint32_t window, int& x, int& y) {
    xcb_connection_t* c = connection();
    if (!c || !window) return false;
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, rootOf(c), 0, 0), nullptr);
    if (!reply) return false;
    x = reply->dst_x;
    y = reply->dst_y;
    std::free(reply);
    return true;
}

void requestPosition(uint32_t window, int x, int y) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    // A negative coordinate travels as its two's complement: x = -5 is sent as 0xFFFFFFFB, and the
    // server reads it back as -5.
    const uint32_t at[] = {uint32_t(int32_t(x)), uint32_t(int32_t(y))};
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
    xcb_flush(c);
}

void setKeptAbove(uint32_t window, bool above, bool mapped) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t aboveAtom = internAtom(c, "_NET_WM_STATE_ABOVE");
    // While a window is mapped its _NET_WM_STATE belongs to the window manager, so the manager is
    // asked by message; for an unmapped window the property is edited directly and is read when
    // the window is mapped.
    if (mapped) {
        sendAboveMessage(c, window, above);
    } else if (above) {
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1,
                            &aboveAtom);
    } else {
        // Removal rewrites the whole list: each copy of the above atom is dropped and the others
        // keep their order, and an empty result leaves a property of length 0.
        std::vector<xcb_atom_t> kept = stateOf(c, window, state);
        kept.erase(std::remove(kept.begin(), kept.end(), aboveAtom), kept.end());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                            uint32_t(kept.size()), kept.data());
    }
    xcb_flush(c);
}

void reassertKeptAbove(uint32_t window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    const std::vector<xcb_atom_t> held = stateOf(c, window, internAtom(c, "_NET_WM_STATE"));
    const xcb_atom_t above = internAtom(c, "_NET_WM_STATE_ABOVE");
    if (std::find(held.begin(), held.end(), above) != held.end()) return;
    sendAboveMessage(c, window, true);
    xcb_flush(c);
}

bool waitUntilChildOfRoot(uint32_t window, int timeoutMs) {
    xcb_connection_t* c = connection();
    if (!c || !window) return false;
    // Polls every 2 ms and blocks the calling thread; a timeout of 0 still checks once, and 50 ms
    // allows up to about 25 checks. No reply, as for a destroyed window, ends the wait with false.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree) return false;
        const bool atRoot = tree->parent == tree->root;
        std::free(tree);
        if (atRoot) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void watchDestroyed(uint32_t window, std::function<void()> onDestroyed) {
    if (!connection() || !window) return;
    // Only one watch exists at a time: each call replaces the object held here, and the last one
    // lives until the program exits.
    static std::unique_ptr<DestroyWatch> watch;
    watch = std::make_unique<DestroyWatch>(window, std::move(onDestroyed));
    qGuiApp->installNativeEventFilter(watch.get());
}

}  // namespace pagora::x11
