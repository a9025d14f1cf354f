#pragma once
// The colour-keyed look: pixels of exactly `backgroundColor` are neither
// shown nor hit, and `windowAlpha` sets the opacity of the whole window.
#include "state/reader_state.h"

namespace pagora {

// Keys the main window on `backgroundColor` at the given alpha (0..255).
void applyLayering(ReaderState& state, int alpha);
// Gives the main window and the canvas the background `backgroundColor` and
// re-applies the layering with `windowAlpha`.
void applyBackground(ReaderState& state);
// Text drawn in the colour of the page would vanish with it: when `fontColor`
// and `backgroundColor` are drawn alike, the page (and so the colour key)
// becomes the colour next to the text's (black text: a key of blue 1).
void keepTextVisible(ReaderState& state);

}  // namespace pagora
