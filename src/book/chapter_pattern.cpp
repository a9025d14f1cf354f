#include "book/chapter_pattern.h"

#include <locale>

namespace pagora {

// The logic's literals are compiled to code page 936, so the characters below
// reach the expression as their two bytes (第 = B5 DA, 　 = A1 A1, ： = A3 BA).
const std::string_view chapterPattern =
    R"re(第.{1,12}(章|节|卷|集|部|篇|回)[\s　:：\.、][^\n]*|\((一|二|三|四|五|六|七|八|九|十|零|百|千|[0-9]){1,6}\)[\s　][^\n]*|(一|二|三|四|五|六|七|八|九|十|零|百|千|[0-9]){1,6}\.[\s　][^\n]*)re";

boost::regex compileChapterPattern() {
    boost::regex pattern;
    // The global C++ locale may classify bytes of 0x80 or more (0x85, 0xA0 as
    // white space in a Latin-1 locale); the classic one never does.
    pattern.imbue(std::locale::classic());
    pattern.assign(chapterPattern.data(), chapterPattern.data() + chapterPattern.size(),
                   boost::regex::perl | boost::regex::icase);
    return pattern;
}

}  // namespace pagora
