/*
 * Runs one book search on a LatestJob worker and hands its hits back through the event loop. The
 * first hit is handed back at once; later ones are gathered and sent at most every kBatchMs. A
 * final report marked finished follows, unless the job was stopped.
 */
#include "book/find_runner.h"

#include <chrono>

namespace pagora {

void FindRunner::start(BookModel book, Text key, std::vector<Text> chapterTitles, Report report) {
    job_.start([report = std::move(report), book = std::move(book), key = std::move(key),
                titles = std::move(chapterTitles)](const LatestJob::Handle& job) {
        using Clock = std::chrono::steady_clock;
        const auto handIn = [&](std::vector<FindHit> hits, bool finished) {
            job.handIn([report, hits = std::move(hits), finished]() mutable {
                report(std::move(hits), finished);
            });
        };
        std::vector<FindHit> pending;
        size_t count = 0;
        Clock::time_point lastHandIn = Clock::now();
        findInBook(
            book, key, titles,
            [&](FindHit hit) {
                pending.push_back(std::move(hit));
                ++count;
                const Clock::time_point now = Clock::now();
                // A batch is sent on the first hit, then whenever kBatchMs has passed since the
                // last send.
                if (count == 1 || now - lastHandIn >= std::chrono::milliseconds(kBatchMs)) {
                    handIn(std::move(pending), false);
                    pending.clear();
                    lastHandIn = now;
                }
                // The flag goes back to findInBook and turns false at kMaxHits.
                return count < kMaxHits;
            },
            job.stop());
        // The finishing report is sent even when it carries no hits, so the UI always learns that
        // the search ended.
        if (!job.stopped()) handIn(std::move(pending), true);
    });
}

}  // namespace pagora
