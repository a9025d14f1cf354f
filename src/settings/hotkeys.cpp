#include "settings/hotkeys.h"

#include "settings/desktop_shortcuts.h"

namespace pagora {
namespace {

HotkeyBinding& bindingOf(ReaderState& state, HotkeyAction action) {
    return state.input.hotkeys[size_t(action)];
}

constexpr HotkeyAction kLocalActions[] = {HotkeyAction::PreviousPage, HotkeyAction::NextPage,
                                          HotkeyAction::Transparency, HotkeyAction::AddBookmark,
                                          HotkeyAction::BookmarkHistory};

}  // namespace

void registerHotkey(ReaderState& state, HotkeyAction action) {
    // What the desktop holds reaches the reader through the desktop alone.
    if (state.desktopShortcuts.held[size_t(action)]) return;
    HotkeyBinding& binding = bindingOf(state, action);
    binding.hotkeyId = state.toolkit.keys.registerHotkey(binding.modifiers, binding.keyCode);
}

void releaseHotkey(ReaderState& state, HotkeyAction action) {
    state.toolkit.keys.releaseHotkey(bindingOf(state, action).hotkeyId);
}

void registerAllHotkeys(ReaderState& state) {
    if (state.input.hotkeysRegistered) unregisterAllHotkeys(state);
    registerHotkey(state, HotkeyAction::Boss);
    for (HotkeyAction action : kLocalActions) registerHotkey(state, action);
    state.input.hotkeysRegistered = true;
    askDesktopForShortcuts(state);
}

void unregisterAllHotkeys(ReaderState& state) {
    releaseHotkey(state, HotkeyAction::Boss);
    for (HotkeyAction action : kLocalActions) releaseHotkey(state, action);
    state.input.hotkeysRegistered = false;
}

void registerLocalHotkeys(ReaderState& state) {
    for (HotkeyAction action : kLocalActions) registerHotkey(state, action);
    state.input.hotkeysRegistered = true;
}

void unregisterLocalHotkeys(ReaderState& state) {
    for (HotkeyAction action : kLocalActions) releaseHotkey(state, action);
    state.input.hotkeysRegistered = false;
}

void onMainWindowActivated(ReaderState& state) {
    if (state.input.globalHotkeys) return;
    if (state.input.windowActive) return;
    if (state.input.hotkeysRegistered) unregisterLocalHotkeys(state);
    registerLocalHotkeys(state);
    state.input.windowActive = true;
}

void onMainWindowDeactivated(ReaderState& state) {
    if (state.input.globalHotkeys) return;
    unregisterLocalHotkeys(state);
    state.input.windowActive = false;
}

}  // namespace pagora
