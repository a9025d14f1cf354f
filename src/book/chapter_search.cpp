#include "book/chapter_search.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pagora {
namespace {

// At most 6 numerals of at most 2 bytes stand between a match's start and its
// point in the third alternative.
constexpr size_t kNumeralsBeforePoint = 12;

// The bytes "[\s　]" accepts after the point: ASCII white space or A1.
bool isBlankAfterPoint(unsigned char b) {
    return b == ' ' || (b >= 0x09 && b <= 0x0D) || b == 0xA1;
}

// The three kinds of place a match can begin, each found by its own scan that
// moves only forward. Positions are 0-based offsets; `size` means none left.
class AnchorScanner {
  public:
    explicit AnchorScanner(std::string_view text)
        : data_(reinterpret_cast<const unsigned char*>(text.data())), size_(text.size()) {}

    // The first place at or after `from` where a match may begin, or size().
    size_t nextCandidate(size_t from) {
        if (di_ < from || !diValid_) di_ = findDi(from), diValid_ = true;
        if (paren_ < from || !parenValid_) paren_ = findByte(from, '('), parenValid_ = true;
        // A point at p opens the window [p - 12, p - 1]; it is used up once
        // `from` passes p - 1.
        if (point_ < from + 1 || !pointValid_) point_ = findPoint(from + 1), pointValid_ = true;
        size_t window = size_;
        if (point_ < size_)
            window = std::max(from, point_ - std::min(point_, kNumeralsBeforePoint));
        return std::min({di_, paren_, window});
    }
    size_t size() const { return size_; }

  private:
    size_t findByte(size_t from, unsigned char b) const {
        if (from >= size_) return size_;
        const void* hit = std::memchr(data_ + from, b, size_ - from);
        return hit ? size_t(static_cast<const unsigned char*>(hit) - data_) : size_;
    }
    // B5 DA starting at or after `from`. DA is looked for, being the rarer
    // byte in Chinese text (B5 leads 的).
    size_t findDi(size_t from) const {
        for (size_t at = from + 1; at < size_;) {
            const size_t da = findByte(at, 0xDA);
            if (da == size_) return size_;
            if (data_[da - 1] == 0xB5) return da - 1;
            at = da + 1;
        }
        return size_;
    }
    // A "." at or after `from` with a separator byte after it.
    size_t findPoint(size_t from) const {
        for (size_t at = from; at < size_;) {
            const size_t point = findByte(at, '.');
            if (point + 1 >= size_) return size_;
            if (isBlankAfterPoint(data_[point + 1])) return point;
            at = point + 1;
        }
        return size_;
    }

    const unsigned char* data_;
    size_t size_;
    size_t di_ = 0, paren_ = 0, point_ = 0;
    bool diValid_ = false, parenValid_ = false, pointValid_ = false;
};

// [81-FE][30-39][81-FE][30-39] at `s`.
bool fourByteShape(const unsigned char* s) {
    const auto lead = [](unsigned char b) { return b >= 0x81 && b != 0xFF; };
    const auto digit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
    return lead(s[0]) && digit(s[1]) && lead(s[2]) && digit(s[3]);
}

// Whether a match at `at` would begin inside a four-byte sequence (a
// character the code page lacks): at its second or its last byte, both ASCII
// digits, which the numerals of the expression accept. Code page 936 text
// never has that shape (a digit after a byte of 0x81 or more is the byte
// after a two-byte character, and a digit never follows a lead byte).
bool insideFourByteSequence(std::string_view text, size_t at) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    if (at >= text.size() || s[at] < 0x30 || s[at] > 0x39) return false;
    return (at >= 3 && fourByteShape(s + at - 3)) ||
           (at >= 1 && at + 2 < text.size() && fourByteShape(s + at - 1));
}

bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

}  // namespace

std::vector<ChapterMatch> searchChaptersPlain(std::string_view text, const boost::regex& pattern) {
    std::vector<ChapterMatch> matches;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    boost::cmatch match;
    for (const char* from = begin; from <= end && boost::regex_search(from, end, match, pattern);) {
        const size_t offset = size_t(match[0].first - begin);
        const size_t length = size_t(match[0].length());
        if (insideFourByteSequence(text, offset)) {
            from = begin + offset + 1;
            continue;
        }
        matches.push_back({offset, length});
        from = begin + offset + std::max<size_t>(length, 1);
    }
    return matches;
}

std::vector<ChapterMatch> searchChapters(std::string_view text, const boost::regex& pattern,
                                         const std::atomic<bool>* stop) {
    std::vector<ChapterMatch> matches;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    AnchorScanner anchors(text);
    boost::cmatch match;
    // No place before a candidate can begin a match, so the first candidate at
    // which the expression matches continuously is where a plain search from
    // `from` would have found its match, and it finds the same one there.
    for (size_t from = 0;;) {
        const size_t at = anchors.nextCandidate(from);
        if (at >= anchors.size() || stopped(stop)) break;
        bool found = false;
        try {
            found = boost::regex_search(begin + at, end, match, pattern,
                                        boost::match_default | boost::match_continuous);
        } catch (const std::runtime_error&) {
            found = false;  // the engine's complexity limit: no match here
        }
        if (!found || insideFourByteSequence(text, at)) {
            from = at + 1;
            continue;
        }
        const size_t length = size_t(match[0].length());
        matches.push_back({at, length});
        from = at + std::max<size_t>(length, 1);
    }
    return matches;
}

}  // namespace pagora
