#pragma once
// Recording the reader's place in the bookmark lines.
#include "state/reader_state.h"

namespace pagora {

// Records the page shown of the book at currentBookPath in the bookmark lines
// ("A " when automatic, else "M "), replacing the book's entry in place or
// appending one; false, changing nothing, when that path names no file.
// Does not write the file.
bool recordBookmark(ReaderState& state, bool automatic);

// The status line's note for a manual bookmark that could not be saved.
inline constexpr char kBookmarkNotSavedNote[] = "书签保存失败";

enum class BookmarkSave {
    NoBook,    // no book file is open: nothing recorded (the file is still normalised)
    Saved,     // recorded in Bookmark.lst, and bookmarkLines follow the file
    NotSaved,  // the file could not be read or written (a full disk): it is
               // untouched, and the entry is recorded in bookmarkLines only
};

// Records the page shown, as recordBookmark does, in Bookmark.lst itself: the
// file is read afresh under its lock and only this book's entry is changed,
// so entries another reader wrote meanwhile stay.
BookmarkSave saveBookmark(ReaderState& state, bool automatic);

}  // namespace pagora
