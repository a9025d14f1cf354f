#pragma once
// The hotkeys bound by the desktop itself in a Wayland session, beside
// the X key grabs they replace while the desktop holds them. The X grabs
// stay what serves whenever the desktop does not (yet, or any more). UI
// thread only.
#include <optional>
#include <string>
#include <vector>

#include "state/reader_state.h"

namespace pagora {

// A combination in the desktop's trigger syntax: the modifiers CTRL, ALT,
// SHIFT, LOGO, then the key's symbol name, joined by "+" ("ALT+1", "grave",
// "CTRL+SHIFT+F1"). Empty for a key code that names no key.
std::string desktopTrigger(int32_t keyCode, int32_t modifiers);

// The id an action's shortcut has with the desktop ("boss", "next-page"),
// and back; none for an id the reader never asked for.
const char* desktopShortcutId(HotkeyAction action);
std::optional<HotkeyAction> actionOfDesktopShortcut(const std::string& id);

// In a Wayland session, asks the desktop to bind every combination, unless
// it was asked for these very ones already and has not let them go. Outside
// one, nothing.
void askDesktopForShortcuts(ReaderState& state);

// The desktop's answer: what it bound now. Each action it holds gives its X
// grab back, each it no longer holds takes its X grab again; binding none at
// all counts as a refusal.
void onDesktopShortcutsBound(ReaderState& state, const std::vector<BoundShortcut>& bound);
// The desktop's shortcuts are lost: the X grabs serve again, as the hotkey
// mode wants them.
void onDesktopShortcutsLost(ReaderState& state, ShortcutsLoss why);

// The settings window's line on the state of the desktop's shortcuts; empty
// outside a Wayland session.
Text desktopShortcutsStatusLine(const ReaderState& state);

// In a Wayland session, whether Boss reaches the reader only through its X
// grab, which sees no key while a Wayland program has the focus: a reader
// hidden by it cannot be brought back by it from there.
bool bossSeenOnlyByX(const ReaderState& state);
// How to bring a hidden reader back, while bossSeenOnlyByX; empty otherwise.
Text wayBackLine(const ReaderState& state);

}  // namespace pagora
