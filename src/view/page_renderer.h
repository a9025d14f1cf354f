#pragma once
// The one road to the screen for a page of the book. UI thread only.
#include <cstdint>

#include "state/reader_state.h"

namespace pagora {

// The separator that ends every display line in a page's text.
inline constexpr std::string_view kLineSeparator = "|&|";

// The page header: "≡ " + bookNameOf(loadPath) + two blanks + currentPage
// and pageCount, each padded with zeros to five digits, joined by "/".
Text statusLine(const OpenBook& book);

// Page `page`'s display lines, each followed by "|&|"; "###页码无效###|&|"
// when no book is loaded; empty when the page starts after the book's end.
Text pageText(const OpenBook& book, int32_t page);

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
