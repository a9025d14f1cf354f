#pragma once
// The desktop beyond the reader's own window: hotkeys that work whichever
// program has the keyboard focus, and a watch on every mouse button and wheel
// of the desktop. What they report reaches ReaderEvents on the UI thread.
#include <cstdint>

#include "toolkit/text.h"

namespace pagora {

// The modifier mask of hotkeys and of keys pressed in a form: summed.
inline constexpr int32_t kModifierCtrl = 1;
inline constexpr int32_t kModifierShift = 2;
inline constexpr int32_t kModifierAlt = 4;
inline constexpr int32_t kModifierWin = 8;

// System-wide hotkeys. UI thread only.
class KeyGrabs {
  public:
    virtual ~KeyGrabs() = default;
    // Takes the combination of `keyCode` (a virtual-key code) and `modifiers`
    // (the mask above; other bits are ignored) for the whole desktop: a press
    // of it, whatever window has the focus, is reported as
    // ReaderEvents::onHotkeyFeedback(id). The id is non-zero and differs
    // from every id given before in this run; it is 0 when the combination is
    // refused (another program holds it, or the key does not exist here).
    // A combination this program holds already moves to the new id: the old
    // id is then held no longer.
    virtual int32_t registerHotkey(int32_t modifiers, int32_t keyCode) = 0;
    // Gives the combination of `id` back; an id not held (0 included) changes
    // nothing.
    virtual void releaseHotkey(int32_t id) = 0;
};

// The mouse buttons the desktop watch tells apart; Extra is either side
// button.
enum class MouseButton { Left, Middle, Right, Extra };
// One notch of a wheel: away from the user (up) or toward the user (down). A
// tilt wheel counts as a wheel: right is toward, left is away.
enum class WheelNotch { Away, Toward };

// One event of the desktop's mouse: a button pressed or released, or a wheel
// notch.
struct DesktopMouseEvent {
    enum class Kind { Press, Release, Wheel };
    Kind kind = Kind::Press;
    MouseButton button = MouseButton::Left;  // Press and Release
    WheelNotch notch = WheelNotch::Away;     // Wheel
    bool operator==(const DesktopMouseEvent&) const = default;
};

// A passive watch on the desktop's mouse. UI thread only.
class MouseWatch {
  public:
    virtual ~MouseWatch() = default;
    // Starts a watch: every button press and release and every wheel notch of
    // the desktop, over any window, is reported as
    // ReaderEvents::onDesktopMouse and still reaches the window it was meant
    // for. The watch's handle, non-zero; 0 when no watch
    // can be had. Each watch reports on its own until released.
    virtual int64_t install() = 0;
    // Ends the watch of `handle`; a handle not held (0 included) changes nothing.
    virtual void release(int64_t handle) = 0;
    // The class name of the desktop's active window ("Pagora" for the
    // reader's main window); empty when no window is active.
    virtual Text activeWindowClass() const = 0;
};

}  // namespace pagora
