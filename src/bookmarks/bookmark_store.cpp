#include "bookmarks/bookmark_store.h"

#include "book/page_table.h"
#include "bookmarks/bookmark_entry.h"
#include "bookmarks/name_line.h"

namespace pagora {

bool recordBookmark(ReaderState& state, bool automatic) {
    if (!state.toolkit.files.isRegularFile(state.book.currentBookPath)) return false;
    putBookmarkEntry(state.bookmarks.lines, nameLineOf(state.book.currentBookPath),
                     bookmarkDataLine(progressPercent(state.book.currentPage, state.book.pageCount),
                                      automatic, state.toolkit.clock.localTime()));
    return true;
}

}  // namespace pagora
