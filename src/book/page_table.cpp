#include "book/page_table.h"

#include <cmath>
#include <limits>

namespace pagora {

int32_t pageCountFor(double x) {
    if (!(x > 0)) return 0;
    if (x >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    const double whole = std::trunc(x);
    return int32_t(whole) + (x - whole <= 1e-7 ? 0 : 1);
}

double progressPercent(int32_t page, int32_t pageCount) {
    if (pageCount <= 0) return 0.0;
    const double ratio = double(page) / double(pageCount);
    return std::round(ratio * 1e6) / 1e6 * 100.0;
}

Text bookNameOf(const Text& path) {
    // A plain byte search: "/" and "." are never part of a two-byte character
    // (trail bytes are 0x40 and up) nor of a file name's four-byte sequence
    // (0x30 to 0x39 and 0x81 up).
    const size_t slash = path.rfind('/');
    if (slash == Text::npos) return {};
    const size_t dot = path.rfind('.');
    if (dot == Text::npos || dot < slash) return "Error";
    return path.substr(slash + 1, dot - slash - 1);
}

}  // namespace pagora
