#pragma once
// The punctuation that a line may not start with (closing marks: 。，”》…)
// or end with (opening marks: “《), by code page 936 code (an ASCII byte at
// its value, a two-byte character at (lead << 8) | trail).
#include <cstddef>
#include <cstdint>

namespace pagora {

enum class EdgeMark : uint8_t { None, NoLineStart, NoLineEnd };

EdgeMark edgeMarkOf(uint32_t code);

// Where to break a line that would break at `cut` (a character boundary in
// (lineStart, end], `end` the end of the text written so far) so that the
// line ending there ends with no opening mark and the next starts with no
// closing one: `cut` itself or up to a few characters before it, never
// `lineStart`. `nextCode` is the code of the character that starts at `cut`
// (not yet written when cut == end). Returns `cut` when no such place is near.
size_t cutOffMarks(const unsigned char* text, size_t lineStart, size_t cut, uint32_t nextCode);

}  // namespace pagora
