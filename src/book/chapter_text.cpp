#include "book/chapter_text.h"

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "book/decoding.h"
#include "book/utf8_table.h"

namespace pagora {
namespace {

constexpr size_t kReadBytes = 4 << 20;  // one read of the file, in bytes

bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

// Drops the bytes 0x00 and 0x1A from `size` bytes at `data`; the new size.
size_t dropNulAndEof(char* data, size_t size) {
    if (!std::memchr(data, 0x00, size) && !std::memchr(data, 0x1A, size)) return size;
    return size_t(std::remove_if(data, data + size, [](char c) { return c == 0x00 || c == 0x1A; }) -
                  data);
}

// Where to cut UTF-8 text so that both parts convert as the whole does: before
// its last byte that is not a continuation byte (every such byte starts a new
// sequence, valid or not). 0 when there is none.
size_t safeCut(std::string_view bytes) {
    for (size_t at = bytes.size(); at > 0; --at)
        if ((static_cast<unsigned char>(bytes[at - 1]) & 0xC0) != 0x80) return at - 1;
    return 0;
}

}  // namespace

ChapterTextReader::ChapterTextReader(ReadableFile& file, bool utf8, size_t readBytes)
    : file_(file), utf8_(utf8), readBytes_(std::max<size_t>(readBytes, 1)) {}

bool ChapterTextReader::next(Text& out) {
    const size_t before = out.size();
    // A read may give nothing to append (only 0x00 bytes, or a UTF-8
    // character still cut): read on until something comes or the file ends.
    while (out.size() == before && !finished_) {
        Text& into = utf8_ ? pending_ : out;
        const size_t kept = into.size();
        into.resize(kept + readBytes_);
        const int64_t got = file_.readAt(offset_, into.data() + kept, int64_t(readBytes_));
        into.resize(kept + (got > 0 ? dropNulAndEof(into.data() + kept, size_t(got)) : 0));
        if (got <= 0) {  // the end, or an error: what was read stands
            finished_ = true;
            if (utf8_) convert(pending_, out);
            pending_.clear();
            break;
        }
        offset_ += got;
        if (utf8_) {
            const size_t cut = safeCut(pending_);
            convert(std::string_view(pending_).substr(0, cut), out);
            pending_.erase(0, cut);
        }
    }
    return out.size() > before;
}

// utf8ToAnsi's rule for the start of a text: a byte-order mark there goes.
void ChapterTextReader::convert(std::string_view piece, Text& out) {
    if (atStart_ && startsWithUtf8Mark(piece)) piece.remove_prefix(3);
    if (!piece.empty()) atStart_ = false;
    appendUtf8AsAnsiFast(piece, out);
}

Text readChapterSearchText(ReadableFile& file, bool utf8, const std::atomic<bool>* stop) {
    Text text;
    // Room for the whole file and one read beyond, so that `text` never moves.
    text.reserve(size_t(std::max<int64_t>(file.size(), 0)) + kReadBytes);
    ChapterTextReader reader(file, utf8, kReadBytes);
    while (reader.next(text))
        if (stopped(stop)) return {};
    return text;
}

}  // namespace pagora
