/*
 * Projects the current selection into pixel rectangles and finds which of them a pixel hits. A
 * lone primitive gives one frame per held point; any other selection gives one frame per element
 * whose screen box is not empty. Once there are two or more frames, a joint frame is appended at
 * the end, and hitTest relies on that position to tell it from the vertex handles. The common
 * centre is computed last, over the finished list.
 */
#include "selection_frames.h"

#include <algorithm>

#include "geometry/element.h"
#include "geometry/element_list.h"

namespace talvo {

namespace {

int toPixelX(const Projection& p, double v) { return truncToPixel(v * p.sx + p.ox); }
int toPixelY(const Projection& p, double v) { return truncToPixel(v * p.sy + p.oy); }

// A box of view-space units as a pixel rectangle widened by one pixel.
SelectionFrame frameOf(const ScreenBox& b, const Projection& p) {
    SelectionFrame f;
    f.left = toPixelX(p, b.left) - 1;
    f.top = toPixelY(p, b.top) - 1;
    f.right = toPixelX(p, b.right) + 1;
    f.bottom = toPixelY(p, b.bottom) + 1;
    return f;
}

bool singlePrimitive(const ElementList& model) {
    return model.selection.size() == 1 && model.selection.front()->isPrimitive();
}

void addJointFrame(SelectionFrames& out) {
    // A lone frame gets no joint one and so stays last itself; hitTest then answers -1 for it even
    // in vertex mode.
    if (out.frames.size() < 2) return;
    SelectionFrame all = out.frames.front();
    for (const SelectionFrame& f : out.frames) {
        all.left = std::min(all.left, f.left);
        all.top = std::min(all.top, f.top);
        all.right = std::max(all.right, f.right);
        all.bottom = std::max(all.bottom, f.bottom);
    }
    // The extra pixel keeps the joint frame clear of those inside: lefts of 9 and 20 give 8,
    // rights of 31 and 50 give 51, and x becomes 8 + 43 / 2 = 29.
    all.left -= 1;
    all.top -= 1;
    all.right += 1;
    all.bottom += 1;
    all.x = all.left + (all.right - all.left) / 2;
    all.y = all.top + (all.bottom - all.top) / 2;
    out.frames.push_back(all);
}

}  // namespace

int SelectionFrames::hitTest(int x, int y) const {
    for (size_t k = 0; k < frames.size(); ++k) {
        if (!frames[k].contains(x, y)) continue;
        const bool handle = vertexMode && k + 1 < frames.size();
        return handle ? static_cast<int>(k) + 1 : -1;
    }
    return 0;
}

SelectionFrames computeSelectionFrames(const ElementList& model, const Mat3& view, const Projection& p) {
    SelectionFrames out;
    if (model.selection.empty()) return out;
    if (singlePrimitive(model)) {
        out.vertexMode = true;
        const ModelElement& e = *model.selection.front();
        for (int k = 0; k < e.heldPointCount(); ++k) {
            SelectionFrame f = frameOf(e.vertexScreenBox(k, view), p);
            // The anchor is the projected point itself, not the middle of the box around it.
            const Vec3 v = view * e.points[k];
            f.x = toPixelX(p, v.x);
            f.y = toPixelY(p, v.y);
            out.frames.push_back(f);
        }
    } else {
        for (const ModelElement* e : model.selection) {
            const ScreenBox b = e->screenBox(view);
            // Skipped elements leave no gap, so a frame's index need not match the element's index
            // in the selection.
            if (b.empty()) continue;
            SelectionFrame f = frameOf(b, p);
            f.x = toPixelX(p, b.centreX);
            f.y = toPixelY(p, b.centreY);
            out.frames.push_back(f);
        }
    }
    addJointFrame(out);
    if (out.frames.empty()) return out;
    int lo[2] = {out.frames.front().left, out.frames.front().top};
    int hi[2] = {out.frames.front().right, out.frames.front().bottom};
    for (const SelectionFrame& f : out.frames) {
        lo[0] = std::min(lo[0], f.left);
        lo[1] = std::min(lo[1], f.top);
        hi[0] = std::max(hi[0], f.right);
        hi[1] = std::max(hi[1], f.bottom);
    }
    out.centreX = lo[0] + (hi[0] - lo[0]) / 2;
    out.centreY = lo[1] + (hi[1] - lo[1]) / 2;
    return out;
}

}  // namespace talvo
