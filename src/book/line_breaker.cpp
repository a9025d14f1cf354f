#include "book/line_breaker.h"

#include <cassert>

namespace pagora {
namespace {

constexpr size_t kTableSize = 1 << 16;
constexpr float kUnknown = -1.0f;

}  // namespace

AdvanceTable::AdvanceTable(const TextMeasurer& measurer, FontSpec font)
    : measurer_(measurer), font_(std::move(font)), table_(new std::atomic<float>[kTableSize]) {
    for (size_t i = 0; i < kTableSize; ++i) table_[i].store(kUnknown, std::memory_order_relaxed);
}

float AdvanceTable::measure(uint32_t code) const {
    float width;
    if (code < 0x20) {
        // Control bytes (CR, the odd escape) take no room; a tab four blanks.
        width = code == '\t' ? 4 * advance(' ') : 0.0f;
    } else if (code < 0x80) {
        const char ch = char(code);
        width = float(measurer_.advance(font_, std::string_view(&ch, 1)));
    } else if (code < 0x100) {
        // A lone lead byte at the very end of a text: drawn as a "?" at most.
        width = advance('?');
    } else {
        const char pair[2] = {char(code >> 8), char(code & 0xFF)};
        width = float(measurer_.advance(font_, std::string_view(pair, 2)));
    }
    if (!(width >= 0)) width = 0;  // NaN or negative from a broken measurer
    // Several threads may measure the same character at once; they store the
    // same value.
    table_[code].store(width, std::memory_order_relaxed);
    return width;
}

WrapBox wrapText(Text text, double widthPx, const AdvanceTable& advances, LineScratch& scratch) {
    std::vector<uint32_t>& starts = scratch.lineStarts;
    starts.clear();
    starts.push_back(0);
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    const float width = float(widthPx);

    size_t lineStart = 0;
    float x = 0;                // width of [lineStart, i)
    size_t breakAt = 0;         // last place after lineStart where the line may end
    float xAtBreak = 0;         // width of [lineStart, breakAt)
    bool afterOpening = false;  // the character before i ends a word (CJK or blank)
    auto startLine = [&](size_t at, float carried) {
        starts.push_back(uint32_t(at));
        lineStart = at;
        x = carried;
        breakAt = 0;
    };

    for (size_t i = 0; i < n;) {
        const unsigned c = s[i];
        if (c == '\n') {
            ++i;
            if (i < n) startLine(i, 0);
            afterOpening = false;
            continue;
        }
        const bool wide = c >= 0x80 && i + 1 < n && s[i + 1] != '\n';
        const size_t len = wide ? 2 : 1;
        const float a = advances.advance(wide ? (c << 8) | s[i + 1] : c);
        const bool blank = c == ' ' || c == '\t';
        if (i > lineStart && (wide || afterOpening) && !blank) {
            breakAt = i;
            xAtBreak = x;
        }
        if (i > lineStart && i + len - lineStart > size_t(WrapBox::kMaxLineBytes)) {
            startLine(i, 0);  // the byte limit of a line: cut here
        } else if (i > lineStart && !blank && a > 0 && x + a > width) {
            // The character does not fit. Move the word it belongs to (from the
            // last break place) to a new line when the word so far fits on one;
            // otherwise the word is longer than a line and is cut here.
            if (breakAt > lineStart && x - xAtBreak + a <= width) {
                startLine(breakAt, x - xAtBreak);
            } else {
                startLine(i, 0);
            }
        }
        x += a;
        afterOpening = wide || blank;
        i += len;
    }
    return WrapBox(std::move(text), std::vector<uint32_t>(starts.begin(), starts.end()));
}

}  // namespace pagora
