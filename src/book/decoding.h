#pragma once
// Text decoding: is a book UTF-8, and UTF-8 to code page 936 (the "Ansi" of
// these names and of utf8_table.h).
// Pure functions on bytes; any thread may call them.
#include <cstdint>
#include <string_view>

#include "toolkit/text.h"

namespace pagora {

// True when `bytes` are judged UTF-8. The whole text is judged, not its first
// non-ASCII byte (a novel whose first such character takes two bytes, or
// whose end is ASCII, is still UTF-8): a UTF-8 byte-order mark at the start
// means UTF-8; otherwise UTF-8 exactly when the text holds at least one
// well-formed multi-byte sequence (no overlong forms, no surrogates, nothing
// above U+10FFFF) and such sequences cover at least 99 % of its bytes of
// 0x80 or more. Empty or pure ASCII text is not UTF-8.
bool looksLikeUtf8(std::string_view bytes);

// UTF-8 to the book text: code page 936 for every character the code page
// has, GB18030's four-byte sequence for every other one. A byte-order mark at
// the very start is an encoding mark and is dropped; every byte sequence that
// is not valid UTF-8 (a sequence cut off at the end included) becomes "?". A
// U+0000 ends the result.
Text utf8ToAnsi(std::string_view utf8);

// --- Building blocks of the two above, for the loader, which judges a book
// chunk by chunk on worker threads and adds the tallies up.

// What looksLikeUtf8 counts in a text.
struct Utf8Tally {
    int64_t highBytes = 0;     // bytes of 0x80 or more
    int64_t coveredBytes = 0;  // of those, the bytes of well-formed multi-byte sequences
    Utf8Tally& operator+=(const Utf8Tally& other) {
        highBytes += other.highBytes;
        coveredBytes += other.coveredBytes;
        return *this;
    }
};
Utf8Tally tallyUtf8(std::string_view bytes);
// Adds the counts of bytes[from..] to `tally`, parsing from `from` (a
// character start), and returns where it stopped: bytes.size(), or earlier
// when `stopWhenNotUtf8` is set and the text is surely not UTF-8 whatever its
// unscanned rest holds. Resuming from that offset gives the full tally.
size_t tallyUtf8From(std::string_view bytes, size_t from, Utf8Tally& tally, bool stopWhenNotUtf8);
// True when the tally can no longer reach the 99 % rule, even if `rest` more
// bytes, all of them well-formed multi-byte sequences, were added.
bool surelyNotUtf8(const Utf8Tally& tally, int64_t rest);
// True when the tally meets the 99 % rule even if `rest` more bytes, all of
// them bad, were added.
bool surelyUtf8(const Utf8Tally& tally, int64_t rest);
// The 99 % rule on a tally (the byte-order mark is not part of it).
bool tallyLooksLikeUtf8(const Utf8Tally& tally);
// True when `bytes` begin with the UTF-8 byte-order mark EF BB BF.
bool startsWithUtf8Mark(std::string_view bytes);
// Trailing bytes of `text` that start a UTF-8 character without finishing it.
size_t incompleteUtf8Tail(std::string_view text);

// UTF-8 to code page 936 through iconv, appending to `out`: every character
// the code page lacks and every invalid sequence becomes "?". The reference
// for the invalid bytes of utf8ToAnsi.
void appendUtf8AsAnsi(std::string_view utf8, Text& out);

}  // namespace pagora
