// The marks a 2D model pane draws over its picture in edit mode: one frame per selected element
// (a cross at its reference point), a frame around all of them, or, when a single primitive is
// selected, one handle per vertex. Pixel positions come from the pane's edit projection.
#pragma once

#include <cstddef>
#include <vector>

#include "common/math.h"
#include "render/projection.h"

namespace talvo {

class ElementList;

struct SelectionFrame {
    // The rectangle in pixels, already widened by 1 on every side; right and bottom inclusive.
    int left = 0, top = 0, right = 0, bottom = 0;
    int x = 0, y = 0;  // the anchor
    bool contains(int px, int py) const { return px >= left && px <= right && py >= top && py <= bottom; }
};

struct SelectionFrames {
    std::vector<SelectionFrame> frames;
    bool vertexMode = false;
    int centreX = 0, centreY = 0;  // the middle of all frames
    bool any() const { return !frames.empty(); }

    // 0 outside every frame; -1 inside one; in vertex mode k (from 1) for the handle of vertex k.
    // The first frame containing the point decides; the frame around all others is never a
    // handle.
    int hitTest(int x, int y) const;
    // Whether frame k (from 0) draws its rectangle: every handle in vertex mode, and the last frame.
    bool drawsRectangle(std::size_t k) const { return vertexMode || k + 1 == frames.size(); }
};

// The frames of the active model's selection under the pane's view matrix and projection.
SelectionFrames computeSelectionFrames(const ElementList& model, const Mat3& view, const Projection& p);

}  // namespace talvo
