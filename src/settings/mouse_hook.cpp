#include "settings/mouse_hook.h"

namespace pagora {

void installMouseHook(ReaderState& state) {
    if (state.mouseHookHandle != 0) releaseMouseHook(state);
    state.mouseHookHandle = state.toolkit.mouse.install();
}

void releaseMouseHook(ReaderState& state) {
    state.toolkit.mouse.release(state.mouseHookHandle);
    state.mouseHookHandle = 0;
}

}  // namespace pagora
