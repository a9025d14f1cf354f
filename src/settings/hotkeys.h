#pragma once
// Registration of the six hotkeys with the desktop's key grabs, in global
// mode (all six for the whole run) or local mode (Boss always, the other five
// only while the main window is active). UI thread only.
#include "state/reader_state.h"

namespace pagora {

// Registers the six bindings of `state.input.hotkeys` in action order, releasing
// them first when they are marked registered; each keeps the id it got (0
// when refused). Marks them registered even when some were refused.
void registerAllHotkeys(ReaderState& state);
// Releases the six ids in action order and marks them not registered.
void unregisterAllHotkeys(ReaderState& state);
// The same for the five actions other than Boss.
void registerLocalHotkeys(ReaderState& state);
void unregisterLocalHotkeys(ReaderState& state);
// Releases one action's id (its `hotkeyId` stays as it was).
void releaseHotkey(ReaderState& state, HotkeyAction action);

// The main window's activation events: in local mode they register and
// release the five local hotkeys; in global mode they change nothing.
void onMainWindowActivated(ReaderState& state);
void onMainWindowDeactivated(ReaderState& state);

}  // namespace pagora
