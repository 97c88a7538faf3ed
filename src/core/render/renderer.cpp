// The renderer's frame buffers: making them for a frame's size, clearing them, and reading
// depths and identifiers back.
#include "render/renderer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

#include "color/color_table.h"
#include "render/band_scheduler.h"
#include "render/frame_recorder.h"
#include "render/renderer_pixels.h"

namespace talvo {

using namespace raster;

// The reported core count may be 0 when it is unknown, so the result is held within 1 to 64: 0
// gives 1, 96 gives 64.
int defaultDrawingThreads() {
    constexpr unsigned kMaxThreads = 64;
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads));
}

// Swapping with an empty vector gives the memory back, which clear() on the vector would not do.
void Renderer::SavedFrame::clear() {
    std::vector<int32_t>().swap(depth);
    std::vector<int32_t>().swap(ids);
    image.free();
    width = height = 0;
    hasIds = false;
    valid = false;
}

Renderer::Renderer() : colours_(&defaultColorTable()) { wideLanes_ = wideLanesSupported(); }

// Defined here because the header only forward-declares FrameRecorder and BandBalance, and
// unique_ptr needs the complete types to delete them.
Renderer::~Renderer() = default;

// Rounds the width up to whole cache lines, then makes their number odd. Width 100 takes 7 lines,
// 112 cells; width 640 takes 40, raised to 41, so 656 cells. Width 0 stays 0.
size_t Renderer::cellsPerRow(int width) {
    constexpr size_t kLine = 16;  // cells of a cache line
    size_t lines = (static_cast<size_t>(width) + kLine - 1) / kLine;
    if (lines % 2 == 0 && lines > 0) ++lines;
    return lines * kLine;
}

// The frame's size and pointers change only once every buffer has been made. After a failure they
// may still describe buffers already replaced, so the caller must empty the frame, as beginFrame
// does.
bool Renderer::allocate(int width, int height) {
    const size_t cells = cellsPerRow(width);
    try {
        const size_t n = cells * static_cast<size_t>(height);
        // A frame without pixels succeeds with no image and empty depths; attachBuffers then sets
        // null pointers, which clearRows and the readers test for.
        if (static_cast<size_t>(width) * static_cast<size_t>(height) == 0) {
            image_.free();
        } else if (!image_.create(width, height, 24)) {
            return false;
        }
        depth_.assign(n, kEmptyDepth);
        // assign keeps the old capacity when a frame gets smaller; this asks for the surplus back.
        depth_.shrink_to_fit();
        if (idsEnabled_) {
            ids_.assign(n, kNoId);
            ids_.shrink_to_fit();
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    frame_.width = width;
    frame_.height = height;
    frame_.cells = cells;
    attachBuffers();
    return true;
}

// Must run after image_, depth_ or ids_ is reallocated, since frame_ holds raw pointers into them.
// It also resets the drawn rows to the whole frame.
void Renderer::attachBuffers() {
    frame_.pixels = image_.empty() ? nullptr : image_.pixels();
    frame_.stride = image_.empty() ? 0 : static_cast<size_t>(image_.stride());
    frame_.depth = depth_.empty() ? nullptr : depth_.data();
    frame_.ids = idsEnabled_ && !ids_.empty() ? ids_.data() : nullptr;
    frame_.top = 0;
    frame_.bottom = frame_.height;
}

bool Renderer::beginFrame(int width, int height, bool shading) {
    if (isBand()) return false;
    shading_ = shading;
    colours_ = &defaultColorTable();
    forgetColours();
    dropBackup();
    presentStale_ = true;
    // Widened to 64 bits before multiplying: 65536 x 65536 would overflow an int. 16384 x 8192 is
    // exactly the limit and still passes.
    const bool sizeOk = width >= 0 && height >= 0 && int64_t{width} * height <= kMaxPixels;
    if (!sizeOk || width != frame_.width || height != frame_.height || !valid_) {
        valid_ = false;
        if (!sizeOk || !allocate(width, height)) {
            image_.free();
            std::vector<int32_t>().swap(depth_);
            std::vector<int32_t>().swap(ids_);
            frame_.width = frame_.height = 0;
            frame_.cells = 0;
            attachBuffers();
            return false;
        }
    }
    clearFrame();
    return true;
}

void Renderer::clearFrame() {
    if (recorder_) return recorder_->clearFrame(*this);
    // A whole frame is cleared in pieces of rows, one for each of the drawing's threads.
    const double work = static_cast<double>(frame_.width) * frame_.height;
    // Each piece gets at least kMinBandRows rows: 100 rows allow 6 pieces at most, and fewer than
    // 16 rows give 0, which takes the single-threaded branch. A band clears its own rows without
    // splitting further.
    const int pieces = isBand() ? 1 : std::min(threadsForWork(work), frame_.height / kMinBandRows);
    if (pieces > 1) {
        const int top = frame_.top, rows = frame_.bottom - frame_.top;
        BandScheduler::shared().run(pieces, pieces, [&](int k, int) {
            // Each piece ends where the next begins, so no row is missed or cleared twice: 100
            // rows in 3 pieces give 0-33, 33-66 and 66-100, ends excluded.
            clearRows(top + static_cast<int>(int64_t{k} * rows / pieces),
                      top + static_cast<int>(int64_t{k + 1} * rows / pieces));
        });
    } else {
        clearRows(frame_.top, frame_.bottom);
    }
    valid_ = true;
}

// Depth empty, identifiers -1 and the background colour in the rows [top, bottom).
void Renderer::clearRows(int top, int bottom) {
    if (bottom <= top || !frame_.depth) return;
    // The count includes the padding cells, so the rows form one contiguous run.
    const size_t first = cell(0, top), count = static_cast<size_t>(bottom - top) * frame_.cells;
    std::fill(frame_.depth + first, frame_.depth + first + count, kEmptyDepth);
    if (frame_.ids) std::fill(frame_.ids + first, frame_.ids + first + count, kNoId);
    if (!frame_.pixels) return;
    const ColorChannels ch = colorChannels(*colours_, background_);
    const Rgba& p = ch.primary;
    const Rgba& s = ch.secondary;
    // When all six channel bytes are equal, the pattern vanishes and a single memset can fill the
    // rows.
    const bool grey = p.r == p.g && p.g == p.b && s.r == p.r && s.g == p.g && s.b == p.b;
    if (grey) {
        std::memset(pixelRow(top), p.r, frame_.stride * static_cast<size_t>(bottom - top));
        return;
    }
    // The parity of a pixel's index repeats every second row: make two rows, copy them.
    for (int y = top; y < std::min(bottom, top + 2); ++y) {
        uint8_t* px = pixelRow(y);
        // Counted from the frame's first pixel, not from top, so pieces cleared separately join
        // without a seam. With width 5, row 1 starts at index 5 and so with the secondary colour.
        size_t index = static_cast<size_t>(y) * static_cast<size_t>(frame_.width);
        for (int x = 0; x < frame_.width; ++x, ++index, px += 3) {
            const Rgba& c = (index & 1) ? s : p;
            px[0] = c.b;
            px[1] = c.g;
            px[2] = c.r;
        }
    }
    // Row top + 5 is copied from top + 1: two rows hold an even number of pixels, so the parity is
    // the same.
    for (int y = top + 2; y < bottom; ++y) std::memcpy(pixelRow(y), pixelRow(top + ((y - top) & 1)), frame_.stride);
}

// Sized like the depths so that cell() addresses both buffers. Turning identifiers on again keeps
// those already there, and if memory runs out they stay off. Without a frame the buffer is empty
// and frame_.ids null until allocate makes one.
void Renderer::enableIds(bool on) {
    if (isBand()) return;
    if (!on) {
        idsEnabled_ = false;
        std::vector<int32_t>().swap(ids_);
    } else if (!idsEnabled_) {
        try {
            ids_.assign(depth_.size(), kNoId);
            idsEnabled_ = true;
        } catch (const std::bad_alloc&) {
            std::vector<int32_t>().swap(ids_);
            idsEnabled_ = false;
        }
    }
    frame_.ids = idsEnabled_ && !ids_.empty() ? ids_.data() : nullptr;
}

int32_t Renderer::idAt(int x, int y) const {
    if (!valid_ || !frame_.ids || x < 0 || y < 0 || x >= frame_.width || y >= frame_.height) return kNoId;
    return frame_.ids[cell(x, y)];
}

bool Renderer::depthsWithin(int x0, int y0, int x1, int y1, int32_t limit) const {
    // Without depths nothing is known to be near enough, so the answer is false, unlike for a box
    // outside the rows.
    if (!frame_.depth) return false;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, frame_.width - 1);
    y0 = std::max(y0, frame_.top);
    y1 = std::min(y1, frame_.bottom - 1);
    if (x0 > x1 || y0 > y1) return true;
    // Narrow boxes (most faces) are read as whole lanes of 8 or 16 columns.
    if (frame_.width >= 16 && x1 - x0 < 16)
        return x1 - x0 < 8 ? depthsWithinLanes<8>(limit, x0, x1, y0, y1) : depthsWithinLanes<16>(limit, x0, x1, y0, y1);
#if defined(__SSE2__)
    // Wide boxes row by row in lanes of 4 columns, the last lane ending at x1 (it may read
    // columns of the lane before it again).
    if (x1 - x0 >= 3) {
        const __m128i lim = _mm_set1_epi32(limit);
        for (int y = y0; y <= y1; ++y) {
            const int32_t* d = frame_.depth + cell(0, y);
            // The lane ending at x1 is read first, so the loop needs no remainder: for columns 0
            // to 17 it covers 14 to 17, and the loop's lanes start at 0, 4, 8 and 12.
            __m128i farther = fartherLanes(d + x1 - 3, lim);
            for (int x = x0; x < x1 - 3; x += 4) farther = _mm_or_si128(farther, fartherLanes(d + x, lim));
            if (_mm_movemask_epi8(farther) != 0) return false;
        }
        return true;
    }
#endif
    for (int y = y0; y <= y1; ++y) {
        const int32_t* d = frame_.depth + cell(0, y);
        int32_t farther = 0;
        // The results are gathered without leaving the loop, and tested once per row. An undrawn
        // cell holds the largest int32_t, so it fails any smaller limit.
        for (int x = x0; x <= x1; ++x) farther |= d[x] > limit ? 1 : 0;
        if (farther) return false;
    }
    return true;
}

int32_t Renderer::depthAt(int x, int y) const {
    // The column is checked against the width, not the padded row, as padding cells are no pixels.
    if (!valid_ || !frame_.depth || x < 0 || y < 0 || x >= frame_.width || y >= frame_.height) return kEmptyDepth;
    return frame_.depth[cell(x, y)];
}

}  // namespace talvo
