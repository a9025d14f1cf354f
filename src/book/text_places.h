#pragma once
// Places in a book's text that outlast the loader's cleaning. The pages drop
// blank lines, 0x00 and 0x1A bytes and the byte-order mark, so a byte offset
// in the file's text is kept as the line that holds it, counted among the
// lines that hold text, and the bytes into that line.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "book/book_model.h"
#include "book/text_encoding.h"
#include "toolkit/services.h"

namespace pagora {

struct TextPlace {
    int64_t line = -1;   // 0-based among the lines that hold text; -1: no place
    int64_t column = 0;  // bytes into that line
    bool operator==(const TextPlace&) const = default;
};

// The places of `offsets` (ascending byte offsets into the text that
// ChapterTextReader reads from `file`), in the same order. An offset on a
// blank line or a line break gives the start of the next line that holds
// text; one past the text's end a line after its last. Synchronous; any
// thread; `stop` ends it early (the places not reached are then -1).
std::vector<TextPlace> textPlacesOf(ReadableFile& file, TextEncoding encoding,
                                    const std::vector<size_t>& offsets,
                                    const std::atomic<bool>* stop = nullptr);
// The same over a whole text held in memory.
std::vector<TextPlace> textPlacesOf(std::string_view text, const std::vector<size_t>& offsets);

// The 1-based display line of `book` that holds `place`; none when the book
// has no such line (it holds fewer lines, or the place is none). UI thread:
// the lines per box are counted once per model and kept in `counts`.
struct TextLineCounts {
    const void* model = nullptr;  // the first box of the model counted
    std::vector<int64_t> before;  // text lines in the boxes before each box
};
std::optional<int64_t> displayLineOf(const BookModel& book, TextPlace place,
                                     TextLineCounts& counts);

// The place of the start of `book`'s 1-based display line `line`; none when
// the book has no such line.
TextPlace placeOfDisplayLine(const BookModel& book, int64_t line, TextLineCounts& counts);

}  // namespace pagora
