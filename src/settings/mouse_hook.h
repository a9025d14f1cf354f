#pragma once
// The desktop-wide mouse watch (the Boss button and wheel paging).
#include "state/reader_state.h"

namespace pagora {

// Replaces the watch held so far by a new one. The watch itself arrives with
// the mouse service; until then this only records that none is held.
void installMouseHook(ReaderState& state);
void releaseMouseHook(ReaderState& state);

}  // namespace pagora
