#pragma once
// What the first page of a book is likely to show, taken from the file's
// first bytes before the book is loaded: the UI thread makes these
// characters' glyphs ready while the workers load, so that drawing the page
// afterwards costs little. Pure functions; any thread.
#include <optional>
#include <string_view>

#include "book/text_encoding.h"
#include "toolkit/text.h"

namespace pagora {

// The book-text characters (code page 936, four-byte GB18030 sequences for
// the rest) of the first `lines` display lines of `fileStart`, each once in
// the order they first come, without blanks and control characters. A line
// holds `charactersPerLine` characters before it wraps. The bytes are taken
// in `chosen` when given, else in the encoding their start shows (a mark,
// UTF-16, Big5), else as UTF-8 when they look like it, else as GB18030. A
// character cut off at the end of `fileStart` is left out.
Text firstPageCharacters(std::string_view fileStart, std::optional<TextEncoding> chosen,
                         int charactersPerLine, int lines);

}  // namespace pagora
