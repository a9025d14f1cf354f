#pragma once
#include "state/reader_state.h"

namespace pagora {

// The help text under the banner: 24 lines joined by CR LF.
const Text& helpText();

// Draws the banner and the help text on the canvas in its current text
// colour, then sets the canvas to the page's font and colour for the pages.
void drawTitlePage(ReaderState& state);

// The title page of an empty start: from the file an earlier start kept,
// when it was drawn from the same size, colours and font, as it stood once
// the window was on screen; otherwise drawn.
void showTitlePageAtStart(ReaderState& state);
// The title page shown from the file stands: the resize report that follows
// the start, which would draw it again, leaves it as it is.
bool titlePageFromFileStands(const ReaderState& state);
// Once the window is on screen: a title page shown from the file is drawn
// now (the fonts of this run may draw it otherwise), and the file is written
// when it holds anything but the page shown.
void keepTitlePage(ReaderState& state);
// Another page is being drawn: the title page shown at start is not kept.
void forgetTitlePage(ReaderState& state);

}  // namespace pagora
