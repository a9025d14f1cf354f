#include "book/chapter_rules.h"

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>

#include "book/chapter_pattern.h"
#include "book/chapter_text.h"

namespace pagora {

const std::string_view kDefaultRuleName = "默认";

namespace {

// A heading at the start of a line (after an indent of blanks), on a line of
// at most 40 more characters: longer lines are prose. The line's CR is kept
// in the match, as the default rule keeps it. A site's word "正文" may stand
// before any heading, or before a title of its own. Front and back matter
// without a number (序, 附录 …) and parts named "手记之一" stand alone or
// before a separator.
const char kWebNovelRule[] =
    R"re(^[ \t　]*\K(?:(?:正文[ 　]*)?(?:第[ 0-9０-９零〇一二两三四五六七八九十百千万壹贰叁肆伍陆柒捌玖拾佰仟]{1,12}[章节卷集部篇回幕话](?!分|课|团|合)|楔子|序章|序言|引子|番外|尾声|后记|Chapter\s*[0-9]+).{0,40}|(?:正文[ 　]*)?(?:序|前言|代序|出版说明|重印前记|译后记|附录|卷首语|后序|跋|[^ 　\r\n]{1,6}之[一二三四五六七八九十]{1,3})(?:[ 　:：·].{0,30})?\r?|正文[ 　]+[^ 　\r\n].{0,30})(?=\n|\z))re";
// A short line that starts with a number and a separator ("一、", "1.",
// "2：", "20 "), a number in parentheses, or a number alone (Arabic, Chinese,
// Roman); "part1" before its title.
const char kNumberedLinesRule[] =
    R"re(^[ \t　]*\K(?:(?:[0-9]{1,4}|[零〇一二三四五六七八九十百千]{1,7})(?:[、.．:：](?![0-9]).{0,40}|[ 　]+[^ 　\r\n].{0,30})?|[（(](?:[0-9]{1,4}|[零〇一二三四五六七八九十百千]{1,7})[）)].{0,40}|[IVXLC]{1,7}|part\s*[0-9]{1,3}(?:[ 　:：.].{0,30})?)\r?(?=\n|\z))re";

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

namespace {

// A rule compiled once for any number of searches, with the search that fits it.
struct CompiledRule {
    boost::regex pattern;
    bool isDefault = false;
    std::unique_ptr<LineFilter> lines;  // when every alternative starts with "^"
    Text error;
};

CompiledRule compileRule(const ChapterRule& rule) {
    CompiledRule compiled;
    if (!compileChapterRule(rule.expression, compiled.pattern, compiled.error)) return compiled;
    compiled.isDefault = isDefaultRule(rule);
    if (startsEveryAlternativeAtALineStart(rule.expression))
        compiled.lines = std::make_unique<LineFilter>();
    return compiled;
}

}  // namespace

Text ruleFailureMessage(SearchCut cut, std::string_view engine) {
    if (cut == SearchCut::Late)
        return "规则运行超过 " + std::to_string(kChapterRuleTimeLimit.count() / 1000) +
               " 秒，已停止：请写得更具体些，例如以 ^ 开头、少用 .* 这样的任意重复";
    if (cut == SearchCut::TooMany)
        return "规则找到了超过 " + std::to_string(kMostChapterMatches) +
               " 处，已停止：它找到的不像章节标题";
    if (engine.find("stack") != std::string_view::npos ||
        engine.find("memory") != std::string_view::npos)
        return "规则的重复套着重复（如 (.*)*），匹配时耗尽了内存，已停止";
    if (!engine.empty()) return "规则太复杂（如 (a+)+ 这样的重复套重复），匹配时超出了限度，已停止";
    return {};
}

namespace {

// The error of a search that ended with `cut`: none when it ran to the end
// or was stopped on purpose.
Text cutError(SearchCut cut) {
    return cut == SearchCut::Late || cut == SearchCut::TooMany ? ruleFailureMessage(cut) : Text();
}

// A rule that is not a line rule, searched alone.
RuleRun searchAlone(std::string_view text, const CompiledRule& rule,
                    std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* stop) {
    RuleRun run;
    try {
        if (rule.isDefault) {
            run.matches = searchChapters(text, rule.pattern, stop);
        } else {
            SearchCut cut = SearchCut::None;
            run.matches = searchChaptersPlain(text, rule.pattern, stop, deadline, &cut);
            run.error = cutError(cut);
        }
    } catch (const std::runtime_error& e) {
        run.error = ruleFailureMessage(SearchCut::None, e.what());
    }
    if (!run.error.empty()) run.matches.clear();
    return run;
}

// The runs of `rules` (none for a null one) over `text`, in the same order:
// the line rules together in one walk over the lines, the others one by one.
std::vector<RuleRun> searchRules(std::string_view text, const std::vector<CompiledRule*>& rules,
                                 std::chrono::steady_clock::time_point deadline,
                                 const std::atomic<bool>* stop) {
    std::vector<RuleRun> runs(rules.size());
    std::vector<LineRuleRun> lineRuns;
    std::vector<size_t> lineRuleOf;
    for (size_t i = 0; i < rules.size(); ++i) {
        if (!rules[i]) continue;
        if (rules[i]->isDefault || !rules[i]->lines) {
            runs[i] = searchAlone(text, *rules[i], deadline, stop);
            continue;
        }
        LineRuleRun& run = lineRuns.emplace_back();
        run.pattern = &rules[i]->pattern;
        run.filter = rules[i]->lines.get();
        lineRuleOf.push_back(i);
    }
    if (lineRuns.empty()) return runs;
    searchLineRules(text, lineRuns, stop, deadline);
    for (size_t k = 0; k < lineRuns.size(); ++k) {
        RuleRun& run = runs[lineRuleOf[k]];
        run.error = lineRuns[k].error.empty()
                        ? cutError(lineRuns[k].cut)
                        : ruleFailureMessage(SearchCut::None, lineRuns[k].error);
        if (run.error.empty()) run.matches = std::move(lineRuns[k].matches);
    }
    return runs;
}

}  // namespace

RuleRun runChapterRule(std::string_view text, const ChapterRule& rule,
                       std::chrono::milliseconds limit, const std::atomic<bool>* stop) {
    CompiledRule compiled = compileRule(rule);
    if (!compiled.error.empty()) return {{}, compiled.error};
    return std::move(
        searchRules(text, {&compiled}, std::chrono::steady_clock::now() + limit, stop).front());
}

std::vector<FoundHeading> headingsOf(std::string_view text,
                                     const std::vector<ChapterMatch>& matches) {
    std::vector<FoundHeading> headings;
    for (size_t i = 0; i < matches.size(); ++i) {
        const ChapterMatch& m = matches[i];
        const bool blank =
            i > 0 && blankBetween(text, matches[i - 1].offset + matches[i - 1].length, m.offset);
        headings.push_back({m.offset, Text(text.substr(m.offset, m.length)), blank});
    }
    return headings;
}

std::vector<FoundHeading> listedOnce(std::vector<FoundHeading> headings, size_t textSize) {
    std::vector<FoundHeading> once;
    for (FoundHeading& h : headings) {
        if (!once.empty() && h.blankBefore &&
            sameHeading(trimmed(once.back().text), trimmed(h.text))) {
            if (trimmed(h.text).size() > trimmed(once.back().text).size()) {
                h.blankBefore = once.back().blankBefore;
                once.back() = std::move(h);
            }
            continue;
        }
        once.push_back(std::move(h));
    }
    // A contents block: the headings on consecutive lines from the first one,
    // near the top, up to one whose word is the first one's again, when that
    // word stands again after the block.
    constexpr size_t kShortestContents = 3;
    const auto word = [](const FoundHeading& h) { return firstWord(trimmed(h.text)); };
    size_t block = once.empty() ? 0 : 1;
    while (block < once.size() && once[block].blankBefore && word(once[block]) != word(once[0]))
        ++block;
    if (block >= kShortestContents && once[0].offset <= std::max<size_t>(textSize / 10, 4096)) {
        const auto standsAgain = [&](const FoundHeading& listed) {
            return std::any_of(once.begin() + std::ptrdiff_t(block), once.end(),
                               [&](const FoundHeading& h) { return word(h) == word(listed); });
        };
        // Headings at the block's end that do not stand again are the book's
        // own, as a 楔子 after a contents block that leaves it out.
        size_t end = block;
        while (end > 0 && !standsAgain(once[end - 1])) --end;
        if (standsAgain(once[0])) once.erase(once.begin(), once.begin() + std::ptrdiff_t(end));
    }
    return once;
}

std::vector<ChapterMatch> listedOnce(std::string_view text, std::vector<ChapterMatch> matches) {
    std::vector<ChapterMatch> kept;
    size_t at = 0;
    for (const FoundHeading& h : listedOnce(headingsOf(text, matches), text.size())) {
        while (matches[at].offset != h.offset) ++at;
        kept.push_back(matches[at]);
    }
    return kept;
}

std::vector<std::vector<FoundHeading>> findHeadingsInFile(
    ReadableFile& file, TextEncoding encoding, const std::vector<ChapterRule>& rules,
    size_t& textSize, const std::atomic<bool>* stop, size_t pieceBytes, std::vector<Text>* errors) {
    struct Search {
        CompiledRule rule;
        bool failed = false;
        size_t lastEnd = 0;          // the end of the last heading found, in the book's text
        bool blankSinceLast = true;  // only blanks since then, up to the window
    };
    std::vector<Search> searches(rules.size());
    std::vector<std::vector<FoundHeading>> found(rules.size());
    std::vector<Text> failures(rules.size());
    for (size_t i = 0; i < rules.size(); ++i) {
        if (rules[i].on) searches[i].rule = compileRule(rules[i]);
        failures[i] = searches[i].rule.error;
        searches[i].failed = !rules[i].on || !searches[i].rule.error.empty();
    }
    const auto deadline = std::chrono::steady_clock::now() + kChapterRuleTimeLimit;
    ChapterTextReader reader(file, encoding, pieceBytes);
    Text window;  // whole lines, from `windowStart` in the book's text on
    size_t windowStart = 0;
    for (bool atEnd = false; !atEnd;) {
        atEnd = !reader.next(window);
        if (stop && stop->load(std::memory_order_relaxed)) break;
        size_t cut = window.size();
        if (!atEnd) {
            const size_t feed = window.rfind('\n');
            if (feed == Text::npos) continue;  // a line runs on: read more of it
            cut = feed + 1;
        }
        const std::string_view lines(window.data(), cut);
        std::vector<CompiledRule*> running(rules.size());
        for (size_t i = 0; i < rules.size(); ++i)
            if (!searches[i].failed) running[i] = &searches[i].rule;
        const std::vector<RuleRun> runs = searchRules(lines, running, deadline, stop);
        for (size_t i = 0; i < rules.size(); ++i) {
            Search& search = searches[i];
            if (search.failed) continue;
            const RuleRun& run = runs[i];
            if (!run.error.empty()) {
                search.failed = true;
                failures[i] = run.error;
                found[i].clear();
                continue;
            }
            for (const ChapterMatch& m : run.matches) {
                const bool blank =
                    !found[i].empty() &&
                    (search.lastEnd >= windowStart
                         ? blankBetween(lines, search.lastEnd - windowStart, m.offset)
                         : search.blankSinceLast && blankBetween(lines, 0, m.offset));
                found[i].push_back(
                    {windowStart + m.offset, Text(lines.substr(m.offset, m.length)), blank});
                search.lastEnd = windowStart + m.offset + m.length;
            }
            search.blankSinceLast =
                search.lastEnd >= windowStart
                    ? blankBetween(lines, search.lastEnd - windowStart, lines.size())
                    : search.blankSinceLast && blankBetween(lines, 0, lines.size());
        }
        window.erase(0, cut);
        windowStart += cut;
    }
    textSize = windowStart + window.size();
    if (errors) *errors = std::move(failures);
    return found;
}

// The judgement: every heading that does not read like prose counts one, and
// one that does takes two away. The sum is weighed by how far the headings
// reach through the book (from the first to the last, as a share of the
// text: chapters run to the end, a list inside one chapter does not) and by
// how far apart they stand (chapters are pages apart; a median gap under
// 300 bytes is a run of list lines or a contents block, and weighs in
// proportion).
double chapterLikeness(const std::vector<FoundHeading>& headings, size_t textSize) {
    if (headings.empty() || textSize == 0) return 0;
    double score = 0;
    for (const FoundHeading& h : headings) score += looksLikeProse(trimmed(h.text)) ? -2 : 1;
    if (score <= 0) return 0;
    const double reach =
        double(headings.back().offset + headings.back().text.size() - headings.front().offset) /
        double(textSize);
    std::vector<size_t> gaps;
    for (size_t i = 1; i < headings.size(); ++i)
        gaps.push_back(headings[i].offset - headings[i - 1].offset);
    double spacing = 1;
    if (!gaps.empty()) {
        std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
        constexpr double kCloseGap = 300;  // bytes
        spacing = std::min(1.0, double(gaps[gaps.size() / 2]) / kCloseGap);
    }
    return score * std::clamp(reach, 0.05, 1.0) * spacing;
}

double chapterLikeness(std::string_view text, const std::vector<ChapterMatch>& matches) {
    return chapterLikeness(headingsOf(text, matches), text.size());
}

namespace {

// Where a listed heading stands in the book: from its first byte to its end.
struct HeadingSpan {
    size_t offset = 0, end = 0;
    bool volume = false;
    std::string_view word;  // its first word (firstWord)
};

// Whether the headings `inner` sit regularly inside the chapters that `outer`
// opens, as numbered points or sections sit inside chapters: the outer ones
// are at least three and mostly not volumes (under a volume its chapters are
// what is listed), the inner ones at least twice as many, mostly on other
// lines and repeating their words (numbered again in each chapter), and four
// in five of the outer chapters hold inner headings past their heading.
bool nestsInside(const std::vector<HeadingSpan>& outer, const std::vector<HeadingSpan>& inner) {
    constexpr size_t kFewestOuter = 3;
    if (outer.size() < kFewestOuter || inner.size() < 2 * outer.size()) return false;
    const auto volumes = size_t(
        std::count_if(outer.begin(), outer.end(), [](const HeadingSpan& h) { return h.volume; }));
    if (2 * volumes >= outer.size()) return false;
    // Points and sections start again in every chapter: their words repeat.
    std::set<std::string_view> words;
    for (const HeadingSpan& h : inner) words.insert(h.word);
    if (2 * words.size() > inner.size()) return false;
    // An inner heading on an outer one's line (a word before it at most) is
    // the same heading: rules that list the same lines are one level.
    constexpr size_t kSameLine = 32;  // bytes
    size_t holding = 0, same = 0, j = 0;
    for (size_t i = 0; i < outer.size(); ++i) {
        const size_t stop = i + 1 < outer.size() ? outer[i + 1].offset : SIZE_MAX;
        for (; j < inner.size() && inner[j].offset < outer[i].end; ++j)
            same += inner[j].offset + kSameLine >= outer[i].offset;
        if (j < inner.size() && inner[j].offset < stop) ++holding;
    }
    return 5 * same < outer.size() && 5 * holding >= 4 * outer.size();
}

// The index of the rule that is on with the highest score (`scoreOf(i)`),
// the first that is on among equals and when none scores; but when the
// headings of another rule that scores hold the winner's regularly inside
// their chapters (nestsInside), the outer level wins. `spansOf(i)` gives the
// listed headings of rule i.
template <typename ScoreOf, typename SpansOf>
size_t bestRule(const std::vector<ChapterRule>& rules, ScoreOf scoreOf, SpansOf spansOf) {
    size_t best = rules.size();
    double bestScore = 0;
    std::vector<double> scores(rules.size(), 0);
    for (size_t i = 0; i < rules.size(); ++i) {
        if (!rules[i].on) continue;
        scores[i] = scoreOf(i);
        if (best == rules.size() || scores[i] > bestScore)
            best = i, bestScore = std::max(scores[i], 0.0);
    }
    if (best == rules.size()) return 0;
    const std::vector<HeadingSpan> inner = spansOf(best);
    size_t outer = best;
    for (size_t i = 0; i < rules.size(); ++i)
        if (i != best && rules[i].on && scores[i] > 0 &&
            (outer == best || scores[i] > scores[outer]) && nestsInside(spansOf(i), inner))
            outer = i;
    return outer;
}

}  // namespace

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
    std::vector<std::vector<ChapterMatch>> lists(rules.size());
    const size_t best = bestRule(
        rules,
        [&](size_t i) {
            lists[i] = listedOnce(
                text, runChapterRule(text, rules[i], kChapterRuleTimeLimit, stop).matches);
            return chapterLikeness(text, lists[i]);
        },
        [&](size_t i) {
            std::vector<HeadingSpan> spans;
            for (const ChapterMatch& m : lists[i]) {
                const std::string_view heading = text.substr(m.offset, m.length);
                spans.push_back({m.offset, m.offset + m.length, isVolumeHeading(heading),
                                 firstWord(trimmed(heading))});
            }
            return spans;
        });
    return {best, best < lists.size() ? std::move(lists[best]) : std::vector<ChapterMatch>{}};
}

AutoHeadings chooseChapterRuleInFile(ReadableFile& file, TextEncoding encoding,
                                     const std::vector<ChapterRule>& rules,
                                     const std::atomic<bool>* stop, size_t pieceBytes) {
    size_t textSize = 0;
    std::vector<std::vector<FoundHeading>> lists =
        findHeadingsInFile(file, encoding, rules, textSize, stop, pieceBytes);
    for (auto& list : lists) list = listedOnce(std::move(list), textSize);
    const size_t best = bestRule(
        rules, [&](size_t i) { return chapterLikeness(lists[i], textSize); },
        [&](size_t i) {
            std::vector<HeadingSpan> spans;
            for (const FoundHeading& h : lists[i])
                spans.push_back({h.offset, h.offset + h.text.size(), isVolumeHeading(h.text),
                                 firstWord(trimmed(h.text))});
            return spans;
        });
    return {best, best < lists.size() ? std::move(lists[best]) : std::vector<FoundHeading>{}};
}

}  // namespace pagora
