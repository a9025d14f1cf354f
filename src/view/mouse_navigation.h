#pragma once
// The mouse on the page: drag the window, turn pages, open the side panel,
// the context menu and the quick menu.
#include "state/reader_state.h"

namespace pagora {

// A left press at canvas pixels (x, y). The user may first drag the window;
// the regions then act at the press position: the right half below the status
// strip turns to the next page, the left half to the previous one, the "≡"
// square (x < 30, y < 30) opens the side panel, and a press above and left of
// the canvas (x < -20, y < -20) opens the quick menu.
void onCanvasLeftPress(ReaderState& state, int pressX, int pressY);
// A right press: the context menu at the cursor.
void onCanvasRightPress(ReaderState& state);

}  // namespace pagora
