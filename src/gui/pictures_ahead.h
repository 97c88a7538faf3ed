// The step pictures of printed pages, drawn on a thread of their own a few pictures ahead of
// the painting, so that drawing the next picture and putting the last one on the page overlap.
#pragma once

#include <QImage>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "render/renderer.h"

namespace talvo {

class ElementList;
struct AppSettings;

class PicturesAhead {
public:
    // One picture: the model at a step (from 1; -1 for the whole model).
    struct Job {
        ElementList* model = nullptr;
        int step = -1;
    };

    // Starts drawing the pictures in order at the size, at most `ahead` of them waiting. The
    // models are only read, by this one thread, until the object goes.
    PicturesAhead(std::vector<Job> jobs, int width, int height, const AppSettings& settings, size_t ahead = 2);
    // Stops after the picture being drawn and waits for it.
    ~PicturesAhead();
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;

    // The next picture in job order, waiting for it; a null image when no frame could be had or
    // every job was taken. An exception of the drawing is thrown here.
    QImage next();

private:
    void run();
    QImage draw(const Job& job);

    std::vector<Job> jobs_;
    int width_, height_;
    const AppSettings& settings_;
    size_t ahead_;
    Renderer renderer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QImage> ready_;
    size_t taken_ = 0, drawn_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace talvo
