#include "book/edge_marks.h"

#include <array>

#include "book/line_breaker.h"

namespace pagora {
namespace {

// The marks as code page 936 text (this file's literals are in it).
constexpr char kClosingMarks[] = "。，、；：？！”’』」）》〉】〕〗…．,.;:!?)]}";
constexpr char kOpeningMarks[] = "“‘『「（《〈【〔〖([{";

// How many characters before a break may move down with it.
constexpr int kMostMoved = 4;

// Indexed by code: the table is made once, on first use, on any thread.
struct MarkTable {
    std::array<EdgeMark, 1 << 16> marks{};
    MarkTable() {
        fill(kClosingMarks, EdgeMark::NoLineStart);
        fill(kOpeningMarks, EdgeMark::NoLineEnd);
    }
    void fill(const char* text, EdgeMark mark) {
        for (auto* s = reinterpret_cast<const unsigned char*>(text); *s;) {
            const bool two = *s >= 0x80;
            marks[two ? (s[0] << 8) | s[1] : s[0]] = mark;
            s += two ? 2 : 1;
        }
    }
};

const MarkTable& markTable() {
    static const MarkTable table;
    return table;
}

struct Character {
    size_t start;
    uint32_t code;  // 0 for a four-byte sequence: never a mark
};

// The character at `i`, read as the line breaker reads it (no line break
// lies inside a line).
Character characterAt(const unsigned char* d, size_t i, size_t end, size_t& length) {
    const unsigned c = d[i];
    if (c < 0x80 || i + 1 >= end) {
        length = 1;
        return {i, c};
    }
    if (unsigned(d[i + 1] - 0x30) < 10 && i + 3 < end && isFourByteAt(d + i)) {
        length = 4;
        return {i, 0};
    }
    length = 2;
    return {i, (c << 8) | d[i + 1]};
}

}  // namespace

EdgeMark edgeMarkOf(uint32_t code) {
    return code < (1u << 16) ? markTable().marks[code] : EdgeMark::None;
}

size_t cutOffMarks(const unsigned char* text, size_t lineStart, size_t cut, uint32_t nextCode) {
    // The last characters before the cut, newest at the highest index modulo
    // the ring's size.
    constexpr size_t kRing = kMostMoved + 1;
    Character ring[kRing];
    size_t count = 0;
    for (size_t i = lineStart, length; i < cut; i += length)
        ring[count++ % kRing] = characterAt(text, i, cut, length);
    Character after{cut, nextCode};
    for (size_t moved = 0; moved <= kMostMoved && moved < count; ++moved) {
        const Character& before = ring[(count - 1 - moved) % kRing];
        if (edgeMarkOf(after.code) != EdgeMark::NoLineStart &&
            edgeMarkOf(before.code) != EdgeMark::NoLineEnd)
            return after.start;
        after = before;  // the break moves before this character
    }
    return cut;
}

}  // namespace pagora
