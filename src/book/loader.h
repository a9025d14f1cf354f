#pragma once
// The book loader: turns the file at ReaderState::loadPath into the book
// model (wrap boxes, their first lines, totalLines, pageCount). UI thread only.
#include "app/reader_state.h"
#include "book/chunking.h"
#include "book/page_table.h"

namespace pagora {

// Loads state.loadPath. Synchronous, but the window stays responsive: the
// file is read in large reads on this thread, its chunks are cleaned, judged
// and wrapped on worker threads, and pending events run at least every 50 ms
// meanwhile. Progress texts are written on the canvas. On success: the book
// model is filled, the window title is the book's name, currentPage = 1,
// currentBookPath = loadPath, panelMode = 0, and true is returned. False when
// the file cannot be opened or read, is empty, or is too large for the 32-bit
// line and page counters; the model is then empty (pageCount 0) and
// currentPage and currentBookPath keep their values. While a load runs
// (state.loadRunning), a nested call returns false at once and changes
// nothing; queuing such requests is the caller's task.
bool readBook(ReaderState& state);

// Empties the book model: the wrap boxes are freed, pageCount and totalLines
// are 0. currentPage and currentBookPath are kept.
void resetBookModel(ReaderState& state);

}  // namespace pagora
