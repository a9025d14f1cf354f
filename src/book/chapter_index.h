#pragma once
// The chapter index: the headings of the open book, found with the chapter
// expression, kept in ReaderState::chapterTitles for the side panel.
#include <atomic>
#include <string_view>
#include <vector>

#include "app/reader_state.h"
#include "toolkit/services.h"
#include "toolkit/text.h"

namespace pagora {

// The one entry of chapterTitles when a book has no heading.
extern const std::string_view noChaptersText;  // "未搜索到小说章节..."

// The headings of `text` (code page 936 bytes): the bytes of every match of
// the chapter expression, in book order, without empty ones; [noChaptersText]
// when there is none. Synchronous; any thread. When `stop` becomes true the
// search ends early and the result is incomplete.
std::vector<Text> findChapterTitles(std::string_view text, const std::atomic<bool>* stop = nullptr);

// Indexes the book at state.loadPath (read afresh; converted when
// state.bookIsUtf8). The window stays responsive: the file is read and
// searched on a worker thread, and the finished list replaces chapterTitles in
// one step on the UI thread, followed by the side panel's chapter-list refill.
// A file that cannot be opened gives [noChaptersText] at once. Each call
// supersedes the run before it, as does cancelChapterIndex (a new load should
// call it) or a change of state.loadPath: a superseded result is dropped.
// The worker never touches the state: it ends soon, and its result is dropped,
// once the state is destroyed. UI thread only.
void buildChapterIndex(ReaderState& state);

// Drops the running index, if any, and stops its worker (for a new load).
// chapterTitles is left as it is. UI thread only.
void cancelChapterIndex(ReaderState& state);

}  // namespace pagora
