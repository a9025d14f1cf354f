#pragma once
// Deterministic synthetic novels for tests and benchmarks: Chinese prose of
// GB2312 level-1 characters with full-width punctuation, paragraphs of 20..300
// characters indented by two full-width blanks, a blank line between
// paragraphs and a heading "第N章 <title>" every 150 paragraphs.
#include <cstdint>
#include <string>

namespace pagora::tools {

struct BookOptions {
    int64_t sizeBytes = 1 << 20;  // at least this many bytes are written
    bool utf8 = false;            // UTF-8 instead of code page 936
    bool lfOnly = false;          // LF line ends instead of CR LF
    uint64_t seed = 36;
};

// The whole book; the same options give the same bytes.
std::string generateBook(const BookOptions& options);

}  // namespace pagora::tools
