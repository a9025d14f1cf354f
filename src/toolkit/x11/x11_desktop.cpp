#include "toolkit/x11/x11_desktop.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/x11/x11_connection.h"

namespace pagora::x11 {
namespace {

void setCardinals(xcb_connection_t* c, xcb_window_t window, const char* name,
                  const uint32_t* values, uint32_t count) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, internAtom(c, name), XCB_ATOM_CARDINAL,
                        32, count, values);
}

// The running window manager's name (_NET_WM_NAME of its check window);
// empty when there is none or it gives none.
std::string windowManagerName(xcb_connection_t* c) {
    const xcb_atom_t checkAtom = internAtom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t nameAtom = internAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(c, "UTF8_STRING");
    const auto ask = [c](xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        return xcb_get_property(c, 0, window, name, type, 0, 64);
    };
    const auto answer = [c](xcb_get_property_cookie_t cookie) {
        std::string value;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
        if (!reply) return value;
        value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
        return value;
    };
    // The name of the check window found last time is asked for together
    // with the check window itself: while the window manager stays, one
    // round trip answers both.
    static xcb_window_t lastCheck = XCB_NONE;
    const xcb_get_property_cookie_t checkCookie = ask(rootOf(c), checkAtom, XCB_ATOM_WINDOW);
    const xcb_window_t guess = lastCheck;
    std::optional<xcb_get_property_cookie_t> guessCookie;
    if (guess != XCB_NONE) guessCookie = ask(guess, nameAtom, utf8);
    const std::string check = answer(checkCookie);
    xcb_window_t window = XCB_NONE;
    if (check.size() == sizeof(xcb_window_t)) std::memcpy(&window, check.data(), sizeof window);
    lastCheck = window;
    if (guessCookie) {
        std::string guessed = answer(*guessCookie);
        if (window == guess) return guessed;
    }
    if (window == XCB_NONE) return {};
    return answer(ask(window, nameAtom, utf8));
}

// Sees every X event before Qt handles it; reports the window's mappings and
// its state's changes while mapped.
class ManageWatch : public QAbstractNativeEventFilter {
  public:
    ManageWatch(xcb_window_t window, xcb_atom_t state, QObject* context,
                std::function<void()> onManaged)
        : window_(window), state_(state), context_(context), onManaged_(std::move(onManaged)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7F) {
            case XCB_MAP_NOTIFY: {
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                if (map->window != window_ || map->event != window_) return false;
                mapped_ = true;
                // A window that bypasses the window manager is nobody's to
                // take in.
                if (!map->override_redirect) report();
                return false;
            }
            case XCB_UNMAP_NOTIFY: {
                const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
                if (unmap->window == window_ && unmap->event == window_) mapped_ = false;
                return false;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (property->window == window_ && property->atom == state_ && mapped_) report();
                return false;
            }
            default:
                return false;
        }
    }

  private:
    void report() {
        // Reported from the loop, after Qt has seen the event too; nothing
        // once the context is gone.
        if (context_) QMetaObject::invokeMethod(context_, onManaged_, Qt::QueuedConnection);
    }

    xcb_window_t window_;
    xcb_atom_t state_;
    QPointer<QObject> context_;
    std::function<void()> onManaged_;
    bool mapped_ = false;
};

}  // namespace

void declareLook(uint32_t window, bool fullOpacity) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    const uint32_t noShadow = 0;
    const std::array<uint32_t, 4> noExtents{0, 0, 0, 0};
    const uint32_t locked = 1;
    // KWin takes a window with frame extents for one that places itself and
    // ignores its moves; it draws no shadow under a window without
    // decorations anyway.
    if (windowManagerName(c) != "KWin") {
        setCardinals(c, window, "_GTK_FRAME_EXTENTS", noExtents.data(), uint32_t(noExtents.size()));
    }
    setCardinals(c, window, "_COMPTON_SHADOW", &noShadow, 1);
    if (fullOpacity) {
        // Qt deletes the property for full opacity; a compositor then takes
        // the window for one without a wish of its own and may dim it.
        const uint32_t opaque = 0xFFFFFFFF;
        setCardinals(c, window, "_NET_WM_WINDOW_OPACITY", &opaque, 1);
    }
    setCardinals(c, window, "_NET_WM_WINDOW_OPACITY_LOCKED", &locked, 1);
    // Compositors that draw a shadow per frame read the property on the
    // frame, not on the window inside it.
    const xcb_window_t top = topLevelOf(c, window);
    if (top != XCB_NONE && top != window) setCardinals(c, top, "_COMPTON_SHADOW", &noShadow, 1);
    xcb_flush(c);
}

void learnAtoms() {
    xcb_connection_t* c = connection();
    if (!c) return;
    internAtoms(
        c, {"_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME", "UTF8_STRING", "WM_PROTOCOLS",
            "_NET_WM_SYNC_REQUEST", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "_GTK_FRAME_EXTENTS",
            "_COMPTON_SHADOW", "_NET_WM_WINDOW_OPACITY", "_NET_WM_WINDOW_OPACITY_LOCKED"});
}

bool windowManagerTiles() {
    xcb_connection_t* c = connection();
    if (!c) return false;
    // sway and the other compositors on wlroots run XWayland with the
    // window manager of that library, which tiles (sway) and floats a window
    // of a fixed size as i3 does.
    const std::string name = windowManagerName(c);
    return name == "i3" || name.starts_with("wlroots");
}

void dropSyncRequest(uint32_t window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    const xcb_atom_t protocols = internAtom(c, "WM_PROTOCOLS");
    const xcb_atom_t sync = internAtom(c, "_NET_WM_SYNC_REQUEST");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, protocols, XCB_ATOM_ATOM, 0, 32), nullptr);
    if (!reply) return;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    std::vector<xcb_atom_t> kept(atoms, atoms + xcb_get_property_value_length(reply) / 4);
    std::free(reply);
    const auto end = std::remove(kept.begin(), kept.end(), sync);
    if (end == kept.end()) return;
    kept.erase(end, kept.end());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32,
                        uint32_t(kept.size()), kept.data());
}

void watchManaged(uint32_t window, QObject* context, std::function<void()> onManaged) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    static std::unique_ptr<ManageWatch> watch;
    watch = std::make_unique<ManageWatch>(window, internAtom(c, "_NET_WM_STATE"), context,
                                          std::move(onManaged));
    qGuiApp->installNativeEventFilter(watch.get());
}

}  // namespace pagora::x11
