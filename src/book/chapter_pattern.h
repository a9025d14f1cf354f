#pragma once
// Chapter rules: the expressions that find chapter headings. Their text and
// the text they search are code page 936 bytes. An expression is written as a
// user thinks of it, by characters ("." is one character, a bracket names
// characters, 章+ repeats 章), and is rewritten before it is compiled so that
// Boost.Regex, which works on bytes, matches it character by character:
// "." and every bracket stand for a whole one-, two- or four-byte character,
// "." never takes a line feed, a Chinese character outside a bracket is one
// atom, and "^" and "$" are the start and end of a line ended by a line feed
// (the CR before it belongs to the line). Where a match may begin (on a character's first byte
// only) is the searcher's business (chapter_search.h).
#include <boost/regex.hpp>
#include <string_view>

#include "toolkit/text.h"

namespace pagora {

// The built-in rule the reader uses unless a book is given another:
// 第, 1 to 6 characters (or 7 to 12 ASCII ones), one of 章节卷集部篇回, a
// separator (blank, 　, :, ：, ., 、, or the end of the line), the rest of
// the line; or 1 to 6 numerals in ASCII parentheses, a blank or the line's
// end, the rest of the line; or 1 to 6 numerals, an ASCII point, a blank or
// the line's end, the rest of the line.
extern const std::string_view chapterPattern;

// The expression as Boost.Regex must see it to match by characters (above).
// Empty, with a message in `error`, when a bracket holds a range it cannot
// rewrite (one that mixes ASCII and Chinese ends, or four-byte ends).
Text characterwiseExpression(std::string_view expression, Text& error);

// Whether every alternative of `expression` at its top level starts with
// "^": its matches are then tried at line starts only.
bool startsEveryAlternativeAtALineStart(std::string_view expression);

// `expression` rewritten and compiled with the Perl syntax and
// case-insensitive matching, its classes those of the classic "C" locale
// whatever locale the program runs under (so "\s" is ASCII white space only).
// False, with Boost.Regex's message (or the rewrite's) in `error`, when it
// does not compile. The result may be shared between threads for matching.
bool compileChapterRule(std::string_view expression, boost::regex& out, Text& error);

// chapterPattern compiled as compileChapterRule compiles it.
boost::regex compileChapterPattern();

}  // namespace pagora
