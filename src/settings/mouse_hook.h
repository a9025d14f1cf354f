#pragma once
// The desktop-wide mouse watch behind the Boss button and wheel paging. At
// most one watch is held at any time. UI thread only.
#include "state/reader_state.h"

namespace pagora {

// Releases the watch held so far and starts a new one; its events reach the
// mouse hook procedure. A watch that cannot be had leaves the handle 0 (the
// Boss button and the wheel then do nothing) until the next installation.
void installMouseHook(ReaderState& state);
// Releases the watch held, if any.
void releaseMouseHook(ReaderState& state);

}  // namespace pagora
