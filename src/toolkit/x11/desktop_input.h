#pragma once
// Hotkeys and the desktop mouse watch on the X server: passive key grabs on
// the root window (with the Caps Lock and Num Lock variants) and XInput2 raw
// button events selected on the root window. Both arrive through a native
// event filter of the Qt application. UI thread only; without an X11
// connection every grab is refused and no watch can be had.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "toolkit/desktop_input.h"
#include "toolkit/events.h"

namespace pagora::x11 {

class DesktopInput : public KeyGrabs, public MouseWatch, public QAbstractNativeEventFilter {
  public:
    DesktopInput();
    ~DesktopInput() override;
    void setEvents(ReaderEvents* events) { events_ = events; }

    int32_t registerHotkey(int32_t modifiers, int32_t keyCode) override;
    void releaseHotkey(int32_t id) override;
    int64_t install() override;
    void release(int64_t handle) override;
    Text activeWindowClass() const override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    struct Grab {
        int32_t virtualKey = 0;  // the key as registered
        std::vector<uint8_t> keycodes;
        uint16_t modifiers = 0;  // X modifier bits, without the lock variants
        uint16_t numLock = 0;    // the Num Lock bit when it was grabbed
    };
    // The keycodes that carry the grab's key in the keyboard map as it is now.
    static void resolve(Grab& grab);
    // Grabs every variant; false, with none held, when any is refused.
    static bool grabKeys(const Grab& grab);
    static void ungrab(const Grab& grab);
    // The keyboard's map changed (another layout, a new keyboard): the same
    // keys are grabbed again where they now are.
    bool isKeymapChange(const xcb_generic_event_t* event);
    void regrabAll();
    bool onKeyPress(uint8_t keycode, uint16_t state);
    void onRawButton(uint32_t button, bool pressed);
    void reportMouse();
    bool selectRawButtons(bool on);

    ReaderEvents* events_ = nullptr;
    std::map<int32_t, Grab> grabs_;
    int32_t nextId_ = 0xC000;
    std::set<int64_t> watches_;
    // Mouse events not reported yet, and while a batch of them is reported,
    // the active window's class as it was asked for the first of them.
    std::vector<DesktopMouseEvent> pendingMouse_;
    bool reportingMouse_ = false;
    mutable std::optional<Text> activeClass_;
    int64_t nextWatch_ = 1;
    int xinputOpcode_ = -1;  // -1: not asked yet, 0: no XInput2
    int xkbEventBase_ = -1;  // -1: not asked yet, 0: no XKB
    bool regrabPending_ = false;
};

// The key symbol in the first column of an X keycode (the key without
// modifiers); 0 without an X11 connection.
uint32_t unshiftedKeysym(uint32_t keycode);

}  // namespace pagora::x11
