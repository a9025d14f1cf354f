/*
 * Works out from window and canvas heights how many display lines a page holds.
 */
#include "view/page_layout.h"

#include <cmath>

#include "toolkit/text.h"

namespace pagora {

bool keepsStatusStrip(int32_t windowHeight) {
    return windowHeight > 120;
}

int32_t linesPerPageFor(int canvasHeight, int32_t fontSize, int lineGap, bool statusStrip) {
    const double lineHeight = double(fontSize) + lineGap;
    if (lineHeight <= 0) return 0;
    const double usable = statusStrip ? canvasHeight - double(kTextTop) : double(canvasHeight);
    // For example, a 600-pixel canvas with the strip, font 16 and gap 14 gives floor(568 / 30) =
    // 18 lines.
    return truncateToInt32(std::floor(usable / lineHeight));
}

}  // namespace pagora
