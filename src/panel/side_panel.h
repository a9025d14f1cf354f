#pragma once
// Showing and hiding the side panel that lies over the page.
#include "state/reader_state.h"

namespace pagora {

// Binds the panel list to its box `动画框1`, the highlight `动画物体1` and the
// scroll bar `多功能条1`. The list arrives with the panel service.
void initSidePanel(ReaderState& state);
// Hides the panel's list box `动画框1` and its scroll bar `多功能条1`.
void hideSidePanel(ReaderState& state);
// Shows the panel with the bookmark history or the chapters (panelMode).
// The panel's list arrives with the panel service; until then nothing shows.
void showSidePanel(ReaderState& state);

}  // namespace pagora
