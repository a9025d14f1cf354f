#include "settings/hotkeys.h"

namespace pagora {
namespace {

HotkeyBinding& bindingOf(ReaderState& state, HotkeyAction action) {
    return state.input.hotkeys[size_t(action)];
}

void registerOne(ReaderState& state, HotkeyAction action) {
    HotkeyBinding& binding = bindingOf(state, action);
    binding.hotkeyId = state.toolkit.keys.registerHotkey(binding.modifiers, binding.keyCode);
}

constexpr HotkeyAction kLocalActions[] = {HotkeyAction::PreviousPage, HotkeyAction::NextPage,
                                          HotkeyAction::Transparency, HotkeyAction::AddBookmark,
                                          HotkeyAction::BookmarkHistory};

}  // namespace

void releaseHotkey(ReaderState& state, HotkeyAction action) {
    state.toolkit.keys.releaseHotkey(bindingOf(state, action).hotkeyId);
}

void registerAllHotkeys(ReaderState& state) {
    if (state.input.hotkeysRegistered) unregisterAllHotkeys(state);
    registerOne(state, HotkeyAction::Boss);
    for (HotkeyAction action : kLocalActions) registerOne(state, action);
    state.input.hotkeysRegistered = true;
}

void unregisterAllHotkeys(ReaderState& state) {
    releaseHotkey(state, HotkeyAction::Boss);
    for (HotkeyAction action : kLocalActions) releaseHotkey(state, action);
    state.input.hotkeysRegistered = false;
}

void registerLocalHotkeys(ReaderState& state) {
    for (HotkeyAction action : kLocalActions) registerOne(state, action);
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
