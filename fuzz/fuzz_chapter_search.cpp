// The chapter searches that try a rule only where a match can begin find
// exactly what the plain Boost.Regex loop finds: the built-in rule's search
// at its anchors, and the line search for the built-in line rules.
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
        for (const LineRule& rule : lineRules)
            FUZZ_CHECK(searchLineRule(text, rule.pattern) ==
                       searchChaptersPlain(text, rule.pattern));
    } catch (const std::runtime_error&) {
        return 0;  // the engine gave up on the whole text; nothing to compare
    }
    return 0;
}
