#include "settings/mouse_hook.h"

namespace pagora {

void installMouseHook(ReaderState& state) {
    state.mouseHookInstalled = false;
}

void releaseMouseHook(ReaderState& state) {
    state.mouseHookInstalled = false;
}

}  // namespace pagora
