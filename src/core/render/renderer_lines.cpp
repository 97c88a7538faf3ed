// Lines, optional lines and the edges of boxes: projected, cut to the frame and the band, and
// drawn pixel by pixel a little in front of what is there.
#include "render/renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "render/frame_recorder.h"
#include "render/renderer_pixels.h"

namespace talvo {

using namespace raster;

namespace {

// The fixed-point step of a line over `span` pixels, as fixedStep gives it: lines are nearly
// always a few pixels long, and those are divided by constants, the others in 32 bits where
// the values allow (both round towards zero like the 64-bit division).
int64_t lineStep(int64_t from, int64_t to, int64_t span) {
    const int64_t d = (to - from) * 256;
    switch (span) {
        case 0: return 0;
        case 1: return d;
        case 2: return d / 2;
        case 3: return d / 3;
        case 4: return d / 4;
        default: break;
    }
    if (d >= INT32_MIN && d <= INT32_MAX && span <= INT32_MAX)
        return static_cast<int32_t>(d) / static_cast<int32_t>(span);
    return d / span;
}

}  // namespace

template <bool kIds, bool kSolid>
void Renderer::lineSpan(PixelPoint a, PixelPoint b, const Paint& shared, int32_t id) {
    const Paint paint = shared;
    const size_t w = frame_.cells;
    int32_t* const depth = frame_.depth;
    int32_t* const ids = frame_.ids;
    // A line pixel must lie at least 2 depth units in front of what is there.
    auto plotAt = [&](size_t i, uint8_t* px, int parity, int64_t z) {
        const int32_t zi = static_cast<int32_t>(z >> 8);
        if (int64_t{zi} + 2 <= depth[i])
            putPixel<kIds, kSolid>(px, depth + i, kIds ? ids + i : nullptr, zi, parity, paint, id);
    };
    auto plot = [&](int x, int y, int64_t z) {
        plotAt(static_cast<size_t>(y) * w + static_cast<size_t>(x), pixelRow(y) + 3 * x, (x + y) & 1, z);
    };
    // Pixels in a row or a column: the index, the pixel and the parity stepped along.
    auto straight = [&](int x, int y, int count, size_t indexStep, size_t pixelStep, int64_t z, int64_t dz) {
        size_t i = static_cast<size_t>(y) * w + static_cast<size_t>(x);
        uint8_t* px = pixelRow(y) + 3 * x;
        int parity = (x + y) & 1;
        for (int k = 0; k < count; ++k, i += indexStep, px += pixelStep, parity ^= 1, z += dz) plotAt(i, px, parity, z);
    };

    if (a.x == b.x) {
        if (a.x < 0 || a.x >= frame_.width) return;
        if (a.y > b.y) std::swap(a, b);
        const int y0 = std::max(a.y, frame_.top), y1 = std::min(b.y, frame_.bottom - 1);
        if (y0 > y1) return;
        const int64_t dz = lineStep(a.z, b.z, int64_t{b.y} - a.y);
        straight(a.x, y0, y1 - y0 + 1, w, frame_.stride, int64_t{a.z} * 256 + dz * (int64_t{y0} - a.y), dz);
        return;
    }
    if (a.y == b.y) {
        if (a.y < frame_.top || a.y >= frame_.bottom) return;
        if (a.x > b.x) std::swap(a, b);
        const int x0 = std::max(a.x, 0), x1 = std::min(b.x, frame_.width - 1);
        if (x0 > x1) return;
        const int64_t dz = lineStep(a.z, b.z, int64_t{b.x} - a.x);
        straight(x0, a.y, x1 - x0 + 1, 1, 3, int64_t{a.z} * 256 + dz * (int64_t{x0} - a.x), dz);
        return;
    }
    // Steep lines run along y. The major coordinate runs forwards, the minor one follows in
    // fixed point.
    const bool steep = std::abs(int64_t{b.y} - a.y) > std::abs(int64_t{b.x} - a.x);
    auto major = [steep](const PixelPoint& p) { return steep ? p.y : p.x; };
    auto minor = [steep](const PixelPoint& p) { return steep ? p.x : p.y; };
    if (major(a) > major(b)) std::swap(a, b);
    const int64_t span = int64_t{major(b)} - major(a);
    const int64_t step = lineStep(minor(a), minor(b), span);
    const int64_t dz = lineStep(a.z, b.z, span);
    const bool inside = std::min(a.x, b.x) >= 0 && std::max(a.x, b.x) < frame_.width &&
                        std::min(a.y, b.y) >= frame_.top && std::max(a.y, b.y) < frame_.bottom;
    if (inside) {
        // Every pixel lies in the frame and the band: nothing to cut.
        int64_t mi = int64_t{minor(a)} * 256, z = int64_t{a.z} * 256;
        if (steep) {
            for (int y = a.y; y <= b.y; ++y, mi += step, z += dz) plot(static_cast<int>(mi >> 8), y, z);
        } else {
            for (int x = a.x; x <= b.x; ++x, mi += step, z += dz) plot(x, static_cast<int>(mi >> 8), z);
        }
        return;
    }
    // The rows of the band bound y, the frame bounds x.
    const int majorLo = steep ? frame_.top : 0, majorHi = steep ? frame_.bottom : frame_.width;
    const int minorLo = steep ? 0 : frame_.top, minorHi = steep ? frame_.width : frame_.bottom;
    const int m0 = std::max(major(a), majorLo), m1 = std::min(major(b), majorHi - 1);
    if (m0 > m1) return;
    const int64_t skipped = int64_t{m0} - major(a);
    int64_t mi = int64_t{minor(a)} * 256 + step * skipped;
    int64_t z = int64_t{a.z} * 256 + dz * skipped;
    for (int m = m0; m <= m1; ++m, mi += step, z += dz) {
        const int64_t q = mi >> 8;
        if (q < minorLo || q >= minorHi) continue;
        if (steep) plot(static_cast<int>(q), m, z);
        else plot(m, static_cast<int>(q), z);
    }
}

void Renderer::linePixels(PixelPoint a, PixelPoint b, const Paint& paint, int32_t id) {
    if (frame_.width == 0 || frame_.bottom <= frame_.top) return;
    if (frame_.ids) {
        if (paint.solid) lineSpan<true, true>(a, b, paint, id);
        else lineSpan<true, false>(a, b, paint, id);
    } else {
        if (paint.solid) lineSpan<false, true>(a, b, paint, id);
        else lineSpan<false, false>(a, b, paint, id);
    }
}

void Renderer::drawLine(int32_t colour, const Vec3& a, const Vec3& b, int32_t id) {
    if (recorder_) return recorder_->line(*this, colour, a, b, id);
    drawProjectedLine(colour, projectPoint(projection_, a), projectPoint(projection_, b), id);
}

// Asks for the depth and the pixel at a line's first point to be fetched while the line is
// set up: most lines are a few pixels long, and waiting for that memory is most of their cost.
void Renderer::prefetchLineStart(const PixelPoint& p) const {
    if (p.x < 0 || p.x >= frame_.width || p.y < frame_.top || p.y >= frame_.bottom) return;
    __builtin_prefetch(frame_.depth + cell(p.x, p.y), 1);
    __builtin_prefetch(pixelRow(p.y) + 3 * p.x, 1);
}

void Renderer::drawProjectedLine(int32_t colour, const ProjectedPoint& a, const ProjectedPoint& b, int32_t id) {
    if (frame_.width == 0 || frame_.height == 0) return;
    const PixelPoint from = lineVertex(a), to = lineVertex(b);
    if (outsideBandRows(from.y, to.y)) return;
    prefetchLineStart(from);
    linePixels(from, to, linePaint(colour), id);
}

void Renderer::drawBoxEdges(int32_t colour, const Vec3 (&corners)[8], int32_t id) {
    if (recorder_) return recorder_->boxEdges(*this, colour, corners, id);
    static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                          {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges) drawLine(colour, corners[edge[0]], corners[edge[1]], id);
}

void Renderer::drawOptionalLine(int32_t colour, const Vec3& p0, const Vec3& p1, const Vec3& c0, const Vec3& c1,
                                int32_t id) {
    if (recorder_) return recorder_->optionalLine(*this, colour, p0, p1, c0, c1, id);
    const Projection& pr = projection_;
    drawProjectedOptionalLine(colour, projectPoint(pr, p0), projectPoint(pr, p1), projectPoint(pr, c0),
                              projectPoint(pr, c1), id);
}

void Renderer::drawProjectedOptionalLine(int32_t colour, const ProjectedPoint& p0, const ProjectedPoint& p1,
                                         const ProjectedPoint& c0, const ProjectedPoint& c1, int32_t id) {
    if (outline_ || frame_.width == 0 || frame_.height == 0) return;
    const PixelPoint from = optionalLineVertex(p0);
    prefetchLineStart(from);
    const double X0 = p0.x, Y0 = p0.y, X1 = p1.x, Y1 = p1.y;
    if (X0 == X1 && Y0 == Y1) return;
    // Hidden when the control points lie more than half a pixel on opposite sides.
    auto opposite = [](double c0v, double c1v, double at) {
        return (c0v > at + 0.5 && c1v < at - 0.5) || (c0v < at - 0.5 && c1v > at + 0.5);
    };
    if (X0 == X1) {
        if (opposite(c0.x, c1.x, X0)) return;
    } else if (Y0 == Y1) {
        if (opposite(c0.y, c1.y, Y0)) return;
    } else {
        auto below = [&](double x, double y) { return y > Y0 + (x - X0) * (Y1 - Y0) / (X1 - X0); };
        if (below(c0.x, c0.y) != below(c1.x, c1.y)) return;
    }
    const PixelPoint to = optionalLineVertex(p1);
    if (!outsideBandRows(from.y, to.y)) linePixels(from, to, linePaint(colour), id);
}

}  // namespace talvo
