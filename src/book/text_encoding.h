#pragma once
// The encodings a book may be stored in, how the reader tells them apart, and
// their conversion to the book text (GB18030: code page 936's bytes for every
// character the code page has, four-byte sequences for the rest). Pure
// functions; any thread.
#include <cstddef>
#include <optional>
#include <string_view>

#include "toolkit/text.h"

namespace pagora {

// Gbk and Gb18030 books are taken as they are (the book text is their
// superset); the others are converted.
enum class TextEncoding : unsigned char { Gbk, Gb18030, Big5, Utf8, Utf16Le, Utf16Be };

// Every encoding, in the order the menu lists them.
inline constexpr TextEncoding kTextEncodings[] = {TextEncoding::Gbk,     TextEncoding::Gb18030,
                                                  TextEncoding::Big5,    TextEncoding::Utf8,
                                                  TextEncoding::Utf16Le, TextEncoding::Utf16Be};

// The name the menu shows and the choices file keeps: "GBK", "GB18030",
// "Big5", "UTF-8", "UTF-16LE", "UTF-16BE".
std::string_view encodingName(TextEncoding encoding);
// The encoding of a name (exactly as encodingName gives it); none for others.
std::optional<TextEncoding> encodingNamed(std::string_view name);

// Whether the book's bytes must be converted (not taken as they are).
inline bool isConverted(TextEncoding e) {
    return e != TextEncoding::Gbk && e != TextEncoding::Gb18030;
}
// The bytes one unit of the encoding takes: 2 for UTF-16, else 1.
inline size_t unitBytes(TextEncoding e) {
    return e == TextEncoding::Utf16Le || e == TextEncoding::Utf16Be ? 2 : 1;
}

// The length of the byte-order mark of `encoding` at the start of `bytes`,
// 0 when there is none (Gbk and Big5 have no mark).
size_t encodingMarkLength(TextEncoding encoding, std::string_view bytes);

// What the start of a book tells of its encoding, in this order: a byte-order
// mark (UTF-8, UTF-16 LE or BE, GB18030's 84 31 95 33); UTF-16 without a mark,
// by its zero bytes (most of them on one side of the two-byte units, and the
// text valid as UTF-16 of that order); Big5 (and its Hong Kong extension),
// when the text as code page 936 is full of the rows that Chinese prose in it
// hardly uses (kana, Greek, Cyrillic, user-defined) while it is valid Big5.
// Nothing when none of these holds: the book is UTF-8 or code page 936, which
// the whole-book UTF-8 judgement decides.
struct EncodingGuess {
    TextEncoding encoding = TextEncoding::Gbk;
    size_t markBytes = 0;  // of the byte-order mark, which is not text
};
std::optional<EncodingGuess> judgeEncodingStart(std::string_view sample);
// The same with the reader's choice first: `chosen`, with its byte-order mark
// if the start holds one.
std::optional<EncodingGuess> judgeEncodingStart(std::string_view sample,
                                                std::optional<TextEncoding> chosen);

// The parts of the judgement on their own, for their tests.
std::optional<TextEncoding> judgeUtf16(std::string_view sample);
bool looksLikeBig5(std::string_view sample);
// GB18030 rather than GBK: the text holds a four-byte sequence.
bool holdsGb18030Sequence(std::string_view text);

// The book text of `bytes` in `encoding`, appended to `out`; returns how many
// of the bytes it took. Unless `final`, a character cut off at the end is
// left (for the next piece, which must then start with it); with `final` it
// becomes a replacement mark. Every byte sequence that is no character of the
// encoding (an odd byte at the end of UTF-16, a lone surrogate, a Big5 lead
// byte without its second byte, a stray byte) becomes one replacement mark,
// U+FFFD's four bytes (UTF-8 keeps utf8ToAnsi's "?"). U+0000 and U+001A are
// dropped, as the loader drops the bytes 0x00 and 0x1A. Gbk and Gb18030 are
// copied as they are.
size_t appendAsBookText(TextEncoding encoding, std::string_view bytes, Text& out, bool final);

// The four bytes a replacement mark takes in the book text.
extern const std::string_view kReplacementMark;

// Where a piece of `bytes` in `encoding`, starting on a character, may end so
// that no character is cut: `bytes.size()` or a little less (at most 3 bytes).
size_t characterBoundaryBefore(TextEncoding encoding, std::string_view bytes);

}  // namespace pagora
