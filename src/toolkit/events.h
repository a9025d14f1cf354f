#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/desktop_input.h"
#include "toolkit/desktop_shortcuts.h"
#include "toolkit/main_window.h"
#include "toolkit/services.h"
#include "toolkit/text.h"

namespace pagora {

// A click on the tray icon: the left button, a double click, or the context
// request (the right button or the menu key).
enum class TrayClick { Left, Double, Context };

// What the platform reports to the reader. Implemented by the application;
// the realisation calls it on the UI thread.
class ReaderEvents {
  public:
    virtual ~ReaderEvents() = default;
    virtual void onMainWindowCreated() = 0;
    // The window's first paint is done: its first page is on its way to the
    // screen. For a window never painted (a wholly transparent one, or one
    // the window manager does not map), just before onMainWindowShown. Once.
    virtual void onMainWindowPainted() = 0;
    // The window's first page is on screen; for a window never painted (a
    // wholly transparent one), a moment after it was created. Once.
    virtual void onMainWindowShown() = 0;
    // A left press on the canvas, at canvas pixels; the window drag it starts
    // is part of the handler.
    virtual void onCanvasLeftPress(int x, int y) = 0;
    virtual void onCanvasRightPress() = 0;
    virtual void onMenuItem(MenuItem item) = 0;
    virtual void onTimerTick(TimerId timer) = 0;
    // One dropped file, by its full path.
    virtual void onFileDropped(const Text& path) = 0;
    // A click on the tray icon.
    virtual void onTrayEvent(TrayClick click) = 0;
    // The program was started again while it runs; the book that start was
    // given, if any, follows as a dropped file.
    virtual void onStartedAgain() = 0;
    // The window is about to go: closed by the window manager, destroyed by
    // another client, or the session ends the program (SIGTERM, SIGINT,
    // SIGHUP). May come more than once.
    virtual void onMainWindowWillBeDestroyed() = 0;
    // The program is ending without its window: the display went away (the X
    // server died or the connection broke) and the platform exits at once.
    // Only what needs no display may be done; the window and every platform
    // registration are gone or going with the process.
    virtual void onDisplayLost() = 0;
    // The side panel's box: the mouse moved to (x, y), box pixels,
    // with `pressedObject` the object under a held button or 0; an object was
    // double-clicked or pressed with the right button.
    virtual void onPanelMouseMove(int x, int y, int pressedObject) = 0;
    virtual void onPanelDoubleClick(int objectId) = 0;
    virtual void onPanelRightPress(int objectId) = 0;
    // The panel's scroll bar changed its position.
    virtual void onPanelScroll() = 0;
    // The main window became the active window, or stopped being it.
    virtual void onMainWindowActivated() = 0;
    virtual void onMainWindowDeactivated() = 0;
    // A registered hotkey was pressed (`id` from KeyGrabs::registerHotkey).
    virtual void onHotkeyFeedback(int32_t id) = 0;
    // A mouse event of the desktop seen by a MouseWatch.
    virtual void onDesktopMouse(const DesktopMouseEvent& event) = 0;
    // The window has a new size (from the reader, the user or the window
    // manager); coalesced, delivered once the resizing has settled.
    virtual void onMainWindowResized() = 0;
    // The desktop's shortcuts (DesktopShortcuts): what it has bound now, a
    // press of a bound one, and the end of its shortcuts for the reader.
    virtual void onDesktopShortcutsBound(const std::vector<BoundShortcut>& bound) = 0;
    virtual void onDesktopShortcutActivated(const std::string& id) = 0;
    virtual void onDesktopShortcutsLost(ShortcutsLoss why) = 0;
};

}  // namespace pagora
