#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "color/color_table.h"

namespace talvo {

namespace {

// e > 0: the points run clockwise on the screen (y grows downwards).
int64_t screenOrientation(const PixelPoint& p0, const PixelPoint& p1, const PixelPoint& p2) {
    return (int64_t{p2.y} - p1.y) * (int64_t{p2.x} - p0.x) - (int64_t{p2.y} - p0.y) * (int64_t{p2.x} - p1.x);
}

// One step of a fixed-point (8 fractional bits) interpolation over `span` steps.
int64_t fixedStep(int64_t from, int64_t to, int64_t span) { return span == 0 ? 0 : (to - from) * 256 / span; }

}  // namespace

void Renderer::SavedFrame::clear() {
    std::vector<int32_t>().swap(depth);
    std::vector<int32_t>().swap(ids);
    image.free();
    width = height = 0;
    hasIds = false;
    valid = false;
}

Renderer::Renderer() : colours_(&defaultColorTable()) {}

Renderer::~Renderer() = default;

bool Renderer::allocate(int width, int height) {
    try {
        const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
        if (n == 0) {
            image_.free();
        } else if (!image_.create(width, height, 24)) {
            return false;
        }
        depth_.assign(n, kEmptyDepth);
        depth_.shrink_to_fit();
        if (idsEnabled_) {
            ids_.assign(n, kNoId);
            ids_.shrink_to_fit();
        }
        longEdge_.assign(static_cast<size_t>(height), EdgePoint{0, 0});
        shortEdge_.assign(static_cast<size_t>(height), EdgePoint{0, 0});
    } catch (const std::bad_alloc&) {
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool Renderer::beginFrame(int width, int height, bool shading) {
    shading_ = shading;
    colours_ = &defaultColorTable();
    cachedTable_ = nullptr;
    dropBackup();
    presentStale_ = true;
    const bool sizeOk = width >= 0 && height >= 0 && int64_t{width} * height <= kMaxPixels;
    if (!sizeOk || width != width_ || height != height_ || !valid_) {
        valid_ = false;
        if (!sizeOk || !allocate(width, height)) {
            image_.free();
            std::vector<int32_t>().swap(depth_);
            std::vector<int32_t>().swap(ids_);
            width_ = height_ = 0;
            return false;
        }
    }
    clearFrame();
    return true;
}

void Renderer::clearFrame() {
    std::fill(depth_.begin(), depth_.end(), kEmptyDepth);
    if (idsEnabled_) std::fill(ids_.begin(), ids_.end(), kNoId);
    if (!image_.empty()) {
        const ColorChannels ch = colorChannels(*colours_, background_);
        const Rgba& p = ch.primary;
        const Rgba& s = ch.secondary;
        const bool grey = p.r == p.g && p.g == p.b && s.r == p.r && s.g == p.g && s.b == p.b;
        if (grey) {
            std::memset(image_.pixels(), p.r, static_cast<size_t>(image_.stride()) * static_cast<size_t>(height_));
        } else {
            // The parity of a pixel's index repeats every second row: make two rows, copy them.
            const size_t rowBytes = static_cast<size_t>(image_.stride());
            for (int y = 0; y < std::min(height_, 2); ++y) {
                uint8_t* px = image_.row(y);
                size_t index = static_cast<size_t>(y) * static_cast<size_t>(width_);
                for (int x = 0; x < width_; ++x, ++index, px += 3) {
                    const Rgba& c = (index & 1) ? s : p;
                    px[0] = c.b;
                    px[1] = c.g;
                    px[2] = c.r;
                }
            }
            for (int y = 2; y < height_; ++y) std::memcpy(image_.row(y), image_.row(y & 1), rowBytes);
        }
    }
    valid_ = true;
}

void Renderer::enableIds(bool on) {
    if (!on) {
        idsEnabled_ = false;
        std::vector<int32_t>().swap(ids_);
        return;
    }
    if (idsEnabled_) return;
    try {
        ids_.assign(depth_.size(), kNoId);
        idsEnabled_ = true;
    } catch (const std::bad_alloc&) {
        std::vector<int32_t>().swap(ids_);
        idsEnabled_ = false;
    }
}

int32_t Renderer::idAt(int x, int y) const {
    if (!valid_ || !idsEnabled_ || x < 0 || y < 0 || x >= width_ || y >= height_) return kNoId;
    return ids_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

int32_t Renderer::depthAt(int x, int y) const {
    if (!valid_ || x < 0 || y < 0 || x >= width_ || y >= height_) return kEmptyDepth;
    return depth_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

// ---- colours ------------------------------------------------------------------------------

const ColorChannels& Renderer::channelsFor(int32_t colour) const {
    if (cachedTable_ != colours_ || cachedColour_ != colour) {
        cachedChannels_ = colorChannels(*colours_, colour);
        cachedTable_ = colours_;
        cachedColour_ = colour;
    }
    return cachedChannels_;
}

Renderer::Paint Renderer::paintFor(int32_t colour, double factor) const { return scaled(channelsFor(colour), factor); }

Renderer::Paint Renderer::scaled(const ColorChannels& ch, double factor) {
    Paint paint;
    paint.solid = ch.primary == ch.secondary;
    paint.primaryShows = ch.primary.a != 0;
    paint.secondaryShows = ch.secondary.a != 0;
    auto scale = [factor](uint8_t v) { return static_cast<uint8_t>(static_cast<int>(v * factor)); };
    paint.p[0] = scale(ch.primary.b);
    paint.p[1] = scale(ch.primary.g);
    paint.p[2] = scale(ch.primary.r);
    paint.s[0] = scale(ch.secondary.b);
    paint.s[1] = scale(ch.secondary.g);
    paint.s[2] = scale(ch.secondary.r);
    return paint;
}

void Renderer::FacePaint::finish() {
    paint = scaled(channels, shade ? shadingFactor(a, b, c) : 1);
    ready = true;
}

namespace {

// The z of the face normal, as the shading factor computes it: 0 for a face seen edge-on.
double shadingNormalZ(const PixelPoint& a, const PixelPoint& b, const PixelPoint& c) {
    const double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y, x2 = c.x, y2 = c.y;
    return x0 * (y1 - y2) + x1 * (y2 - y0) + x2 * (y0 - y1);
}

}  // namespace

double Renderer::shadingFactor(const PixelPoint& a, const PixelPoint& b, const PixelPoint& c) {
    const double x0 = a.x, y0 = a.y, z0 = a.z, x1 = b.x, y1 = b.y, z1 = b.z, x2 = c.x, y2 = c.y, z2 = c.z;
    const double Nx = y0 * (z1 - z2) + y1 * (z2 - z0) + y2 * (z0 - z1);
    const double Ny = z0 * (x1 - x2) + z1 * (x2 - x0) + z2 * (x0 - x1);
    const double Nz = x0 * (y1 - y2) + x1 * (y2 - y0) + x2 * (y0 - y1);
    if (Nz == 0) return 0;
    // Depth is scaled four times as strongly as x and y.
    const double nx = Nx / 4, ny = Ny / 4, nz = Nz;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    double f = 0.75 + 0.25 * std::fabs((nx + ny + nz) / std::sqrt(3.0)) / length;
    if (!(f >= 0.74 && f <= 1)) f = 1;
    return f;
}

// ---- pixels -------------------------------------------------------------------------------

namespace {

// Writes one pixel whose depth test has passed: the colour by the parity of x + y, depth and
// identifier with it; a see-through channel leaves the pixel alone.
template <bool kIds, bool kSolid>
inline void putPixel(uint8_t* px, int32_t* depth, int32_t* id, int32_t z, [[maybe_unused]] int parity,
                     const Renderer::Paint& paint, int32_t ident) {
    const uint8_t* c = paint.p;
    if constexpr (!kSolid) {
        if (parity) {
            if (!paint.primaryShows) return;
        } else {
            if (!paint.secondaryShows) return;
            c = paint.s;
        }
    }
    *depth = z;
    if constexpr (kIds) *id = ident;
    px[0] = c[0];
    px[1] = c[1];
    px[2] = c[2];
}

}  // namespace

// ---- triangles ----------------------------------------------------------------------------

int Renderer::edgeRows(EdgePoint* edge, const PixelPoint& from, const PixelPoint& to, int firstRow,
                       int lastRow) const {
    if (lastRow < firstRow) return 0;
    const int64_t span = int64_t{to.y} - from.y;
    const int64_t stepX = fixedStep(from.x, to.x, span), stepZ = fixedStep(from.z, to.z, span);
    const int64_t skipped = int64_t{firstRow} - from.y;
    int64_t x = int64_t{from.x} * 256 + stepX * skipped;
    int64_t z = int64_t{from.z} * 256 + stepZ * skipped;
    for (int r = firstRow; r <= lastRow; ++r, x += stepX, z += stepZ)
        edge[r] = EdgePoint{static_cast<int32_t>(x >> 8), static_cast<int32_t>(z >> 8)};
    return lastRow - firstRow + 1;
}

template <bool kIds, bool kSolid>
void Renderer::fillRows(int firstRow, int rows, bool flat, FacePaint& face, int32_t id) {
    Paint paint = face.paint;  // a local copy stays in registers while the pixels are written
    bool ready = face.ready;
    const size_t w = static_cast<size_t>(width_);
    for (int r = firstRow; r < firstRow + rows; ++r) {
        EdgePoint left = longEdge_[static_cast<size_t>(r)], right = shortEdge_[static_cast<size_t>(r)];
        if (right.x < left.x) std::swap(left, right);
        if (right.x < 0 || left.x >= width_) continue;
        if (flat && left.x == right.x) continue;
        const int64_t dz = fixedStep(left.z, right.z, int64_t{right.x} - left.x);
        int64_t z = int64_t{left.z} * 256;
        int x = left.x;
        if (x < 0) {
            z += dz * -int64_t{x};
            x = 0;
        }
        const int xEnd = std::min(right.x, width_ - 1);
        const size_t base = static_cast<size_t>(r) * w;
        int32_t* depth = depth_.data() + base;
        int32_t* ids = kIds ? ids_.data() + base : nullptr;
        uint8_t* px = image_.row(r);
        for (; x <= xEnd; ++x, z += dz) {
            const int32_t zi = static_cast<int32_t>(z >> 8);
            if (zi < depth[x]) {
                if (!ready) {
                    face.finish();
                    paint = face.paint;
                    ready = true;
                }
                putPixel<kIds, kSolid>(px + 3 * x, depth + x, kIds ? ids + x : nullptr, zi, (x + r) & 1, paint, id);
            }
        }
    }
}

void Renderer::fillTriangle(PixelPoint a, PixelPoint b, PixelPoint c, FacePaint& paint, int32_t id) {
    if (width_ == 0 || height_ == 0) return;
    if (a.y > b.y) std::swap(a, b);
    if (b.y > c.y) std::swap(b, c);
    if (a.y > b.y) std::swap(a, b);
    const PixelPoint &top = a, &mid = b, &bottom = c;
    const int minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    if (top.y > height_ - 1 || bottom.y < 0 || minX > width_ - 1 || maxX < 0) return;

    const int firstRow = std::max(top.y, 0);
    const int longRows = edgeRows(longEdge_.data(), top, bottom, firstRow, std::min(bottom.y, height_ - 1));
    int shortRows = 0;
    if (top.y != mid.y && mid.y >= 0)
        shortRows += edgeRows(shortEdge_.data(), top, mid, firstRow, std::min(mid.y, height_) - 1);
    if (mid.y < height_)
        shortRows += edgeRows(shortEdge_.data(), mid, bottom, std::max(mid.y, 0), std::min(bottom.y, height_ - 1));
    const int rows = std::min(longRows, shortRows);
    const bool flat = a.z == b.z && b.z == c.z;
    const bool solid = paint.paint.solid;
    if (idsEnabled_) {
        if (solid) fillRows<true, true>(firstRow, rows, flat, paint, id);
        else fillRows<true, false>(firstRow, rows, flat, paint, id);
    } else {
        if (solid) fillRows<false, true>(firstRow, rows, flat, paint, id);
        else fillRows<false, false>(firstRow, rows, flat, paint, id);
    }
}

void Renderer::fillFace(const PixelPoint& a, const PixelPoint& b, const PixelPoint& c, int32_t colour, int32_t id) {
    if (shading_ && shadingNormalZ(a, b, c) == 0) return;  // seen edge-on
    FacePaint face;
    face.channels = channelsFor(colour);
    const ColorChannels& ch = face.channels;
    face.paint.solid = ch.primary == ch.secondary;
    face.paint.primaryShows = ch.primary.a != 0;
    face.paint.secondaryShows = ch.secondary.a != 0;
    face.shade = shading_;
    face.a = a;
    face.b = b;
    face.c = c;
    fillTriangle(a, b, c, face, id);
}

void Renderer::drawTriangle(int32_t colour, const Vec3& a, const Vec3& b, const Vec3& c, int32_t id, bool cull,
                            bool expectedCw) {
    if (wireframe_ || outline_ || width_ == 0 || height_ == 0) return;
    const PixelPoint p0 = projectTriangleVertex(projection_, a), p1 = projectTriangleVertex(projection_, b),
                     p2 = projectTriangleVertex(projection_, c);
    const int64_t e = screenOrientation(p0, p1, p2);
    if (e == 0) return;
    if (cull && (expectedCw ? e < 0 : e > 0)) return;
    fillFace(p0, p1, p2, colour, id);
}

void Renderer::drawQuad(int32_t colour, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, int32_t id,
                        bool cull, bool expectedCw) {
    if (wireframe_ || outline_ || width_ == 0 || height_ == 0) return;
    const Vec3* v[4] = {&a, &b, &c, &d};
    double X[4], Y[4];
    PixelPoint p[4];
    for (int i = 0; i < 4; ++i) {
        X[i] = v[i]->x * projection_.sx + projection_.ox;
        Y[i] = v[i]->y * projection_.sy + projection_.oy;
        p[i] = {truncToPixel(X[i]), truncToPixel(Y[i]), truncToPixel(v[i]->z * projection_.sz + 0.5)};
    }
    const int64_t e = screenOrientation(p[0], p[1], p[2]);
    if (cull && (e == 0 || (expectedCw ? e < 0 : e > 0))) return;
    fillFace(p[0], p[1], p[2], colour, id);
    fillFace(p[0], p[2], p[3], colour, id);

    // Which side of the diagonal 0-2 a point lies on (unrounded coordinates).
    auto firstSide = [&](int k) {
        if (X[0] != X[2]) return Y[0] + (Y[2] - Y[0]) / (X[2] - X[0]) * (X[k] - X[0]) >= Y[k];
        return X[0] >= X[k];
    };
    // Points 1 and 3 on the same side: concave or self-crossing, the third triangle fills the rest.
    if (firstSide(1) == firstSide(3)) fillFace(p[1], p[2], p[3], colour, id);
}

// ---- lines --------------------------------------------------------------------------------

template <bool kIds, bool kSolid>
void Renderer::lineSpan(PixelPoint a, PixelPoint b, const Paint& shared, int32_t id) {
    const Paint paint = shared;
    const size_t w = static_cast<size_t>(width_);
    auto plot = [&](int x, int y, int64_t z) {
        const size_t i = static_cast<size_t>(y) * w + static_cast<size_t>(x);
        const int32_t zi = static_cast<int32_t>(z >> 8);
        // A line pixel must lie at least 2 depth units in front of what is there.
        if (int64_t{zi} + 2 <= depth_[i])
            putPixel<kIds, kSolid>(image_.row(y) + 3 * x, depth_.data() + i, kIds ? ids_.data() + i : nullptr, zi,
                                   (x + y) & 1, paint, id);
    };

    if (a.x == b.x) {
        if (a.x < 0 || a.x >= width_) return;
        if (a.y > b.y) std::swap(a, b);
        const int y0 = std::max(a.y, 0), y1 = std::min(b.y, height_ - 1);
        if (y0 > y1) return;
        const int64_t dz = a.z == b.z ? 0 : fixedStep(a.z, b.z, int64_t{b.y} - a.y);
        int64_t z = int64_t{a.z} * 256 + dz * (int64_t{y0} - a.y);
        for (int y = y0; y <= y1; ++y, z += dz) plot(a.x, y, z);
        return;
    }
    if (a.y == b.y) {
        if (a.y < 0 || a.y >= height_) return;
        if (a.x > b.x) std::swap(a, b);
        const int x0 = std::max(a.x, 0), x1 = std::min(b.x, width_ - 1);
        if (x0 > x1) return;
        const int64_t dz = a.z == b.z ? 0 : fixedStep(a.z, b.z, int64_t{b.x} - a.x);
        int64_t z = int64_t{a.z} * 256 + dz * (int64_t{x0} - a.x);
        for (int x = x0; x <= x1; ++x, z += dz) plot(x, a.y, z);
        return;
    }
    // Steep lines run along y. The major coordinate runs forwards, the minor one follows in
    // fixed point.
    const bool steep = std::abs(int64_t{b.y} - a.y) > std::abs(int64_t{b.x} - a.x);
    auto major = [steep](const PixelPoint& p) { return steep ? p.y : p.x; };
    auto minor = [steep](const PixelPoint& p) { return steep ? p.x : p.y; };
    if (major(a) > major(b)) std::swap(a, b);
    const int majorSize = steep ? height_ : width_, minorSize = steep ? width_ : height_;
    const int m0 = std::max(major(a), 0), m1 = std::min(major(b), majorSize - 1);
    if (m0 > m1) return;
    const int64_t span = int64_t{major(b)} - major(a);
    const int64_t step = fixedStep(minor(a), minor(b), span);
    const int64_t dz = a.z == b.z ? 0 : fixedStep(a.z, b.z, span);
    const int64_t skipped = int64_t{m0} - major(a);
    int64_t mi = int64_t{minor(a)} * 256 + step * skipped;
    int64_t z = int64_t{a.z} * 256 + dz * skipped;
    for (int m = m0; m <= m1; ++m, mi += step, z += dz) {
        const int64_t q = mi >> 8;
        if (q < 0 || q >= minorSize) continue;
        if (steep) plot(static_cast<int>(q), m, z);
        else plot(m, static_cast<int>(q), z);
    }
}

void Renderer::linePixels(PixelPoint a, PixelPoint b, const Paint& paint, int32_t id) {
    if (width_ == 0 || height_ == 0) return;
    if (idsEnabled_) {
        if (paint.solid) lineSpan<true, true>(a, b, paint, id);
        else lineSpan<true, false>(a, b, paint, id);
    } else {
        if (paint.solid) lineSpan<false, true>(a, b, paint, id);
        else lineSpan<false, false>(a, b, paint, id);
    }
}

void Renderer::drawLine(int32_t colour, const Vec3& a, const Vec3& b, int32_t id) {
    if (width_ == 0 || height_ == 0) return;
    linePixels(projectLineVertex(projection_, a), projectLineVertex(projection_, b), paintFor(colour, 1), id);
}

void Renderer::drawOptionalLine(int32_t colour, const Vec3& p0, const Vec3& p1, const Vec3& c0, const Vec3& c1,
                                int32_t id) {
    if (outline_ || width_ == 0 || height_ == 0) return;
    const Projection& pr = projection_;
    const double X0 = p0.x * pr.sx + pr.ox, Y0 = p0.y * pr.sy + pr.oy;
    const double X1 = p1.x * pr.sx + pr.ox, Y1 = p1.y * pr.sy + pr.oy;
    const double CX0 = c0.x * pr.sx + pr.ox, CY0 = c0.y * pr.sy + pr.oy;
    const double CX1 = c1.x * pr.sx + pr.ox, CY1 = c1.y * pr.sy + pr.oy;
    if (X0 == X1 && Y0 == Y1) return;
    // Hidden when the control points lie more than half a pixel on opposite sides.
    auto opposite = [](double c0v, double c1v, double at) {
        return (c0v > at + 0.5 && c1v < at - 0.5) || (c0v < at - 0.5 && c1v > at + 0.5);
    };
    if (X0 == X1) {
        if (opposite(CX0, CX1, X0)) return;
    } else if (Y0 == Y1) {
        if (opposite(CY0, CY1, Y0)) return;
    } else {
        auto below = [&](double x, double y) { return y > Y0 + (x - X0) * (Y1 - Y0) / (X1 - X0); };
        if (below(CX0, CY0) != below(CX1, CY1)) return;
    }
    linePixels(projectOptionalLineVertex(pr, p0), projectOptionalLineVertex(pr, p1), paintFor(colour, 1), id);
}

// ---- frame operations ---------------------------------------------------------------------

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
    f.width = width_;
    f.height = height_;
    f.hasIds = idsEnabled_;
    f.valid = true;
    return true;
}

void Renderer::restoreFrom(const SavedFrame& f) {
    // Only frames of the current size are ever copied back.
    std::copy(f.depth.begin(), f.depth.end(), depth_.begin());
    if (idsEnabled_) {
        if (f.hasIds) std::copy(f.ids.begin(), f.ids.end(), ids_.begin());
        else std::fill(ids_.begin(), ids_.end(), kNoId);
    }
    if (!image_.empty()) std::memcpy(image_.pixels(), f.image.pixels(), static_cast<size_t>(image_.stride()) * static_cast<size_t>(height_));
    presentStale_ = true;
}

bool Renderer::saveBackup() {
    if (!valid_) return false;
    return saveInto(backup_);
}

bool Renderer::restoreBackup() {
    if (!backup_.valid || !valid_ || backup_.width != width_ || backup_.height != height_) return false;
    restoreFrom(backup_);
    return true;
}

void Renderer::dropBackup() { backup_.clear(); }

bool Renderer::storeSlot(int n) {
    if (n < 0 || n >= kSlotCount) return false;
    SavedFrame& slot = slots_[static_cast<size_t>(n)];
    if (!valid_) return false;
    return saveInto(slot);
}

bool Renderer::retrieveSlot(int n) {
    if (n < 0 || n >= kSlotCount) return false;
    SavedFrame& slot = slots_[static_cast<size_t>(n)];
    if (!slot.valid) return false;
    const bool fits = valid_ && slot.width == width_ && slot.height == height_;
    if (fits) restoreFrom(slot);
    slot.clear();
    return fits;
}

bool Renderer::slotFilled(int n) const { return n >= 0 && n < kSlotCount && slots_[static_cast<size_t>(n)].valid; }

void Renderer::dim(int kind) {
    if (!valid_ || !idsEnabled_ || kind < 1 || kind > 3) return;
    size_t index = 0;
    for (int y = 0; y < height_; ++y) {
        uint8_t* px = image_.row(y);
        for (int x = 0; x < width_; ++x, ++index, px += 3) {
            if (ids_[index] == kNoId) continue;
            if (kind == 2) {
                px[0] = px[1] = px[2] = 111;
            } else if (kind == 1 || (index & 1) == 0) {
                px[0] >>= 1;
                px[1] >>= 1;
                px[2] >>= 1;
            }
        }
    }
    std::fill(ids_.begin(), ids_.end(), kNoId);
}

void Renderer::drawBackgroundImage(const DibImage& picture) {
    if (!valid_ || picture.empty() || picture.bits() != 24) return;
    const int pw = picture.width(), ph = picture.height();
    size_t index = 0;
    for (int y = 0; y < height_; ++y) {
        uint8_t* px = image_.row(y);
        const uint8_t* src = picture.row(y % ph);
        for (int x = 0; x < width_; ++x, ++index, px += 3) {
            if (depth_[index] != kEmptyDepth) continue;
            const uint8_t* s = src + 3 * (x % pw);
            px[0] = s[0];
            px[1] = s[1];
            px[2] = s[2];
        }
    }
}

bool Renderer::writeBmp(const std::filesystem::path& path) const { return valid_ && image_.writeBmp(path); }

}  // namespace talvo
