#pragma once
// Ending the program in order.
#include "state/reader_state.h"

namespace pagora {

// Releases the mouse watch and the hotkeys. The tray icon and the automatic
// bookmark join with their services.
void shutDown(ReaderState& state);
// The menu item 退出软件: shutDown, then the program ends.
void exitFromMenu(ReaderState& state);

}  // namespace pagora
