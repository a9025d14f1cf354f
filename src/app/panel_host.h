#pragma once
// The side panel wired to the reader: its host over ReaderState, and the
// bookmark commands of the menu. UI thread only.
#include <memory>

#include "panel/panel_host.h"
#include "state/reader_state.h"

namespace pagora {

// Makes the side panel (state.sidePanel) with its host over the state and
// binds it to `动画框1`, its highlight and `多功能条1`.
void initSidePanel(ReaderState& state);

// The menu item 增加书签: with a book shown, asks "是否设置此页为书签？" and on
// OK records a manual bookmark and rebuilds the history, which writes the
// file. Always-on-top is off while the question is open.
void addBookmarkFromMenu(ReaderState& state);
// The menu item 书签历史: the panel in the history mode, shown.
void showBookmarkHistory(ReaderState& state);

}  // namespace pagora
