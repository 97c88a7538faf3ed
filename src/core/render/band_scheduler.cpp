#include "render/band_scheduler.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace talvo {

namespace {

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace

BandScheduler& BandScheduler::shared() {
    static BandScheduler scheduler;
    return scheduler;
}

BandScheduler::~BandScheduler() {
    {
        const std::lock_guard<std::mutex> lock(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

int BandScheduler::threadsStarted() const {
    const std::lock_guard<std::mutex> lock(lock_);
    return static_cast<int>(threads_.size());
}

void BandScheduler::startThreads(int helpers) {
    while (static_cast<int>(threads_.size()) < helpers) {
        const int worker = static_cast<int>(threads_.size()) + 1;
        try {
            threads_.emplace_back([this, worker] { serve(worker); });
        } catch (const std::system_error&) {
            return;  // the threads there are take the tasks
        }
    }
}

// Takes tasks until none is left: first its own (task k is worker k's, modulo the workers), so
// that a band of rows drawn again falls to the same thread, whose core's caches still hold it
// from the frame before; then any left untaken.
void BandScheduler::work(Job& job, int worker) {
    const int workers = job.helpers + 1;
    auto take = [&](int k) {
        if (job.taken[static_cast<size_t>(k)].exchange(true, std::memory_order_acq_rel)) return;
        try {
            (*job.task)(k, worker);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(job.errorLock);
            if (!job.error) job.error = std::current_exception();
        }
    };
    for (int k = worker; k < job.count; k += workers) take(k);
    for (int k = 0; k < job.count; ++k)
        if (!job.taken[static_cast<size_t>(k)].load(std::memory_order_acquire)) take(k);
}

// Waits, for at most kSpin, until `ready` holds, without giving up the core: the jobs of a frame
// follow each other closely, and a thread woken from sleep is late and may find its caches cold.
template <class Ready>
void BandScheduler::spinUntil(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (!ready() && std::chrono::steady_clock::now() < until)
        for (int k = 0; k < 64; ++k) pause();
}

// A helper thread: waits for a job it takes part in, works on it, reports when it is done.
void BandScheduler::serve(int worker) {
    uint64_t seen = 0;
    for (;;) {
        Job* job = nullptr;
        spinUntil([&] { return published_.load(std::memory_order_acquire) != seen; });
        {
            std::unique_lock<std::mutex> lock(lock_);
            wake_.wait(lock, [&] { return stopping_ || (job_ && generation_ != seen); });
            if (stopping_) return;
            seen = generation_;
            if (worker > job_->helpers) continue;
            job = job_;
            ++busy_;
            running_.fetch_add(1, std::memory_order_relaxed);
        }
        work(*job, worker);
        running_.fetch_sub(1, std::memory_order_release);
        {
            const std::lock_guard<std::mutex> lock(lock_);
            --busy_;
        }
        done_.notify_all();
    }
}

void BandScheduler::run(int threads, int count, const std::function<void(int, int)>& task) {
    const int helpers = std::min(threads, count) - 1;
    if (helpers <= 0) {
        for (int k = 0; k < count; ++k) task(k, 0);
        return;
    }
    const std::lock_guard<std::mutex> turn(runLock_);
    Job job;
    job.task = &task;
    job.count = count;
    job.taken = std::vector<std::atomic<bool>>(static_cast<size_t>(count));
    {
        const std::lock_guard<std::mutex> lock(lock_);
        startThreads(helpers);
        job.helpers = std::min(helpers, static_cast<int>(threads_.size()));
        job_ = &job;
        ++generation_;
        published_.store(generation_, std::memory_order_release);
    }
    wake_.notify_all();
    work(job, 0);
    spinUntil([&] { return running_.load(std::memory_order_acquire) == 0; });
    {
        // Every task is taken; the helpers that took part finish theirs. Helpers that wake only
        // now find no job and wait for the next one.
        std::unique_lock<std::mutex> lock(lock_);
        done_.wait(lock, [&] { return busy_ == 0; });
        job_ = nullptr;
    }
    if (job.error) std::rethrow_exception(job.error);
}

}  // namespace talvo
