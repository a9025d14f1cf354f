#pragma once
#include "toolkit/canvas.h"

namespace pagora::qt {

// Advances from Qt's font metrics, in the canvas's own fonts (toQFont), so a
// line measured here is as wide as the canvas draws it. Each thread keeps its
// own metrics objects: Qt's font engines are per thread. What the threads
// share is read from the font files themselves: which glyphs have the same
// advance, so that one of them measured answers for all.
class QtTextMeasurer : public TextMeasurer {
  public:
    double advance(const FontSpec& font, std::string_view ch) const override;
    // The faces the font resolves to (names, sizes and the headers of their
    // files), the Qt version and a few widths that show the hinting.
    Text fontIdentity(const FontSpec& font) const override;
};

}  // namespace pagora::qt
