#include "book/chapter_rules.h"

#include <algorithm>
#include <stdexcept>

#include "book/chapter_pattern.h"

namespace pagora {

const std::string_view kDefaultRuleName = "默认";

namespace {

// A heading at the start of a line (after an indent of blanks), on a line of
// at most 40 more characters: longer lines are prose. The line's CR is kept
// in the match, as the default rule keeps it.
const char kWebNovelRule[] =
    R"re(^[ \t　]*\K(?:第[ 0-9０-９零〇一二两三四五六七八九十百千万壹贰叁肆伍陆柒捌玖拾佰仟]{1,12}[章节卷集部篇](?!分|课|团)|楔子|序章|序言|引子|番外|尾声|后记|Chapter\s*[0-9]+).{0,40}(?=\n|\z))re";
const char kNumberedLinesRule[] =
    R"re(^[ \t　]*\K(?:(?:[0-9]{1,4}|[零〇一二三四五六七八九十百千]{1,7})(?:[、.．](?![0-9]).{0,40})?|[（(](?:[0-9]{1,4}|[零〇一二三四五六七八九十百千]{1,7})[）)].{0,40})\r?(?=\n|\z))re";

bool isBlankByte(unsigned char b) {
    return b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == '\f' || b == '\v';
}

// `text` without blanks (ASCII ones and 　) at either end.
std::string_view trimmed(std::string_view text) {
    for (;;) {
        if (!text.empty() && isBlankByte(static_cast<unsigned char>(text.front())))
            text.remove_prefix(1);
        else if (text.starts_with("　"))
            text.remove_prefix(2);
        else
            break;
    }
    for (;;) {
        if (!text.empty() && isBlankByte(static_cast<unsigned char>(text.back())))
            text.remove_suffix(1);
        else if (text.size() >= 2 && text.ends_with("　") &&
                 CharacterStarts(text).isStart(text.size() - 2))
            text.remove_suffix(2);
        else
            break;
    }
    return text;
}

// Whether text[from, to) holds nothing but blanks and line breaks.
bool blankBetween(std::string_view text, size_t from, size_t to) {
    return from <= to && trimmed(text.substr(from, to - from)).empty();
}

std::string_view wordsOf(std::string_view text, const ChapterMatch& m) {
    return trimmed(text.substr(m.offset, m.length));
}

// The heading's first word: up to its first blank ("第一章" of "第一章 风起").
std::string_view firstWord(std::string_view words) {
    size_t end = 0;
    while (end < words.size() && !isBlankByte(static_cast<unsigned char>(words[end])) &&
           words.substr(end, 2) != "　")
        end += characterLength(words, end);
    return words.substr(0, end);
}

bool sameHeading(std::string_view a, std::string_view b) {
    return !a.empty() && !b.empty() && (a.starts_with(b) || b.starts_with(a));
}

// A heading that reads like a sentence: long, or with the punctuation of prose.
bool looksLikeProse(std::string_view words) {
    constexpr size_t kLongestHeading = 60;  // bytes: 30 Chinese characters
    if (words.size() > kLongestHeading) return true;
    for (std::string_view mark : {"。", "，", "；"})
        for (size_t at = words.find(mark); at != std::string_view::npos;
             at = words.find(mark, at + 1))
            if (CharacterStarts(words).isStart(at)) return true;
    return false;
}

}  // namespace

const std::vector<ChapterRule>& builtInChapterRules() {
    static const std::vector<ChapterRule> rules = {
        {Text(kDefaultRuleName), Text(chapterPattern), true},
        {"网络小说", kWebNovelRule, true},
        {"编号行", kNumberedLinesRule, true},
    };
    return rules;
}

bool isDefaultRule(const ChapterRule& rule) {
    return rule.expression == chapterPattern;
}

RuleRun runChapterRule(std::string_view text, const ChapterRule& rule,
                       std::chrono::milliseconds limit, const std::atomic<bool>* stop) {
    RuleRun run;
    boost::regex pattern;
    if (!compileChapterRule(rule.expression, pattern, run.error)) return run;
    try {
        if (isDefaultRule(rule)) {
            run.matches = searchChapters(text, pattern, stop);
        } else {
            bool late = false;
            const auto deadline = std::chrono::steady_clock::now() + limit;
            run.matches = startsEveryAlternativeAtALineStart(rule.expression)
                              ? searchLineRule(text, pattern, stop, deadline, &late)
                              : searchChaptersPlain(text, pattern, stop, deadline, &late);
            if (late) {
                run.matches.clear();
                run.error = "规则运行超时";
            }
        }
    } catch (const std::runtime_error& e) {
        run.matches.clear();
        run.error = e.what();
    }
    return run;
}

std::vector<ChapterMatch> listedOnce(std::string_view text, std::vector<ChapterMatch> matches) {
    std::vector<ChapterMatch> once;
    for (const ChapterMatch& m : matches) {
        if (!once.empty()) {
            ChapterMatch& last = once.back();
            if (blankBetween(text, last.offset + last.length, m.offset) &&
                sameHeading(wordsOf(text, last), wordsOf(text, m))) {
                if (wordsOf(text, m).size() > wordsOf(text, last).size()) last = m;
                continue;
            }
        }
        once.push_back(m);
    }
    // A contents block: the headings on consecutive lines from the first one,
    // near the top, when the first one's word stands again after the block.
    constexpr size_t kShortestContents = 3;
    size_t block = once.empty() ? 0 : 1;
    while (
        block < once.size() &&
        blankBetween(text, once[block - 1].offset + once[block - 1].length, once[block].offset) &&
        firstWord(wordsOf(text, once[block])) != firstWord(wordsOf(text, once[0])))
        ++block;
    if (block >= kShortestContents && once[0].offset <= std::max<size_t>(text.size() / 10, 4096)) {
        const std::string_view first = firstWord(wordsOf(text, once[0]));
        const bool again = std::any_of(
            once.begin() + std::ptrdiff_t(block), once.end(),
            [&](const ChapterMatch& m) { return firstWord(wordsOf(text, m)) == first; });
        if (again) once.erase(once.begin(), once.begin() + std::ptrdiff_t(block));
    }
    return once;
}

// The judgement: every heading that does not read like prose counts one, and
// one that does takes two away. The sum is weighed by how far the headings
// reach through the book (from the first to the last, as a share of the
// text: chapters run to the end, a list inside one chapter does not) and by
// how far apart they stand (chapters are pages apart; a median gap under
// 300 bytes is a run of list lines or a contents block, and weighs in
// proportion).
double chapterLikeness(std::string_view text, const std::vector<ChapterMatch>& matches) {
    if (matches.empty() || text.empty()) return 0;
    double score = 0;
    for (const ChapterMatch& m : matches) score += looksLikeProse(wordsOf(text, m)) ? -2 : 1;
    if (score <= 0) return 0;
    const double reach =
        double(matches.back().offset + matches.back().length - matches.front().offset) /
        double(text.size());
    std::vector<size_t> gaps;
    for (size_t i = 1; i < matches.size(); ++i)
        gaps.push_back(matches[i].offset - matches[i - 1].offset);
    double spacing = 1;
    if (!gaps.empty()) {
        std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
        constexpr double kCloseGap = 300;  // bytes
        spacing = std::min(1.0, double(gaps[gaps.size() / 2]) / kCloseGap);
    }
    return score * std::clamp(reach, 0.05, 1.0) * spacing;
}

bool isVolumeHeading(std::string_view heading) {
    constexpr size_t kLongestNumber = 12;  // characters
    const std::string_view words = trimmed(heading);
    if (!words.starts_with("第")) return false;
    size_t at = 2;
    for (size_t n = 0; n <= kLongestNumber && at < words.size(); ++n) {
        const std::string_view c = words.substr(at, characterLength(words, at));
        if (c == "卷" || c == "部") return n > 0;
        if (c == "章" || c == "节" || c == "回" || c == "集" || c == "篇" || c == " " || c == "　")
            return false;
        at += c.size();
    }
    return false;
}

AutoChoice chooseChapterRule(std::string_view text, const std::vector<ChapterRule>& rules,
                             const std::atomic<bool>* stop) {
    AutoChoice best;
    double bestScore = 0;
    bool chosen = false;
    for (size_t i = 0; i < rules.size(); ++i) {
        if (!rules[i].on) continue;
        std::vector<ChapterMatch> matches = listedOnce(
            text, runChapterRule(text, rules[i], std::chrono::seconds(20), stop).matches);
        const double score = chapterLikeness(text, matches);
        if (!chosen || score > bestScore) {
            // The first rule that is on stands until one scores higher.
            if (chosen && score <= 0) continue;
            best = {i, std::move(matches)};
            bestScore = score;
            chosen = true;
        }
    }
    return best;
}

}  // namespace pagora
