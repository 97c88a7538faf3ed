// Thumbnails drawn on worker threads kept for the pool's life. Each job draws one part into a
// renderer of its own, so jobs never share a frame; the parts are only read. The caller keeps
// a job's renderer and part alive until the job has finished or was cancelled and waited for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "common/math.h"
#include "render/model_preview.h"

namespace talvo {

class ElementList;
class Renderer;

struct ThumbnailJob {
    Renderer* renderer = nullptr;
    const ElementList* part = nullptr;
    Mat3 view;
    int size = 48;
    PreviewLook look;
    // Called on the worker thread once the picture is drawn (false: no frame could be had).
    std::function<void(bool drawn)> done;
};

class ThumbnailWorkers {
public:
    // threads below 1 count as 1.
    explicit ThumbnailWorkers(int threads);
    // Cancels what waits and joins the threads.
    ~ThumbnailWorkers();
    ThumbnailWorkers(const ThumbnailWorkers&) = delete;
    ThumbnailWorkers& operator=(const ThumbnailWorkers&) = delete;

    int threads() const { return static_cast<int>(threads_.size()); }
    void submit(ThumbnailJob job);
    // Drops the jobs not started yet and waits for those being drawn.
    void cancel();
    // Waits until every job submitted is done.
    void wait();

private:
    void run();
    bool idle() const { return queue_.empty() && running_ == 0; }

    std::mutex mutex_;
    std::condition_variable work_, finished_;
    std::deque<ThumbnailJob> queue_;
    int running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace talvo
