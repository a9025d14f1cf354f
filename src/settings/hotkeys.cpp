#include "settings/hotkeys.h"

namespace pagora {

void registerAllHotkeys(ReaderState& state) {
    for (HotkeyBinding& binding : state.hotkeys) binding.id = 0;
    state.hotkeysRegistered = false;
}

void unregisterAllHotkeys(ReaderState& state) {
    for (HotkeyBinding& binding : state.hotkeys) binding.id = 0;
    state.hotkeysRegistered = false;
}

}  // namespace pagora
