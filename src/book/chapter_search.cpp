#include "book/chapter_search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace pagora {
namespace {

// At most 6 numerals of at most 2 bytes stand between a match's start and its
// point in the third alternative.
constexpr size_t kNumeralsBeforePoint = 12;

// The bytes that may follow the point: ASCII white space (the line feed ends
// the line) or A1 (the first byte of 　).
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
    // B5 DA starting at or after `from` with a heading word close enough
    // after it. DA is looked for, being the rarer byte in Chinese text (B5
    // leads 的).
    size_t findDi(size_t from) const {
        for (size_t at = from + 1; at < size_;) {
            const size_t da = findByte(at, 0xDA);
            if (da == size_) return size_;
            if (data_[da - 1] == 0xB5 && headingWordAfter(da + 1)) return da - 1;
            at = da + 1;
        }
        return size_;
    }
    // Whether one of 章节卷集部篇回 starts within the 6 characters (of up to
    // 4 bytes) after 第, whose second byte is at `at - 1`, before a line feed.
    bool headingWordAfter(size_t at) const {
        constexpr size_t kLongestNumber = 24;  // bytes between 第 and the word
        const size_t last = std::min(size_ - 1, at + kLongestNumber + 1);
        for (size_t q = at + 1; q < last; ++q) {
            const unsigned char a = data_[q], b = data_[q + 1];
            if (a == '\n') return false;
            if ((a == 0xD5 && b == 0xC2) || (a == 0xBD && b == 0xDA) || (a == 0xBE && b == 0xED) ||
                (a == 0xBC && b == 0xAF) || (a == 0xB2 && b == 0xBF) || (a == 0xC6 && b == 0xAA) ||
                (a == 0xBB && b == 0xD8))
                return true;
        }
        return false;
    }
    // A "." at or after `from` with a separator byte or the text's end after it.
    size_t findPoint(size_t from) const {
        for (size_t at = from; at < size_;) {
            const size_t point = findByte(at, '.');
            if (point >= size_) return size_;
            if (point + 1 == size_) return point;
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

bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

bool pastDeadline(std::chrono::steady_clock::time_point deadline) {
    return deadline != std::chrono::steady_clock::time_point::max() &&
           std::chrono::steady_clock::now() > deadline;
}

// The end of what one search from `at` looks at: the end of its line, its
// line feed included, but at most kSearchWindow bytes on.
const char* windowEnd(const char* at, const char* end) {
    const size_t room = std::min(size_t(end - at), kSearchWindow);
    const void* feed = std::memchr(at, '\n', room);
    return feed ? static_cast<const char*>(feed) + 1 : at + room;
}

}  // namespace

bool CharacterStarts::isStart(size_t at) {
    const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
    size_t from = known_;
    for (size_t p = at; p > known_; --p) {
        const unsigned char b = s[p - 1];
        if (b < 0x40 && (b < 0x30 || b > 0x39)) {
            from = p;  // b is a character of its own, so one starts after it
            break;
        }
    }
    size_t previous = from;
    while (from < at) {
        previous = from;
        from += characterLength(text_, from);
    }
    known_ = from == at ? at : previous;
    return from == at;
}

namespace {

// Searches text[at, windowEnd(at)) of the text [begin, end), letting "^",
// "\b" and look-behinds see the text before `at`: "^" and "\b" look one byte
// back with match_prev_avail, but a look-behind looks back only as far as the
// base it is given, and without one takes `at` for the text's start (so "^",
// written as a look-behind, would hold at every place a search starts). The
// text's end ("\z") is only at `end`.
bool searchAt(const char* begin, const char* at, const char* end, boost::cmatch& match,
              const boost::regex& pattern, boost::match_flag_type flags = boost::match_default) {
    if (at > begin) flags |= boost::match_prev_avail;
    const char* last = windowEnd(at, end);
    if (last < end) flags |= boost::match_not_eob;
    return boost::regex_search(at, last, match, pattern, flags, begin);
}

}  // namespace

std::vector<ChapterMatch> searchChaptersPlain(std::string_view text, const boost::regex& pattern,
                                              const std::atomic<bool>* stop,
                                              std::chrono::steady_clock::time_point deadline,
                                              SearchCut* cut) {
    std::vector<ChapterMatch> matches;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    CharacterStarts starts(text);
    boost::cmatch match;
    SearchCut why = SearchCut::None;
    for (const char* from = begin; from <= end;) {
        if (stopped(stop)) {
            why = SearchCut::Stopped;
            break;
        }
        if (pastDeadline(deadline)) {
            why = SearchCut::Late;
            break;
        }
        if (!searchAt(begin, from, end, match, pattern)) {
            const char* last = windowEnd(from, end);
            if (last == end) break;
            // The next line, or the next window of a long one.
            from = last[-1] == '\n' ? last : std::max(from + 1, last - kSearchOverlap);
            continue;
        }
        const size_t offset = size_t(match[0].first - begin);
        const size_t length = size_t(match[0].length());
        if (!starts.isStart(offset)) {
            from = begin + offset + 1;
            continue;
        }
        if (length > 0) {
            if (matches.size() == kMostChapterMatches) {
                why = SearchCut::TooMany;
                break;
            }
            matches.push_back({offset, length});
        }
        from = begin + offset + std::max<size_t>(length, 1);
    }
    if (cut) *cut = why;
    return matches;
}

namespace {

// The length of the indent at `at`: blanks, tabs and 　.
size_t indentAt(std::string_view text, size_t at) {
    size_t p = at;
    for (;;) {
        if (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
            ++p;
        else if (text.substr(p, 2) == "\xA1\xA1")
            p += 2;
        else
            return p - at;
    }
}

}  // namespace

namespace {

// Whether a text made of `probe` begins a match of `pattern`.
bool begins(const boost::regex& pattern, const std::string& probe) {
    try {
        boost::cmatch match;
        return boost::regex_search(probe.data(), probe.data() + probe.size(), match, pattern,
                                   boost::match_partial | boost::match_continuous);
    } catch (const std::runtime_error&) {
        return true;
    }
}

}  // namespace

bool LineFilter::mayMatch(const boost::regex& pattern, std::string_view indent,
                          std::string_view next) {
    Table& table = tableOf(pattern, indent);
    const auto b = static_cast<unsigned char>(next[0]);
    if (!table.first[b]) return false;
    if (next.size() < 2 || characterLength(next, 0) != 2) return true;
    signed char& pair = table.pairs[size_t(b) << 8 | static_cast<unsigned char>(next[1])];
    if (pair < 0) pair = begins(pattern, table.indent + std::string(next.substr(0, 2)));
    return pair;
}

LineFilter::Table& LineFilter::tableOf(const boost::regex& pattern, std::string_view indent) {
    // A book has few indents, each a few bytes: compared by hand, as a call
    // to memcmp for each line would cost more than the comparison.
    const auto same = [&](const std::string& known) {
        if (known.size() != indent.size()) return false;
        for (size_t i = 0; i < known.size(); ++i)
            if (known[i] != indent[i]) return false;
        return true;
    };
    for (Table& table : tables_)
        if (same(table.indent)) return table;
    Table table{std::string(indent)};
    for (int b = 0; b < 256; ++b) table.first[size_t(b)] = begins(pattern, table.indent + char(b));
    tables_.push_back(std::move(table));
    return tables_.back();
}

void searchLineRules(std::string_view text, std::vector<LineRuleRun>& runs,
                     const std::atomic<bool>* stop,
                     std::chrono::steady_clock::time_point deadline) {
    // Indents longer than this are tried without the filter.
    constexpr size_t kLongestIndent = 16;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // What each rule needs of its own: the place its next match may begin
    // at or after (the end of its last match), and its cut into characters
    // (asked at places that only grow for one rule, not across rules).
    struct Progress {
        size_t next = 0;
        bool active = true;
        CharacterStarts starts;
    };
    std::vector<Progress> progress;
    progress.reserve(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) progress.push_back({0, true, CharacterStarts(text)});
    size_t active = runs.size();
    // Books have an empty line between most paragraphs: when no rule may
    // match one, the walk steps over them without asking each rule.
    bool emptyLinesMayMatch = false;
    for (LineRuleRun& run : runs)
        for (std::string_view empty : {"\r\n", "\n"})
            emptyLinesMayMatch |= run.filter->mayMatch(*run.pattern, "", empty);
    boost::cmatch match;
    for (size_t line = 0; active > 0;) {
        if (!emptyLinesMayMatch && line < text.size()) {
            if (text[line] == '\n') {
                ++line;
                continue;
            }
            if (text[line] == '\r' && line + 1 < text.size() && text[line + 1] == '\n') {
                line += 2;
                continue;
            }
        }
        // The clock is looked at on every line that holds text, whether a
        // rule matched there or not: a rule that never matches is bounded too.
        const bool late = pastDeadline(deadline);
        if (late || stopped(stop)) {
            for (size_t i = 0; i < runs.size(); ++i)
                if (progress[i].active) runs[i].cut = late ? SearchCut::Late : SearchCut::Stopped;
            break;
        }
        const size_t indent = indentAt(text, line);
        const size_t first = line + indent;
        for (size_t i = 0; i < runs.size(); ++i) {
            LineRuleRun& run = runs[i];
            Progress& rule = progress[i];
            if (!rule.active || line < rule.next) continue;
            rule.next = line + 1;
            if (indent <= kLongestIndent && first < text.size() &&
                !run.filter->mayMatch(*run.pattern, text.substr(line, indent),
                                      text.substr(first, 2)))
                continue;
            bool found = false;
            try {
                found = searchAt(begin, begin + line, end, match, *run.pattern,
                                 boost::match_continuous);
            } catch (const std::runtime_error& e) {
                run.error = e.what();
                rule.active = false, --active;
                continue;
            }
            if (!found) continue;
            const size_t offset = size_t(match[0].first - begin);
            const size_t length = size_t(match[0].length());
            rule.next = offset + 1;
            if (rule.starts.isStart(offset)) {
                if (length > 0 && run.matches.size() == kMostChapterMatches) {
                    run.cut = SearchCut::TooMany;
                    rule.active = false, --active;
                    continue;
                }
                if (length > 0) run.matches.push_back({offset, length});
                rule.next = offset + std::max<size_t>(length, 1);
            }
            if (rule.next > text.size()) {
                rule.active = false, --active;
            }
        }
        if (line >= text.size()) break;
        const void* feed = std::memchr(begin + line, '\n', text.size() - line);
        if (!feed) break;
        line = size_t(static_cast<const char*>(feed) - begin) + 1;
    }
}

std::vector<ChapterMatch> searchLineRule(std::string_view text, const boost::regex& pattern,
                                         const std::atomic<bool>* stop,
                                         std::chrono::steady_clock::time_point deadline,
                                         SearchCut* cut, LineFilter* kept) {
    std::optional<LineFilter> own;
    std::vector<LineRuleRun> runs(1);
    runs[0].pattern = &pattern;
    runs[0].filter = kept ? kept : &own.emplace();
    searchLineRules(text, runs, stop, deadline);
    if (!runs[0].error.empty()) throw std::runtime_error(runs[0].error);
    if (cut) *cut = runs[0].cut;
    return std::move(runs[0].matches);
}

std::vector<ChapterMatch> searchChapters(std::string_view text, const boost::regex& pattern,
                                         const std::atomic<bool>* stop) {
    std::vector<ChapterMatch> matches;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    AnchorScanner anchors(text);
    CharacterStarts starts(text);
    boost::cmatch match;
    // No place before a candidate can begin a match, so the first candidate
    // on a character start at which the rule matches continuously is where a
    // plain search from `from` would have kept its match, and it finds the
    // same one there.
    for (size_t from = 0;;) {
        const size_t at = anchors.nextCandidate(from);
        if (at >= anchors.size() || stopped(stop)) break;
        bool found = false;
        try {
            found = searchAt(begin, begin + at, end, match, pattern, boost::match_continuous);
        } catch (const std::runtime_error&) {
            found = false;  // the engine's complexity limit: no match here
        }
        // Asked only where the rule matches: most candidates fail at once, and
        // the cut into characters is the dearer test.
        if (!found || !starts.isStart(at)) {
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
