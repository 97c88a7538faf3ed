/*
 * Draws the pictures of a list of jobs in order on one background thread and keeps the finished
 * ones in a queue until next() takes them. The mutex guards the queue, the counters, the stop flag
 * and the failure, while drawing runs outside it. An exception ends the thread and is thrown again
 * from next().
 */
#include "pictures_ahead.h"


#include "output/picture_series.h"

namespace talvo {

namespace {

// The renderer's rows (blue, green, red) as a picture of 32-bit pixels, which the paint
// engines take without converting.
QImage rgb32Copy(const DibImage& image) {
    QImage out(image.width(), image.height(), QImage::Format_RGB32);
    if (out.isNull()) return out;
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* from = image.row(y);
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x, from += 3) to[x] = qRgb(from[2], from[1], from[0]);
    }
    return out;
}

}  // namespace

// At least 1, because with 0 the first wait in run() would not end by itself: 0 < 0 is false.
PicturesAhead::PicturesAhead(std::vector<Job> jobs, int width, int height, const AppSettings& settings, size_t ahead)
    : jobs_(std::move(jobs)), width_(width), height_(height), settings_(settings), ahead_(ahead < 1 ? 1 : ahead) {
    renderer_.setThreadsByWork(defaultDrawingThreads());
    if (!jobs_.empty()) thread_ = std::thread([this] { run(); });
}

PicturesAhead::~PicturesAhead() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

QImage PicturesAhead::next() {
    std::unique_lock lock(mutex_);
    if (taken_ >= jobs_.size()) return {};
    // Finished pictures go out first; a failure is thrown once the queue is empty, and again at
    // each later call.
    changed_.wait(lock, [this] { return !ready_.empty() || failure_; });
    if (ready_.empty()) std::rethrow_exception(failure_);
    QImage picture = std::move(ready_.front());
    ready_.pop_front();
    ++taken_;
    lock.unlock();
    changed_.notify_all();
    return picture;
}

void PicturesAhead::run() {
    for (const Job& job : jobs_) {
        {
            std::unique_lock lock(mutex_);
            // With ahead_ 2, 3 drawn and 1 taken, 2 < 2 is false, so the thread waits until next()
            // takes another.
            changed_.wait(lock, [this] { return stopping_ || drawn_ - taken_ < ahead_; });
            if (stopping_) return;
        }
        QImage picture;
        try {
            picture = draw(job);
        } catch (...) {
            std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
            changed_.notify_all();
            return;
        }
        {
            std::lock_guard lock(mutex_);
            ready_.push_back(std::move(picture));
            ++drawn_;
        }
        changed_.notify_all();
    }
}

QImage PicturesAhead::draw(const Job& job) {
    drawOutputPicture(renderer_, *job.model, job.step, width_, height_, settings_);
    // The null image is queued like a picture, so the results stay in step with the jobs.
    if (!renderer_.frameValid() || renderer_.image().empty()) return {};
    return rgb32Copy(renderer_.image());
}

}  // namespace talvo
