#pragma once
// The reader's small list files beside Bookmark.lst (BookChoices.lst,
// FindHistory.lst): lines of code page 936 ending in CR LF, or LF from
// another editor. What is read of one is bounded, so a file grown huge or
// put there by something else never reaches the UI whole.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "toolkit/services.h"
#include "toolkit/text.h"

namespace pagora {

struct ListBounds {
    size_t mostLineBytes;  // a longer line is skipped
    size_t mostLines;      // the lines after these are skipped
    size_t mostBytes;      // reading stops after these bytes
};
inline constexpr ListBounds kUnboundedList{size_t(-1), size_t(-1), size_t(-1)};

// The non-empty lines of `bytes`, without their line ends, within `bounds`;
// `skipped` (when given) tells whether any line was left out.
std::vector<Text> listLinesOf(std::string_view bytes, const ListBounds& bounds,
                              bool* skipped = nullptr);

// The lines of the file at `path` within `bounds`, reading no further than
// they need: none when the file is missing, nothing when it cannot be read.
// Lines left out are said once per file and run on standard error.
std::optional<std::vector<Text>> readListFile(const Files& files, const Text& path,
                                              const ListBounds& bounds);

// The status line's word for a file the reader could not keep: `what`
// (选择, 设置...) and why, and that it holds for this run.
Text notKeptNote(std::string_view what, FileFault fault);

}  // namespace pagora
