#pragma once
// Finding every match of a chapter rule in a text. Pure functions; any thread
// may call them, each with the compiled rule it is given.
#include <array>
#include <atomic>
#include <boost/regex.hpp>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pagora {

// One match: 0-based byte offset and length in the searched text.
struct ChapterMatch {
    size_t offset = 0;
    size_t length = 0;
    bool operator==(const ChapterMatch&) const = default;
};

// The length of the character at `at` (< text.size()) of a code page 936
// text: 4 for a lead byte, a digit, a lead byte and a digit (the four-byte
// sequences of characters the code page lacks), 2 for a lead byte (81..FE)
// and a trail byte (40..FE but 7F), else 1 (ASCII, and a stray byte).
inline size_t characterLength(std::string_view text, size_t at) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const auto lead = [](unsigned char b) { return b >= 0x81 && b != 0xFF; };
    const auto digit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
    if (!lead(s[at]) || at + 1 >= text.size()) return 1;
    const unsigned char next = s[at + 1];
    if (digit(next)) return at + 3 < text.size() && lead(s[at + 2]) && digit(s[at + 3]) ? 4 : 1;
    return next >= 0x40 && next != 0x7F && next != 0xFF ? 2 : 1;
}

// Tells whether places of a text are the first bytes of characters (as
// characterLength cuts it from the start). The places asked about must not
// decrease from one call to the next. A byte below 0x40 other than a digit is
// never part of a longer character, so the cut is taken up again after the
// last such byte before the place asked about: the cost is about one look at
// each byte of the text in all.
class CharacterStarts {
  public:
    explicit CharacterStarts(std::string_view text) : text_(text) {}
    bool isStart(size_t at);
    // The last character start at or before `at` (the same rule for `at`).
    size_t startAtOrBefore(size_t at) {
        isStart(at);
        return known_;
    }

  private:
    std::string_view text_;
    size_t known_ = 0;  // a character start at or before every place asked about so far
};

// Why a search ended before the text's end; its matches are then incomplete.
enum class SearchCut {
    None,     // it ran to the end
    Stopped,  // `stop` became true
    Late,     // the clock passed the deadline (looked at between searches)
    TooMany,  // it found more than kMostChapterMatches
};

// The most matches one rule may find: a rule that finds more lists no
// chapters but lines, and its list would take memory without bound.
inline constexpr size_t kMostChapterMatches = 50000;

// One search of a rule looks at the text from where it begins to the end of
// that line (its line feed included), and at most this many bytes: the
// engine then never runs out of room on a long line, and its work per search
// stays bounded. A line longer than that is searched in windows of this
// length that overlap by kSearchOverlap bytes, so a heading anywhere on it is
// found; a match that would run past its window ends there.
inline constexpr size_t kSearchWindow = size_t(16) << 10;
inline constexpr size_t kSearchOverlap = 1024;

// All non-overlapping matches of any rule, left to right, the plain way:
// search from the start of each line (in windows, above), and again from the
// end of each match (one byte further after an empty one); a match that does
// not begin on a character's first byte is none, and the search goes on from
// the byte after its start. An empty match is not kept. A match never runs
// past its line's line feed. The search for the rules that have no faster
// one, and the reference the fast search is held to. Throws
// std::runtime_error when Boost.Regex gives up on the rule's complexity. When
// `stop` becomes true, the clock passes `deadline` (looked at between
// searches) or the matches grow past kMostChapterMatches, the search ends
// early, says why in `cut` and its result is incomplete.
std::vector<ChapterMatch> searchChaptersPlain(
    std::string_view text, const boost::regex& pattern, const std::atomic<bool>* stop = nullptr,
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max(),
    SearchCut* cut = nullptr);

// Whether a rule that starts every alternative with "^" may match a line,
// judged by the line's indent (blanks and 　) and the one or two bytes after
// it. The rule is asked, once for each indent and byte (or lead and trail
// byte) met, whether a text made of them begins a match (a partial match
// counts), so the answer never rules out a line where the rule matches. Its
// answers are kept, so one filter serves one rule (always the same
// `pattern`) on one thread.
class LineFilter {
  public:
    // `next` holds the bytes after the indent, at least one.
    bool mayMatch(const boost::regex& pattern, std::string_view indent, std::string_view next);

  private:
    struct Table {
        std::string indent;
        std::array<bool, 256> first{};
        std::vector<signed char> pairs = std::vector<signed char>(1 << 16, -1);  // -1: not asked
    };
    Table& tableOf(const boost::regex& pattern, std::string_view indent);

    std::vector<Table> tables_;
};

// Exactly the matches of searchChaptersPlain for a rule of which every
// alternative starts with "^" (startsEveryAlternativeAtALineStart), found by
// trying it only at the starts of lines whose first character after the
// indent may begin a match (`filter`, made for `pattern`, keeps what it
// learnt for the next search; one of its own when null). Throws and ends
// early as searchChaptersPlain.
std::vector<ChapterMatch> searchLineRule(
    std::string_view text, const boost::regex& pattern, const std::atomic<bool>* stop = nullptr,
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max(),
    SearchCut* cut = nullptr, LineFilter* filter = nullptr);

// One rule of searchLineRules: its pattern and filter (as for searchLineRule,
// both required), and what it found.
struct LineRuleRun {
    const boost::regex* pattern = nullptr;
    LineFilter* filter = nullptr;
    std::vector<ChapterMatch> matches;
    SearchCut cut = SearchCut::None;  // why the matches are incomplete
    std::string error;  // Boost.Regex gave up on the rule's complexity; incomplete too
};

// searchLineRule for several rules in one walk over the text's lines, so the
// line starts are found once for all of them. Each run gets exactly the
// matches searchLineRule gives its rule; a rule that is late, finds too many
// or fails stops alone, the others go on. `stop` ends the walk for all.
void searchLineRules(
    std::string_view text, std::vector<LineRuleRun>& runs, const std::atomic<bool>* stop = nullptr,
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

// Exactly the matches of searchChaptersPlain for the built-in rule, found by
// trying it only where one of its matches can begin: at the bytes B5 DA (第),
// at "(", and up to 12 bytes before a "." that a blank, the line's end or the
// text's end follows, each on a character's first byte. `pattern` must be
// compileChapterPattern(). Each try looks at most kSearchWindow bytes on, as
// the plain search does. When `stop` becomes true the search ends early and
// its result is incomplete.
std::vector<ChapterMatch> searchChapters(std::string_view text, const boost::regex& pattern,
                                         const std::atomic<bool>* stop = nullptr);

}  // namespace pagora
