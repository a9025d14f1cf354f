#pragma once
// A small fixed pool of worker threads running tasks in the order they were
// handed in. The reader keeps one for all its loads.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pagora {

class WorkerPool {
  public:
    // `threads` workers; 0 picks one per hardware thread (at least 1, at most 8).
    explicit WorkerPool(unsigned threads = 0);
    // Runs the tasks still queued, then joins the workers.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Any thread may submit; the task runs on a worker.
    void submit(std::function<void()> task);
    // Replaces every worker by a fresh thread: each ends once the task at hand
    // is done, and what it kept per thread goes with it; the tasks queued run
    // on the new ones. Any thread.
    void renew();
    unsigned size() const { return size_; }

  private:
    void work(unsigned generation);

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    unsigned generation_ = 0;           // the workers of older ones end
    unsigned size_ = 0;                 // workers of the current generation
    std::vector<std::thread> threads_;  // the current generation's
    std::vector<std::thread> retired_;  // the last renewal's older ones
};

}  // namespace pagora
