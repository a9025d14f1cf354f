#pragma once
// Runs one background job at a time for the UI thread: each start supersedes
// the job before it, and what a job hands back reaches the UI thread only
// while it is still the newest.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "toolkit/services.h"

namespace pagora {

// UI thread only. Destroying it stops the running job and waits for its
// worker; what it has not yet handed back is then dropped.
class LatestJob {
  public:
    // What a job sees of its runner, on its worker thread.
    class Handle {
      public:
        // True once the job is superseded, cancelled or its runner is gone.
        const std::atomic<bool>* stop() const { return stop_.get(); }
        bool stopped() const { return stop_->load(); }
        // Posts `deliver` to the UI thread through the event loop; it runs
        // there unless the runner is gone or a newer start or a cancel came
        // meanwhile.
        void handIn(std::function<void()> deliver) const;

      private:
        friend class LatestJob;
        struct Outlet;
        std::shared_ptr<Outlet> outlet_;
        uint64_t generation_ = 0;
        std::shared_ptr<std::atomic<bool>> stop_;
    };
    using Job = std::function<void(const Handle&)>;

    explicit LatestJob(EventLoop& events);
    LatestJob(const LatestJob&) = delete;
    LatestJob& operator=(const LatestJob&) = delete;
    ~LatestJob();

    // Runs `job` on a worker thread (here, when no thread can be had) after
    // stopping the one before it.
    void start(Job job);
    // Stops the running job, if any; nothing it hands in reaches the UI thread.
    void cancel();

  private:
    struct Run {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> stop;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void forgetFinished();

    std::shared_ptr<Handle::Outlet> outlet_;
    std::vector<Run> runs_;
};

}  // namespace pagora
