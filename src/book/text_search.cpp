#include "book/text_search.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pagora {
namespace {

// How much of the text before and after a match its context shows, in bytes
// (whole characters within them): a few characters before, so that the match
// stands near the start of a narrow row.
constexpr size_t kContextBefore = 8;
constexpr size_t kContextAfter = 24;

// The length of the character at `s` with `left` bytes from there to the end:
// a byte below 0x81 (or 0xFF) stands alone; a lead byte takes its trail byte,
// or three bytes when a digit follows it (a four-byte sequence).
size_t charLength(const unsigned char* s, size_t left) {
    if (s[0] < 0x81 || s[0] == 0xFF || left < 2) return 1;
    if (s[1] >= 0x30 && s[1] <= 0x39 && left >= 4) return 4;
    return 2;
}

unsigned char foldAscii(unsigned char b) {
    return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b - 'A' + 'a') : b;
}

bool isAsciiLetter(unsigned char b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// A character of the key: its bytes, an ASCII letter folded to lower case.
struct KeyChar {
    unsigned char bytes[4] = {};
    size_t length = 0;
    bool letter = false;
};

std::vector<KeyChar> splitKey(std::string_view key) {
    std::vector<KeyChar> chars;
    const auto* s = reinterpret_cast<const unsigned char*>(key.data());
    for (size_t at = 0; at < key.size();) {
        const size_t length = charLength(s + at, key.size() - at);
        if (s[at] != '\r' && s[at] != '\n') {
            KeyChar c;
            c.length = length;
            c.letter = length == 1 && isAsciiLetter(s[at]);
            for (size_t i = 0; i < length; ++i) c.bytes[i] = s[at + i];
            if (c.letter) c.bytes[0] = foldAscii(c.bytes[0]);
            chars.push_back(c);
        }
        at += length;
    }
    return chars;
}

// A place in the book: a box and a byte offset in its text.
struct Place {
    size_t box = 0;
    size_t offset = 0;
    auto operator<=>(const Place&) const = default;
};

// Reads the book's bytes one at a time across its boxes.
class Reader {
  public:
    Reader(const BookModel& book, Place at) : book_(book), at_(at) { settle(); }
    bool atEnd() const { return at_.box >= book_.boxCount(); }
    unsigned char byte() const {
        return static_cast<unsigned char>(book_.box(at_.box).text()[at_.offset]);
    }
    void advance() {
        ++at_.offset;
        settle();
    }
    Place place() const { return at_; }
    // Steps over one line break (LF or CR LF) if one stands here.
    void skipLineBreak() {
        if (!atEnd() && byte() == '\r') {
            const Place before = at_;
            advance();
            if (atEnd() || byte() != '\n') {
                at_ = before;  // a lone CR is a character
                return;
            }
        }
        if (!atEnd() && byte() == '\n') advance();
    }

  private:
    // Moves past the end of a box to the start of the next non-empty one.
    void settle() {
        while (at_.box < book_.boxCount() && at_.offset >= book_.box(at_.box).text().size()) {
            ++at_.box;
            at_.offset = 0;
        }
    }
    const BookModel& book_;
    Place at_;
};

// Whether the key matches at `start` (a character's first byte); its end in `end`.
bool matchesAt(const BookModel& book, Place start, const std::vector<KeyChar>& key, Place& end) {
    Reader reader(book, start);
    for (size_t i = 0; i < key.size(); ++i) {
        if (i > 0) reader.skipLineBreak();
        const KeyChar& c = key[i];
        for (size_t j = 0; j < c.length; ++j) {
            if (reader.atEnd()) return false;
            const unsigned char b = c.letter ? foldAscii(reader.byte()) : reader.byte();
            if (b != c.bytes[j]) return false;
            reader.advance();
        }
    }
    end = reader.place();
    return true;
}

// The text from `from` to `to` with each line break as one blank.
Text textBetween(const BookModel& book, Place from, Place to) {
    Text text;
    for (Reader reader(book, from); !reader.atEnd() && reader.place() < to; reader.advance()) {
        const char b = static_cast<char>(reader.byte());
        if (b == '\n')
            text += ' ';
        else if (b != '\r')
            text += b;
    }
    return text;
}

// The first place at or after `from` where `length` bytes at `bytes` stand in
// `text`, or npos (for three bytes or more glibc's memmem, much faster than
// a scan for the first byte where that is a common lead byte).
size_t findBytes(std::string_view text, size_t from, const void* bytes, size_t length) {
    if (from >= text.size()) return std::string_view::npos;
    if (length < 3)  // memmem's way with one or two bytes is slower than this one
        return text.find(std::string_view(static_cast<const char*>(bytes), length), from);
    const void* hit = ::memmem(text.data() + from, text.size() - from, bytes, length);
    return hit ? size_t(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

// The context runs on after a match that ends at `end` by whole characters,
// in its box and its line.
Place contextEndAfter(const BookModel& book, Place end) {
    if (end.box >= book.boxCount()) return end;
    const std::string_view text = book.box(end.box).text();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t limit = std::min(text.size(), end.offset + kContextAfter);
    while (end.offset < limit && s[end.offset] != '\r' && s[end.offset] != '\n')
        end.offset += charLength(s + end.offset, text.size() - end.offset);
    return end;
}

// The places in a box where a match may begin, found fast and then checked
// by matchesAt. A key with an ASCII letter is looked for by its first
// character (in either case). Another is looked for whole, and then, at each
// line feed, as the part of the key before a line break that would stand just
// before it.
class Candidates {
  public:
    // `sample` is some of the book's text, to learn which bytes are rare in it.
    Candidates(const std::vector<KeyChar>& chars, std::string_view sample) : first_(chars.front()) {
        whole_ =
            std::none_of(chars.begin(), chars.end(), [](const KeyChar& c) { return c.letter; });
        for (const KeyChar& c : chars) {
            if (!bytes_.empty()) prefixEnds_.push_back(bytes_.size());
            bytes_.append(reinterpret_cast<const char*>(c.bytes), c.length);
        }
        for (const size_t length : prefixEnds_)
            endsPart_[static_cast<unsigned char>(bytes_[length - 1])] = true;
        std::array<size_t, 256> counts{};
        for (const char c : sample) ++counts[static_cast<unsigned char>(c)];
        for (size_t k = 1; k < bytes_.size(); ++k)
            if (counts[static_cast<unsigned char>(bytes_[k])] <
                counts[static_cast<unsigned char>(bytes_[anchor_])])
                anchor_ = k;
    }

    // Every candidate in `text`, in order, each once.
    void collect(std::string_view text, std::vector<size_t>& starts) const {
        starts.clear();
        if (!whole_) {
            findFirstChar(text, starts);
            return;
        }
        findWhole(text, starts);
        if (prefixEnds_.empty()) return;
        const size_t unbroken = starts.size();
        for (size_t feed = text.find('\n'); feed != npos; feed = text.find('\n', feed + 1)) {
            const size_t lineEnd = feed > 0 && text[feed - 1] == '\r' ? feed - 1 : feed;
            // Most lines end with a byte that ends no part of the key.
            if (lineEnd == 0 || !endsPart_[static_cast<unsigned char>(text[lineEnd - 1])]) continue;
            for (const size_t length : prefixEnds_)
                if (length <= lineEnd &&
                    text.compare(lineEnd - length, length, bytes_.data(), length) == 0)
                    starts.push_back(lineEnd - length);
        }
        // A box that ends inside a line: the key may run on into the next.
        for (const size_t length : prefixEnds_)
            if (length <= text.size() &&
                text.compare(text.size() - length, length, bytes_.data(), length) == 0)
                starts.push_back(text.size() - length);
        if (starts.size() == unbroken) return;
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    }

  private:
    static constexpr size_t npos = std::string_view::npos;

    // Where the key stands whole: found by its rarest byte in the sample
    // (memchr runs far faster than a search for several bytes while that
    // byte is rare), then compared.
    void findWhole(std::string_view text, std::vector<size_t>& starts) const {
        const auto* s = reinterpret_cast<const unsigned char*>(text.data());
        const size_t size = text.size();
        const auto anchorByte = static_cast<unsigned char>(bytes_[anchor_]);
        for (size_t at = anchor_; at < size;) {
            const void* hit = std::memchr(s + at, anchorByte, size - at);
            if (!hit) return;
            const size_t pos = size_t(static_cast<const unsigned char*>(hit) - s);
            const size_t start = pos - anchor_;
            if (start + bytes_.size() <= size &&
                std::memcmp(s + start, bytes_.data(), bytes_.size()) == 0)
                starts.push_back(start);
            at = pos + 1;
        }
    }

    // Every place of the key's first character (a letter in either case).
    void findFirstChar(std::string_view text, std::vector<size_t>& starts) const {
        if (!first_.letter) {
            const std::string_view bytes(reinterpret_cast<const char*>(first_.bytes),
                                         first_.length);
            for (size_t at = text.find(bytes); at != npos; at = text.find(bytes, at + 1))
                starts.push_back(at);
            return;
        }
        // Each case on its own, then the two merged in order.
        std::vector<size_t> upper;
        for (size_t at = text.find(char(first_.bytes[0])); at != npos;
             at = text.find(char(first_.bytes[0]), at + 1))
            starts.push_back(at);
        const char upperByte = char(first_.bytes[0] - 'a' + 'A');
        for (size_t at = text.find(upperByte); at != npos; at = text.find(upperByte, at + 1))
            upper.push_back(at);
        const size_t lower = starts.size();
        starts.insert(starts.end(), upper.begin(), upper.end());
        std::inplace_merge(starts.begin(), starts.begin() + std::ptrdiff_t(lower), starts.end());
    }

    KeyChar first_;
    bool whole_ = false;                // no letter: the key's bytes are searched as they stand
    std::string bytes_;                 // the key's bytes, line breaks left out
    std::vector<size_t> prefixEnds_;    // the length of each part before a character but the first
    std::array<bool, 256> endsPart_{};  // the last bytes of the parts in prefixEnds_
    size_t anchor_ = 0;                 // the offset in bytes_ of its rarest byte
};

// The headings' places, found one after the other, box by box, while the
// search is in that box (its text is then in the processor's cache, so the
// headings cost no second pass over the book's memory). A heading that
// stands nowhere holds up the ones after it: they are looked for in each
// later box in vain, and the hits after it keep the chapter before it.
class ChapterTrack {
  public:
    ChapterTrack(const BookModel& book, const std::vector<Text>& titles)
        : book_(book), titles_(titles) {}

    // Finds the headings that stand in box `box`; boxes come in book order.
    void enterBox(size_t box) {
        inBox_.clear();
        taken_ = 0;
        const std::string_view text = book_.box(box).text();
        for (size_t from = 0; next_ < titles_.size(); ++next_) {
            const Text& title = titles_[next_];
            if (title.empty()) continue;
            const size_t at = findBytes(text, from, title.data(), title.size());
            if (at == std::string_view::npos) break;
            inBox_.push_back({at, next_});
            from = at + title.size();
        }
    }
    // The heading of the chapter that holds `offset` of the box entered last;
    // offsets only move forward.
    const Text& chapterAt(size_t offset) {
        for (; taken_ < inBox_.size() && inBox_[taken_].offset <= offset; ++taken_)
            current_ = inBox_[taken_].title;
        return current_ < titles_.size() ? titles_[current_] : none_;
    }

  private:
    struct Heading {
        size_t offset;  // in the box
        size_t title;   // its index in titles_
    };

    const BookModel& book_;
    const std::vector<Text>& titles_;
    std::vector<Heading> inBox_;   // the headings of the box entered last
    size_t taken_ = 0;             // those of inBox_ before the last place asked for
    size_t current_ = size_t(-1);  // none yet
    size_t next_ = 0;              // the first heading not found yet
    const Text none_;
};

}  // namespace

bool findInBook(const BookModel& book, std::string_view key, const std::vector<Text>& chapterTitles,
                const std::function<bool(FindHit hit)>& found, const std::atomic<bool>* stop) {
    const std::vector<KeyChar> chars = splitKey(key);
    if (chars.empty()) return true;
    // Up to 1 MiB of the book's start tells which bytes are rare.
    constexpr size_t kSampleBytes = size_t(1) << 20;
    const Candidates candidates(
        chars, book.empty() ? std::string_view() : book.box(0).text().substr(0, kSampleBytes));
    ChapterTrack chapters(book, chapterTitles);
    std::vector<size_t> starts;
    Place resume;  // no match may begin before the end of the one before
    for (size_t b = 0; b < book.boxCount(); ++b) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        const WrapBox& box = book.box(b);
        const std::string_view text = box.text();
        candidates.collect(text, starts);
        chapters.enterBox(b);
        const auto* s = reinterpret_cast<const unsigned char*>(text.data());
        for (const size_t at : starts) {
            if (Place{b, at} < resume) continue;
            // A line starts on a character: walk from the start of the one
            // that holds the candidate to see whether it starts one too,
            // noting where the context begins on the way.
            const int32_t line = box.lineOfPosition(int64_t(at) + 1);
            size_t walk = size_t(box.line(line).data() - text.data());
            size_t contextStart = walk;
            while (walk < at) {
                walk += charLength(s + walk, text.size() - walk);
                if (at > contextStart + kContextBefore) contextStart = walk;
            }
            Place end;
            if (walk != at || !matchesAt(book, {b, at}, chars, end)) continue;
            FindHit hit;
            hit.line = book.boxFirstLine(b) + line;
            hit.chapter = chapters.chapterAt(at);
            hit.context = textBetween(book, {b, contextStart}, contextEndAfter(book, end));
            if (!found(std::move(hit))) return true;
            resume = end;
        }
    }
    return true;
}

int32_t pageOfLine(int32_t line, int32_t linesPerPage) {
    if (linesPerPage < 1) return 0;
    return (std::max(line, 1) - 1) / linesPerPage + 1;
}

}  // namespace pagora
