#pragma once
// What the desktop has bound of the six hotkeys, in a Wayland session.
#include <array>
#include <string>

#include "state/hotkey_binding.h"
#include "toolkit/desktop_shortcuts.h"
#include "toolkit/text.h"

namespace pagora {

enum class DesktopShortcutsStatus {
    Unused,    // not a Wayland session: the X hotkeys alone, as always
    Asking,    // asked the desktop; the X hotkeys serve until it answers
    Bound,     // the desktop holds the hotkeys in `held`
    FellBack,  // the desktop's shortcuts are lost (`loss`); the X hotkeys serve
};

struct DesktopShortcutsState {
    DesktopShortcutsStatus status = DesktopShortcutsStatus::Unused;
    ShortcutsLoss loss = ShortcutsLoss::NotOffered;  // why, once FellBack
    // Per action: the trigger asked for, in the desktop's syntax; the
    // trigger the desktop bound, in its words; whether the desktop holds it
    // (its X grab is given back then); whether it bound another trigger
    // than the one asked for.
    std::array<std::string, kHotkeyActionCount> asked{};
    std::array<Text, kHotkeyActionCount> triggers{};
    std::array<bool, kHotkeyActionCount> held{};
    std::array<bool, kHotkeyActionCount> changed{};
    // The note on bringing back a reader hidden by a key only X sees has
    // been shown in this run.
    bool wayBackNoted = false;
};

}  // namespace pagora
