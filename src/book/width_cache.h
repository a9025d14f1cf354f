#pragma once
// Character widths kept between books and between runs. Measuring a glyph
// through the font engine costs tens of microseconds, and a classic novel
// holds thousands of distinct characters; the widths of a font never change
// while its files do not. So one advance table lives as long as the font
// setting does, and what it measured is written to a file of its own in the
// cache directory, named by face, size and weight and holding the measurer's
// identity of the font (its files and how they are measured). A file that is
// missing, unreadable, cut short, damaged or of another font is not used: the
// widths are then measured as if there were none, and the file is written
// anew. UI thread only (the table itself may be used by any thread).
#include <memory>
#include <string>
#include <string_view>

#include "book/line_breaker.h"
#include "toolkit/services.h"

namespace pagora {

class WidthCache {
  public:
    // The advance table for `font` on `measurer`: the one of the last call
    // when neither changed, otherwise a new one filled from its file when
    // that file is sound.
    std::shared_ptr<const AdvanceTable> tableFor(const FontSpec& font, const TextMeasurer& measurer,
                                                 Files& files);
    // Writes the table to its file when it measured widths since it was read
    // or last written.
    void keep(Files& files);

  private:
    std::shared_ptr<AdvanceTable> table_;
    Text identity_;         // empty: nothing is kept
    Text path_;             // of its file
    size_t keptCount_ = 0;  // table_->measuredCount() when last read or written
};

// The name of the width file of `font` in a cache directory.
Text widthFileName(const FontSpec& font);
// The bytes of a width file: every known entry of the table under `identity`.
std::string encodeWidths(const Text& identity, const AdvanceTable& table);
// Presets the table from a width file's bytes; false, with nothing preset,
// unless the bytes are whole, undamaged and of `identity`.
bool decodeWidths(std::string_view bytes, const Text& identity, AdvanceTable& table);

}  // namespace pagora
