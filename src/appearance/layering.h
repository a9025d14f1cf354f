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

}  // namespace pagora
