#pragma once
// The side panel wired to the reader. UI thread only.
#include "state/reader_state.h"

namespace pagora {

// Makes the side panel (state.panel.list), bound to the reader, to the view's
// steps it takes and to the window's panel box, its highlight and scroll bar.
void initSidePanel(ReaderState& state);

}  // namespace pagora
