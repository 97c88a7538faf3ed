// A drawing split over threads: recorded once, then replayed in bands of rows that share the
// frame and its exchange slots.
#include "render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>

#include "render/band_scheduler.h"
#include "render/frame_recorder.h"

namespace talvo {

// The rows [top, bottom) of a saved frame of this frame's size.
void Renderer::copyRowsInto(SavedFrame& f, int top, int bottom) const {
    const size_t first = cell(0, top), count = static_cast<size_t>(bottom - top) * frame_.cells;
    std::copy(frame_.depth + first, frame_.depth + first + count, f.depth.begin() + static_cast<long>(first));
    if (frame_.ids && f.ids.size() == depth_.size())
        std::copy(frame_.ids + first, frame_.ids + first + count, f.ids.begin() + static_cast<long>(first));
    if (frame_.pixels && !f.image.empty())
        std::memcpy(f.image.row(top), pixelRow(top), frame_.stride * static_cast<size_t>(bottom - top));
}

void Renderer::copyRowsFromSlot(const SavedFrame& f, bool hasIds) {
    const size_t first = cell(0, frame_.top), count = static_cast<size_t>(frame_.bottom - frame_.top) * frame_.cells;
    std::copy(f.depth.begin() + static_cast<long>(first), f.depth.begin() + static_cast<long>(first + count),
              frame_.depth + first);
    if (frame_.ids) {
        if (hasIds && f.ids.size() >= first + count)
            std::copy(f.ids.begin() + static_cast<long>(first), f.ids.begin() + static_cast<long>(first + count),
                      frame_.ids + first);
        else
            std::fill(frame_.ids + first, frame_.ids + first + count, kNoId);
    }
    if (frame_.pixels && !f.image.empty())
        std::memcpy(pixelRow(frame_.top), f.image.row(frame_.top),
                    frame_.stride * static_cast<size_t>(frame_.bottom - frame_.top));
}

// Memory of this frame's size for every slot the drawing may store into. A slot holding a
// picture of this size keeps it (it may still be retrieved); one of another size cannot be
// copied back anyway and only keeps its size, so that a retrieve empties it.
void Renderer::makeSlotsReady(unsigned slotMask, std::array<SlotState, kSlotCount>& states) {
    const size_t n = depth_.size();
    for (int k = 0; k < kSlotCount; ++k) {
        SavedFrame& slot = slots_[static_cast<size_t>(k)];
        SlotState& state = states[static_cast<size_t>(k)];
        state = SlotState{slot.valid, slot.hasIds, false, slot.width, slot.height};
        if (!(slotMask & (1u << k))) continue;
        const bool holdsThisSize = slot.valid && slot.width == frame_.width && slot.height == frame_.height;
        try {
            if (!holdsThisSize) {
                slot.depth.assign(n, kEmptyDepth);
                if (!slot.image.create(frame_.width, frame_.height, 24)) throw std::bad_alloc();
            }
            if (idsEnabled_ && slot.ids.size() != n) slot.ids.assign(n, kNoId);
            state.ready = true;
        } catch (const std::bad_alloc&) {
            // A store fails and leaves the slot empty; a picture of this size stays retrievable.
            if (!holdsThisSize) {
                slot.clear();
                state = SlotState{};
            }
        }
    }
}

void Renderer::prepareBand(Renderer& band, int top, int bottom, const std::array<SlotState, kSlotCount>& slots) {
    band.owner_ = this;
    band.frame_ = frame_;
    band.frame_.top = top;
    band.frame_.bottom = bottom;
    band.idsEnabled_ = idsEnabled_;
    band.colours_ = colours_;
    band.forgetColours();
    band.shading_ = shading_;
    band.wideLanes_ = wideLanes_;
    band.wireframe_ = wireframe_;
    band.outline_ = outline_;
    band.visibleEdges_ = visibleEdges_;
    band.background_ = background_;
    band.projection_ = projection_;
    band.valid_ = valid_;
    band.bandSlots_ = slots;
}

int Renderer::threadsForWork(double work) const {
    if (!byWork_) return threads_;
    const double wanted = std::floor(work / kBandWork);
    return wanted >= threads_ ? threads_ : std::max(1, static_cast<int>(wanted));
}

void Renderer::drawSplit(const std::function<void(Renderer&)>& draw, unsigned slotMask) {
    int threads = std::min(threads_, frame_.height / kMinBandRows);
    lastBands_ = 1;
    if (threads <= 1 || isBand() || !valid_) {
        draw(*this);
        return;
    }
    std::array<SlotState, kSlotCount> slots;
    makeSlotsReady(slotMask, slots);

    // The walk, once, recorded.
    if (!walker_) walker_ = std::make_unique<Renderer>();
    if (!recording_) recording_ = std::make_unique<FrameRecorder>();
    prepareBand(*walker_, 0, frame_.height, slots);
    recording_->begin(frame_.height / threads, frame_.height);
    walker_->recorder_ = recording_.get();
    try {
        draw(*walker_);
    } catch (const std::bad_alloc&) {
        // The recording does not fit into memory: it goes, and the frame is drawn at once on
        // this thread, which needs no memory for it (the same picture).
        walker_->recorder_ = nullptr;
        recording_.reset();
        draw(*this);
        return;
    } catch (...) {
        walker_->recorder_ = nullptr;
        throw;
    }
    walker_->recorder_ = nullptr;
    if (!balance_) balance_ = std::make_unique<BandBalance>();
    std::vector<double> work;
    if (byWork_) {
        recording_->bandEdges(1, kMinBandRows, nullptr, &work);
        threads = std::min(threads, threadsForWork(work[0]));
    }
    // A band for each thread, its rows chosen after the walk so that the bands have about equal
    // work: more bands would be set up again for every definition they share.
    const int bands = threads;
    lastBands_ = bands;
    recording_->prepare(threads);
    const std::vector<int> edges = recording_->bandEdges(bands, kMinBandRows, &balance_->factors(frame_.height), &work);
    std::vector<double> seconds(static_cast<size_t>(bands), 0.0);

    // The bands, each drawing what can touch it.
    std::vector<std::array<SlotState, kSlotCount>> after(static_cast<size_t>(bands), slots);
    while (bands_.size() < static_cast<size_t>(threads)) bands_.push_back(std::make_unique<Renderer>());
    std::mutex failed;
    std::exception_ptr error;
    BandScheduler::shared().run(threads, bands, [&](int b, int worker) {
        Renderer& band = *bands_[static_cast<size_t>(worker)];
        const auto start = std::chrono::steady_clock::now();
        prepareBand(band, edges[static_cast<size_t>(b)], edges[static_cast<size_t>(b) + 1], slots);
        try {
            recording_->replay(band);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failed);
            if (!error) error = std::current_exception();
        }
        after[static_cast<size_t>(b)] = band.bandSlots_;
        seconds[static_cast<size_t>(b)] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    balance_->learn(edges, work, seconds);

    // Every band saw the same slot operations: the first band's view of the slots is theirs.
    for (int k = 0; k < kSlotCount; ++k) {
        const SlotState& state = after[0][static_cast<size_t>(k)];
        SavedFrame& slot = slots_[static_cast<size_t>(k)];
        if (!state.valid) {
            if (slot.valid || state.ready) slot.clear();
            continue;
        }
        slot.valid = true;
        slot.width = state.width;
        slot.height = state.height;
        slot.hasIds = state.hasIds;
    }
    presentStale_ = true;
    if (error) std::rethrow_exception(error);
}

}  // namespace talvo
