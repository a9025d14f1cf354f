#pragma once
// The loader's and page renderer's part of the book benchmark.
#include <string>

namespace pagora::bench {

// Loads the book at `path` (UTF-8 file name) with readBook on a headless fake
// toolkit, beside an iconv pass over the same bytes in the same run
// (`iconvFrom` -> `iconvTo`), and prints: the load's wall time and its ratio to
// the iconv pass, the peak resident memory during the load beside the file
// size, the longest stretch the UI thread went without handling events, and
// the median and worst drawPage time over 1,000 random pages. Returns false
// when a target was missed.
bool benchBookLoad(const std::string& label, const std::string& path, const char* iconvFrom,
                   const char* iconvTo, double ratioTarget);

}  // namespace pagora::bench
