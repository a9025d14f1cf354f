/*
 * Implements text.h's search, split and number rules over code page 936 bytes. findText and
 * findTextIgnoreCase share one forward scan that steps over whole two-byte characters.
 * findLastText searches backwards and checks each hit's boundary by counting lead bytes. splitText
 * is built on findText, and numberOf and leadingInteger both saturate through truncateToInt32.
 */
#include "toolkit/text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pagora {
namespace {

template <typename Equal>
int64_t findOnBoundary(std::string_view hay, std::string_view needle, int64_t from, Equal equal) {
    // A `from` below 1 gives -1 rather than searching from the start.
    if (needle.empty() || from < 1) return -1;
    // One past the last start that leaves room for the needle: hay 5 bytes and needle 2 give 4
    // (starts 0 to 3); a longer needle gives 0 and no scan.
    const size_t last = hay.size() < needle.size() ? 0 : hay.size() - needle.size() + 1;
    for (size_t i = 0; i < last;) {
        // Starts before `from` are still walked, so character boundaries stay in step; index i is
        // 1-based position i + 1.
        if (int64_t(i) + 1 >= from) {
            size_t k = 0;
            while (k < needle.size() && equal(hay[i + k], needle[k])) ++k;
            if (k == needle.size()) return int64_t(i) + 1;
        }
        // A lead byte also skips its trail byte, so a match never begins inside a character.
        i += isLeadByte(hay[i]) ? 2 : 1;
    }
    return -1;
}

bool sameByte(char a, char b) {
    return a == b;
}
// The cast keeps bytes of 0x80 and above from reaching tolower as negative values.
bool sameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

}  // namespace

int64_t findText(std::string_view haystack, std::string_view needle, int64_t from) {
    return findOnBoundary(haystack, needle, from, sameByte);
}

int64_t findTextIgnoreCase(std::string_view haystack, std::string_view needle, int64_t from) {
    return findOnBoundary(haystack, needle, from, sameLetter);
}

int64_t findLastText(std::string_view haystack, std::string_view needle) {
    if (needle.empty() || needle.size() > haystack.size()) return -1;
    // Walk backwards from the end with memrchr-like speed, then confirm that the
    // hit starts on a character boundary by counting the lead bytes before it.
    for (size_t pos = haystack.rfind(needle); pos != std::string_view::npos;
         pos = pos == 0 ? std::string_view::npos : haystack.rfind(needle, pos - 1)) {
        // A position is a boundary when the run of bytes >= 0x80 just before it
        // has even length (each pair is one character).
        size_t run = 0;
        while (run < pos && isLeadByte(haystack[pos - 1 - run])) ++run;
        if (run % 2 == 0) return int64_t(pos) + 1;
    }
    return -1;
}

std::vector<Text> splitText(std::string_view text, std::string_view separator) {
    std::vector<Text> pieces;
    if (text.empty()) return pieces;
    // 1-based, like findText's positions.
    int64_t start = 1;
    while (start <= int64_t(text.size())) {
        const int64_t at = findText(text, separator, start);
        if (at < 0) {
            pieces.emplace_back(text.substr(start - 1));
            return pieces;
        }
        // For "a,,b" split at ",": "a", then an empty piece, then "b". For "a,", start passes the
        // end and no empty piece follows. An empty separator never matches, so the whole text is
        // one piece.
        pieces.emplace_back(text.substr(start - 1, at - start));
        start = at + int64_t(separator.size());
    }
    return pieces;
}

double leadingReal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t end = i;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    const size_t digitsStart = end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    size_t mantissaDigits = end - digitsStart;
    if (end < text.size() && text[end] == '.') {
        size_t frac = end + 1;
        while (frac < text.size() && std::isdigit(static_cast<unsigned char>(text[frac]))) ++frac;
        mantissaDigits += frac - end - 1;
        // A point with no digits on either side ("." or "-.") is not taken.
        if (mantissaDigits > 0) end = frac;
    }
    // No digits at all, as in "+" or "abc", gives 0 without calling strtod.
    if (mantissaDigits == 0) return 0.0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exp = end + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
        const size_t expDigits = exp;
        while (exp < text.size() && std::isdigit(static_cast<unsigned char>(text[exp]))) ++exp;
        // An exponent without digits is dropped: "3e+" is read as "3".
        if (exp > expDigits) end = exp;
    }
    // Only the accepted span reaches strtod: "  -1.5e2x" becomes "-1.5e2", so -150.
    const std::string number(text.substr(i, end - i));
    return std::strtod(number.c_str(), nullptr);
}

int32_t truncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    // The ends are clamped before the cast, since converting an out-of-range double to int32_t is
    // undefined; infinities land here too.
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    // The cast cuts toward zero: 2.9 gives 2, -2.9 gives -2.
    return static_cast<int32_t>(value);
}

int32_t leadingInteger(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at 2^32 keeps the int64 from overflowing on long digit runs while staying past
        // the int32 range: "99999999999" becomes 2147483647, and its negative becomes the minimum.
        if (value > int64_t(1) << 32) value = int64_t(1) << 32;  // saturate, keep going
    }
    return truncateToInt32(double(negative ? -value : value));
}

Text realToText(double value) {
    char buffer[64];
    // Thirteen digits hide binary noise: 0.1 + 0.2 prints as "0.3".
    std::snprintf(buffer, sizeof buffer, "%.13g", value);
    return buffer;
}

Text zeroPad(int64_t n, int width) {
    Text digits = std::to_string(n);
    // A width at or below the text's length leaves it as it is.
    if (int(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

}  // namespace pagora
