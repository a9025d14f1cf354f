#pragma once
// The chapter rules a book can be read with, and 自动, which picks one of them
// for a book by how much its headings look like chapters. Pure functions; any
// thread.
#include <atomic>
#include <chrono>
#include <string_view>
#include <vector>

#include "book/chapter_search.h"
#include "book/text_encoding.h"
#include "toolkit/services.h"
#include "toolkit/text.h"

namespace pagora {

struct ChapterRule {
    Text name;
    Text expression;  // by characters, see chapter_pattern.h
    bool on = true;   // offered in the menu and tried by 自动
    bool operator==(const ChapterRule&) const = default;
};

// The name of the built-in rule that is used unless a book is given another.
extern const std::string_view kDefaultRuleName;  // "默认"

// The built-in rules, in the menu's order: 默认 (chapterPattern); 网络小说
// (第N章/节/卷/集/部/篇 with any numerals and no separator needed, 楔子, 序章,
// 序言, 引子, 番外, 尾声, 后记, Chapter N, each at the start of a short
// line); 编号行 (a short line that starts "一、", "1." or "（一）", or a
// numeral alone on its line).
const std::vector<ChapterRule>& builtInChapterRules();

// Whether `rule` is the built-in default: its expression is chapterPattern,
// which has the fast search.
bool isDefaultRule(const ChapterRule& rule);

// How long one rule may search one book, wherever it runs (the index, 自动
// and 测试): past it the rule is stopped and says so.
inline constexpr std::chrono::milliseconds kChapterRuleTimeLimit{10000};

// What a rule that ended early or failed says, in the user's words: `cut`
// the reason a search ended, `engine` the message of Boost.Regex's
// std::runtime_error (empty for none).
Text ruleFailureMessage(SearchCut cut, std::string_view engine = {});

// The matches of one rule over a text.
struct RuleRun {
    std::vector<ChapterMatch> matches;
    // Why the rule found nothing, in the user's words: it does not compile,
    // Boost.Regex gave up on its complexity, it ran past its time or it
    // found too many. Empty when the rule ran to the end.
    Text error;
};

// Runs `rule` over `text` (code page 936): the fast search for the default
// rule, the plain one for any other. A rule that takes longer than `limit`
// is stopped (checked between lines; each search is bounded to a window,
// see kSearchWindow) with an error. `stop` ends it early without one.
RuleRun runChapterRule(std::string_view text, const ChapterRule& rule,
                       std::chrono::milliseconds limit = kChapterRuleTimeLimit,
                       const std::atomic<bool>* stop = nullptr);

// A heading found in a book: where it starts in the book's text, its bytes,
// and whether only blanks and line breaks stand between it and the heading
// found before it by the same rule.
struct FoundHeading {
    size_t offset = 0;
    Text text;
    bool blankBefore = false;
    bool operator==(const FoundHeading&) const = default;
};
std::vector<FoundHeading> headingsOf(std::string_view text,
                                     const std::vector<ChapterMatch>& matches);

// The headings of each rule in `rules` (the same order; none for a rule that
// is off or fails), found while reading the book in `file` once, in pieces of
// about `pieceBytes` cut after line feeds (a match never runs over a line
// feed). `textSize` receives the length of the book's text; `errors`, when
// given, why each rule that failed failed (RuleRun::error; empty for the
// others). `stop` ends it early. All the rules together stop at
// kChapterRuleTimeLimit.
std::vector<std::vector<FoundHeading>> findHeadingsInFile(ReadableFile& file, TextEncoding encoding,
                                                          const std::vector<ChapterRule>& rules,
                                                          size_t& textSize,
                                                          const std::atomic<bool>* stop = nullptr,
                                                          size_t pieceBytes = size_t(256) << 10,
                                                          std::vector<Text>* errors = nullptr);

// The headings listed once (below), for a book text of `textSize` bytes.
std::vector<FoundHeading> listedOnce(std::vector<FoundHeading> headings, size_t textSize);
double chapterLikeness(const std::vector<FoundHeading>& headings, size_t textSize);

// The matches with each heading listed once: a heading written again on the
// next line that holds text (the same words, or one the start of the other)
// gives one entry, the longer; and a table of contents at the top of the book
// (three or more headings on consecutive lines, the first of which stands
// again further on) is left out, but for headings at its end that do not
// stand again.
std::vector<ChapterMatch> listedOnce(std::string_view text, std::vector<ChapterMatch> matches);

// How much `matches` (listed once) look like a book's chapters; 0 for none.
// See the .cpp for the judgement.
double chapterLikeness(std::string_view text, const std::vector<ChapterMatch>& matches);

// Whether a heading names a volume: 第, up to 12 characters and 卷 or 部 (and
// no 章, 节, 回, 集 or 篇 before it), at its start after blanks.
bool isVolumeHeading(std::string_view heading);

// What 自动 picks among the rules that are on: the index in `rules` of the
// one whose headings look most like chapters (the earlier of equals; the
// default when none finds any), and its matches listed once. `stop` ends it
// early.
struct AutoChoice {
    size_t rule = 0;
    std::vector<ChapterMatch> matches;
};
AutoChoice chooseChapterRule(std::string_view text, const std::vector<ChapterRule>& rules,
                             const std::atomic<bool>* stop = nullptr);

// 自动 on the book in `file`, read once as findHeadingsInFile reads it: the
// rule picked and its headings listed once.
struct AutoHeadings {
    size_t rule = 0;
    std::vector<FoundHeading> headings;
};
AutoHeadings chooseChapterRuleInFile(ReadableFile& file, TextEncoding encoding,
                                     const std::vector<ChapterRule>& rules,
                                     const std::atomic<bool>* stop = nullptr,
                                     size_t pieceBytes = size_t(256) << 10);

}  // namespace pagora
