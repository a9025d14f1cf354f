#pragma once
#include <string>
#include <string_view>

#include "toolkit/color.h"
#include "toolkit/text.h"

namespace pagora {

// A font as the logic names it: a face (code page 936 text, e.g. "宋体"), a
// size in points and the bold flag.
struct FontSpec {
    Text face;
    int sizePt = 9;
    bool bold = false;
    bool operator==(const FontSpec&) const = default;
};

// The page: fills the main window's client area. Coordinates are canvas
// pixels from its top-left corner. UI thread only.
class Canvas {
  public:
    virtual ~Canvas() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Fills the whole canvas with its background colour.
    virtual void clear() = 0;
    // Writes `text` with its top-left corner at (x, y) in the current font and
    // text colour over a transparent background; each CR LF starts a new line
    // at x, one line height further down.
    virtual void drawText(int x, int y, const Text& text) = 0;
    virtual void setFont(const FontSpec& font) = 0;
    virtual FontSpec font() const = 0;
    virtual void setTextColor(Color color) = 0;
    virtual Color textColor() const = 0;
    virtual void setBackgroundColor(Color color) = 0;
    virtual Color backgroundColor() const = 0;
    // The canvas as it stands, as bytes that setPixels takes back in this
    // run or a later one: a page drawn at every start is kept this way, and
    // shown again before any font is loaded.
    virtual std::string pixels() const = 0;
    // Puts back what pixels() gave for a canvas of this size; false, with
    // the canvas unchanged, for bytes that are not such pixels.
    virtual bool setPixels(std::string_view bytes) = 0;
};

// Measures character advances for line breaking. Thread-safe: the loader calls
// it from worker threads.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    // Advance in pixels of one character in `font`: `ch` is one ASCII byte,
    // one two-byte code page 936 character or one four-byte GB18030 sequence.
    virtual double advance(const FontSpec& font, std::string_view ch) const = 0;
    // What the advances of `font` depend on besides the record itself: the
    // font files it resolves to and how they are measured. Equal identities
    // give equal advances, so widths measured once may be kept between runs
    // under it; an empty identity keeps nothing. UI thread.
    virtual Text fontIdentity(const FontSpec& font) const {
        (void)font;
        return {};
    }
};

}  // namespace pagora
