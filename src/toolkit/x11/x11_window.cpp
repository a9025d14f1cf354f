#include "toolkit/x11/x11_window.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "toolkit/x11/x11_connection.h"

namespace pagora::x11 {
namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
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

void setKeptAbove(uint32_t window, bool above, bool mapped) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t aboveAtom = atom(c, "_NET_WM_STATE_ABOVE");
    if (mapped) {
        // The window manager's protocol: 1 adds the state, 0 removes it; the
        // source 1 is a normal application.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = state;
        event.data.data32[0] = above ? 1 : 0;
        event.data.data32[1] = aboveAtom;
        event.data.data32[3] = 1;
        xcb_send_event(c, 0, rootOf(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else if (above) {
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1,
                            &aboveAtom);
    } else {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 64), nullptr);
        if (reply) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            std::vector<xcb_atom_t> kept;
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i) {
                if (atoms[i] != aboveAtom) kept.push_back(atoms[i]);
            }
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                                uint32_t(kept.size()), kept.data());
            std::free(reply);
        }
    }
    xcb_flush(c);
}

bool waitUntilChildOfRoot(uint32_t window, int timeoutMs) {
    xcb_connection_t* c = connection();
    if (!c || !window) return false;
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
    static std::unique_ptr<DestroyWatch> watch;
    watch = std::make_unique<DestroyWatch>(window, std::move(onDestroyed));
    qGuiApp->installNativeEventFilter(watch.get());
}

}  // namespace pagora::x11
