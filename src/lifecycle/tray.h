#pragma once
#include "state/reader_state.h"

namespace pagora {

// Puts up the tray icon with the tip "By Kivo". The icon arrives with the
// tray service; until then the reader has none.
void showTrayIcon(ReaderState& state);

}  // namespace pagora
