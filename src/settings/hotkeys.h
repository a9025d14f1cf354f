#pragma once
// Registration of the six hotkeys with the platform's global key grabs.
#include "state/reader_state.h"

namespace pagora {

// Registers every hotkey of `state.hotkeys`. The key grabs arrive with the
// hotkey service; until then this only marks the bindings as not registered.
void registerAllHotkeys(ReaderState& state);
// Releases every registered hotkey and marks them as not registered.
void unregisterAllHotkeys(ReaderState& state);

}  // namespace pagora
