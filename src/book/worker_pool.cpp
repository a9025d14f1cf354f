#include "book/worker_pool.h"

#include <algorithm>

namespace pagora {

WorkerPool::WorkerPool(unsigned threads) {
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    size_ = threads;
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(0); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& thread : retired_) thread.join();
    for (auto& thread : threads_) thread.join();
}

void WorkerPool::submit(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
}

void WorkerPool::renew() {
    // The workers retired by the renewal before this one ended long ago, once
    // their last task was done: they are joined here, so a pool that lives
    // for many loads does not gather threads.
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(mutex_);
        ended.swap(retired_);
        retired_.swap(threads_);
        ++generation_;
        for (unsigned i = 0; i < size_; ++i)
            threads_.emplace_back([this, generation = generation_] { work(generation); });
    }
    ready_.notify_all();
    for (auto& thread : ended) thread.join();
}

void WorkerPool::work(unsigned generation) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock,
                        [&] { return stopping_ || !tasks_.empty() || generation != generation_; });
            if (generation != generation_) return;  // renewed
            if (tasks_.empty()) return;             // stopping, nothing left
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

}  // namespace pagora
