/*
 * Sets the reader's program-wide state to its initial values and clears what the open book left
 * behind.
 */
#include "state/reader_state.h"

namespace pagora {

void initReaderState(ReaderState& state) {
    // Assigns only the ReaderFields base, so every part returns to its initial value while the
    // toolkit reference stays bound.
    static_cast<ReaderFields&>(state) = ReaderFields{};
}

void releaseReaderState(ReaderState& state) {
    state.sidePanel.reset();
    state.book = BookModel();
    state.pendingLoads.clear();
    state.chapterTitles.clear();
    state.bookmarkLines.clear();
    state.currentBookPath.clear();
    state.loadPath.clear();
    state.fontName.clear();
    state.activationState.clear();
    state.pageCount = 0;
}

}  // namespace pagora
