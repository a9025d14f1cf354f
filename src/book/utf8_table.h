#pragma once
// Fast conversion of Unicode to the book text (GB18030: code page 936's own
// bytes for every character it has, four-byte sequences for the rest) through
// a table of every character below U+10000, filled once from iconv. Any thread.
#include <cstdint>
#include <string_view>

#include "toolkit/text.h"

namespace pagora {

// appendUtf8AsAnsi, faster: the same bytes, appended to `out`. Well-formed
// characters come from the table (those beyond U+FFFF are counted out, GB18030
// numbering them in order); invalid bytes go to appendUtf8AsAnsi one sequence
// at a time.
void appendUtf8AsAnsiFast(std::string_view utf8, Text& out);

// Fills the table now rather than at its first use: on a thread of its own,
// ahead of a book that will need it.
void prepareUtf8Table();

// Writes the book-text bytes of code point `cp` (not a surrogate, at most
// U+10FFFF) at `dst` and returns the end: at most 4 bytes; "?" where neither
// the code page nor GB18030 has it, or without iconv.
char* putCodePoint(char32_t cp, char* dst);

// The four bytes of GB18030's four-byte sequence number `index` (0 is
// 81 30 81 30; U+10000 is number 189000).
void putFourByteSequence(uint32_t index, char* dst);
constexpr uint32_t kFirstSupplementaryIndex = 189000;

}  // namespace pagora
