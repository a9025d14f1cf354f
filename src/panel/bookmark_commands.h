#pragma once
// The bookmark commands of the menu and the hotkeys. UI thread only.
#include "state/reader_state.h"

namespace pagora {

// 增加书签: with a book shown, asks "是否设置此页为书签？" and on OK records a
// manual bookmark and rebuilds the history, which writes the file.
// Always-on-top is off while the question is open.
void addBookmarkFromMenu(ReaderState& state);
// 书签历史: the panel in the history mode, shown.
void showBookmarkHistory(ReaderState& state);

}  // namespace pagora
