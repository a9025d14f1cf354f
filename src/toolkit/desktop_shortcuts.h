#pragma once
// Shortcuts that the desktop itself binds for the reader. In a Wayland
// session an X11 key grab sees a key only while an X11 window has the focus;
// the desktop's global-shortcuts service reports a key whatever program has
// it. What it reports reaches ReaderEvents on the UI thread.
#include <string>
#include <vector>

#include "toolkit/text.h"

namespace pagora {

// One shortcut the reader asks for: a stable id, what it does (the desktop
// shows it to the user), and the trigger it would like in the desktop's
// trigger syntax ("ALT+1", "grave"; empty when there is none to offer).
struct ShortcutRequest {
    std::string id;
    Text description;
    std::string preferredTrigger;
};

// A shortcut the desktop has bound: its id and the trigger as the desktop
// describes it to the user (its own words; empty when it gave none).
struct BoundShortcut {
    std::string id;
    Text trigger;
};

// Why the desktop's shortcuts are not, or no longer, in use.
enum class ShortcutsLoss {
    NotOffered,  // no service offers global shortcuts on the session's bus
    Refused,     // the desktop, or the user it asked, refused the binding
    Failed,      // the service answered with an error, or left the bus
    Closed,      // the desktop closed the session
    BusLost,     // the session's message bus is missing or went away
};

// UI thread only; nothing here waits for the desktop.
class DesktopShortcuts {
  public:
    virtual ~DesktopShortcuts() = default;
    // Whether the reader runs in a Wayland session (through XWayland), where
    // X11 sees keys and mouse buttons only over X11 windows.
    virtual bool waylandSession() const = 0;
    // Asks the desktop to bind `shortcuts` in place of what it bound for the
    // reader before, and returns at once. The answer arrives later:
    // ReaderEvents::onDesktopShortcutsBound with what the desktop bound (again
    // whenever the desktop changes a trigger), or onDesktopShortcutsLost; a
    // bound shortcut's press arrives as onDesktopShortcutActivated.
    virtual void bind(const std::vector<ShortcutRequest>& shortcuts) = 0;
    // Ends the session with the desktop; nothing of it is reported afterwards.
    virtual void release() = 0;
};

}  // namespace pagora
