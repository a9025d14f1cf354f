#pragma once
#include "state/reader_state.h"

namespace pagora {

// The help text under the banner: 24 lines joined by CR LF.
const Text& helpText();

// Draws the banner and the help text on the canvas in its current text
// colour, then sets the canvas to the page's font and colour for the pages.
void drawTitlePage(ReaderState& state);

}  // namespace pagora
