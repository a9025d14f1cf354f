#pragma once
// What the hotkeys and the desktop's mouse do to the reader. UI thread only.
#include "state/reader_state.h"

namespace pagora {

// The feedback event of `标签1`: runs the action whose registration id is
// `id` (page back or forward, Boss, transparency, add a bookmark, bookmark
// history). No action has the id 0.
void dispatchHotkey(ReaderState& state, int32_t id);

// Milliseconds that must pass between two toggles by the mouse Boss button.
inline constexpr int64_t kBossDebounceMs = 500;

// Every mouse event of the desktop: the Boss button (`bossMouseMessage`)
// hides the side panel and shows or hides the reader at most once per
// half second; a wheel notch turns the page while the reader is the active
// window. The event itself goes on to its window in any case.
void mouseHookProc(ReaderState& state, int32_t message, uint32_t mouseData);

}  // namespace pagora
