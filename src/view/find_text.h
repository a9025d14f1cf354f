#pragma once
// 查找: finding a text in the open book, its results in the side panel.
// UI thread only.
#include "state/reader_state.h"

namespace pagora {

// What 查找 says while no book is open.
inline constexpr char kFindWithoutBookMessage[] = "没有打开的小说，无法查找。";

// Asks for the text in an input box that offers the last searches, then
// finds it (startFind). Cancel or an empty text does nothing.
void findFromMenu(ReaderState& state);

// Finds `key` in the open book on a worker thread, superseding the search
// before it, and puts it first in the history (at most ten, without repeats),
// which FindHistory.lst beside Bookmark.lst keeps between runs. The hits fill
// the side panel's find list as they come, the panel shown once the first
// arrives; a book without the text says so on the status line. Nothing while
// no book is loaded.
void startFind(ReaderState& state, const Text& key);

// Stops the search under way and forgets its hits (a new load calls it).
void cancelFind(ReaderState& state);

}  // namespace pagora
