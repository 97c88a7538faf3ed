// The threads that draw the bands of a split drawing, started once and kept for the program's
// life, so that a frame costs no thread of its own.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace talvo {

class BandScheduler {
public:
    BandScheduler() = default;
    ~BandScheduler();
    BandScheduler(const BandScheduler&) = delete;
    BandScheduler& operator=(const BandScheduler&) = delete;

    // The program's scheduler; its threads start when first needed and end at exit.
    static BandScheduler& shared();

    // Runs task(k, worker) for every k in [0, count) on up to `threads` threads, the calling
    // one among them, and returns when all are done. `worker` (0 .. threads - 1) tells apart the
    // tasks that run at the same time; the caller is worker 0. Threads that cannot be started
    // leave their tasks to the others. Task k is worker k's (modulo the workers) unless another
    // worker is idle before that one comes to it, so that a run like the last one gives each
    // thread the tasks it had. Runs from different threads take turns. The first exception a
    // task throws is thrown here once every task is done.
    void run(int threads, int count, const std::function<void(int task, int worker)>& task);

    // The threads started so far, besides the callers'.
    int threadsStarted() const;

private:
    struct Job {
        const std::function<void(int, int)>* task = nullptr;
        int count = 0;
        int helpers = 0;  // workers 1 .. helpers take part
        std::vector<std::atomic<bool>> taken;  // by task
        std::exception_ptr error;
        std::mutex errorLock;
    };

    // How long a thread waits for the next job, or the caller for its helpers, before it sleeps.
    static constexpr std::chrono::microseconds kSpin{250};
    template <class Ready>
    static void spinUntil(Ready ready);

    void startThreads(int helpers);
    void serve(int worker);
    static void work(Job& job, int worker);

    std::mutex runLock_;  // one run at a time
    mutable std::mutex lock_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    Job* job_ = nullptr;
    uint64_t generation_ = 0;
    std::atomic<uint64_t> published_{0};  // generation_, to be watched without the lock
    int busy_ = 0;  // helpers still working on the current job
    std::atomic<int> running_{0};  // the same, to be watched without the lock
    bool stopping_ = false;
};

}  // namespace talvo
