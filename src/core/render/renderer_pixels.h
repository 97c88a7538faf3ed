// What the renderer's stages share: the fixed-point steps and orientation of projected points,
// the writing of one pixel (its channel by parity or sparkle), the colour cache's inlined lookup
// and the depth test of a few columns. Included only by the renderer's own files.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "color/color_table.h"
#include "render/renderer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TALVO_VECTOR_ROWS 1
#include <immintrin.h>
#endif

namespace talvo::raster {

// e > 0: the points run clockwise on the screen (y grows downwards).
inline int64_t screenOrientation(const PixelPoint& p0, const PixelPoint& p1, const PixelPoint& p2) {
    return (int64_t{p2.y} - p1.y) * (int64_t{p2.x} - p0.x) - (int64_t{p2.y} - p0.y) * (int64_t{p2.x} - p1.x);
}

// One step of a fixed-point (8 fractional bits) interpolation over `span` steps.
inline int64_t fixedStep(int64_t from, int64_t to, int64_t span) { return span == 0 ? 0 : (to - from) * 256 / span; }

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

// The order in which the pixels of an 8 x 8 tile take a sparkle colour (an ordered dither):
// the first n of them for a share of n, spread evenly over the tile.
inline constexpr uint8_t kSparkleOrder[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

// Which channel a pixel of a sparkled face takes: kSparkle on the colour's share of every
// tile, else the primary (1) or the secondary (0) by the parity of x + y.
inline constexpr int kSparkle = 2;
inline int sparkledPixelChoice(int share, int x, int y) {
    if (kSparkleOrder[y & 7][x & 7] < share) return kSparkle;
    return (x + y) & 1;
}

// Writes one pixel whose depth test has passed: the colour by the choice (kSparkle on sparkled
// faces: the sparkle bytes, unshaded; else the parity of x + y), depth and identifier with it;
// a see-through channel leaves the pixel alone.
template <bool kIds, bool kSolid, bool kSparkled = false>
inline void putPixel(uint8_t* px, int32_t* depth, int32_t* id, int32_t z, [[maybe_unused]] int parity,
                     const Renderer::Paint& paint, int32_t ident, [[maybe_unused]] const uint8_t* sparkle = nullptr) {
    const uint8_t* c = paint.p;
    if constexpr (!kSolid) {
        if (kSparkled && parity == kSparkle) {
            c = sparkle;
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

}  // namespace talvo::raster

namespace talvo {

[[gnu::always_inline]] inline const Renderer::CachedColour& Renderer::cachedColour(int32_t colour) const {
    // Table colours, blended ones and direct ones all spread over the slots, and a colour of
    // a model's own table takes another slot than the same number of the default table.
    const uint32_t key = static_cast<uint32_t>(colour) ^ static_cast<uint32_t>(reinterpret_cast<uintptr_t>(colours_) >> 6);
    const uint32_t hash = key * 0x9E3779B1u;
    CachedColour& entry = colourCache_[(hash >> 26) % kColourCacheSize];
    if (entry.table != colours_ || entry.colour != colour) lookUp(entry, colour);
    return entry;
}

// depthsWithin for at most kLanes columns [x0, x1] of the frame: the columns are read as kLanes
// from a start within the frame, those outside [x0, x1] not counted.
template <int kLanes>
bool Renderer::depthsWithinLanes(int32_t limit, int x0, int x1, int firstRow, int lastRow) const {
    const int start = std::clamp(x0, 0, frame_.width - kLanes);
    const int first = x0 - start, last = x1 - start;
    const size_t w = frame_.cells;
    const int32_t* d = frame_.depth + cell(start, firstRow);
#if defined(__SSE2__)
    // The lanes farther than the limit in any row, then only those of the columns counted.
    constexpr int kVectors = kLanes / 4;
    const __m128i lim = _mm_set1_epi32(limit);
    __m128i farther[kVectors];
    for (int v = 0; v < kVectors; ++v) farther[v] = _mm_setzero_si128();
    for (int r = firstRow; r <= lastRow; ++r, d += w)
        for (int v = 0; v < kVectors; ++v)
            farther[v] = _mm_or_si128(farther[v], raster::fartherLanes(d + 4 * v, lim));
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

}  // namespace talvo
