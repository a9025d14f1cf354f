#pragma once
// Finding a text in the open book on a worker thread, the hits handed back on
// the UI thread a few at a time as they are found.
#include <functional>
#include <vector>

#include "book/book_model.h"
#include "book/latest_job.h"
#include "book/text_search.h"
#include "toolkit/services.h"
#include "toolkit/text.h"

namespace pagora {

// Runs one search at a time. UI thread only. Destroying it stops the search
// and waits for its worker; hits not yet handed back are then dropped.
class FindRunner {
  public:
    // The most hits one search hands back; it ends there.
    static constexpr size_t kMaxHits = 10000;
    // How long found hits wait to be handed back together, in milliseconds;
    // the first hit goes at once.
    static constexpr int kBatchMs = 100;

    // New hits in book order, and whether the search has ended with them.
    using Report = std::function<void(std::vector<FindHit> hits, bool finished)>;

    explicit FindRunner(EventLoop& events) : job_(events) {}

    // Searches `book` (which shares the boxes, so a new load does not free
    // them under the worker) for `key` as findInBook does and hands the hits
    // to `report`, posted through the event loop; the last report says it has
    // finished. Supersedes the search before it: only the newest reports, and
    // only unless cancel() came after.
    void start(BookModel book, Text key, std::vector<Text> chapterTitles, Report report);
    // Drops the running search, if any, and stops its worker.
    void cancel() { job_.cancel(); }

  private:
    LatestJob job_;
};

}  // namespace pagora
