// Whole-frame operations: the backup, the exchange slots, dimming, the background picture and
// the image as a file.
#include "render/renderer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "render/frame_recorder.h"

namespace talvo {

// Returns true only after depth, ids and image have all been copied. A failed allocation or image
// copy clears the frame instead, and valid is set last, so it never vouches for a partial copy.
bool Renderer::saveInto(SavedFrame& f) const {
    try {
        f.depth = depth_;
        if (idsEnabled_) f.ids = ids_;
        else std::vector<int32_t>().swap(f.ids);
        if (!f.image.copyFrom(image_)) {
            f.clear();
            return false;
        }
    } catch (const std::bad_alloc&) {
        f.clear();
        return false;
    }
    f.width = frame_.width;
    f.height = frame_.height;
    f.hasIds = idsEnabled_;
    f.valid = true;
    return true;
}

// The copies check no sizes, so callers must compare width and height first.
void Renderer::restoreFrom(const SavedFrame& f) {
    // Only frames of the current size are ever copied back.
    std::copy(f.depth.begin(), f.depth.end(), depth_.begin());
    if (idsEnabled_) {
        // A frame saved without ids cannot say what the restored pixels belong to, so ids left
        // from the current drawing are wiped rather than kept.
        if (f.hasIds) std::copy(f.ids.begin(), f.ids.end(), ids_.begin());
        else std::fill(ids_.begin(), ids_.end(), kNoId);
    }
    if (!image_.empty())
        std::memcpy(image_.pixels(), f.image.pixels(),
                    static_cast<size_t>(image_.stride()) * static_cast<size_t>(frame_.height));
    presentStale_ = true;
}

bool Renderer::saveBackup() {
    if (!valid_ || isBand()) return false;
    return saveInto(backup_);
}

// The backup stays valid afterwards and can be restored again, unlike a slot, which is used up by
// retrieving it.
bool Renderer::restoreBackup() {
    if (isBand() || !backup_.valid || !valid_) return false;
    if (backup_.width != frame_.width || backup_.height != frame_.height) return false;
    restoreFrom(backup_);
    return true;
}

void Renderer::dropBackup() { backup_.clear(); }

// While recording, the call is only passed on and true is returned at once, whatever n is.
bool Renderer::storeSlot(int n) {
    if (recorder_) {
        recorder_->storeSlot(*this, n);
        return true;
    }
    if (n < 0 || n >= kSlotCount || !valid_) return false;
    if (isBand()) {
        // The rows of the band go into the frame's slot, whose memory was had beforehand.
        SlotState& state = bandSlots_[static_cast<size_t>(n)];
        if (!state.ready) {
            // Resetting the state also drops an earlier store, so a later retrieve by this band
            // fails.
            state = SlotState{};
            return false;
        }
        owner_->copyRowsInto(owner_->slots_[static_cast<size_t>(n)], frame_.top, frame_.bottom);
        // The band keeps validity and size in its own state; the owner's slot only receives the
        // rows.
        state.valid = true;
        state.width = frame_.width;
        state.height = frame_.height;
        state.hasIds = frame_.ids != nullptr;
        return true;
    }
    return saveInto(slots_[static_cast<size_t>(n)]);
}

// Retrieving empties a filled slot even when its size no longer fits and false is returned.
bool Renderer::retrieveSlot(int n) {
    if (recorder_) {
        recorder_->retrieveSlot(*this, n);
        return true;
    }
    if (n < 0 || n >= kSlotCount) return false;
    if (isBand()) {
        SlotState& state = bandSlots_[static_cast<size_t>(n)];
        if (!state.valid) return false;
        const bool fits = valid_ && state.width == frame_.width && state.height == frame_.height;
        if (fits) copyRowsFromSlot(owner_->slots_[static_cast<size_t>(n)], state.hasIds);
        state.valid = false;
        return fits;
    }
    SavedFrame& slot = slots_[static_cast<size_t>(n)];
    if (!slot.valid) return false;
    const bool fits = valid_ && slot.width == frame_.width && slot.height == frame_.height;
    if (fits) restoreFrom(slot);
    slot.clear();
    return fits;
}

bool Renderer::slotFilled(int n) const { return n >= 0 && n < kSlotCount && slots_[static_cast<size_t>(n)].valid; }

// Only pixels carrying an id change. Kind 1 halves them, 2 makes them a flat grey, 3 halves every
// other one and 4 lightens them.
void Renderer::dim(int kind) {
    if (isBand() || !valid_ || !idsEnabled_ || kind < 1 || kind > 4) return;
    size_t index = 0;  // the pixel's number in the frame, row by row
    for (int y = 0; y < frame_.height; ++y) {
        uint8_t* px = image_.row(y);
        const int32_t* id = ids_.data() + cell(0, y);
        for (int x = 0; x < frame_.width; ++x, ++index, px += 3) {
            if (id[x] == kNoId) continue;
            if (kind == 2) {
                px[0] = px[1] = px[2] = 111;
            } else if (kind == 4) {
                // Keeps two fifths of the distance to white: 0 becomes 255 - 510 / 5 = 153, and
                // 255 stays 255.
                for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(255 - (255 - px[k]) * 2 / 5);
            } else if (kind == 1 || (index & 1) == 0) {
                px[0] >>= 1;
                px[1] >>= 1;
                px[2] >>= 1;
            }
        }
    }
    // With the ids gone, another dim passes over these pixels until something is drawn there with
    // an id.
    std::fill(ids_.begin(), ids_.end(), kNoId);
}

// Repeats the picture from the top left corner wherever nothing has been drawn: with a width of 5,
// column 7 takes picture column 2. Depths are left empty, so later drawing still covers it.
void Renderer::drawBackgroundImage(const DibImage& picture) {
    if (isBand() || !valid_ || picture.empty() || picture.bits() != 24) return;
    const int pw = picture.width(), ph = picture.height();
    for (int y = 0; y < frame_.height; ++y) {
        uint8_t* px = image_.row(y);
        const uint8_t* src = picture.row(y % ph);
        const int32_t* depth = depth_.data() + cell(0, y);
        for (int x = 0; x < frame_.width; ++x, px += 3) {
            if (depth[x] != kEmptyDepth) continue;
            const uint8_t* s = src + 3 * (x % pw);
            px[0] = s[0];
            px[1] = s[1];
            px[2] = s[2];
        }
    }
}

bool Renderer::writeBmp(const std::filesystem::path& path) const { return valid_ && image_.writeBmp(path); }

}  // namespace talvo
