// The chapter searches that try a rule only where a match can begin find
// exactly what the plain Boost.Regex loop finds: the built-in rule's search
// at its anchors, and the line search for the built-in line rules, alone and
// walking the lines together.
#include <stdexcept>

#include "book/chapter_pattern.h"
#include "book/chapter_rules.h"
#include "book/chapter_search.h"
#include "fuzz_check.h"

namespace {

struct LineRule {
    boost::regex pattern;
};

std::vector<LineRule> compileLineRules() {
    std::vector<LineRule> rules;
    for (const pagora::ChapterRule& rule : pagora::builtInChapterRules()) {
        if (!pagora::startsEveryAlternativeAtALineStart(rule.expression)) continue;
        LineRule compiled;
        pagora::Text error;
        if (pagora::compileChapterRule(rule.expression, compiled.pattern, error))
            rules.push_back(std::move(compiled));
    }
    return rules;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pagora;
    static const boost::regex pattern = compileChapterPattern();
    static const std::vector<LineRule> lineRules = compileLineRules();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        FUZZ_CHECK(searchChapters(text, pattern) == searchChaptersPlain(text, pattern));
        std::vector<LineFilter> filters(lineRules.size());
        std::vector<LineRuleRun> together(lineRules.size());
        for (size_t i = 0; i < lineRules.size(); ++i) {
            together[i].pattern = &lineRules[i].pattern;
            together[i].filter = &filters[i];
        }
        searchLineRules(text, together);
        for (size_t i = 0; i < lineRules.size(); ++i) {
            const std::vector<ChapterMatch> plain = searchChaptersPlain(text, lineRules[i].pattern);
            FUZZ_CHECK(searchLineRule(text, lineRules[i].pattern) == plain);
            FUZZ_CHECK(!together[i].error.empty() || together[i].matches == plain);
        }
    } catch (const std::runtime_error&) {
        return 0;  // the engine gave up on the whole text; nothing to compare
    }
    return 0;
}
