#pragma once
// Turning pages by the auto-turn timer.
#include "state/reader_state.h"

namespace pagora {

// Switches automatic turning on (asking for the interval in seconds) or off,
// and renames the menu item to say what choosing it next will do.
void toggleAutoTurn(ReaderState& state);
// The timer's periodic event: the next page while turning is on.
void autoTurnTick(ReaderState& state);

}  // namespace pagora
