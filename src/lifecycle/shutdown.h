#pragma once
// Ending the program in order.
#include "state/reader_state.h"

namespace pagora {

// Releases the mouse watch and the hotkeys, records an automatic bookmark of
// the page shown and writes the bookmark file. The tray icon joins with its
// service.
void shutDown(ReaderState& state);
// The menu item 退出软件: shutDown, then the program ends.
void exitFromMenu(ReaderState& state);

}  // namespace pagora
