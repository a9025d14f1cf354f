#pragma once
#include "app/reader_state.h"

namespace pagora {

// The help text under the banner: 24 lines joined by CR LF.
const Text& helpText();

// Draws the banner and the help text on the canvas in its current text
// colour, then gives `fontSize` and `fontName` their defaults, brings
// `pageFont` up to date and sets the canvas to the page font and colour.
void drawTitlePage(ReaderState& state);

}  // namespace pagora
