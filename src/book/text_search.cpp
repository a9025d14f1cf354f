#include "book/text_search.h"

#include <algorithm>
#include <cstring>

namespace pagora {
namespace {

// How much of the text before and after a match its context shows, in bytes
// (whole characters within them).
constexpr size_t kContextBefore = 16;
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

// Where the next candidate for the key's first character stands in `text`
// at or after `from`; npos when none does.
size_t nextCandidate(std::string_view text, size_t from, const KeyChar& first) {
    if (from >= text.size()) return std::string_view::npos;
    if (!first.letter)
        return text.find(std::string_view(reinterpret_cast<const char*>(first.bytes), first.length),
                         from);
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const void* lower = std::memchr(s + from, first.bytes[0], text.size() - from);
    const void* upper = std::memchr(s + from, first.bytes[0] - 'a' + 'A', text.size() - from);
    if (!lower && !upper) return std::string_view::npos;
    const void* hit = !lower ? upper : !upper ? lower : std::min(lower, upper);
    return size_t(static_cast<const unsigned char*>(hit) - s);
}

// The headings' places, found one after the other as the search moves on.
class ChapterTrack {
  public:
    ChapterTrack(const BookModel& book, const std::vector<Text>& titles)
        : book_(book), titles_(titles) {
        locateNext({0, 0});
    }
    // The heading of the chapter that holds `place`; places only move forward.
    const Text& chapterAt(Place place) {
        while (next_ < titles_.size() && nextPlace_ <= place) {
            current_ = next_++;
            locateNext({nextPlace_.box, nextPlace_.offset + titles_[current_].size()});
        }
        return current_ < titles_.size() ? titles_[current_] : none_;
    }

  private:
    // Finds titles_[next_] at or after `from` (a heading lies in one box);
    // when it stands nowhere, neither it nor any heading after it is used.
    void locateNext(Place from) {
        if (next_ >= titles_.size()) return;
        const Text& title = titles_[next_];
        for (size_t box = from.box; !title.empty() && box < book_.boxCount(); ++box) {
            const size_t at = book_.box(box).text().find(title, box == from.box ? from.offset : 0);
            if (at != std::string_view::npos) {
                nextPlace_ = {box, at};
                return;
            }
        }
        next_ = titles_.size();
    }

    const BookModel& book_;
    const std::vector<Text>& titles_;
    size_t current_ = size_t(-1);  // none yet
    size_t next_ = 0;
    Place nextPlace_;
    const Text none_;
};

}  // namespace

bool findInBook(const BookModel& book, std::string_view key, const std::vector<Text>& chapterTitles,
                const std::function<bool(FindHit hit)>& found, const std::atomic<bool>* stop) {
    const std::vector<KeyChar> chars = splitKey(key);
    if (chars.empty()) return true;
    ChapterTrack chapters(book, chapterTitles);
    for (Place from; from.box < book.boxCount();) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        const WrapBox& box = book.box(from.box);
        const std::string_view text = box.text();
        const size_t at = nextCandidate(text, from.offset, chars[0]);
        if (at == std::string_view::npos) {
            from = {from.box + 1, 0};
            continue;
        }
        // A line starts on a character: walk from the start of the one that
        // holds the candidate to see whether it starts one too, noting where
        // the context begins on the way.
        const int32_t line = box.lineOfPosition(int64_t(at) + 1);
        size_t walk = size_t(box.line(line).data() - text.data());
        size_t contextStart = walk;
        const auto* s = reinterpret_cast<const unsigned char*>(text.data());
        while (walk < at) {
            walk += charLength(s + walk, text.size() - walk);
            if (at > contextStart + kContextBefore) contextStart = walk;
        }
        Place end;
        if (walk != at || !matchesAt(book, {from.box, at}, chars, end)) {
            from.offset = at + 1;
            continue;
        }
        // The context runs on after the match by whole characters, in its box
        // and its line.
        Place contextEnd = end;
        if (contextEnd.box < book.boxCount()) {
            const std::string_view endText = book.box(contextEnd.box).text();
            const auto* e = reinterpret_cast<const unsigned char*>(endText.data());
            const size_t limit = std::min(endText.size(), end.offset + kContextAfter);
            while (contextEnd.offset < limit && e[contextEnd.offset] != '\r' &&
                   e[contextEnd.offset] != '\n')
                contextEnd.offset +=
                    charLength(e + contextEnd.offset, endText.size() - contextEnd.offset);
        }
        FindHit hit;
        hit.line = book.boxFirstLine(from.box) + line;
        hit.chapter = chapters.chapterAt({from.box, at});
        hit.context = textBetween(book, {from.box, contextStart}, contextEnd);
        if (!found(std::move(hit))) return true;
        from = end;
    }
    return true;
}

int32_t pageOfLine(int32_t line, int32_t linesPerPage) {
    if (linesPerPage < 1) return 0;
    return (std::max(line, 1) - 1) / linesPerPage + 1;
}

}  // namespace pagora
