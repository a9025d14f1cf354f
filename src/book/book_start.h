#pragma once
// A book's first display lines from the first bytes of its file, wrapped
// before (or while) the whole book loads: a line is wrapped on its own, so the
// first lines of any start that ends at a line break are the book's first
// lines. Any thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "book/book_model.h"
#include "book/line_breaker.h"
#include "book/loader.h"
#include "book/text_encoding.h"

namespace pagora {

// How much of a file's start its first lines are wrapped from at most.
inline constexpr size_t kStartBytes = size_t(32) << 10;

// The wrap box of the first `lines` display lines and more of `start` (the
// first bytes of a file, without a byte-order mark): wrapped from as little
// of it as holds them, up to its last line break. `known`: the encoding the
// book is read in; none: UTF-8 when the start looks like it, else code page
// 936. Null when `start` holds fewer lines (or not one whole line).
std::shared_ptr<const WrapBox> wrapBookStart(std::string_view start,
                                             std::optional<TextEncoding> known, double widthPx,
                                             const AdvanceTable& advances, int64_t lines,
                                             bool marksOffEdges = true);

// Makes ahead, on the calling thread, what reading a book that begins with
// `start` will first need and any thread can make: the table that converts
// its text when it is not in code page 936. For a thread of its own while
// the window is made.
void prepareForBookStart(std::string_view start);

// The start of the book in `file` as the loader's onStart would hand it
// (`settings.startLines` display lines and more, in settings.encoding or the
// one its start shows, wrapped with settings.advances when given), read from
// its first bytes; none when they hold fewer lines or cannot be read.
std::optional<BookModel> readBookStart(ReadableFile& file, const BookLoadSettings& settings);

}  // namespace pagora
