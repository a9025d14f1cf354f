#include "settings/hotkeys.h"

#include "settings/desktop_shortcuts.h"
#include "toolkit/desktop_input.h"

namespace pagora {
namespace {

HotkeyBinding& bindingOf(ReaderState& state, HotkeyAction action) {
    return state.input.hotkeys[size_t(action)];
}

constexpr HotkeyAction kLocalActions[] = {HotkeyAction::PreviousPage,    HotkeyAction::NextPage,
                                          HotkeyAction::Transparency,    HotkeyAction::AddBookmark,
                                          HotkeyAction::BookmarkHistory, HotkeyAction::FindNext,
                                          HotkeyAction::FindPrevious};

constexpr int32_t kModifierMask = kModifierCtrl | kModifierShift | kModifierAlt | kModifierWin;

// Whether an action registered before `action` (Boss first, then the others
// in their order) has its combination. A combination set twice by hand in
// Pagora.ini goes to the first action only: registering it again would move
// it to the later one, and the Boss key would be taken away.
bool heldByEarlierAction(const ReaderState& state, HotkeyAction action) {
    const HotkeyBinding& mine = state.input.hotkeys[size_t(action)];
    if (mine.keyCode == 0 || action == HotkeyAction::Boss) return false;
    const auto sameCombination = [&](HotkeyAction other) {
        const HotkeyBinding& theirs = state.input.hotkeys[size_t(other)];
        return theirs.keyCode == mine.keyCode &&
               (theirs.modifiers & kModifierMask) == (mine.modifiers & kModifierMask);
    };
    if (sameCombination(HotkeyAction::Boss)) return true;
    for (HotkeyAction earlier : kLocalActions) {
        if (earlier == action) return false;
        if (sameCombination(earlier)) return true;
    }
    return false;
}

}  // namespace

// A later duplicate gets no registration (id 0): the settings window shows
// it as a combination that cannot be had.
void registerHotkey(ReaderState& state, HotkeyAction action) {
    // What the desktop holds reaches the reader through the desktop alone.
    if (state.desktopShortcuts.held[size_t(action)]) return;
    HotkeyBinding& binding = bindingOf(state, action);
    binding.hotkeyId = heldByEarlierAction(state, action)
                           ? 0
                           : state.toolkit.keys.registerHotkey(binding.modifiers, binding.keyCode);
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
