#include "view/page_layout.h"

#include <cmath>

#include "toolkit/text.h"

namespace pagora {

int32_t linesPerPageFor(int canvasHeight, int32_t windowHeight, int32_t fontSize) {
    constexpr int kLineHeightGap = 14;
    constexpr int kWindowWithStatusLine = 120;  // higher windows keep kTextTop for the status line
    const double lineHeight = double(fontSize) + kLineHeightGap;
    if (lineHeight <= 0) return 0;
    const double usable = windowHeight > kWindowWithStatusLine ? canvasHeight - double(kTextTop)
                                                               : double(canvasHeight);
    return truncateToInt32(std::floor(usable / lineHeight));
}

}  // namespace pagora
