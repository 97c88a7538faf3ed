#include "render/band_scheduler.h"

#include <algorithm>
#include <system_error>

namespace talvo {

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

// Takes tasks until none is left.
void BandScheduler::work(Job& job, int worker) {
    for (int k; (k = job.next.fetch_add(1)) < job.count;) {
        try {
            (*job.task)(k, worker);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(job.errorLock);
            if (!job.error) job.error = std::current_exception();
        }
    }
}

// A helper thread: waits for a job it takes part in, works on it, reports when it is done.
void BandScheduler::serve(int worker) {
    uint64_t seen = 0;
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(lock_);
            wake_.wait(lock, [&] { return stopping_ || (job_ && generation_ != seen); });
            if (stopping_) return;
            seen = generation_;
            if (worker > job_->helpers) continue;
            job = job_;
            ++busy_;
        }
        work(*job, worker);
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
    {
        const std::lock_guard<std::mutex> lock(lock_);
        startThreads(helpers);
        job.helpers = std::min(helpers, static_cast<int>(threads_.size()));
        job_ = &job;
        ++generation_;
    }
    wake_.notify_all();
    work(job, 0);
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
