#include "bookmarks/bookmark_store.h"

#include "book/page_table.h"
#include "bookmarks/bookmark_entry.h"
#include "bookmarks/bookmark_file.h"
#include "bookmarks/name_line.h"

namespace pagora {

namespace {

// The book's entry as it would be recorded now; nothing when no book file is
// open, or no page of it is shown (after a load that failed, or during one): a
// progress of 0 would overwrite the place the book was left at.
std::optional<std::pair<Text, Text>> entryOfPageShown(ReaderState& state, bool automatic) {
    if (state.book.pageCount <= 0 || !state.toolkit.files.isRegularFile(state.book.currentBookPath))
        return std::nullopt;
    return std::pair{nameLineOf(state.book.currentBookPath),
                     bookmarkDataLine(progressPercent(state.book.currentPage, state.book.pageCount),
                                      automatic, state.toolkit.clock.localTime())};
}

}  // namespace

bool recordBookmark(ReaderState& state, bool automatic) {
    const auto entry = entryOfPageShown(state, automatic);
    if (!entry) return false;
    putBookmarkEntry(state.bookmarks.lines, entry->first, entry->second);
    return true;
}

BookmarkSave saveBookmark(ReaderState& state, bool automatic) {
    const auto entry = entryOfPageShown(state, automatic);
    const auto put = [&entry](std::vector<Text>& lines) {
        if (entry) putBookmarkEntry(lines, entry->first, entry->second);
    };
    if (auto lines = changeBookmarkFile(state.toolkit.files, put)) {
        state.bookmarks.lines = std::move(*lines);
        return entry ? BookmarkSave::Saved : BookmarkSave::NoBook;
    }
    put(state.bookmarks.lines);
    return entry ? BookmarkSave::NotSaved : BookmarkSave::NoBook;
}

}  // namespace pagora
