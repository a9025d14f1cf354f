#pragma once
// Indexing the open book's chapters for the side panel. UI thread only.
#include "state/reader_state.h"

namespace pagora {

// Indexes the book at state.loadPath (read afresh; converted when the model
// says it was UTF-8). The window stays responsive: the file is searched on a
// worker thread, and the finished list replaces chapterTitles in one step on
// the UI thread, followed by the side panel's chapter-list refill. A file
// that cannot be opened gives [noChaptersText] at once. Each call supersedes
// the run before it, as does cancelChapterIndex (a new load calls it) or a
// change of state.book.loadPath: a superseded result is dropped. The worker never
// touches the state; its result is dropped once the state is destroyed.
void buildChapterIndex(ReaderState& state);

// Drops the running index, if any, and stops its worker (for a new load).
// chapterTitles is left as it is.
void cancelChapterIndex(ReaderState& state);

}  // namespace pagora
