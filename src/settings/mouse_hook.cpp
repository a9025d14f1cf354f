/*
 * Keeps at most one desktop mouse watch: installing releases any held handle first, and releasing
 * always resets the handle to 0.
 */
#include "settings/mouse_hook.h"

namespace pagora {

void installMouseHook(ReaderState& state) {
    if (state.input.mouseHookHandle != 0) releaseMouseHook(state);
    state.input.mouseHookHandle = state.toolkit.mouse.install();
}

void releaseMouseHook(ReaderState& state) {
    state.toolkit.mouse.release(state.input.mouseHookHandle);
    state.input.mouseHookHandle = 0;
}

}  // namespace pagora
