#pragma once
// What the hotkeys and the desktop's mouse do to the reader. UI thread only.
#include <string>

#include "state/reader_state.h"

namespace pagora {

// A hotkey was pressed: runs the action whose registration id is `id` (page
// back or forward, Boss, transparency, add a bookmark, bookmark history). No
// action has the id 0.
void dispatchHotkey(ReaderState& state, int32_t id);

// Runs one hotkey action, however its hotkey arrived.
void runHotkeyAction(ReaderState& state, HotkeyAction action);

// A press of a shortcut the desktop bound (`id` as the reader named it):
// runs its action while the desktop holds it. In local mode only Boss runs
// while the main window is not active.
void dispatchDesktopShortcut(ReaderState& state, const std::string& id);

// Milliseconds that must pass between two toggles by the mouse Boss button.
inline constexpr int64_t kBossDebounceMs = 500;

// Every mouse event of the desktop: a press of the Boss button
// (`bossButton`) hides the side panel and shows or hides the reader at most
// once per half second; a wheel notch turns the page while the reader is the
// active window. The event itself goes on to its window in any case.
void mouseHookProc(ReaderState& state, const DesktopMouseEvent& event);

}  // namespace pagora
