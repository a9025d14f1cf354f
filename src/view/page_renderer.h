#pragma once
// The one road to the screen for a page of the book. UI thread only.
#include <cstdint>
#include <vector>

#include "state/reader_state.h"

namespace pagora {

// The page header: "≡ " + bookNameOf(loadPath) + two blanks + currentPage
// and pageCount, each padded with zeros to five digits, joined by "/".
Text statusLine(const OpenBook& book);

// Page `page`'s display lines in order, an empty line kept as an empty row;
// the one row "###页码无效###" when no book is loaded; none when the page
// starts after the book's end. A line is drawn as one row whatever bytes it
// holds.
std::vector<Text> pageLines(const OpenBook& book, int32_t page);

// Draws page `page` (1..pageCount) with its status line and records it as
// currentPage; false, with nothing drawn or changed, when it is out of range
// (always while no book is loaded or a load runs).
bool drawPage(ReaderState& state, int32_t page);

// Draws the first page of a book still loading from `start`, the boxes that
// hold it (the loader's onStart): the status line shows "....." for the page
// count, and nothing in the state changes.
void drawBookStart(ReaderState& state, const BookModel& start);

// Draws currentPage again and then renews the mouse watch (installMouseHook);
// does nothing while no book is loaded.
void redrawCurrentPage(ReaderState& state);

}  // namespace pagora
