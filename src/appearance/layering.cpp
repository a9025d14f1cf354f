#include "appearance/layering.h"

#include <algorithm>

namespace pagora {

void applyLayering(ReaderState& state, int alpha) {
    state.toolkit.window.setLayering(state.backgroundColor, std::clamp(alpha, 0, 255));
}

void keepTextVisible(ReaderState& state) {
    if (drawnColor(state.fontColor) == drawnColor(state.backgroundColor))
        state.backgroundColor = nextColor(state.fontColor);
}

void applyBackground(ReaderState& state) {
    state.toolkit.window.setBackgroundColor(state.backgroundColor);
    state.toolkit.canvas.setBackgroundColor(state.backgroundColor);
    applyLayering(state, state.windowAlpha);
}

}  // namespace pagora
