#pragma once
// A book's chapters listed without a window (for `pagora --chapters`): each
// heading with its line in the book and the page it falls on at the window
// size and font kept in Pagora.ini, found with the rule the reader would
// index the book with. On the text measurer's thread.
#include <cstdint>
#include <optional>
#include <vector>

#include "state/reader_state.h"

namespace pagora {

struct ListedChapter {
    int64_t line = 0;  // the heading's line in the book, from 1
    int32_t page = 0;  // the page it falls on, from 1
    Text heading;      // code page 936
};

struct ChapterListing {
    std::vector<ListedChapter> chapters;
    // Why there is no listing (code page 936); empty when there is one.
    Text error;
    // When the rule asked for is unknown: the names there are.
    std::vector<Text> ruleNames;
};

// Lists the chapters of the book at `book` (a path Text). `ruleName` (a
// rule's name, or 自动) replaces the rule kept for the book. A missing,
// unreadable or binary file, one without text, and an unknown rule give an
// error and no chapters.
ChapterListing listChapters(ReaderState& state, const Text& book,
                            const std::optional<Text>& ruleName = std::nullopt);

}  // namespace pagora
