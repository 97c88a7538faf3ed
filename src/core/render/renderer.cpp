#include "render/renderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "color/color_table.h"
#include "render/band_scheduler.h"
#include "render/frame_recorder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TALVO_VECTOR_ROWS 1
#include <immintrin.h>
#endif

namespace talvo {

namespace {

// e > 0: the points run clockwise on the screen (y grows downwards).
int64_t screenOrientation(const PixelPoint& p0, const PixelPoint& p1, const PixelPoint& p2) {
    return (int64_t{p2.y} - p1.y) * (int64_t{p2.x} - p0.x) - (int64_t{p2.y} - p0.y) * (int64_t{p2.x} - p1.x);
}

// One step of a fixed-point (8 fractional bits) interpolation over `span` steps.
int64_t fixedStep(int64_t from, int64_t to, int64_t span) { return span == 0 ? 0 : (to - from) * 256 / span; }

// The least and greatest of three, without branches to mispredict (faces are mostly tiny and
// their corners in no particular order).
inline int least(int a, int b, int c) { return std::min(a, std::min(b, c)); }
inline int greatest(int a, int b, int c) { return std::max(a, std::max(b, c)); }
inline int least(int a, int b, int c, int d) { return std::min(least(a, b, c), d); }
inline int greatest(int a, int b, int c, int d) { return std::max(greatest(a, b, c), d); }

#if defined(__SSE2__)
// All ones in each of the four lanes whose depth from d on lies farther than the limit.
inline __m128i fartherLanes(const int32_t* d, __m128i limit) {
    return _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), limit);
}
#endif

}  // namespace

int defaultDrawingThreads() {
    constexpr unsigned kMaxThreads = 64;
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads));
}

void Renderer::SavedFrame::clear() {
    std::vector<int32_t>().swap(depth);
    std::vector<int32_t>().swap(ids);
    image.free();
    width = height = 0;
    hasIds = false;
    valid = false;
}

Renderer::Renderer() : colours_(&defaultColorTable()) { wideLanes_ = wideLanesSupported(); }

Renderer::~Renderer() = default;

size_t Renderer::cellsPerRow(int width) {
    constexpr size_t kLine = 16;  // cells of a cache line
    size_t lines = (static_cast<size_t>(width) + kLine - 1) / kLine;
    if (lines % 2 == 0 && lines > 0) ++lines;
    return lines * kLine;
}

bool Renderer::allocate(int width, int height) {
    const size_t cells = cellsPerRow(width);
    try {
        const size_t n = cells * static_cast<size_t>(height);
        if (static_cast<size_t>(width) * static_cast<size_t>(height) == 0) {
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
    } catch (const std::bad_alloc&) {
        return false;
    }
    width_ = width;
    height_ = height;
    cells_ = cells;
    attachBuffers();
    return true;
}

void Renderer::attachBuffers() {
    pixels_ = image_.empty() ? nullptr : image_.pixels();
    stride_ = image_.empty() ? 0 : static_cast<size_t>(image_.stride());
    depthBuf_ = depth_.empty() ? nullptr : depth_.data();
    idBuf_ = idsEnabled_ && !ids_.empty() ? ids_.data() : nullptr;
    band_.top = 0;
    band_.bottom = height_;
}

bool Renderer::beginFrame(int width, int height, bool shading) {
    if (isBand()) return false;
    shading_ = shading;
    colours_ = &defaultColorTable();
    forgetColours();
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
            cells_ = 0;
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
    const int pieces = isBand() ? 1 : std::min(threadsForWork(static_cast<double>(width_) * height_), height_ / kMinBandRows);
    if (pieces > 1) {
        const int top = band_.top, rows = band_.bottom - band_.top;
        BandScheduler::shared().run(pieces, pieces, [&](int k, int) {
            clearRows(top + static_cast<int>(int64_t{k} * rows / pieces),
                      top + static_cast<int>(int64_t{k + 1} * rows / pieces));
        });
    } else {
        clearRows(band_.top, band_.bottom);
    }
    valid_ = true;
}

// Depth empty, identifiers -1 and the background colour in the rows [top, bottom).
void Renderer::clearRows(int top, int bottom) {
    if (bottom <= top || !depthBuf_) return;
    const size_t first = cell(0, top), count = static_cast<size_t>(bottom - top) * cells_;
    std::fill(depthBuf_ + first, depthBuf_ + first + count, kEmptyDepth);
    if (idBuf_) std::fill(idBuf_ + first, idBuf_ + first + count, kNoId);
    if (!pixels_) return;
    const ColorChannels ch = colorChannels(*colours_, background_);
    const Rgba& p = ch.primary;
    const Rgba& s = ch.secondary;
    const bool grey = p.r == p.g && p.g == p.b && s.r == p.r && s.g == p.g && s.b == p.b;
    if (grey) {
        std::memset(pixelRow(top), p.r, stride_ * static_cast<size_t>(bottom - top));
        return;
    }
    // The parity of a pixel's index repeats every second row: make two rows, copy them.
    for (int y = top; y < std::min(bottom, top + 2); ++y) {
        uint8_t* px = pixelRow(y);
        size_t index = static_cast<size_t>(y) * static_cast<size_t>(width_);
        for (int x = 0; x < width_; ++x, ++index, px += 3) {
            const Rgba& c = (index & 1) ? s : p;
            px[0] = c.b;
            px[1] = c.g;
            px[2] = c.r;
        }
    }
    for (int y = top + 2; y < bottom; ++y) std::memcpy(pixelRow(y), pixelRow(top + ((y - top) & 1)), stride_);
}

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
    idBuf_ = idsEnabled_ && !ids_.empty() ? ids_.data() : nullptr;
}

int32_t Renderer::idAt(int x, int y) const {
    if (!valid_ || !idBuf_ || x < 0 || y < 0 || x >= width_ || y >= height_) return kNoId;
    return idBuf_[cell(x, y)];
}

bool Renderer::depthsWithin(int x0, int y0, int x1, int y1, int32_t limit) const {
    if (!depthBuf_) return false;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width_ - 1);
    y0 = std::max(y0, band_.top);
    y1 = std::min(y1, band_.bottom - 1);
    if (x0 > x1 || y0 > y1) return true;
    // Narrow boxes (most faces) are read as whole lanes of 8 or 16 columns.
    if (width_ >= 16 && x1 - x0 < 16)
        return x1 - x0 < 8 ? depthsWithinLanes<8>(limit, x0, x1, y0, y1) : depthsWithinLanes<16>(limit, x0, x1, y0, y1);
#if defined(__SSE2__)
    // Wide boxes row by row in lanes of 4 columns, the last lane ending at x1 (it may read
    // columns of the lane before it again).
    if (x1 - x0 >= 3) {
        const __m128i lim = _mm_set1_epi32(limit);
        for (int y = y0; y <= y1; ++y) {
            const int32_t* d = depthBuf_ + cell(0, y);
            __m128i farther = fartherLanes(d + x1 - 3, lim);
            for (int x = x0; x < x1 - 3; x += 4) farther = _mm_or_si128(farther, fartherLanes(d + x, lim));
            if (_mm_movemask_epi8(farther) != 0) return false;
        }
        return true;
    }
#endif
    for (int y = y0; y <= y1; ++y) {
        const int32_t* d = depthBuf_ + cell(0, y);
        int32_t farther = 0;
        for (int x = x0; x <= x1; ++x) farther |= d[x] > limit ? 1 : 0;
        if (farther) return false;
    }
    return true;
}

int32_t Renderer::depthAt(int x, int y) const {
    if (!valid_ || !depthBuf_ || x < 0 || y < 0 || x >= width_ || y >= height_) return kEmptyDepth;
    return depthBuf_[cell(x, y)];
}

// ---- colours ------------------------------------------------------------------------------

[[gnu::always_inline]] inline const Renderer::CachedColour& Renderer::cachedColour(int32_t colour) const {
    // Table colours, blended ones and direct ones all spread over the slots, and a colour of
    // a model's own table takes another slot than the same number of the default table.
    const uint32_t key = static_cast<uint32_t>(colour) ^ static_cast<uint32_t>(reinterpret_cast<uintptr_t>(colours_) >> 6);
    const uint32_t hash = key * 0x9E3779B1u;
    CachedColour& entry = colourCache_[(hash >> 26) % kColourCacheSize];
    if (entry.table != colours_ || entry.colour != colour) lookUp(entry, colour);
    return entry;
}

void Renderer::lookUp(CachedColour& entry, int32_t colour) const {
    entry.channels = colorChannels(*colours_, colour);
    entry.paint = scaled(entry.channels, 1);
    entry.table = colours_;
    entry.colour = colour;
}

void Renderer::forgetColours() const {
    for (CachedColour& entry : colourCache_) entry.table = nullptr;
}

Renderer::Paint Renderer::scaled(const ColorChannels& ch, double factor) {
    Paint paint;
    static_assert(sizeof(Rgba) == sizeof(uint32_t));
    uint32_t primary, secondary;  // compared as one word each, not byte by byte
    std::memcpy(&primary, &ch.primary, sizeof primary);
    std::memcpy(&secondary, &ch.secondary, sizeof secondary);
    paint.sparkle = static_cast<uint8_t>(std::clamp(ch.sparkleShare, 0, kSparkleTile));
    paint.solid = primary == secondary && paint.sparkle == 0;
    paint.primaryShows = ch.primary.a != 0;
    paint.secondaryShows = ch.secondary.a != 0;
    scaleChannels(paint, ch, factor);
    return paint;
}

// The bytes of a paint whose flags are those of the channels.
void Renderer::scaleChannels(Paint& paint, const ColorChannels& ch, double factor) {
    auto scale = [factor](uint8_t v) { return static_cast<uint8_t>(static_cast<int>(v * factor)); };
    paint.p[0] = scale(ch.primary.b);
    paint.p[1] = scale(ch.primary.g);
    paint.p[2] = scale(ch.primary.r);
    paint.g[0] = scale(ch.sparkle.b);
    paint.g[1] = scale(ch.sparkle.g);
    paint.g[2] = scale(ch.sparkle.r);
    if (paint.solid) {
        std::memcpy(paint.s, paint.p, sizeof paint.s);  // the same channel scales the same
        return;
    }
    paint.s[0] = scale(ch.secondary.b);
    paint.s[1] = scale(ch.secondary.g);
    paint.s[2] = scale(ch.secondary.r);
}

void Renderer::FacePaint::finish() {
    // The flags stay those of the unshaded paint, made from the same channels.
    scaleChannels(paint, *channels, shadingFactor(*a, *b, *c));
    ready = true;
}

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

// The order in which the pixels of an 8 x 8 tile take a sparkle colour (an ordered dither):
// the first n of them for a share of n, spread evenly over the tile.
constexpr uint8_t kSparkleOrder[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

// Which channel a pixel of a face that is not solid takes: kSparkle on the paint's share of
// every tile, else the primary (1) or the secondary (0) by the parity of x + y.
constexpr int kSparkle = 2;
inline int facePixelChoice(const Renderer::Paint& paint, int x, int y) {
    if (paint.sparkle && kSparkleOrder[y & 7][x & 7] < paint.sparkle) return kSparkle;
    return (x + y) & 1;
}

// Writes one pixel whose depth test has passed: the colour by the choice (kSparkle, else the
// parity of x + y), depth and identifier with it; a see-through channel leaves the pixel alone.
template <bool kIds, bool kSolid>
inline void putPixel(uint8_t* px, int32_t* depth, int32_t* id, int32_t z, [[maybe_unused]] int parity,
                     const Renderer::Paint& paint, int32_t ident) {
    const uint8_t* c = paint.p;
    if constexpr (!kSolid) {
        if (parity == kSparkle) {
            c = paint.g;
        } else if (parity) {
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

namespace {

// One edge of a triangle walked down its rows in fixed point (8 fractional bits): at row r its
// x and z are (from * 256 + step * (r - from.y)) >> 8, here reached step by step.
struct EdgeWalk {
    int64_t x, z, stepX, stepZ;
    EdgeWalk(const PixelPoint& from, const PixelPoint& to, int row) {
        const int64_t span = int64_t{to.y} - from.y, skipped = int64_t{row} - from.y;
        stepX = fixedStep(from.x, to.x, span);
        stepZ = fixedStep(from.z, to.z, span);
        x = int64_t{from.x} * 256 + stepX * skipped;
        z = int64_t{from.z} * 256 + stepZ * skipped;
    }
    int32_t rowX() const { return static_cast<int32_t>(x >> 8); }
    int32_t rowZ() const { return static_cast<int32_t>(z >> 8); }
    void next() {
        x += stepX;
        z += stepZ;
    }
};

}  // namespace

// Rows above mid.y run between the long edge (top to bottom) and the edge top to mid, the
// others between the long edge and the edge mid to bottom. kClip: the face reaches out of the
// frame sideways and its rows are cut to it.
template <bool kIds, bool kSolid, bool kClip>
void Renderer::fillRows(const PixelPoint& top, const PixelPoint& mid, const PixelPoint& bottom, int firstRow,
                        int lastRow, bool flat, FacePaint& face, int32_t id) {
    Paint paint = face.paint;  // a local copy stays in registers while the pixels are written
    bool ready = face.ready;
    const int width = width_;
    const size_t w = cells_;
    EdgeWalk longEdge(top, bottom, firstRow);
    RowCursor<kIds> row = rowCursor<kIds>(firstRow);
    auto fillRow = [&](int r, const EdgeWalk& shortEdge) {
        // The long edge's point is the left one unless the other lies left of it.
        int32_t lx = longEdge.rowX(), lz = longEdge.rowZ(), rx = shortEdge.rowX(), rz = shortEdge.rowZ();
        if (rx < lx) {
            std::swap(lx, rx);
            std::swap(lz, rz);
        }
        if constexpr (kClip) {
            if (rx < 0 || lx >= width) return;
        }
        if (flat && lx == rx) return;
        const int64_t dz = fixedStep(lz, rz, int64_t{rx} - lx);
        int64_t z = int64_t{lz} * 256;
        int x = lx, xEnd = rx;
        if constexpr (kClip) {
            if (x < 0) {
                z += dz * -int64_t{x};
                x = 0;
            }
            xEnd = std::min(rx, width - 1);
        }
        for (; x <= xEnd; ++x, z += dz) {
            const int32_t zi = static_cast<int32_t>(z >> 8);
            if (zi < row.depth[x]) {
                if (!ready) {
                    face.finish();
                    paint = face.paint;
                    ready = true;
                }
                putPixel<kIds, kSolid>(row.px + 3 * x, row.depth + x, kIds ? row.ids + x : nullptr, zi,
                                       kSolid ? 0 : facePixelChoice(paint, x, r), paint, id);
            }
        }
    };
    auto next = [&]() {
        longEdge.next();
        row.next(w, stride_);
    };
    int r = firstRow;
    if (r < mid.y) {
        EdgeWalk upper(top, mid, r);
        for (const int end = std::min(mid.y - 1, lastRow); r <= end; ++r, upper.next(), next()) fillRow(r, upper);
    }
    if (r <= lastRow) {
        EdgeWalk lower(mid, bottom, r);
        for (; r <= lastRow; ++r, lower.next(), next()) fillRow(r, lower);
    }
}

// depthsWithin for at most kLanes columns [x0, x1] of the frame: the columns are read as kLanes
// from a start within the frame, those outside [x0, x1] not counted.
template <int kLanes>
bool Renderer::depthsWithinLanes(int32_t limit, int x0, int x1, int firstRow, int lastRow) const {
    const int start = std::clamp(x0, 0, width_ - kLanes);
    const int first = x0 - start, last = x1 - start;
    const size_t w = cells_;
    const int32_t* d = depthBuf_ + cell(start, firstRow);
#if defined(__SSE2__)
    // The lanes farther than the limit in any row, then only those of the columns counted.
    constexpr int kVectors = kLanes / 4;
    const __m128i lim = _mm_set1_epi32(limit);
    __m128i farther[kVectors];
    for (int v = 0; v < kVectors; ++v) farther[v] = _mm_setzero_si128();
    for (int r = firstRow; r <= lastRow; ++r, d += w)
        for (int v = 0; v < kVectors; ++v)
            farther[v] = _mm_or_si128(farther[v], fartherLanes(d + 4 * v, lim));
    unsigned lanes = 0;  // bit k: lane k
    for (int v = 0; v < kVectors; ++v)
        lanes |= static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(farther[v]))) << (4 * v);
    const unsigned counted = (2u << last) - (1u << first);
    return (lanes & counted) == 0;
#else
    // Columns outside [x0, x1] are compared with a depth nothing lies beyond.
    std::array<int32_t, kLanes> laneLimit, farther{};
    for (int k = 0; k < kLanes; ++k) laneLimit[k] = k >= first && k <= last ? limit : kEmptyDepth;
    for (int r = firstRow; r <= lastRow; ++r, d += w)
        for (int k = 0; k < kLanes; ++k) farther[k] |= d[k] > laneLimit[k] ? -1 : 0;
    int32_t any = 0;
    for (int k = 0; k < kLanes; ++k) any |= farther[k];
    return any == 0;
#endif
}

#if defined(TALVO_VECTOR_ROWS)
namespace {

// For each set of eight pixels (bit k: pixel k), the mask of their 24 bytes.
struct PixelByteMasks {
    alignas(32) uint8_t bytes[256][32];
    constexpr PixelByteMasks() : bytes{} {
        for (int m = 0; m < 256; ++m)
            for (int k = 0; k < 8; ++k)
                for (int j = 0; j < 3; ++j) bytes[m][3 * k + j] = (m >> k) & 1 ? 0xFF : 0;
    }
};
constexpr PixelByteMasks kPixelByteMasks;

// The bytes of eight pixels of one colour (blue, green, red, blue, ...: 24 of the 32).
[[gnu::target("avx2")]] inline __m256i colourPattern(const uint8_t* bgr) {
    const __m256i pixel = _mm256_set1_epi32(bgr[0] | bgr[1] << 8 | bgr[2] << 16);
    const __m256i order = _mm256_setr_epi8(0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0,  //
                                           1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1);
    return _mm256_shuffle_epi8(pixel, order);
}

// What eight pixels of a paint look like from a pixel whose x + y is even (first) and from one
// whose x + y is odd (second): which of them show at all (known from the start) and their bytes
// (known once the paint is ready). Pixels of odd x + y take the primary channel, the others the
// secondary one.
struct PiecePaint {
    __m256i shows[2], bytes[2];
};

[[gnu::target("avx2")]] inline void preparePieceShows(PiecePaint& piece, const Renderer::Paint& paint) {
    const __m256i oddLanes = _mm256_setr_epi32(0, -1, 0, -1, 0, -1, 0, -1);
    const __m256i p = _mm256_set1_epi32(paint.primaryShows ? -1 : 0);
    const __m256i s = _mm256_set1_epi32(paint.secondaryShows ? -1 : 0);
    piece.shows[0] = _mm256_blendv_epi8(s, p, oddLanes);
    piece.shows[1] = _mm256_blendv_epi8(p, s, oddLanes);
}

template <bool kSolid>
[[gnu::target("avx2")]] inline void preparePieceBytes(PiecePaint& piece, const Renderer::Paint& paint) {
    const __m256i primary = colourPattern(paint.p);
    if constexpr (kSolid) {
        piece.bytes[0] = primary;
        return;
    }
    const __m256i secondary = colourPattern(paint.s);
    // The bytes of the odd pixels of a piece (1, 3, 5, 7).
    const __m256i oddBytes = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPixelByteMasks.bytes[0xAA]));
    piece.bytes[0] = _mm256_blendv_epi8(secondary, primary, oddBytes);
    piece.bytes[1] = _mm256_blendv_epi8(primary, secondary, oddBytes);
}

}  // namespace

// The rows of fillRows cut into pieces of eight pixels: the depths of a piece are tested at
// once, and those in front whose channel shows are written with their pixels, each in the
// channel of its x + y (a piece's depths and 24 bytes are read and written back, the others
// unchanged; a piece always lies within its row, so no other band's pixels are touched). Where eight would reach past the frame's last column the
// pixels are filled one by one. The depths and steps are the values of fillRows, in 32 bits:
// with the corners' depths within 2^22 every depth along a row, times 256, and every step
// across it fit.
template <bool kIds, bool kSolid>
[[gnu::target("avx2")]] void Renderer::fillRowsVector(const PixelPoint& top, const PixelPoint& mid,
                                                      const PixelPoint& bottom, int firstRow, int lastRow, bool flat,
                                                      FacePaint& face, int32_t id) {
    bool ready = face.ready;
    PiecePaint piece{};
    if constexpr (!kSolid) preparePieceShows(piece, face.paint);
    if (ready) preparePieceBytes<kSolid>(piece, face.paint);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    [[maybe_unused]] const __m256i ident = _mm256_set1_epi32(id);
    const int width = width_;
    const size_t w = cells_;
    EdgeWalk longEdge(top, bottom, firstRow);
    RowCursor<kIds> row = rowCursor<kIds>(firstRow);
    int r = firstRow;
    // The rows above mid.y, then the others, as fillRows walks them.
    for (const bool upper : {true, false}) {
        if (upper ? r >= mid.y : r > lastRow) continue;
        EdgeWalk shortEdge = upper ? EdgeWalk(top, mid, r) : EdgeWalk(mid, bottom, r);
        const int end = upper ? std::min(mid.y - 1, lastRow) : lastRow;
        for (; r <= end; ++r, shortEdge.next(), longEdge.next(), row.next(w, stride_)) {
            int32_t lx = longEdge.rowX(), lz = longEdge.rowZ(), rx = shortEdge.rowX(), rz = shortEdge.rowZ();
            if (rx < lx) {
                std::swap(lx, rx);
                std::swap(lz, rz);
            }
            if (flat && lx == rx) continue;
            const int32_t dz = static_cast<int32_t>(fixedStep(lz, rz, int64_t{rx} - lx));
            const __m256i steps = _mm256_mullo_epi32(_mm256_set1_epi32(dz), lanes);
            int32_t z = lz * 256;
            int x = lx;
            for (; x + 8 <= width; x += 8, z += 8 * dz) {
                const __m256i zi = _mm256_srai_epi32(_mm256_add_epi32(_mm256_set1_epi32(z), steps), 8);
                const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.depth + x));
                const __m256i inRow = _mm256_cmpgt_epi32(_mm256_set1_epi32(rx - x + 1), lanes);
                __m256i front = _mm256_and_si256(_mm256_cmpgt_epi32(old, zi), inRow);
                const int parity = kSolid ? 0 : (x + r) & 1;
                if constexpr (!kSolid) front = _mm256_and_si256(front, piece.shows[parity]);
                const unsigned shown = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(front)));
                if (shown) {
                    if (!ready) {
                        face.finish();
                        preparePieceBytes<kSolid>(piece, face.paint);
                        ready = true;
                    }
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.depth + x), _mm256_blendv_epi8(old, zi, front));
                    if constexpr (kIds) {
                        __m256i* at = reinterpret_cast<__m256i*>(row.ids + x);
                        _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), ident, front));
                    }
                    uint8_t* p = row.px + 3 * x;
                    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                    const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16));
                    const __m256i bytes = _mm256_blendv_epi8(
                        _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), piece.bytes[parity],
                        _mm256_load_si256(reinterpret_cast<const __m256i*>(kPixelByteMasks.bytes[shown])));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(bytes));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm256_extracti128_si256(bytes, 1));
                }
                if (x + 8 > rx) break;
            }
            if (x + 8 <= width) continue;
            for (; x <= rx; ++x, z += dz) {
                const int32_t zi = z >> 8;
                if (zi < row.depth[x]) {
                    if (!ready) {
                        face.finish();
                        preparePieceBytes<kSolid>(piece, face.paint);
                        ready = true;
                    }
                    putPixel<kIds, kSolid>(row.px + 3 * x, row.depth + x, kIds ? row.ids + x : nullptr, zi, (x + r) & 1,
                                           face.paint, id);
                }
            }
        }
    }
}
#endif

// Every depth a face writes lies between its corners' depths: where nothing under a small
// face's box (columns [minX, maxX], at most 16, and the rows given) is farther than its nearest
// corner, none of its pixels can show. Larger boxes are not tested.
[[gnu::always_inline]] inline Renderer::BoxTest Renderer::testSmallBox(int minX, int maxX, int firstRow, int lastRow,
                                                                       int32_t nearest) const {
    if (int64_t{maxX} - minX >= 16 || width_ < 16) return BoxTest::kUntested;
    const int x0 = std::max(minX, 0), x1 = std::min(maxX, width_ - 1);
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
    const int firstRow = std::max(top->y, band_.top), lastRow = std::min(bottom->y, band_.bottom - 1);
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
    if (wideLanes_ && !clip && !paint.paint.sparkle && maxX - minX >= kPiece && narrow(a.z) && narrow(b.z) &&
        narrow(c.z)) {
        const int pieces = (idBuf_ ? 2 : 0) | (paint.paint.solid ? 1 : 0);
        switch (pieces) {
            case 0: fillRowsVector<false, false>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
            case 1: fillRowsVector<false, true>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
            case 2: fillRowsVector<true, false>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
            default: fillRowsVector<true, true>(*top, *mid, *bottom, firstRow, lastRow, flat, paint, id); break;
        }
        return;
    }
#endif
    const int kind = (idBuf_ ? 4 : 0) | (paint.paint.solid ? 2 : 0) | (clip ? 1 : 0);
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
    if (width_ == 0 || band_.bottom <= band_.top) return;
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
    if (wireframe_ || outline_ || width_ == 0 || height_ == 0) return;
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
    if (wireframe_ || outline_ || width_ == 0 || height_ == 0) return;
    const PixelPoint p[4] = {quadVertex(a), quadVertex(b), quadVertex(c), quadVertex(d)};
    // Of a split drawing's bands, most see only some of a part's faces: the others end here.
    const int minY = least(p[0].y, p[1].y, p[2].y, p[3].y), maxY = greatest(p[0].y, p[1].y, p[2].y, p[3].y);
    if (maxY < band_.top || minY >= band_.bottom) return;
    const int64_t e = screenOrientation(p[0], p[1], p[2]);
    if (cull && (e == 0 || (expectedCw ? e < 0 : e > 0))) return;
    // The box of the two triangles holds the box of each: a small quadrilateral is tested as a
    // whole, its triangles then not one by one.
    const int minX = least(p[0].x, p[1].x, p[2].x, p[3].x), maxX = greatest(p[0].x, p[1].x, p[2].x, p[3].x);
    const int firstRow = std::max(minY, band_.top), lastRow = std::min(maxY, band_.bottom - 1);
    const BoxTest box = testSmallBox(minX, maxX, firstRow, lastRow, least(p[0].z, p[1].z, p[2].z, p[3].z));
    if (box == BoxTest::kHidden || band_.bottom <= band_.top || !meetsBand(minX, maxX, minY, maxY)) return;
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

// ---- lines --------------------------------------------------------------------------------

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
    const size_t w = cells_;
    int32_t* const depth = depthBuf_;
    int32_t* const ids = idBuf_;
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
        if (a.x < 0 || a.x >= width_) return;
        if (a.y > b.y) std::swap(a, b);
        const int y0 = std::max(a.y, band_.top), y1 = std::min(b.y, band_.bottom - 1);
        if (y0 > y1) return;
        const int64_t dz = lineStep(a.z, b.z, int64_t{b.y} - a.y);
        straight(a.x, y0, y1 - y0 + 1, w, stride_, int64_t{a.z} * 256 + dz * (int64_t{y0} - a.y), dz);
        return;
    }
    if (a.y == b.y) {
        if (a.y < band_.top || a.y >= band_.bottom) return;
        if (a.x > b.x) std::swap(a, b);
        const int x0 = std::max(a.x, 0), x1 = std::min(b.x, width_ - 1);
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
    const bool inside = std::min(a.x, b.x) >= 0 && std::max(a.x, b.x) < width_ &&
                        std::min(a.y, b.y) >= band_.top && std::max(a.y, b.y) < band_.bottom;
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
    const int majorLo = steep ? band_.top : 0, majorHi = steep ? band_.bottom : width_;
    const int minorLo = steep ? 0 : band_.top, minorHi = steep ? width_ : band_.bottom;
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
    if (width_ == 0 || band_.bottom <= band_.top) return;
    if (idBuf_) {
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
    if (p.x < 0 || p.x >= width_ || p.y < band_.top || p.y >= band_.bottom) return;
    __builtin_prefetch(depthBuf_ + cell(p.x, p.y), 1);
    __builtin_prefetch(pixelRow(p.y) + 3 * p.x, 1);
}

void Renderer::drawProjectedLine(int32_t colour, const ProjectedPoint& a, const ProjectedPoint& b, int32_t id) {
    if (width_ == 0 || height_ == 0) return;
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
    if (outline_ || width_ == 0 || height_ == 0) return;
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
    if (!valid_ || isBand()) return false;
    return saveInto(backup_);
}

bool Renderer::restoreBackup() {
    if (isBand() || !backup_.valid || !valid_ || backup_.width != width_ || backup_.height != height_) return false;
    restoreFrom(backup_);
    return true;
}

void Renderer::dropBackup() { backup_.clear(); }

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
            state = SlotState{};
            return false;
        }
        frame_->copyRowsInto(frame_->slots_[static_cast<size_t>(n)], band_.top, band_.bottom);
        state.valid = true;
        state.width = width_;
        state.height = height_;
        state.hasIds = idBuf_ != nullptr;
        return true;
    }
    return saveInto(slots_[static_cast<size_t>(n)]);
}

bool Renderer::retrieveSlot(int n) {
    if (recorder_) {
        recorder_->retrieveSlot(*this, n);
        return true;
    }
    if (n < 0 || n >= kSlotCount) return false;
    if (isBand()) {
        SlotState& state = bandSlots_[static_cast<size_t>(n)];
        if (!state.valid) return false;
        const bool fits = valid_ && state.width == width_ && state.height == height_;
        if (fits) copyRowsFromSlot(frame_->slots_[static_cast<size_t>(n)], state.hasIds);
        state.valid = false;
        return fits;
    }
    SavedFrame& slot = slots_[static_cast<size_t>(n)];
    if (!slot.valid) return false;
    const bool fits = valid_ && slot.width == width_ && slot.height == height_;
    if (fits) restoreFrom(slot);
    slot.clear();
    return fits;
}

bool Renderer::slotFilled(int n) const { return n >= 0 && n < kSlotCount && slots_[static_cast<size_t>(n)].valid; }

void Renderer::dim(int kind) {
    if (isBand() || !valid_ || !idsEnabled_ || kind < 1 || kind > 4) return;
    size_t index = 0;  // the pixel's number in the frame, row by row
    for (int y = 0; y < height_; ++y) {
        uint8_t* px = image_.row(y);
        const int32_t* id = ids_.data() + cell(0, y);
        for (int x = 0; x < width_; ++x, ++index, px += 3) {
            if (id[x] == kNoId) continue;
            if (kind == 2) {
                px[0] = px[1] = px[2] = 111;
            } else if (kind == 4) {
                for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(255 - (255 - px[k]) * 2 / 5);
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
    if (isBand() || !valid_ || picture.empty() || picture.bits() != 24) return;
    const int pw = picture.width(), ph = picture.height();
    for (int y = 0; y < height_; ++y) {
        uint8_t* px = image_.row(y);
        const uint8_t* src = picture.row(y % ph);
        const int32_t* depth = depth_.data() + cell(0, y);
        for (int x = 0; x < width_; ++x, px += 3) {
            if (depth[x] != kEmptyDepth) continue;
            const uint8_t* s = src + 3 * (x % pw);
            px[0] = s[0];
            px[1] = s[1];
            px[2] = s[2];
        }
    }
}

bool Renderer::writeBmp(const std::filesystem::path& path) const { return valid_ && image_.writeBmp(path); }

// ---- drawing split over threads ----------------------------------------------------------------

// The rows [top, bottom) of a saved frame of this frame's size.
void Renderer::copyRowsInto(SavedFrame& f, int top, int bottom) const {
    const size_t first = cell(0, top), count = static_cast<size_t>(bottom - top) * cells_;
    std::copy(depthBuf_ + first, depthBuf_ + first + count, f.depth.begin() + static_cast<long>(first));
    if (idBuf_ && f.ids.size() == depth_.size())
        std::copy(idBuf_ + first, idBuf_ + first + count, f.ids.begin() + static_cast<long>(first));
    if (pixels_ && !f.image.empty())
        std::memcpy(f.image.row(top), pixelRow(top), stride_ * static_cast<size_t>(bottom - top));
}

void Renderer::copyRowsFromSlot(const SavedFrame& f, bool hasIds) {
    const size_t first = cell(0, band_.top), count = static_cast<size_t>(band_.bottom - band_.top) * cells_;
    std::copy(f.depth.begin() + static_cast<long>(first), f.depth.begin() + static_cast<long>(first + count),
              depthBuf_ + first);
    if (idBuf_) {
        if (hasIds && f.ids.size() >= first + count)
            std::copy(f.ids.begin() + static_cast<long>(first), f.ids.begin() + static_cast<long>(first + count),
                      idBuf_ + first);
        else
            std::fill(idBuf_ + first, idBuf_ + first + count, kNoId);
    }
    if (pixels_ && !f.image.empty())
        std::memcpy(pixelRow(band_.top), f.image.row(band_.top), stride_ * static_cast<size_t>(band_.bottom - band_.top));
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
        const bool holdsThisSize = slot.valid && slot.width == width_ && slot.height == height_;
        try {
            if (!holdsThisSize) {
                slot.depth.assign(n, kEmptyDepth);
                if (!slot.image.create(width_, height_, 24)) throw std::bad_alloc();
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
    band.frame_ = this;
    band.width_ = width_;
    band.height_ = height_;
    band.cells_ = cells_;
    band.pixels_ = pixels_;
    band.stride_ = stride_;
    band.depthBuf_ = depthBuf_;
    band.idBuf_ = idBuf_;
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
    band.band_.top = top;
    band.band_.bottom = bottom;
    band.bandSlots_ = slots;
}

int Renderer::threadsForWork(double work) const {
    if (!byWork_) return threads_;
    const double wanted = std::floor(work / kBandWork);
    return wanted >= threads_ ? threads_ : std::max(1, static_cast<int>(wanted));
}

void Renderer::drawSplit(const std::function<void(Renderer&)>& draw, unsigned slotMask) {
    int threads = std::min(threads_, height_ / kMinBandRows);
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
    prepareBand(*walker_, 0, height_, slots);
    recording_->begin(height_ / threads, height_);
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
    const std::vector<int> edges = recording_->bandEdges(bands, kMinBandRows, &balance_->factors(height_), &work);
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
