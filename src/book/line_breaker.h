#pragma once
// Our own line breaker: cuts a chunk of code page 936 text into display lines
// that fit a width in a font, measuring characters through the toolkit's
// TextMeasurer. Rules: LF and CR LF end a line; a two-byte (CJK) character
// may start a line anywhere; a run of ASCII letters and digits (a Latin word)
// moves whole to the next line when it fits there and is cut when it is longer
// than a line; blanks at a break stay at the end of their line (they draw
// nothing); no line is longer than WrapBox::kMaxLineBytes bytes, and every line
// holds at least one character, however narrow the width.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "book/wrap_box.h"
#include "toolkit/canvas.h"

namespace pagora {

// Advances in pixels indexed by the code page 936 code: an ASCII byte b at b,
// a two-byte character at (lead << 8) | trail. Filled lazily from the
// measurer; any number of threads may use one table at once.
class AdvanceTable {
  public:
    AdvanceTable(const TextMeasurer& measurer, FontSpec font);
    float advance(uint32_t code) const {
        const float known = table_[code].load(std::memory_order_relaxed);
        return known >= 0 ? known : measure(code);
    }
    const FontSpec& font() const { return font_; }

  private:
    float measure(uint32_t code) const;

    const TextMeasurer& measurer_;
    FontSpec font_;
    std::unique_ptr<std::atomic<float>[]> table_;  // 65,536 entries, -1 = not measured
};

// Reusable working memory of one thread's line breaking: keeps the line table
// from being allocated per chunk while it grows.
struct LineScratch {
    std::vector<uint32_t> lineStarts;
};

// Breaks `text` into lines no wider than `widthPx` and returns the box that
// owns them. An empty text gives one empty line; a line break at the very end
// of the text ends its last line without starting another.
WrapBox wrapText(Text text, double widthPx, const AdvanceTable& advances, LineScratch& scratch);

}  // namespace pagora
