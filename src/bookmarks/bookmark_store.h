#pragma once
// The bookmarks of every book, in memory and in Bookmark.lst.
#include "state/reader_state.h"

namespace pagora {

// Reads Bookmark.lst into `bookmarkLines` and fills the side panel's history.
// The store arrives with the bookmark service; until then the history is empty.
void loadBookmarkFile(ReaderState& state);

}  // namespace pagora
