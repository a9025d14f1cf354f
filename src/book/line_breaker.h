#pragma once
// Our own line breaker: cuts a chunk of code page 936 text into display lines
// that fit a width in a font, measuring characters through the toolkit's
// TextMeasurer. Rules: LF and CR LF end a line (blank lines vanish); a two-byte (CJK) character
// may start a line anywhere; a run of ASCII letters and digits (a Latin word)
// moves whole to the next line when it fits there and is cut when it is longer
// than a line; blanks at a break stay at the end of their line (they draw
// nothing); no line is longer than WrapBox::kMaxLineBytes bytes, and every line
// holds at least one character, however narrow the width. With the marks kept
// off the edges (the default), no line starts with a closing mark (。，”》…)
// nor ends with an opening one (“《): the characters before such a break move
// down with it, when the new line still fits the width.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "book/wrap_box.h"
#include "toolkit/canvas.h"

namespace pagora {

// Advances indexed by the code page 936 code: an ASCII byte b at b, a
// two-byte character at (lead << 8) | trail; a four-byte sequence of GB18030
// (a character the code page lacks) by its number, in a table of its own. Kept in fixed point, 1/64
// pixel (rounded up, so a line that fits in units fits in pixels), because integer sums are what
// keeps the line breaker fast. Filled lazily from the measurer, each character measured once: any
// number of threads may use one table at once, and one that needs a character another is measuring
// waits for it.
class AdvanceTable {
  public:
    static constexpr uint32_t kUnitsPerPixel = 64;

    AdvanceTable(const TextMeasurer& measurer, FontSpec font);
    static constexpr uint32_t kUnknown = 0xFFFFFFFF;
    static constexpr uint32_t kMeasuring = 0xFFFFFFFE;
    // Whether an entry holds a width (not kUnknown or kMeasuring).
    static bool known(uint32_t entry) { return entry < kMeasuring; }

    uint32_t units(uint32_t code) const {
        const uint32_t entry = table_[code].load(std::memory_order_acquire);
        return known(entry) ? entry : measure(code);
    }
    // The entries themselves (kUnknown until measured), for a loop that keeps
    // the table's address in a register; `measure` answers for one not known.
    const std::atomic<uint32_t>* entries() const { return table_.get(); }
    uint32_t measure(uint32_t code) const;
    const FontSpec& font() const { return font_; }
    const TextMeasurer& measurer() const { return measurer_; }

    // Gives an entry not yet known its width in units (below kMeasuring),
    // as kept from an earlier run; an entry already known keeps its own.
    void preset(uint32_t code, uint32_t units);
    // How many entries have been measured through the measurer so far (the
    // preset ones do not count).
    size_t measuredCount() const { return measured_.load(std::memory_order_relaxed); }
    static constexpr size_t kSize = 1 << 16;

    // The advance of the four-byte sequence at `s`, its number `index`.
    uint32_t fourByteUnits(const unsigned char* s, uint32_t index) const;

    AdvanceTable(const AdvanceTable&) = delete;
    AdvanceTable& operator=(const AdvanceTable&) = delete;
    ~AdvanceTable();

  private:
    const TextMeasurer& measurer_;
    FontSpec font_;
    std::unique_ptr<std::atomic<uint32_t>[]> table_;  // kSize entries
    mutable std::atomic<size_t> measured_{0};
    // One entry per four-byte sequence, made on first use (zero-filled pages
    // cost nothing until touched): 0 unknown, 1 being measured, else units + 2.
    mutable std::atomic<uint32_t*> fourByte_{nullptr};
};

// The number of the four-byte sequence [81-FE][30-39][81-FE][30-39] at `s`.
inline uint32_t fourByteIndex(const unsigned char* s) {
    return ((uint32_t(s[0] - 0x81) * 10 + (s[1] - 0x30)) * 126 + (s[2] - 0x81)) * 10 +
           (s[3] - 0x30);
}
inline bool isFourByteAt(const unsigned char* s) {
    return s[0] >= 0x81 && s[0] != 0xFF && unsigned(s[1] - 0x30) < 10 && s[2] >= 0x81 &&
           s[2] != 0xFF && unsigned(s[3] - 0x30) < 10;
}

// Reusable working memory of one thread's line breaking: keeps the line table
// from being allocated per chunk while it grows.
class LineScratch {
  public:
    // Room for `count` line starts; its pages are touched only as lines are
    // written.
    uint32_t* reserve(size_t count) {
        if (count > capacity_) {
            starts_.reset(new uint32_t[count]);
            capacity_ = count;
        }
        return starts_.get();
    }

  private:
    std::unique_ptr<uint32_t[]> starts_;
    size_t capacity_ = 0;
};

// Cleans a chunk and breaks it into lines no wider than `widthPx`, in one
// pass over its bytes, and returns the box that owns them. The cleaning is
// cleanChunk's, with every leading line break dropped: runs of line breaks
// become their first, so blank lines vanish. An empty text gives one empty
// line; a line break at the very end ends the last line without starting
// another.
WrapBox wrapChunk(Text chunk, double widthPx, const AdvanceTable& advances, LineScratch& scratch,
                  bool marksOffEdges = true);

// wrapChunk's work on `size` bytes at `data`, cleaned in place: the cleaned
// text stays at `data`, `size` long, and its lines start at `lineStarts`.
struct BrokenLines {
    size_t size = 0;
    std::vector<uint32_t> lineStarts;
};
BrokenLines breakLinesInPlace(char* data, size_t size, double widthPx, const AdvanceTable& advances,
                              LineScratch& scratch, bool marksOffEdges = true);

}  // namespace pagora
