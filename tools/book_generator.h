#pragma once
// Deterministic synthetic novels for tests and benchmarks: Chinese prose of
// GB2312 level-1 characters with full-width punctuation, paragraphs of 20..300
// characters indented by two full-width blanks, a blank line between
// paragraphs and a heading "第N章 <title>" every 150 paragraphs.
//
// The classical style reads like an old novel instead: some 4,800 characters
// of both GB2312 levels drawn with a Zipf-like frequency spread (the commonest
// thousand make up about nine tenths of the text, and a 2 MB book uses all of
// them), short clauses between commas, quoted speech, and headings
// "第N回 <couplet>" with Chinese numerals.
#include <cstdint>
#include <string>

namespace pagora::tools {

struct BookOptions {
    int64_t sizeBytes = 1 << 20;  // at least this many bytes are written
    bool utf8 = false;            // UTF-8 instead of code page 936
    bool lfOnly = false;          // LF line ends instead of CR LF
    uint64_t seed = 36;
    bool classical = false;  // the classical style (see above)
};

// Chinese numerals below a thousand in code page 936: 七, 十二, 二十,
// 一百零五, 一百二十.
std::string chineseNumber(int n);

// The whole book; the same options give the same bytes.
std::string generateBook(const BookOptions& options);

}  // namespace pagora::tools
