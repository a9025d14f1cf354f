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

// utf8ToAnsi's rule for the start of a text: a byte-order mark there goes.
class PieceConverter {
  public:
    explicit PieceConverter(Text& out) : out_(out) {}
    void convert(std::string_view piece) {
        if (atStart_ && startsWithUtf8Mark(piece)) piece.remove_prefix(3);
        if (!piece.empty()) atStart_ = false;
        appendUtf8AsAnsiFast(piece, out_);
    }

  private:
    Text& out_;
    bool atStart_ = true;
};

// Where to cut UTF-8 text so that both parts convert as the whole does: before
// its last byte that is not a continuation byte (every such byte starts a new
// sequence, valid or not). 0 when there is none.
size_t safeCut(std::string_view bytes) {
    for (size_t at = bytes.size(); at > 0; --at)
        if ((static_cast<unsigned char>(bytes[at - 1]) & 0xC0) != 0x80) return at - 1;
    return 0;
}

}  // namespace

Text readChapterSearchText(ReadableFile& file, bool utf8, const std::atomic<bool>* stop) {
    Text text;
    // Room for the whole file and one read beyond, so that `text` never moves.
    text.reserve(size_t(std::max<int64_t>(file.size(), 0)) + kReadBytes);
    // Plain text is read straight into `text`; UTF-8 into `pending`, which
    // keeps the bytes after the last safe cut for the next piece.
    Text pending;
    PieceConverter converter(text);
    for (int64_t offset = 0;;) {
        if (stopped(stop)) return {};
        Text& into = utf8 ? pending : text;
        const size_t kept = into.size();
        into.resize(kept + kReadBytes);
        const int64_t got = file.readAt(offset, into.data() + kept, int64_t(kReadBytes));
        into.resize(kept + (got > 0 ? dropNulAndEof(into.data() + kept, size_t(got)) : 0));
        if (got <= 0) break;  // the end, or an error: what was read stands
        offset += got;
        if (utf8) {
            const size_t cut = safeCut(pending);
            converter.convert(std::string_view(pending).substr(0, cut));
            pending.erase(0, cut);
        }
    }
    if (utf8) converter.convert(pending);
    return text;
}

}  // namespace pagora
