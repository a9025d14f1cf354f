#pragma once
// A small fixed pool of worker threads running tasks in the order they were
// handed in. The loader keeps one for the length of a load.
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
    unsigned size() const { return unsigned(threads_.size()); }

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace pagora
