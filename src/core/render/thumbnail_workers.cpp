/*
 * Runs submitted jobs on a fixed set of threads. One mutex guards the queue, the running count and
 * the stop flag; work_ wakes the workers, and finished_ wakes cancel and wait once nothing is
 * queued or running. The drawing itself happens outside the lock.
 */
#include "render/thumbnail_workers.h"

#include <exception>

namespace talvo {

ThumbnailWorkers::ThumbnailWorkers(int threads) {
    const int n = threads < 1 ? 1 : threads;
    for (int k = 0; k < n; ++k) threads_.emplace_back([this] { run(); });
}

ThumbnailWorkers::~ThumbnailWorkers() {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void ThumbnailWorkers::submit(ThumbnailJob job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    work_.notify_one();
}

void ThumbnailWorkers::cancel() {
    std::unique_lock lock(mutex_);
    queue_.clear();
    finished_.wait(lock, [this] { return idle(); });
}

void ThumbnailWorkers::wait() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return idle(); });
}

void ThumbnailWorkers::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        ThumbnailJob job = std::move(queue_.front());
        queue_.pop_front();
        // The job leaves the queue and is counted here under one lock, so idle() cannot be true
        // between the two steps.
        ++running_;
        lock.unlock();
        bool drawn = false;
        try {
            drawn = drawThumbnail(*job.renderer, *job.part, job.view, job.size, job.look);
        } catch (const std::exception&) {
            drawn = false;  // memory ran out: the cell shows the red cross
        }
        // Called before running_ drops, so wait returns only after the callback; a callback that
        // called wait would be waiting for its own job.
        if (job.done) job.done(drawn);
        lock.lock();
        --running_;
        if (idle()) finished_.notify_all();
    }
}

}  // namespace talvo
