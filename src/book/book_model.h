#pragma once
// The book model: a loaded book as its wrap boxes, in file order, with the
// 1-based book-wide number of each box's first line. Built once (by the
// loader, or by a test from boxes) and then only read; UI thread.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "book/text_encoding.h"
#include "book/wrap_box.h"

namespace pagora {

class BookModel {
  public:
    using Boxes = std::vector<std::shared_ptr<const WrapBox>>;

    // No book: no box, no line.
    BookModel() = default;

    // The model of `boxes` (none null), numbering their lines from 1. Empty
    // when the boxes hold more than `maxLines` display lines in all (the line
    // and page counters are 32-bit).
    static std::optional<BookModel> fromBoxes(
        Boxes boxes, TextEncoding encoding, int64_t maxLines = std::numeric_limits<int32_t>::max());

    bool empty() const { return boxes_.empty(); }
    size_t boxCount() const { return boxes_.size(); }
    const WrapBox& box(size_t index) const { return *boxes_[index]; }
    const Boxes& boxes() const { return boxes_; }
    // The 1-based book-wide number of box `index`'s first line.
    int32_t boxFirstLine(size_t index) const { return firstLines_[index]; }
    int32_t totalLines() const { return totalLines_; }
    // The encoding the file was read in (its boxes hold it converted).
    TextEncoding encoding() const { return encoding_; }
    bool isUtf8() const { return encoding_ == TextEncoding::Utf8; }
    // Whether the encoding is a guess the book's own bytes put in doubt: no
    // mark and no choice said it, and parts of the book read another way.
    bool encodingGuessed() const { return encodingGuessed_; }
    void markEncodingGuessed() { encodingGuessed_ = true; }

    // The index of the box that holds the 1-based line `line`: the last box
    // whose first line is not after it (0 for a line before the first). The
    // model must not be empty.
    size_t boxOfLine(int64_t line) const;

  private:
    Boxes boxes_;
    std::vector<int32_t> firstLines_;
    int32_t totalLines_ = 0;
    TextEncoding encoding_ = TextEncoding::Gbk;
    bool encodingGuessed_ = false;
};

}  // namespace pagora
