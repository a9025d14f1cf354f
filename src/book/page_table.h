#pragma once
// The page table's arithmetic and the page header. Pure functions.
#include <cstdint>

#include "toolkit/text.h"

namespace pagora {

// The smallest integer not below x >= 0, with a tolerance: when x is within
// 1e-7 of its integer part, that integer part. Saturates at the 32-bit end.
int32_t pageCountFor(double x);

// The reading progress on page `page` of `pageCount`: page / pageCount
// rounded to 6 decimals (halves away from zero), times 100; 0 for no pages.
double progressPercent(int32_t page, int32_t pageCount);

// The book's name in `path` (folders joined with "/"): empty when the path
// holds no "/"; "Error" when its last part holds no "."; otherwise the text
// between the last "/" and the last "." (possibly empty).
Text bookNameOf(const Text& path);

}  // namespace pagora
