#pragma once
// Text rules shared by every layer. A Text holds code page 936 bytes; lengths
// and positions count bytes, positions are 1-based and -1 means "not found".
// A byte of 0x80 or more and the byte after it form one two-byte character,
// which find and split never cut.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pagora {

using Text = std::string;

// True when `byte` starts a two-byte character.
inline bool isLeadByte(unsigned char byte) {
    return byte >= 0x80;
}

// First occurrence of `needle` at or after 1-based `from`, stepping over
// two-byte characters; -1 when absent or when `needle` is empty.
int64_t findText(std::string_view haystack, std::string_view needle, int64_t from = 1);
// The same, ASCII letters compared without case.
int64_t findTextIgnoreCase(std::string_view haystack, std::string_view needle, int64_t from = 1);
// Last occurrence of `needle` that starts on a character boundary; -1 when absent.
int64_t findLastText(std::string_view haystack, std::string_view needle);

// Splits at every `separator`. Each separator ends one piece, an empty piece
// between two separators counts, a separator at the very end gives no extra
// piece, and an empty text gives no piece at all.
std::vector<Text> splitText(std::string_view text, std::string_view separator);

// Leading real number of a text: leading blanks, optional sign, digits, an
// optional point with digits, an optional exponent; 0 when there is none.
double leadingReal(std::string_view text);
// A real cut toward zero into a 32-bit integer, saturating at the ends; NaN gives 0.
int32_t truncateToInt32(double value);
// The settings rule: leading real, cut toward zero into 32 bits.
inline int32_t numberOf(std::string_view text) {
    return truncateToInt32(leadingReal(text));
}
// The input-box rule: optional sign and the digits after it ("12.9" -> 12,
// "" -> 0, "-3" -> -3), saturating at the 32-bit ends.
int32_t leadingInteger(std::string_view text);

// A real as the shortest text with at most 13 significant digits ("%.13g").
Text realToText(double value);
// Decimal text of n with "0" put in front until it is `width` long; a minus
// sign keeps its place after the zeros ("000-1").
Text zeroPad(int64_t n, int width);

}  // namespace pagora
