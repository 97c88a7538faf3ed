// Triangles and quadrilaterals: projected, culled, tested against what is drawn, and handed to
// the row filling with their paint.
#include "render/renderer.h"

#include <algorithm>
#include <utility>

#include "render/frame_recorder.h"
#include "render/renderer_pixels.h"

namespace talvo {

using namespace raster;

namespace {

// The z of the face normal, as the shading factor computes it: 0 for a face seen edge-on.
double shadingNormalZ(const PixelPoint& a, const PixelPoint& b, const PixelPoint& c) {
    const double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y, x2 = c.x, y2 = c.y;
    return x0 * (y1 - y2) + x1 * (y2 - y0) + x2 * (y0 - y1);
}

// Whether the shading normal's z of every face within these columns and rows is exact in
// doubles: its products and sums then are, while every coordinate lies within 2^25 of 0.
bool exactNormals(int minX, int maxX, int minY, int maxY) {
    constexpr int kExact = 1 << 25;
    return minX > -kExact && maxX < kExact && minY > -kExact && maxY < kExact;
}

}  // namespace

// Every depth a face writes lies between its corners' depths: where nothing under a small
// face's box (columns [minX, maxX], at most 16, and the rows given) is farther than its nearest
// corner, none of its pixels can show. Larger boxes are not tested.
[[gnu::always_inline]] inline Renderer::BoxTest Renderer::testSmallBox(int minX, int maxX, int firstRow, int lastRow,
                                                                       int32_t nearest) const {
    if (int64_t{maxX} - minX >= 16 || frame_.width < 16) return BoxTest::kUntested;
    const int x0 = std::max(minX, 0), x1 = std::min(maxX, frame_.width - 1);
    if (x0 > x1 || firstRow > lastRow) return BoxTest::kUntested;
    const bool hidden = x1 - x0 < 8 ? depthsWithinLanes<8>(nearest, x0, x1, firstRow, lastRow)
                                    : depthsWithinLanes<16>(nearest, x0, x1, firstRow, lastRow);
    return hidden ? BoxTest::kHidden : BoxTest::kShows;
}

// A face of the frame's columns (clip: one that reaches out of them sideways) filled with the
// colour of the entry, unless it is seen edge-on, lies outside the band's rows or (boxTested
// false) behind what is drawn; exact: every coordinate lies within 2^25 of 0. The rows of the
// band are filled; those above it are stepped over exactly as the fixed-point edges would have
// passed them. Part of fillFace and of a quadrilateral's drawing, which it spares a call for
// every face.
[[gnu::always_inline]] inline void Renderer::fillFaceWith(const PixelPoint& a, const PixelPoint& b,
                                                          const PixelPoint& c, const CachedColour& entry, int32_t id,
                                                          bool boxTested, bool clip, bool exact) {
    // Seen edge-on as the shading normal's z tells it: while every coordinate lies within 2^25
    // of 0, that z is exact in doubles and equals the integer orientation, found sooner.
    if (shading_ && (exact ? screenOrientation(a, b, c) == 0 : shadingNormalZ(a, b, c) == 0)) return;
    // Sorted by row, points of one row keeping their order.
    const PixelPoint *top = &a, *mid = &b, *bottom = &c;
    if (top->y > mid->y) std::swap(top, mid);
    if (mid->y > bottom->y) std::swap(mid, bottom);
    if (top->y > mid->y) std::swap(top, mid);
    const int firstRow = std::max(top->y, frame_.top), lastRow = std::min(bottom->y, frame_.bottom - 1);
    if (firstRow > lastRow) return;
    const int minX = least(a.x, b.x, c.x), maxX = greatest(a.x, b.x, c.x);
    if (!boxTested && testSmallBox(minX, maxX, firstRow, lastRow, least(a.z, b.z, c.z)) == BoxTest::kHidden) return;
    // The colour's unshaded paint carries the flags; without shading it is the paint itself.
    FacePaint paint;
    paint.paint = entry.paint;
    paint.ready = !shading_;
    paint.channels = &entry.channels;
    paint.a = &a;
    paint.b = &b;
    paint.c = &c;
    const bool flat = a.z == b.z && b.z == c.z;
#if defined(TALVO_VECTOR_ROWS)
    // Faces at least a piece wide; for narrower ones (most of a model's) the pieces cost more
    // than they save.
    constexpr int kPiece = 8, kNarrow = 1 << 22;
    auto narrow = [](int z) { return static_cast<uint32_t>(z + kNarrow) < uint32_t{2 * kNarrow}; };
    // Sparkled faces keep to the rows below, which place the sparkle pixels.
    if (wideLanes_ && !clip && !entry.channels.sparkleShare && maxX - minX >= kPiece && narrow(a.z) && narrow(b.z) &&
        narrow(c.z)) {
        const int pieces = (frame_.ids ? 2 : 0) | (paint.paint.solid ? 1 : 0);
        switch (pieces) {
            case 0: fillRowsVector<false, false>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
            case 1: fillRowsVector<false, true>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
            case 2: fillRowsVector<true, false>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
            default: fillRowsVector<true, true>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
        }
        return;
    }
#endif
    if (entry.channels.sparkleShare) {  // never solid; the clipped rows serve every face
        if (frame_.ids) fillRows<true, false, true, true>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id);
        else fillRows<false, false, true, true>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id);
        return;
    }
    const int kind = (frame_.ids ? 4 : 0) | (paint.paint.solid ? 2 : 0) | (clip ? 1 : 0);
    switch (kind) {
        case 0: fillRows<false, false, false>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
        case 1: fillRows<false, false, true>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
        case 2: fillRows<false, true, false>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
        case 3: fillRows<false, true, true>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
        case 4: fillRows<true, false, false>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
        case 5: fillRows<true, false, true>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
        case 6: fillRows<true, true, false>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
        default: fillRows<true, true, true>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
    }
}

// Faces outside the band or the frame are passed over before their paint is looked at;
// boxTested: the face's box was tested already (with a larger one).
void Renderer::fillFace(const PixelPoint& a, const PixelPoint& b, const PixelPoint& c, int32_t colour, int32_t id,
                        bool boxTested) {
    if (frame_.width == 0 || frame_.bottom <= frame_.top) return;
    const int minY = least(a.y, b.y, c.y), maxY = greatest(a.y, b.y, c.y);
    const int minX = least(a.x, b.x, c.x), maxX = greatest(a.x, b.x, c.x);
    if (!meetsBand(minX, maxX, minY, maxY)) return;
    fillFaceWith(a, b, c, cachedColour(colour), id, boxTested, reachesOut(minX, maxX),
                 exactNormals(minX, maxX, minY, maxY));
}

void Renderer::drawTriangle(int32_t colour, const Vec3& a, const Vec3& b, const Vec3& c, int32_t id, bool cull,
                            bool expectedCw) {
    if (recorder_) return recorder_->triangle(*this, colour, a, b, c, id, cull, expectedCw);
    const Projection& pr = projection_;
    drawProjectedTriangle(colour, projectPoint(pr, a), projectPoint(pr, b), projectPoint(pr, c), id, cull, expectedCw);
}

void Renderer::drawProjectedTriangle(int32_t colour, const ProjectedPoint& a, const ProjectedPoint& b,
                                     const ProjectedPoint& c, int32_t id, bool cull, bool expectedCw) {
    if (wireframe_ || outline_ || frame_.width == 0 || frame_.height == 0) return;
    const PixelPoint p0 = triangleVertex(a), p1 = triangleVertex(b), p2 = triangleVertex(c);
    if (outsideBandRows(p0.y, p1.y) && outsideBandRows(p0.y, p2.y)) return;
    const int64_t e = screenOrientation(p0, p1, p2);
    if (e == 0) return;
    if (cull && (expectedCw ? e < 0 : e > 0)) return;
    fillFace(p0, p1, p2, colour, id);
}

void Renderer::drawQuad(int32_t colour, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, int32_t id,
                        bool cull, bool expectedCw) {
    if (recorder_) return recorder_->quad(*this, colour, a, b, c, d, id, cull, expectedCw);
    const Projection& pr = projection_;
    drawProjectedQuad(colour, projectPoint(pr, a), projectPoint(pr, b), projectPoint(pr, c), projectPoint(pr, d), id,
                      cull, expectedCw);
}

void Renderer::drawProjectedQuad(int32_t colour, const ProjectedPoint& a, const ProjectedPoint& b,
                                 const ProjectedPoint& c, const ProjectedPoint& d, int32_t id, bool cull,
                                 bool expectedCw) {
    if (wireframe_ || outline_ || frame_.width == 0 || frame_.height == 0) return;
    const PixelPoint p[4] = {quadVertex(a), quadVertex(b), quadVertex(c), quadVertex(d)};
    // Of a split drawing's bands, most see only some of a part's faces: the others end here.
    const int minY = least(p[0].y, p[1].y, p[2].y, p[3].y), maxY = greatest(p[0].y, p[1].y, p[2].y, p[3].y);
    if (maxY < frame_.top || minY >= frame_.bottom) return;
    const int64_t e = screenOrientation(p[0], p[1], p[2]);
    if (cull && (e == 0 || (expectedCw ? e < 0 : e > 0))) return;
    // The box of the two triangles holds the box of each: a small quadrilateral is tested as a
    // whole, its triangles then not one by one.
    const int minX = least(p[0].x, p[1].x, p[2].x, p[3].x), maxX = greatest(p[0].x, p[1].x, p[2].x, p[3].x);
    const int firstRow = std::max(minY, frame_.top), lastRow = std::min(maxY, frame_.bottom - 1);
    const BoxTest box = testSmallBox(minX, maxX, firstRow, lastRow, least(p[0].z, p[1].z, p[2].z, p[3].z));
    if (box == BoxTest::kHidden || frame_.bottom <= frame_.top || !meetsBand(minX, maxX, minY, maxY)) return;
    // Its triangles share the paint, and their box lies within that of the whole.
    const CachedColour& entry = cachedColour(colour);
    const bool clip = reachesOut(minX, maxX), exact = exactNormals(minX, maxX, minY, maxY);
    fillFaceWith(p[0], p[1], p[2], entry, id, box == BoxTest::kShows, clip, exact);
    fillFaceWith(p[0], p[2], p[3], entry, id, box == BoxTest::kShows, clip, exact);

    // Which side of the diagonal a-c a point lies on (unrounded coordinates).
    auto firstSide = [&](const ProjectedPoint& k) {
        if (a.x != c.x) return a.y + (c.y - a.y) / (c.x - a.x) * (k.x - a.x) >= k.y;
        return a.x >= k.x;
    };
    // Points b and d on the same side: concave or self-crossing, the third triangle fills the rest.
    if (firstSide(b) == firstSide(d)) fillFaceWith(p[1], p[2], p[3], entry, id, false, clip, exact);
}

}  // namespace talvo
