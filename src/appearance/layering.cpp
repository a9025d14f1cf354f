/*
 * Pushes the background colour and alpha in state.look to the main window and canvas;
 * applyBackground sets both backgrounds, then re-keys the layering.
 */
#include "appearance/layering.h"

#include <algorithm>

namespace pagora {

void applyLayering(ReaderState& state, int alpha) {
    // An alpha outside 0..255 is clamped, so 300 becomes 255.
    state.toolkit.window.setLayering(state.look.backgroundColor, std::clamp(alpha, 0, 255));
}

void keepTextVisible(ReaderState& state) {
    if (drawnColor(state.look.fontColor) == drawnColor(state.look.backgroundColor))
        state.look.backgroundColor = nextColor(state.look.fontColor);
}

void applyBackground(ReaderState& state) {
    state.toolkit.window.setBackgroundColor(state.look.backgroundColor);
    state.toolkit.canvas.setBackgroundColor(state.look.backgroundColor);
    applyLayering(state, state.look.windowAlpha);
}

}  // namespace pagora
