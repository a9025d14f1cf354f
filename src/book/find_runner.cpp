#include "book/find_runner.h"

#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

namespace pagora {

// Where a worker hands its hits in; it shares only this with the runner.
struct FindRunner::Outlet {
    std::mutex mutex;
    EventLoop* events = nullptr;  // guarded by mutex; null once the runner is gone
    uint64_t generation = 0;      // UI thread only: the newest start or cancel
};

struct FindRunner::Run {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<std::atomic<bool>> done;
};

namespace {

// Any thread: posts the hits to the UI thread unless the runner is gone; they
// reach `report` there unless a newer start or a cancel came meanwhile.
template <typename Outlet>
void handIn(const std::shared_ptr<Outlet>& outlet, uint64_t generation,
            const FindRunner::Report& report, std::vector<FindHit> hits, bool finished) {
    std::lock_guard lock(outlet->mutex);
    if (!outlet->events) return;
    outlet->events->post([outlet, generation, report, hits = std::move(hits), finished]() mutable {
        if (outlet->generation == generation && outlet->events) report(std::move(hits), finished);
    });
}

}  // namespace

FindRunner::FindRunner(EventLoop& events) : outlet_(std::make_shared<Outlet>()) {
    outlet_->events = &events;
}

FindRunner::~FindRunner() {
    {
        std::lock_guard lock(outlet_->mutex);
        outlet_->events = nullptr;
    }
    cancel();
    for (Run& run : runs_) run.thread.join();
}

void FindRunner::start(BookModel book, Text key, std::vector<Text> chapterTitles, Report report) {
    cancel();
    forgetFinished();
    const uint64_t generation = outlet_->generation;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto work = [outlet = outlet_, stop, finished, generation, report = std::move(report),
                 book = std::move(book), key = std::move(key), titles = std::move(chapterTitles)] {
        using Clock = std::chrono::steady_clock;
        std::vector<FindHit> pending;
        size_t count = 0;
        Clock::time_point lastHandIn = Clock::now();
        findInBook(
            book, key, titles,
            [&](FindHit hit) {
                pending.push_back(std::move(hit));
                ++count;
                const Clock::time_point now = Clock::now();
                if (count == 1 || now - lastHandIn >= std::chrono::milliseconds(kBatchMs)) {
                    handIn(outlet, generation, report, std::move(pending), false);
                    pending.clear();
                    lastHandIn = now;
                }
                return count < kMaxHits;
            },
            stop.get());
        if (!stop->load()) handIn(outlet, generation, report, std::move(pending), true);
        finished->store(true);
    };
    try {
        runs_.push_back({std::thread(work), stop, finished});
    } catch (const std::system_error&) {
        work();  // no thread to be had: search here, the window waits
    }
}

void FindRunner::cancel() {
    ++outlet_->generation;
    for (Run& run : runs_) run.stop->store(true);
}

void FindRunner::forgetFinished() {
    std::erase_if(runs_, [](Run& run) {
        if (!run.done->load()) return false;
        run.thread.join();
        return true;
    });
}

}  // namespace pagora
