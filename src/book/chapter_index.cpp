#include "book/chapter_index.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>

#include "book/chapter_pattern.h"
#include "book/chapter_search.h"
#include "book/chapter_text.h"

namespace pagora {

const std::string_view noChaptersText = "未搜索到小说章节...";

std::vector<Text> findChapterTitles(std::string_view text, const std::atomic<bool>* stop) {
    const boost::regex pattern = compileChapterPattern();
    std::vector<Text> titles;
    for (const ChapterMatch& match : searchChapters(text, pattern, stop))
        if (match.length > 0) titles.emplace_back(text.substr(match.offset, match.length));
    if (titles.empty()) titles.emplace_back(noChaptersText);
    return titles;
}

// Where a worker hands its list in. A worker shares only this with the
// indexer, so it never sees the indexer or its owner.
struct ChapterIndexer::Outlet {
    std::mutex mutex;
    EventLoop* events = nullptr;  // guarded by mutex; null once the indexer is gone
    uint64_t generation = 0;      // UI thread only: the newest start or cancel
};

struct ChapterIndexer::Run {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<std::atomic<bool>> done;
};

// Any thread: posts the list to the UI thread unless the indexer is gone; it
// is handed to `done` there unless a newer start or a cancel came meanwhile.
void ChapterIndexer::handIn(const std::shared_ptr<Outlet>& outlet, uint64_t generation,
                            const Done& done, std::vector<Text> titles) {
    std::lock_guard lock(outlet->mutex);
    if (!outlet->events) return;
    outlet->events->post([outlet, generation, done, titles = std::move(titles)]() mutable {
        if (outlet->generation == generation && outlet->events) done(std::move(titles));
    });
}

ChapterIndexer::ChapterIndexer(EventLoop& events) : outlet_(std::make_shared<Outlet>()) {
    outlet_->events = &events;
}

ChapterIndexer::~ChapterIndexer() {
    {
        std::lock_guard lock(outlet_->mutex);
        outlet_->events = nullptr;
    }
    cancel();
    for (Run& run : runs_) run.thread.join();
}

void ChapterIndexer::start(std::unique_ptr<ReadableFile> file, bool utf8, Done done) {
    cancel();
    forgetFinished();
    const uint64_t generation = outlet_->generation;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto work = [outlet = outlet_, stop, finished, utf8, generation, done = std::move(done),
                 file = std::shared_ptr<ReadableFile>(std::move(file))] {
        std::vector<Text> titles =
            findChapterTitles(readChapterSearchText(*file, utf8, stop.get()), stop.get());
        if (!stop->load()) handIn(outlet, generation, done, std::move(titles));
        finished->store(true);
    };
    try {
        runs_.push_back({std::thread(work), stop, finished});
    } catch (const std::system_error&) {
        work();  // no thread to be had: search here, the window waits
    }
}

void ChapterIndexer::cancel() {
    ++outlet_->generation;
    for (Run& run : runs_) run.stop->store(true);
}

// Joins the workers that have finished (their join returns at once).
void ChapterIndexer::forgetFinished() {
    std::erase_if(runs_, [](Run& run) {
        if (!run.done->load()) return false;
        run.thread.join();
        return true;
    });
}

}  // namespace pagora
