// The chapter search that tries the expression only where a match can begin
// finds exactly what the plain Boost.Regex loop finds.
#include <stdexcept>

#include "book/chapter_pattern.h"
#include "book/chapter_search.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pagora;
    static const boost::regex pattern = compileChapterPattern();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ChapterMatch> plain;
    try {
        plain = searchChaptersPlain(text, pattern);
    } catch (const std::runtime_error&) {
        return 0;  // the engine gave up on the whole text; nothing to compare
    }
    FUZZ_CHECK(searchChapters(text, pattern) == plain);
    return 0;
}
