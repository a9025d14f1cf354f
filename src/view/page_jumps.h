#pragma once
// Jumps to a page number or to a percentage of the book.
#include "state/reader_state.h"

namespace pagora {

// currentPage / pageCount rounded to 6 decimals (halves away from zero), times
// 100; 0 while no book is loaded.
double progressPercent(const OpenBook& book);

// "当前页数：N\r\n最大页数：M\r\n阅读进度：P%".
Text progressPrompt(const OpenBook& book);

// Asks for a page number and shows that page; out-of-range numbers and Cancel
// change nothing.
void jumpToPage(ReaderState& state);
// Asks for a percentage and shows the page that far into the book.
void jumpToRatio(ReaderState& state);

}  // namespace pagora
