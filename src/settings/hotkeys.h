#pragma once
// Registration of the hotkeys with the desktop's key grabs, in global
// mode (all for the whole run) or local mode (Boss always, the others
// only while the main window is active). UI thread only.
#include "state/reader_state.h"

namespace pagora {

// Registers the bindings of `state.input.hotkeys` in action order, releasing
// them first when they are marked registered; each keeps the id it got (0
// when refused). Marks them registered even when some were refused. In a
// Wayland session it then asks the desktop for them as well.
void registerAllHotkeys(ReaderState& state);
// Releases the six ids in action order and marks them not registered.
void unregisterAllHotkeys(ReaderState& state);
// The same for the five actions other than Boss.
void registerLocalHotkeys(ReaderState& state);
void unregisterLocalHotkeys(ReaderState& state);
// Registers one action's combination and keeps its id, unless the desktop
// holds the action (its X grab stays given back then).
void registerHotkey(ReaderState& state, HotkeyAction action);
// Releases one action's id (its `hotkeyId` stays as it was).
void releaseHotkey(ReaderState& state, HotkeyAction action);

// The main window's activation events: in local mode they register and
// release the five local hotkeys; in global mode they change nothing.
void onMainWindowActivated(ReaderState& state);
void onMainWindowDeactivated(ReaderState& state);

}  // namespace pagora
