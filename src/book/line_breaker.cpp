#include "book/line_breaker.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "book/edge_marks.h"

namespace pagora {
namespace {

constexpr size_t kFourByteCount = 126 * 10 * 126 * 10;

// An advance in table units from a measurer's answer: NaN, negative or absurd
// answers of a broken measurer count as 0.
uint32_t unitsOfPixels(double px) {
    return px > 0 && px < 1e6 ? uint32_t(std::ceil(px * AdvanceTable::kUnitsPerPixel)) : 0;
}

}  // namespace

AdvanceTable::AdvanceTable(const TextMeasurer& measurer, FontSpec font)
    : measurer_(measurer), font_(std::move(font)), table_(new std::atomic<uint32_t>[kSize]) {
    for (size_t i = 0; i < kSize; ++i) table_[i].store(kUnknown, std::memory_order_relaxed);
}

uint32_t AdvanceTable::measure(uint32_t code) const {
    // The first thread to ask measures; the others wait for its answer (a
    // measurement is tens of microseconds, and each measured character costs
    // the measurer memory).
    uint32_t entry = kUnknown;
    if (!table_[code].compare_exchange_strong(entry, kMeasuring, std::memory_order_acq_rel)) {
        while (!known(entry)) {
            std::this_thread::yield();
            entry = table_[code].load(std::memory_order_acquire);
        }
        return entry;
    }
    uint32_t units;
    if (code < 0x20) {
        // Control bytes (CR, the odd escape) take no room; a tab four blanks.
        units = code == '\t' ? 4 * this->units(' ') : 0;
    } else if (code >= 0x80 && code < 0x100) {
        // A lone lead byte at the very end of a text: drawn as a "?" at most.
        units = this->units('?');
    } else {
        const char bytes[2] = {char(code < 0x80 ? code : code >> 8), char(code & 0xFF)};
        const std::string_view ch(code < 0x80 ? bytes + 1 : bytes, code < 0x80 ? 1 : 2);
        units = unitsOfPixels(measurer_.advance(font_, ch));
    }
    table_[code].store(units, std::memory_order_release);
    measured_.fetch_add(1, std::memory_order_relaxed);
    return units;
}

void AdvanceTable::preset(uint32_t code, uint32_t units) {
    if (code >= kSize || !known(units)) return;
    uint32_t entry = kUnknown;
    table_[code].compare_exchange_strong(entry, units, std::memory_order_acq_rel);
}

AdvanceTable::~AdvanceTable() {
    std::free(fourByte_.load());
}

uint32_t AdvanceTable::fourByteUnits(const unsigned char* s, uint32_t index) const {
    uint32_t* table = fourByte_.load(std::memory_order_acquire);
    if (!table) {
        auto* made = static_cast<uint32_t*>(std::calloc(kFourByteCount, sizeof(uint32_t)));
        if (!made)
            return unitsOfPixels(
                measurer_.advance(font_, std::string_view(reinterpret_cast<const char*>(s), 4)));
        if (fourByte_.compare_exchange_strong(table, made, std::memory_order_acq_rel))
            table = made;
        else
            std::free(made);  // another thread made it first
    }
    std::atomic_ref<uint32_t> entry(table[index]);
    uint32_t value = entry.load(std::memory_order_acquire);
    if (value >= 2) return value - 2;
    // As for the other table: the first to ask measures, the others wait.
    if (value == 0 && entry.compare_exchange_strong(value, 1, std::memory_order_acq_rel)) {
        const uint32_t units = unitsOfPixels(
            measurer_.advance(font_, std::string_view(reinterpret_cast<const char*>(s), 4)));
        entry.store(units + 2, std::memory_order_release);
        return units;
    }
    while ((value = entry.load(std::memory_order_acquire)) < 2) std::this_thread::yield();
    return value - 2;
}

namespace {

// Length of the line break at `i` (2 for CR LF, 1 for LF or a CR alone), 0
// if none.
inline size_t breakLength(const unsigned char* s, size_t n, size_t i) {
    if (s[i] == '\n') return 1;
    if (s[i] == '\r') return i + 1 < n && s[i + 1] == '\n' ? 2 : 1;
    return 0;
}

// Whether the text written before `end` ends in an opening mark: its last
// two bytes are the last character when that is a two-byte one (ASCII bytes
// and the last byte of a four-byte sequence are below 0x80).
inline bool endsInOpeningMark(const unsigned char* d, size_t lineStart, size_t end) {
    if (edgeMarkOf(d[end - 1]) == EdgeMark::NoLineEnd) return true;
    return end - lineStart >= 2 && d[end - 1] >= 0x80 &&
           edgeMarkOf((uint32_t(d[end - 2]) << 8) | d[end - 1]) == EdgeMark::NoLineEnd;
}

// The width in table units of the characters of one line in [from, to).
uint64_t unitsBetween(const unsigned char* d, size_t from, size_t to,
                      const AdvanceTable& advances) {
    uint64_t x = 0;
    for (size_t i = from; i < to;) {
        if (d[i] < 0x80 || i + 1 >= to) {
            x += advances.units(d[i++]);
        } else if (unsigned(d[i + 1] - 0x30) < 10 && i + 3 < to && isFourByteAt(d + i)) {
            x += advances.fourByteUnits(d + i, fourByteIndex(d + i));
            i += 4;
        } else {
            x += advances.units((uint32_t(d[i]) << 8) | d[i + 1]);
            i += 2;
        }
    }
    return x;
}

// A break that a line was to take at `cut` (text written up to `end`, the
// next character `nextCode` of `nextUnits` to be added after it) moved
// before the marks that may not stand at the edges, when the moved
// characters and the next one still fit a line. Returns whether it moved.
struct MarkedBreak {
    size_t cut;
    uint64_t carried;  // the width of [cut, end)
};
bool moveBreakOffMarks(const unsigned char* d, size_t lineStart, size_t end, uint32_t nextCode,
                       uint64_t nextUnits, size_t nextBytes, uint64_t width,
                       const AdvanceTable& advances, MarkedBreak& out) {
    const size_t cut = out.cut;
    if (edgeMarkOf(nextCode) != EdgeMark::NoLineStart && !endsInOpeningMark(d, lineStart, cut))
        return false;
    const size_t moved = cutOffMarks(d, lineStart, cut, nextCode);
    if (moved == cut || end + nextBytes - moved > WrapBox::kMaxLineBytes) return false;
    const uint64_t carried = unitsBetween(d, moved, end, advances);
    if (carried + nextUnits > width) return false;
    out = {moved, carried};
    return true;
}

}  // namespace

WrapBox wrapChunk(Text text, double widthPx, const AdvanceTable& advances, LineScratch& scratch,
                  bool marksOffEdges) {
    BrokenLines broken =
        breakLinesInPlace(text.data(), text.size(), widthPx, advances, scratch, marksOffEdges);
    text.resize(broken.size);
    return WrapBox(std::move(text), std::move(broken.lineStarts));
}

BrokenLines breakLinesInPlace(char* data, size_t n, double widthPx, const AdvanceTable& advances,
                              LineScratch& scratch, bool marksOffEdges) {
    // One pass: r reads, w writes the cleaned text over the same bytes (w <= r).
    auto* d = reinterpret_cast<unsigned char*>(data);
    // A text of n bytes has at most n + 1 lines: the scratch table is sized
    // once, and lines are written through a plain pointer (no allocation, and
    // the loop's state stays in registers).
    uint32_t* const firstStart = scratch.reserve(n + 1);
    uint32_t* nextStart = firstStart;
    *nextStart++ = 0;
    // The width in table units (capped, so that a huge width converts safely).
    const uint64_t width =
        widthPx > 0 ? uint64_t(std::min(widthPx * AdvanceTable::kUnitsPerPixel, 2147483648.0)) : 0;
    constexpr size_t kMaxBytes = WrapBox::kMaxLineBytes;

    // The writes into the text may alias anything, so the table is reached
    // through a local copy of its address.
    const std::atomic<uint32_t>* const table = advances.entries();
    const auto unitsOf = [&](uint32_t code) {
        const uint32_t entry = table[code].load(std::memory_order_acquire);
        return AdvanceTable::known(entry) ? entry : advances.measure(code);
    };

    size_t r = 0, w = 0;
    for (size_t len; r < n && (len = breakLength(d, n, r)) > 0;) r += len;  // leading breaks
    size_t lineStart = 0;       // all positions below count written bytes
    uint64_t x = 0;             // width of [lineStart, w)
    size_t breakAt = 0;         // last place after lineStart where the line may end
    uint64_t xAtBreak = 0;      // width of [lineStart, breakAt)
    bool afterOpening = false;  // the character before w ends a word (CJK or blank)

    while (r < n) {
        unsigned c = d[r];
        if (c >= 0x80 && r + 1 < n && d[r + 1] != '\n' && d[r + 1] != '\r') {
            // A run of two-byte (CJK) characters, the bulk of a Chinese book:
            // each may start a line, so one that does not fit starts the next.
            do {
                const unsigned trail = d[r + 1];
                // A four-byte sequence (a character the code page lacks) is one
                // character: measured whole, never cut.
                const size_t len =
                    unsigned(trail - 0x30) < 10 && r + 3 < n && isFourByteAt(d + r) ? 4 : 2;
                const uint32_t a = len == 2 ? unitsOf((c << 8) | trail)
                                            : advances.fourByteUnits(d + r, fourByteIndex(d + r));
                if (((a > 0 && x + a > width) || w + len - lineStart > kMaxBytes) &&
                    w > lineStart) {
                    MarkedBreak at{w, 0};
                    if (marksOffEdges)
                        moveBreakOffMarks(d, lineStart, w, len == 2 ? (c << 8) | trail : 0, a, len,
                                          width, advances, at);
                    *nextStart++ = uint32_t(at.cut);
                    lineStart = at.cut;
                    x = at.carried;
                }
                x += a;
                if (len == 4) {
                    std::memmove(d + w, d + r, 4);
                } else {
                    d[w] = static_cast<unsigned char>(c);
                    d[w + 1] = static_cast<unsigned char>(trail);
                }
                w += len;
                r += len;
            } while (r + 1 < n && (c = d[r]) >= 0x80 && d[r + 1] != '\n' && d[r + 1] != '\r');
            breakAt = 0;
            afterOpening = true;
            continue;
        }
        // A CR alone ends a line as LF does (old Macintosh files); one before
        // LF stays in the text as part of CR LF.
        if (c == '\n' || (c == '\r' && (r + 1 == n || d[r + 1] != '\n'))) {
            // The line ends; the rest of a run of line breaks goes.
            d[w++] = '\n';
            ++r;
            for (size_t len; r < n && (len = breakLength(d, n, r)) > 0;) r += len;
            if (r < n) {
                *nextStart++ = uint32_t(w);
                lineStart = w;
                x = 0;
                breakAt = 0;
            }
            afterOpening = false;
            continue;
        }
        // One byte: ASCII, a control byte or a lone lead byte.
        const uint32_t a = unitsOf(c);
        const bool blank = c == ' ' || c == '\t';
        if (w > lineStart && afterOpening && !blank) {
            breakAt = w;
            xAtBreak = x;
        }
        size_t cutAt = 0;  // where a new line starts before this byte, if anywhere
        uint64_t carried = 0;
        if (w > lineStart && w + 1 - lineStart > kMaxBytes) {
            cutAt = w;  // the byte limit of a line
        } else if (w > lineStart && !blank && a > 0 && x + a > width) {
            // The byte does not fit. Move the word it belongs to (from the last
            // break place) to a new line when the word so far fits on one;
            // otherwise the word is longer than a line and is cut here.
            if (breakAt > lineStart && x - xAtBreak + a <= width) {
                cutAt = breakAt;
                carried = x - xAtBreak;
            } else {
                cutAt = w;
            }
        }
        if (cutAt && marksOffEdges) {
            MarkedBreak at{cutAt, carried};
            if (moveBreakOffMarks(d, lineStart, w, cutAt == w ? c : d[cutAt], a, 1, width, advances,
                                  at)) {
                cutAt = at.cut;
                carried = at.carried;
            }
        }
        if (cutAt) {
            *nextStart++ = uint32_t(cutAt);
            lineStart = cutAt;
            x = carried;
            breakAt = 0;
        }
        x += a;
        afterOpening = blank;
        d[w++] = static_cast<unsigned char>(c);
        ++r;
    }
    return {w, std::vector<uint32_t>(firstStart, nextStart)};
}

}  // namespace pagora
