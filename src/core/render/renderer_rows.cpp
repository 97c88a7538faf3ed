// The filling of a face's rows between its edges, pixel by pixel (the reference) and, where the
// processor has AVX2, eight pixels at a time.
#include "render/renderer.h"

#include <algorithm>
#include <utility>

#include "render/renderer_pixels.h"

namespace talvo {

using namespace raster;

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
template <bool kIds, bool kSolid, bool kClip, bool kSparkled>
void Renderer::fillRows(const PixelPoint& top, const PixelPoint& mid, const PixelPoint& bottom, int firstRow,
                        int lastRow, bool flat, FacePaint& face, int32_t id) {
    Paint paint = face.paint;  // a local copy stays in registers while the pixels are written
    bool ready = face.ready;
    const int width = frame_.width;
    const size_t w = frame_.cells;
    EdgeWalk longEdge(top, bottom, firstRow);
    RowCursor<kIds> row = rowCursor<kIds>(firstRow);
    [[maybe_unused]] const int share = kSparkled ? face.channels->sparkleShare : 0;
    [[maybe_unused]] const Rgba glint = kSparkled ? face.channels->sparkle : Rgba{};
    [[maybe_unused]] const uint8_t sparkle[3] = {glint.b, glint.g, glint.r};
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
                const int choice = kSolid ? 0 : kSparkled ? sparkledPixelChoice(share, x, r) : (x + r) & 1;
                putPixel<kIds, kSolid, kSparkled>(row.px + 3 * x, row.depth + x, kIds ? row.ids + x : nullptr, zi,
                                                  choice, paint, id, sparkle);
            }
        }
    };
    auto next = [&]() {
        longEdge.next();
        row.next(w, frame_.stride);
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
    const int width = frame_.width;
    const size_t w = frame_.cells;
    EdgeWalk longEdge(top, bottom, firstRow);
    RowCursor<kIds> row = rowCursor<kIds>(firstRow);
    int r = firstRow;
    // The rows above mid.y, then the others, as fillRows walks them.
    for (const bool upper : {true, false}) {
        if (upper ? r >= mid.y : r > lastRow) continue;
        EdgeWalk shortEdge = upper ? EdgeWalk(top, mid, r) : EdgeWalk(mid, bottom, r);
        const int end = upper ? std::min(mid.y - 1, lastRow) : lastRow;
        for (; r <= end; ++r, shortEdge.next(), longEdge.next(), row.next(w, frame_.stride)) {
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

// The kinds of rows a face is filled with (identifiers, solid, clipped, sparkled).
template void Renderer::fillRows<false, false, false, false>(
    const PixelPoint&, const PixelPoint&, const PixelPoint&, int, int, bool, FacePaint&, int);
template void Renderer::fillRows<false, false, true, false>(
    const PixelPoint&, const PixelPoint&, const PixelPoint&, int, int, bool, FacePaint&, int);
template void Renderer::fillRows<false, true, false, false>(
    const PixelPoint&, const PixelPoint&, const PixelPoint&, int, int, bool, FacePaint&, int);
template void Renderer::fillRows<false, true, true, false>(
    const PixelPoint&, const PixelPoint&, const PixelPoint&, int, int, bool, FacePaint&, int);
template void Renderer::fillRows<true, false, false, false>(
    const PixelPoint&, const PixelPoint&, const PixelPoint&, int, int, bool, FacePaint&, int);
template void Renderer::fillRows<true, false, true, false>(
    const PixelPoint&, const PixelPoint&, const PixelPoint&, int, int, bool, FacePaint&, int);
template void Renderer::fillRows<true, true, false, false>(
    const PixelPoint&, const PixelPoint&, const PixelPoint&, int, int, bool, FacePaint&, int);
template void Renderer::fillRows<true, true, true, false>(
    const PixelPoint&, const PixelPoint&, const PixelPoint&, int, int, bool, FacePaint&, int);
template void Renderer::fillRows<false, false, true, true>(
    const PixelPoint&, const PixelPoint&, const PixelPoint&, int, int, bool, FacePaint&, int);
template void Renderer::fillRows<true, false, true, true>(
    const PixelPoint&, const PixelPoint&, const PixelPoint&, int, int, bool, FacePaint&, int);
#if defined(TALVO_VECTOR_ROWS)
template void Renderer::fillRowsVector<false, false>(
    const PixelPoint&, const PixelPoint&, const PixelPoint&, int, int, bool, FacePaint&, int);
template void Renderer::fillRowsVector<false, true>(
    const PixelPoint&, const PixelPoint&, const PixelPoint&, int, int, bool, FacePaint&, int);
template void Renderer::fillRowsVector<true, false>(
    const PixelPoint&, const PixelPoint&, const PixelPoint&, int, int, bool, FacePaint&, int);
template void Renderer::fillRowsVector<true, true>(
    const PixelPoint&, const PixelPoint&, const PixelPoint&, int, int, bool, FacePaint&, int);
#endif

}  // namespace talvo
