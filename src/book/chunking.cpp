#include "book/chunking.h"

#include <cstring>

namespace pagora {
namespace {

// Length of the line break at `i` (2 for CR LF, 1 for LF or a CR alone), 0
// if none.
inline size_t breakLength(const char* d, size_t n, size_t i) {
    if (d[i] == '\n') return 1;
    if (d[i] == '\r') return i + 1 < n && d[i + 1] == '\n' ? 2 : 1;
    return 0;
}

}  // namespace

size_t dropNulAndSubInPlace(char* d, size_t n) {
    const char* nul = static_cast<const char*>(std::memchr(d, '\0', n));
    const char* sub = static_cast<const char*>(std::memchr(d, '\x1A', n));
    if (!nul && !sub) return n;
    size_t w = size_t((nul && (!sub || nul < sub) ? nul : sub) - d);
    for (size_t r = w; r < n; ++r) {
        if (d[r] != '\0' && d[r] != '\x1A') d[w++] = d[r];
    }
    return w;
}

size_t cleanChunkInPlace(char* d, size_t n, bool dropLeadingBreaks) {
    n = dropNulAndSubInPlace(d, n);
    size_t r = 0;
    if (n > 0) r = breakLength(d, n, 0);
    if (dropLeadingBreaks) {
        for (size_t len; r < n && (len = breakLength(d, n, r)) > 0;) r += len;
    }
    size_t w = 0;
    while (r < n) {
        // A CR alone ends its line as LF.
        if (d[r] == '\n' || (d[r] == '\r' && (r + 1 == n || d[r + 1] != '\n'))) {
            d[w++] = '\n';
            ++r;
            // The rest of a run of line breaks goes.
            for (size_t len; r < n && (len = breakLength(d, n, r)) > 0;) r += len;
        } else {
            d[w++] = d[r++];
        }
    }
    return w;
}

Text cleanChunk(std::string_view text) {
    Text out(text);
    out.resize(cleanChunkInPlace(out.data(), out.size()));
    return out;
}

ChunkCut cutChunk(std::string_view read) {
    const void* lf = read.empty() ? nullptr : memrchr(read.data(), '\n', read.size());
    if (lf) {
        const size_t at = size_t(static_cast<const char*>(lf) - read.data());
        const size_t end = (at > 0 && read[at - 1] == '\r') ? at - 1 : at;
        if (end > 0) return {end, at + 1, false};
    }
    // A book whose lines end in a CR alone: cut after the last one.
    if (const void* cr = read.empty() ? nullptr : memrchr(read.data(), '\r', read.size())) {
        const size_t at = size_t(static_cast<const char*>(cr) - read.data());
        if (at > 0 && !lf) return {at, at + 1, false};
    }
    // No line break after the first byte: cut at the end of the read, on a
    // character boundary. A run of bytes >= 0x80 starts on a boundary (the
    // byte before it, below 0x80, ends a character), so the end is a boundary
    // when the run just before it has even length.
    size_t run = 0;
    while (run < read.size() && isLeadByte(static_cast<unsigned char>(read[read.size() - 1 - run])))
        ++run;
    size_t end = read.size() - run % 2;
    if (end == 0) end = read.size();
    return {end, end, true};
}

ChunkCut cutUtf16Chunk(std::string_view read, TextEncoding encoding) {
    const bool bigEndian = encoding == TextEncoding::Utf16Be;
    const auto unitAt = [&](size_t i) {
        const auto a = static_cast<unsigned char>(read[i]),
                   b = static_cast<unsigned char>(read[i + 1]);
        return bigEndian ? unsigned(a << 8 | b) : unsigned(b << 8 | a);
    };
    for (size_t at = read.size() & ~size_t(1); at >= 2;) {
        at -= 2;
        if (unitAt(at) != '\n') continue;
        const size_t end = at >= 2 && unitAt(at - 2) == '\r' ? at - 2 : at;
        if (end > 0) return {end, at + 2, false};
        break;
    }
    size_t end = characterBoundaryBefore(encoding, read);
    if (end == 0) end = read.size();
    return {end, end, true};
}

}  // namespace pagora
