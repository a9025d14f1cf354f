#include "book/latest_job.h"

#include <mutex>
#include <system_error>

namespace pagora {

// Where workers hand in; a worker shares only this with the runner, so it
// never sees the runner or its owner.
struct LatestJob::Handle::Outlet {
    std::mutex mutex;
    EventLoop* events = nullptr;  // guarded by mutex; null once the runner is gone
    uint64_t generation = 0;      // UI thread only: the newest start or cancel
};

void LatestJob::Handle::handIn(std::function<void()> deliver) const {
    std::lock_guard lock(outlet_->mutex);
    if (!outlet_->events) return;
    outlet_->events->post(
        [outlet = outlet_, generation = generation_, deliver = std::move(deliver)] {
            if (outlet->generation == generation && outlet->events) deliver();
        });
}

LatestJob::LatestJob(EventLoop& events) : outlet_(std::make_shared<Handle::Outlet>()) {
    outlet_->events = &events;
}

LatestJob::~LatestJob() {
    {
        std::lock_guard lock(outlet_->mutex);
        outlet_->events = nullptr;
    }
    cancel();
    for (Run& run : runs_) run.thread.join();
}

void LatestJob::start(Job job) {
    cancel();
    forgetFinished();
    Handle handle;
    handle.outlet_ = outlet_;
    handle.generation_ = outlet_->generation;
    handle.stop_ = std::make_shared<std::atomic<bool>>(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto work = [handle, done, job = std::move(job)] {
        job(handle);
        done->store(true);
    };
    try {
        runs_.push_back({std::thread(work), handle.stop_, done});
    } catch (const std::system_error&) {
        work();  // no thread to be had: run here, the window waits
    }
}

void LatestJob::cancel() {
    ++outlet_->generation;
    for (Run& run : runs_) run.stop->store(true);
}

// Joins the workers that have finished (their join returns at once).
void LatestJob::forgetFinished() {
    std::erase_if(runs_, [](Run& run) {
        if (!run.done->load()) return false;
        run.thread.join();
        return true;
    });
}

}  // namespace pagora
