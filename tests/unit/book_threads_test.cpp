// What the loader's threads share: the advance table they fill together and
// the pool they run on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "book/line_breaker.h"
#include "book/worker_pool.h"

namespace pagora {
namespace {

// Counts its measurements and takes its time over each, as a real font does.
class SlowMeasurer : public TextMeasurer {
  public:
    double advance(const FontSpec&, std::string_view ch) const override {
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return ch.size() >= 2 ? 16.0 : 8.0;
    }
    mutable std::atomic<int> calls{0};
};

TEST(AdvanceTableTest, ACharacterAskedForByManyThreadsAtOnceIsMeasuredOnce) {
    const SlowMeasurer measurer;
    const AdvanceTable table(measurer, FontSpec{"x", 9, false});
    const uint32_t code = 0xB0A1;
    std::vector<uint32_t> answers(4);
    std::vector<std::thread> threads;
    for (auto& answer : answers) threads.emplace_back([&] { answer = table.units(code); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(measurer.calls, 1);
    for (uint32_t answer : answers) EXPECT_EQ(answer, 16 * AdvanceTable::kUnitsPerPixel);
    // A tab is four blanks: the blank is measured on the way, once.
    EXPECT_EQ(table.units('\t'), 4 * 8 * AdvanceTable::kUnitsPerPixel);
    EXPECT_EQ(table.units(' '), 8 * AdvanceTable::kUnitsPerPixel);
    EXPECT_EQ(measurer.calls, 2);
}

TEST(WorkerPoolTest, RenewedWorkersAreFreshThreadsAndEveryTaskRuns) {
    thread_local bool ranAnEarlierTask = false;
    std::atomic<int> ran{0};
    std::atomic<int> onOldThreads{0};
    {
        WorkerPool pool(2);
        for (int i = 0; i < 20; ++i)
            pool.submit([&] {
                ranAnEarlierTask = true;
                ++ran;
            });
        while (ran < 20) std::this_thread::yield();
        pool.renew();
        EXPECT_EQ(pool.size(), 2u);
        for (int i = 0; i < 20; ++i)
            pool.submit([&] {
                if (ranAnEarlierTask) ++onOldThreads;
                ++ran;
            });
    }  // the pool runs what is queued before it goes
    EXPECT_EQ(ran, 40);
    EXPECT_EQ(onOldThreads, 0);
}

}  // namespace
}  // namespace pagora
