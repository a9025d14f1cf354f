#pragma once
#include "state/reader_state.h"

namespace pagora {

inline constexpr Color kOpaqueCanvasColor = 0x363530;
inline constexpr Color kOpaqueTextColor = 0xECECEA;

// Switches between the see-through look (page background keyed out) and the
// opaque dark look, redraws, and renames the menu item 取消透明 / 窗口透明.
void toggleTransparency(ReaderState& state);

}  // namespace pagora
