#pragma once
// The chapter heading expression. Its text and the text it searches are code
// page 936 bytes, and it matches byte by byte: a Chinese character outside a
// bracket stands for its two bytes in sequence, a bracket expression matches
// one byte, and "." matches any byte, line breaks included.
#include <boost/regex.hpp>
#include <string_view>

namespace pagora {

// The expression (184 bytes), in Perl syntax:
// 第, 1 to 12 bytes, one of 章节卷集部篇回, a separator byte, the rest of the line;
// or 1 to 6 numerals in ASCII parentheses, a separator byte, the rest of the line;
// or 1 to 6 numerals, an ASCII point, a separator byte, the rest of the line.
extern const std::string_view chapterPattern;

// chapterPattern compiled with the Perl syntax and case-insensitive matching.
// Its character classes are those of the classic "C" locale whatever locale the
// program runs under, so "\s" is ASCII white space only and every byte of 0x80
// or more is an ordinary byte. The result may be shared between threads for
// matching.
boost::regex compileChapterPattern();

}  // namespace pagora
