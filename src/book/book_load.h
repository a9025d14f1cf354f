#pragma once
// The engine of readBook: reads an open book file into finished wrap boxes.
// Runs on the UI thread and keeps it responsive: it reads with large reads,
// hands cleaning, the UTF-8 judgement, conversion and line breaking to
// worker threads, and lets pending events run at least every 50 ms while it
// waits. The workers hand back values; nothing of ReaderState is touched.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "book/wrap_box.h"
#include "toolkit/canvas.h"
#include "toolkit/services.h"

namespace pagora {

struct BookLoadSettings {
    double wrapWidthPx = 0;  // the line breaker's width in pixels
    FontSpec font;           // the line breaker's font
    const TextMeasurer* measurer = nullptr;
    EventLoop* events = nullptr;   // pending events run through it
    std::function<void()> onRead;  // once the whole file has been read
    unsigned workerThreads = 0;    // 0: one per hardware thread
    // The most display lines a book may have (the line and page counters are
    // 32-bit); a larger book is refused. Lowered by tests.
    int64_t maxTotalLines = std::numeric_limits<int32_t>::max();
};

// A finished book model: one box per chunk, in file order, and the 1-based
// book-wide number of each box's first line.
struct LoadedBook {
    std::vector<std::shared_ptr<const WrapBox>> boxes;
    std::vector<int32_t> boxFirstLine;
    int32_t totalLines = 0;
    bool isUtf8 = false;
};

enum class LoadFailure { None, ReadError, TooLarge };

// Reads `file` whole. Empty file: a book without boxes. A read error or a
// book of more display lines than a 32-bit counter holds gives std::nullopt
// and sets `failure`. A file that shrinks while it is read ends where its
// reads end.
std::optional<LoadedBook> loadBook(ReadableFile& file, const BookLoadSettings& settings,
                                   LoadFailure* failure = nullptr);

}  // namespace pagora
