#pragma once
#include "toolkit/canvas.h"

namespace pagora::qt {

// Advances from Qt's font metrics, in the canvas's own fonts (toQFont), so a
// line measured here is as wide as the canvas draws it. Each thread keeps its
// own metrics objects: Qt's font engines are per thread, and nothing is shared
// between the loader's workers.
class QtTextMeasurer : public TextMeasurer {
  public:
    double advance(const FontSpec& font, std::string_view ch) const override;
};

}  // namespace pagora::qt
