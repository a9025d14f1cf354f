#pragma once
// The book loader: reads an open book file into a finished book model. Runs
// on the calling (UI) thread and keeps it responsive: it reads with large
// reads, hands cleaning, the UTF-8 judgement, conversion and line breaking to
// worker threads, and lets pending events run at least every 15 ms while it
// waits. The workers hand back values; the loader touches nothing else.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "book/book_model.h"
#include "book/text_encoding.h"
#include "toolkit/canvas.h"
#include "toolkit/services.h"

namespace pagora {

class AdvanceTable;
class WorkerPool;

struct BookLoadSettings {
    double wrapWidthPx = 0;     // the line breaker's width in pixels
    FontSpec font;              // the line breaker's font
    bool marksOffEdges = true;  // the line breaker keeps marks off lines' edges
    const TextMeasurer* measurer = nullptr;
    EventLoop* events = nullptr;   // pending events run through it
    std::function<void()> onRead;  // once the whole file has been read
    // Once the book's first `startLines` display lines are wrapped while the
    // rest still loads, `onStart` is called once with a model of the boxes
    // that hold them, so the first page can be shown before the book is
    // whole: wrapped from the start of the first read on the calling thread
    // at once when that holds them (a book of more than one read), or else
    // the first chunks as the workers finish them. While the whole-book
    // encoding judgement is open they are taken in the encoding their own
    // bytes suggest, which the judgement may still overturn. The model lives
    // for the call only. 0: never called.
    int64_t startLines = 0;
    std::function<void(const BookModel& start)> onStart;
    unsigned workerThreads = 0;  // 0: one per hardware thread
    // The encoding the reader chose for the book; none: judged from its bytes.
    std::optional<TextEncoding> encoding;
    // The widths already known for `font` on `measurer` (book/width_cache.h);
    // none: the load measures afresh.
    std::shared_ptr<const AdvanceTable> advances;
    // Workers that outlive the load (made once for every load); none: the
    // load starts `workerThreads` of its own.
    WorkerPool* pool = nullptr;
    // The most display lines a book may have (the line and page counters are
    // 32-bit); a larger book is refused. Lowered by tests.
    int64_t maxTotalLines = std::numeric_limits<int32_t>::max();
};

enum class LoadFailure { None, ReadError, TooLarge };

// Reads `file` whole. Empty file: a book without boxes. A read error, or a
// book larger than the memory the system grants or of more display lines than
// a 32-bit counter holds (TooLarge), gives std::nullopt and sets `failure`. A file that shrinks
// while it is read ends where its reads end.
std::optional<BookModel> loadBook(ReadableFile& file, const BookLoadSettings& settings,
                                  LoadFailure* failure = nullptr);

}  // namespace pagora
