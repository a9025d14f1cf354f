#pragma once
// A wrap box: one chunk of a book (code page 936 bytes, its line breaks kept)
// and the byte offsets where its display lines start. Made once by the line
// breaker on a worker thread, then only read (any thread), so it is shared as
// std::shared_ptr<const WrapBox>. Its text either is its own or lies in a
// block of memory shared with the book's other boxes, which it keeps alive.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/text.h"

namespace pagora {

class WrapBox {
  public:
    // The longest display line, in bytes.
    static constexpr int32_t kMaxLineBytes = 8187;

    // An empty box: an empty text and one empty line.
    WrapBox();
    // `lineStarts` are the 0-based byte offsets of the display lines in
    // `text`, strictly increasing, the first 0, all below text.size() (except
    // the single 0 of an empty text); a line runs to the next start, without
    // the line break (LF or CR LF) that may end it.
    WrapBox(Text text, std::vector<uint32_t> lineStarts);
    // The same over `text`, which lies in memory that `owner` keeps alive.
    WrapBox(std::shared_ptr<const void> owner, std::string_view text,
            std::vector<uint32_t> lineStarts);

    int32_t lineCount() const { return int32_t(lineStarts_.size()); }
    // Display line k (0-based), at most kMaxLineBytes bytes, without its line
    // break; empty when k is out of range. Valid while the box lives.
    std::string_view line(int32_t k) const;
    // The 0-based line that holds the 1-based byte `position`; a position
    // before the text gives 0, one after it the last line.
    int32_t lineOfPosition(int64_t position) const;
    // The 1-based byte position of the first occurrence of `needle` in the
    // box's text, stepping over two-byte characters; -1 when absent or empty.
    int64_t find(std::string_view needle) const;

    std::string_view text() const { return text_; }
    // Bytes of memory the box holds (text and line table).
    size_t memoryBytes() const;

  private:
    // The line starts, packed: the start of every 8th line in full, each line's
    // as its 16-bit distance from that (8 lines never span 64 KiB: a line holds
    // at most kMaxLineBytes and its line break). A table whose lines are
    // further apart keeps every start in full.
    class LineStarts {
      public:
        explicit LineStarts(const std::vector<uint32_t>& starts);
        size_t size() const { return size_; }
        uint32_t operator[](size_t k) const {
            return full_.empty() ? groups_[k / kGroup] + near_[k] : full_[k];
        }
        // The index of the first start after `offset` (size() when none is).
        size_t firstAfter(uint64_t offset) const;
        size_t memoryBytes() const;

      private:
        static constexpr size_t kGroup = 8;
        size_t size_ = 0;
        std::vector<uint32_t> groups_;  // the start of lines 0, 8, 16...
        std::vector<uint16_t> near_;    // each line's start less its group's
        std::vector<uint32_t> full_;    // every start, when they are not packed
    };

    std::shared_ptr<const void> owner_;  // holds the memory of text_
    std::string_view text_;
    LineStarts lineStarts_;
};

}  // namespace pagora
