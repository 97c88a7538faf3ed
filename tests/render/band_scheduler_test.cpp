/*
 * These tests push small tasks through BandScheduler and tally with atomics what the callbacks
 * observe. They cover the worker numbers handed out, what happens when tasks throw, and several
 * threads calling run on one scheduler. The totals are read straight after run or join, so they
 * also require run to return only when its tasks are done.
 */
#include "render/band_scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace talvo {
namespace {

// Every task runs once, no two tasks running at the same time share a worker, and the threads
// are kept from one run to the next.
TEST(BandScheduler, RunsEveryTaskOnceOnWorkersOfTheirOwn) {
    BandScheduler scheduler;
    for (int threads : {1, 3, 6}) {
        std::vector<std::atomic<int>> runs(40);
        std::vector<std::atomic<int>> busy(static_cast<size_t>(threads));
        std::atomic<bool> shared{false};
        scheduler.run(threads, 40, [&](int task, int worker) {
            ASSERT_GE(worker, 0);
            ASSERT_LT(worker, threads);
            // A non-zero old count means another task is still inside with this worker number; the
            // yield below makes such an overlap likelier to show.
            if (busy[static_cast<size_t>(worker)].fetch_add(1) != 0) shared = true;
            runs[static_cast<size_t>(task)].fetch_add(1);
            std::this_thread::yield();
            busy[static_cast<size_t>(worker)].fetch_sub(1);
        });
        for (const std::atomic<int>& n : runs) EXPECT_EQ(n.load(), 1) << threads << " threads";
        EXPECT_FALSE(shared);
        // The count accumulates over the loop, so the thread numbers must rise: 1, 3, 6 give 0, 2,
        // 5.
        EXPECT_EQ(scheduler.threadsStarted(), std::max(0, threads - 1)) << "none made per run";
    }
}

TEST(BandScheduler, TheFirstFailureIsPassedOnOnceAllAreDone) {
    BandScheduler scheduler;
    std::atomic<int> done{0};
    EXPECT_THROW(scheduler.run(4, 20,
                               [&](int task, int) {
                                   if (task % 7 == 3) throw std::runtime_error("band");
                                   done.fetch_add(1);
                               }),
                 std::runtime_error);
    // Tasks 3, 10 and 17 throw, so the other 17 of 20 must still have run.
    EXPECT_EQ(done.load(), 17);
    scheduler.run(4, 8, [&](int, int) { done.fetch_add(1); });  // still serves
    EXPECT_EQ(done.load(), 25);
}

TEST(BandScheduler, RunsFromSeveralThreadsTakeTurns) {
    BandScheduler scheduler;
    std::atomic<int> total{0}, inside{0}, overlap{0};
    auto runs = [&] {
        for (int k = 0; k < 50; ++k)
            scheduler.run(3, 6, [&](int, int worker) {
                // Worker 0 occurs once per run at a time, so two of them inside mean two runs
                // overlapped.
                if (worker == 0 && inside.fetch_add(1) != 0) overlap.fetch_add(1);
                total.fetch_add(1);
                if (worker == 0) inside.fetch_sub(1);
            });
    };
    std::thread a(runs), b(runs);
    a.join();
    b.join();
    EXPECT_EQ(total.load(), 2 * 50 * 6);
    EXPECT_EQ(overlap.load(), 0);
}

}  // namespace
}  // namespace talvo
