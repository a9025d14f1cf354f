#pragma once
// The text the chapter index searches, read from the book file. Pure
// functions; any thread.
#include <atomic>
#include <string_view>

#include "book/text_encoding.h"
#include "toolkit/services.h"
#include "toolkit/text.h"

namespace pagora {

// Reads the text the chapter index searches piece by piece: the file as
// stored, blank lines kept, the bytes 0x00 and 0x1A dropped (as the loader
// drops them), its byte-order mark dropped and converted from `encoding` as
// the loader converts it. The pieces
// put together are the text readChapterSearchText gives. `file` is not shared
// while this reads it.
class ChapterTextReader {
  public:
    ChapterTextReader(ReadableFile& file, TextEncoding encoding, size_t readBytes);
    // Appends the next piece (about `readBytes` of the file) to `out`; false,
    // with nothing appended, at the end of the file or at a read error.
    bool next(Text& out);

  private:
    ReadableFile& file_;
    const TextEncoding encoding_;
    const size_t readBytes_;
    int64_t offset_ = 0;
    Text pending_;  // bytes read but not yet converted
    bool atStart_ = true;
    bool finished_ = false;
};

// The whole file as ChapterTextReader reads it. Reads in large pieces and converts each as it
// arrives. A read error ends the text there. Empty when `stop` becomes true meanwhile. `file` is
// not shared while this runs.
Text readChapterSearchText(ReadableFile& file, TextEncoding encoding,
                           const std::atomic<bool>* stop = nullptr);

}  // namespace pagora
