/*
 * Reads a file whole and runs bytes through iconv, counting the bytes it outputs. The converted
 * text is thrown away, since every call writes over the same 4 MiB buffer.
 */
#include "baseline.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace pagora::bench {

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

size_t iconvPass(std::string_view bytes, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return 0;
    std::string out(4 << 20, '\0');
    size_t written = 0;
    for (size_t at = 0; at < bytes.size();) {
        const size_t piece = std::min<size_t>(1 << 20, bytes.size() - at);
        char* src = const_cast<char*>(bytes.data() + at);
        size_t srcLeft = piece;
        // An E2BIG stop only means the 4 MiB buffer filled, so the loop resets dst to the buffer
        // start and goes on. Any other error skips one input byte.
        while (srcLeft > 0) {
            char* dst = out.data();
            size_t dstLeft = out.size();
            const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
            written += out.size() - dstLeft;
            if (rc == size_t(-1) && errno != E2BIG) {  // a bad or cut byte: step over it
                if (srcLeft == 0) break;
                ++src, --srcLeft;
            }
        }
        at += piece;
    }
    iconv_close(cd);
    return written;
}

}  // namespace pagora::bench
