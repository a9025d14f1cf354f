#pragma once
// Hotkeys and the desktop mouse watch on the X server: passive key grabs on
// the root window (with the Caps Lock and Num Lock variants) and XInput2 raw
// button events selected on the root window. Both arrive through a native
// event filter of the Qt application. UI thread only; without an X11
// connection every grab is refused and no watch can be had.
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
        std::vector<uint8_t> keycodes;
        uint16_t modifiers = 0;  // X modifier bits, without the lock variants
        uint16_t numLock = 0;    // the Num Lock bit when it was grabbed
    };
    void ungrab(const Grab& grab);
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
};

// The key symbol in the first column of an X keycode (the key without
// modifiers); 0 without an X11 connection.
uint32_t unshiftedKeysym(uint32_t keycode);

}  // namespace pagora::x11
