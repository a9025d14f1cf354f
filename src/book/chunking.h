#pragma once
// Cutting a book into chunks and cleaning them. Pure functions; any thread.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "book/text_encoding.h"
#include "toolkit/text.h"

namespace pagora {

// The largest chunk, in bytes (1 MiB).
constexpr int64_t kChunkBytes = 1 << 20;

// A text with the line break at its start (if any) dropped and every run of
// line breaks collapsed into its first one, so blank lines vanish and a line
// holding only blanks stays. A line break is CR LF, a bare LF or a CR alone
// (books with LF or CR line ends read like CR LF books; a CR alone becomes
// LF). The
// bytes 0x00 and 0x1A are dropped wherever they stand (the text around them
// is kept).
Text cleanChunk(std::string_view text);
// The same in place on `size` bytes at `data`; returns the new size. With
// `dropLeadingBreaks` every line break at the start goes, not only the first.
size_t cleanChunkInPlace(char* data, size_t size, bool dropLeadingBreaks = false);

// Drops the bytes 0x00 and 0x1A from `size` bytes at `data` in place; returns
// the new size.
size_t dropNulAndSubInPlace(char* data, size_t size);

// Where to end a chunk read as `read` (a full read that does not reach the
// end of the file): `end` is the 0-based offset where the chunk's text stops
// and `next` where the next chunk starts. Normally the chunk ends before the
// last line break of the read (its last CR in a read without LF) and the
// next one starts after it; a read
// without a line break after its first byte is cut at its end on a code page
// 936 character boundary (`forced` is set then), so reading always advances.
struct ChunkCut {
    size_t end = 0;
    size_t next = 0;
    bool forced = false;
};
ChunkCut cutChunk(std::string_view read);

// The same for a read of UTF-16 in `encoding`: the chunk ends before the last
// line break (at a unit boundary), or at the read's end on a character
// boundary when it has none.
ChunkCut cutUtf16Chunk(std::string_view read, TextEncoding encoding);

}  // namespace pagora
