#pragma once
// Recording the reader's place in the bookmark lines.
#include "state/reader_state.h"

namespace pagora {

// Records the page shown of the book at currentBookPath in the bookmark lines
// ("A " when automatic, else "M "), replacing the book's entry in place or
// appending one; false, changing nothing, when that path names no file.
// Does not write the file.
bool recordBookmark(ReaderState& state, bool automatic);

}  // namespace pagora
