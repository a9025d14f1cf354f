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

// A CR alone ends a line as LF does: it becomes one (the length stays, so
// offsets do too). A CR that ends the text is left for the next piece to
// judge unless the text is whole.
void crAloneToLf(char* data, size_t size, bool whole) {
    char* const end = data + size;
    for (char* at = data; (at = static_cast<char*>(std::memchr(at, '\r', size_t(end - at)))); ++at)
        if (at + 1 < end ? at[1] != '\n' : whole) *at = '\n';
}

}  // namespace

ChapterTextReader::ChapterTextReader(ReadableFile& file, TextEncoding encoding, size_t readBytes)
    : file_(file), encoding_(encoding), readBytes_(std::max<size_t>(readBytes, 4)) {}

bool ChapterTextReader::next(Text& out) {
    const size_t before = out.size();
    const bool crBefore = before > 0 && out[before - 1] == '\r';
    // Code page 936 books are read straight into `out`; others through
    // `pending_`, which keeps a character cut by a read for the next one.
    const bool direct = !isConverted(encoding_);
    // A read may give nothing to append (only 0x00 bytes, or a character
    // still cut): read on until something comes or the file ends.
    while (out.size() == before && !finished_) {
        Text& into = direct ? out : pending_;
        const size_t kept = into.size();
        into.resize(kept + readBytes_);
        const int64_t got = file_.readAt(offset_, into.data() + kept, int64_t(readBytes_));
        if (got <= 0) {
            finished_ = true;  // the end, or an error: what was read stands
        } else {
            offset_ += got;
        }
        const size_t size = got > 0 ? size_t(got) : 0;
        if (direct) {
            into.resize(kept + dropNulAndEof(into.data() + kept, size));
        } else {
            into.resize(kept + size);
        }
        std::string_view piece = std::string_view(into).substr(direct ? before : 0);
        if (atStart_) {
            // The byte-order mark goes (the first read holds all of it).
            const size_t mark = encodingMarkLength(encoding_, piece);
            atStart_ = false;
            if (direct) {
                out.erase(before, mark);
                continue;  // read on only if that left nothing
            }
            pending_.erase(0, mark);
            piece = pending_;
        }
        if (!direct) pending_.erase(0, appendAsBookText(encoding_, piece, out, finished_));
    }
    // The last piece's CR, now that what follows it is known.
    if (crBefore && (out.size() == before || out[before] != '\n')) out[before - 1] = '\n';
    crAloneToLf(out.data() + before, out.size() - before, finished_);
    return out.size() > before;
}

Text readChapterSearchText(ReadableFile& file, TextEncoding encoding,
                           const std::atomic<bool>* stop) {
    Text text;
    // Room for the whole file and one read beyond, so that `text` never moves.
    text.reserve(size_t(std::max<int64_t>(file.size(), 0)) + kReadBytes);
    ChapterTextReader reader(file, encoding, kReadBytes);
    while (reader.next(text))
        if (stopped(stop)) return {};
    return text;
}

}  // namespace pagora
