#pragma once
// The tray icon: the way back to a hidden reader, and the context menu.
#include "state/reader_state.h"

namespace pagora {

// Puts up the tray icon with the tip "By Kivo". Without a tray the reader
// runs on and says nothing.
void showTrayIcon(ReaderState& state);
void removeTrayIcon(ReaderState& state);

// The tray icon's event: 1 (left click) shows the main window where it was,
// 3 (right click or the menu key) pops up `右键菜单` at the cursor; any other
// kind does nothing.
void onTrayEvent(ReaderState& state, int32_t kind);

}  // namespace pagora
