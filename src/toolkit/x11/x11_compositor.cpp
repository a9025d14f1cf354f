/*
 * Tells whether a compositing manager runs by asking the server who owns the _NET_WM_CM_S0
 * selection, and reads a window's depth. watchCompositor subscribes to XFixes selection events on
 * the root window and installs one CompositorWatch filter. That filter picks out the matching
 * notify and queues a call that asks the owner again. The selection atom and the single watch are
 * kept in function statics for the whole process.
 */
#include "toolkit/x11/x11_compositor.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <cstdlib>
#include <memory>

#include "toolkit/x11/x11_connection.h"

namespace pagora::x11 {
namespace {

xcb_atom_t compositorSelection(xcb_connection_t* c) {
    // The atom is cached after the first success; a failed intern leaves it NONE, so the next call
    // asks again.
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) atom = internAtom(c, "_NET_WM_CM_S0");
    return atom;
}

bool ownerExists(xcb_connection_t* c) {
    const xcb_atom_t selection = compositorSelection(c);
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    // A missing reply counts as no compositor, the same as an unowned selection.
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

// Sees every X event before Qt does; reports the selection's changes of
// owner. The answer is read from the server again, so a burst of changes
// ends with the state that holds.
class CompositorWatch : public QAbstractNativeEventFilter {
  public:
    CompositorWatch(uint8_t eventType, xcb_atom_t selection, QObject* context,
                    std::function<void(bool)> onChange)
        : eventType_(eventType),
          selection_(selection),
          context_(context),
          onChange_(std::move(onChange)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client; masking it lets such a copy match
        // too.
        if ((event->response_type & 0x7F) != eventType_) return false;
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection != selection_ || !context_) return false;
        // The callback is queued so it runs after Qt has handled the event. The lambda copies
        // onChange, and the owner is read anew rather than taken from the event.
        QMetaObject::invokeMethod(
            context_,
            [onChange = onChange_] {
                xcb_connection_t* c = connection();
                if (c) onChange(ownerExists(c));
            },
            Qt::QueuedConnection);
        // Returning false leaves the event for Qt to handle as usual.
        return false;
    }

  private:
    uint8_t eventType_;
    xcb_atom_t selection_;
    QPointer<QObject> context_;
    std::function<void(bool)> onChange_;
};

}  // namespace

bool compositorRunning() {
    xcb_connection_t* c = connection();
    return c && ownerExists(c);
}

void watchCompositor(QObject* context, std::function<void(bool running)> onChange) {
    xcb_connection_t* c = connection();
    if (!c) return;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    // Without XFixes no watch is installed and onChange is never called.
    if (!xfixes || !xfixes->present) return;
    // The extension answers only a client that has told it its version.
    std::free(xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    const xcb_atom_t selection = compositorSelection(c);
    if (selection == XCB_ATOM_NONE) return;
    xcb_xfixes_select_selection_input(c, rootOf(c), selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    static std::unique_ptr<CompositorWatch> watch;
    // Removing the old filter before the unique_ptr frees it keeps Qt from calling a deleted
    // filter.
    if (watch) qGuiApp->removeNativeEventFilter(watch.get());
    watch = std::make_unique<CompositorWatch>(
        uint8_t(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY), selection, context,
        std::move(onChange));
    qGuiApp->installNativeEventFilter(watch.get());
}

bool hasAlpha(uint32_t window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return false;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    // A geometry request that fails, for example for a window the server does not know, yields
    // false.
    const bool alpha = geometry && geometry->depth == 32;
    std::free(geometry);
    return alpha;
}

}  // namespace pagora::x11
