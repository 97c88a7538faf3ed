#include "render/projection.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TALVO_WIDE_PROJECTION 1
#include <immintrin.h>
#endif

namespace talvo {

namespace {

const Mat3 kFixedViews[6] = {
    Mat3(1, 0, 0, 0, 0, -1, 0, 1, 0),   // Top
    Mat3(1, 0, 0, 0, 0, 1, 0, -1, 0),   // Below
    Mat3(0, 0, -1, 0, 1, 0, 1, 0, 0),   // Left
    Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0),   // Right
    Mat3(),                             // Front
    Mat3(-1, 0, 0, 0, 1, 0, 0, 0, -1),  // Back
};

bool usableExtent(double d) { return d > 0 && std::isfinite(d); }

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

Mat3 viewTypeMatrix(int type, const ViewAngles& angles) {
    if (type >= 0 && type < 6) return kFixedViews[type];
    if (type == VIEW_3D) return fromAngles(angles.x, angles.y, angles.z);
    return Mat3();
}

void ViewMatrices::rebuild(const ViewAngles& angles) {
    for (int t = 0; t < kViewTypeCount; ++t) m_[t] = viewTypeMatrix(t, angles);
}

const Mat3& ViewMatrices::operator[](int type) const {
    return type >= 0 && type < kViewTypeCount ? m_[type] : identity_;
}

Projection editModeProjection(double zoom, int panX, int panY, int width, int height) {
    Projection p;
    p.sx = p.sy = zoom;
    p.sz = zoom > 1 ? 4 : 4 * zoom;
    p.setOffsets(panX + width / 2, panY + height / 2);
    return p;
}

Projection viewModeProjection(const Vec3& lo, const Vec3& hi, int width, int height) {
    double dx = std::fabs(hi.x - lo.x), dy = std::fabs(hi.y - lo.y);
    const double dz = std::fabs(hi.z - lo.z);
    const double W = width, H = height;

    double s;
    if (usableExtent(dx) && usableExtent(dy)) {
        s = 0.95 * std::min(W / dx, H / dy);
    } else if (usableExtent(dx)) {
        s = 0.95 * (W / dx);
    } else if (usableExtent(dy)) {
        s = 0.95 * (H / dy);
    } else {
        s = 0.95 * std::min(W, H);
    }
    if (!usableExtent(dx)) dx = 0;
    if (!usableExtent(dy)) dy = 0;

    Projection p;
    p.sx = p.sy = s;
    const double ox = (W - std::trunc(s * dx)) * 0.5 - lo.x * s;
    const double oy = (H - std::trunc(s * dy)) * 0.5 - lo.y * s;
    p.setOffsets(finiteOr(ox, W * 0.5), finiteOr(oy, H * 0.5));
    p.sz = 4 * (2000 / (usableExtent(dz) ? dz : 1.0));
    return p;
}

namespace {

// One point placed as DrawContext::place and DrawContext::translate place it.
Vec3 placed(const Mat3& m, const Vec3& t, bool moved, const Vec3& v) { return moved ? v + t : m * v + t; }

#if defined(__SSE2__)

static_assert(sizeof(Vec3) == 3 * sizeof(double) && sizeof(ProjectedPoint) == 40 &&
                  offsetof(ProjectedPoint, y) == 8 && offsetof(ProjectedPoint, truncX) == 16 &&
                  offsetof(ProjectedPoint, truncY) == 20 && offsetof(ProjectedPoint, roundX) == 24 &&
                  offsetof(ProjectedPoint, roundY) == 28 && offsetof(ProjectedPoint, faceZ) == 32 &&
                  offsetof(ProjectedPoint, lineZ) == 36,
              "the paired projection reads and writes these layouts");

// Two points in the lanes of three registers, x, y and z.
struct PointPair {
    __m128d x, y, z;
};

PointPair loadPair(const Vec3* v) {
    const double* d = &v[0].x;
    const __m128d a = _mm_loadu_pd(d), b = _mm_loadu_pd(d + 2), c = _mm_loadu_pd(d + 4);  // x0 y0, z0 x1, y1 z1
    return {_mm_shuffle_pd(a, b, 2), _mm_shuffle_pd(a, c, 1), _mm_shuffle_pd(b, c, 2)};
}

// The matrix and translation, each element in both lanes.
struct PairPlacement {
    __m128d m[9], t[3];
    PairPlacement(const Mat3& matrix, const Vec3& translation) {
        for (int k = 0; k < 9; ++k) m[k] = _mm_set1_pd(matrix[k]);
        t[0] = _mm_set1_pd(translation.x);
        t[1] = _mm_set1_pd(translation.y);
        t[2] = _mm_set1_pd(translation.z);
    }
    // The operations of Mat3 * Vec3 + Vec3 in their order.
    __m128d row(int r, const PointPair& v) const {
        const __m128d sum = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m[3 * r], v.x), _mm_mul_pd(m[3 * r + 1], v.y)),
                                       _mm_mul_pd(m[3 * r + 2], v.z));
        return _mm_add_pd(sum, t[r]);
    }
};

// The least and greatest scaled x and y and the least scaled depth of the points projected two
// at a time. Every value a point truncates is its scaled value plus an offset, and adding and
// truncating are monotonic: the least truncated value is that of the least scaled value.
struct PairBounds {
    __m128d loX = _mm_set1_pd(1e300), hiX = _mm_set1_pd(-1e300), loY = _mm_set1_pd(1e300),
            hiY = _mm_set1_pd(-1e300), loZ = _mm_set1_pd(1e300);
    void add(__m128d sx, __m128d sy, __m128d sz) {
        loX = _mm_min_pd(loX, sx);
        hiX = _mm_max_pd(hiX, sx);
        loY = _mm_min_pd(loY, sy);
        hiY = _mm_max_pd(hiY, sy);
        loZ = _mm_min_pd(loZ, sz);
    }
};

double lowerLane(__m128d v) { return _mm_cvtsd_f64(_mm_min_sd(v, _mm_unpackhi_pd(v, v))); }
double upperLane(__m128d v) { return _mm_cvtsd_f64(_mm_max_sd(v, _mm_unpackhi_pd(v, v))); }

// The scales and offsets of the projection, each in both lanes. Held apart from the
// Projection, which the stores of the projected points might otherwise overwrite for all the
// compiler knows, so that they are not loaded again for every pair.
struct PairProjection {
    __m128d sx, sy, sz, rx, ry, ox, oy;
    explicit PairProjection(const Projection& p)
        : sx(_mm_set1_pd(p.sx)), sy(_mm_set1_pd(p.sy)), sz(_mm_set1_pd(p.sz)), rx(_mm_set1_pd(p.rx)),
          ry(_mm_set1_pd(p.ry)), ox(_mm_set1_pd(p.ox)), oy(_mm_set1_pd(p.oy)) {}
};

// Whether every converted value lies in [-kPixelLimit, kPixelLimit): moved up by the limit,
// none has its sign bit set. A value beyond the range of an int, or not a number, converts to
// INT_MIN and fails as well. Within the range a truncation is what projectPoint gives, also for
// a value a little below -kPixelLimit, which projectPoint pulls in to the same -kPixelLimit.
bool withinPixelLimit(__m128i a, __m128i b, __m128i c) {
    const __m128i up = _mm_set1_epi32(kPixelLimit);
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_add_epi32(a, up), _mm_add_epi32(b, up)), _mm_add_epi32(c, up));
    return _mm_movemask_ps(_mm_castsi128_ps(any)) == 0;
}

// Two points as projectPoint projects them; false (nothing written) where either lies beyond
// the pixel limit, which projectPoint pulls in point by point.
bool projectPair(const PairProjection& p, const PointPair& v, ProjectedPoint* out, PairBounds& bounds) {
    const __m128d sx = _mm_mul_pd(v.x, p.sx), sy = _mm_mul_pd(v.y, p.sy), sz = _mm_mul_pd(v.z, p.sz);
    const __m128d roundX = _mm_add_pd(sx, p.rx), roundY = _mm_add_pd(sy, p.ry);
    const __m128d faceZ = _mm_add_pd(sz, _mm_set1_pd(0.5)), lineZ = _mm_sub_pd(sz, _mm_set1_pd(2.5));
    const __m128d x = _mm_add_pd(sx, p.ox), y = _mm_add_pd(sy, p.oy);
    // Lanes 0 and 1 of each conversion hold the two points' values.
    const __m128i truncs = _mm_unpacklo_epi32(_mm_cvttpd_epi32(x), _mm_cvttpd_epi32(y));       // tx0 ty0 tx1 ty1
    const __m128i rounds = _mm_unpacklo_epi32(_mm_cvttpd_epi32(roundX), _mm_cvttpd_epi32(roundY));  // rx0 ry0 rx1 ry1
    const __m128i depths = _mm_unpacklo_epi32(_mm_cvttpd_epi32(faceZ), _mm_cvttpd_epi32(lineZ));    // f0 l0 f1 l1
    if (!withinPixelLimit(truncs, rounds, depths)) return false;
    bounds.add(sx, sy, sz);
    _mm_storeu_pd(&out[0].x, _mm_unpacklo_pd(x, y));
    _mm_storeu_pd(&out[1].x, _mm_unpackhi_pd(x, y));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[0].truncX), _mm_unpacklo_epi64(truncs, rounds));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[1].truncX), _mm_unpackhi_epi64(truncs, rounds));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&out[0].faceZ), depths);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&out[1].faceZ), _mm_unpackhi_epi64(depths, depths));
    return true;
}

#endif

#if defined(TALVO_WIDE_PROJECTION)

// Four points at a time, with the operations of the pair path in its order in every lane.
struct WideBounds {
    __m256d loX, hiX, loY, hiY, loZ;
};

// Four points in the lanes of x, y and z: the lanes of each half as loadPair has them.
[[gnu::target("avx2")]] inline void loadFour(const Vec3* v, __m256d& x, __m256d& y, __m256d& z) {
    const double* d = &v[0].x;
    // Two doubles of the first two points in the low half, the same two of the next two above.
    const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(d)), _mm_loadu_pd(d + 6), 1);
    const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(d + 2)), _mm_loadu_pd(d + 8), 1);
    const __m256d c = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(d + 4)), _mm_loadu_pd(d + 10), 1);
    x = _mm256_shuffle_pd(a, b, 10);
    y = _mm256_shuffle_pd(a, c, 5);
    z = _mm256_shuffle_pd(b, c, 10);
}

// Points from `in` projected four at a time as long as four are left; a group of which any lies
// beyond the pixel limit is left to `single`. Returns how many were passed.
template <class Single>
[[gnu::target("avx2")]] size_t projectFours(const Projection& p, const Mat3& matrix, const Vec3& translation,
                                             bool moved, const Vec3* in, size_t count, ProjectedPoint* out,
                                             WideBounds& bounds, bool& any, Single single) {
    __m256d m[9];
    for (int k = 0; k < 9; ++k) m[k] = _mm256_set1_pd(matrix[k]);
    const __m256d tx = _mm256_set1_pd(translation.x), ty = _mm256_set1_pd(translation.y),
                  tz = _mm256_set1_pd(translation.z);
    const __m256d psx = _mm256_set1_pd(p.sx), psy = _mm256_set1_pd(p.sy), psz = _mm256_set1_pd(p.sz);
    const __m256d prx = _mm256_set1_pd(p.rx), pry = _mm256_set1_pd(p.ry), pox = _mm256_set1_pd(p.ox),
                  poy = _mm256_set1_pd(p.oy);
    const __m256d half = _mm256_set1_pd(0.5), bias = _mm256_set1_pd(2.5);
    const __m128i up = _mm_set1_epi32(kPixelLimit);
    __m256d loX = _mm256_set1_pd(1e300), hiX = _mm256_set1_pd(-1e300), loY = _mm256_set1_pd(1e300),
            hiY = _mm256_set1_pd(-1e300), loZ = _mm256_set1_pd(1e300);
    size_t k = 0;
    for (; k + 3 < count; k += 4) {
        __m256d vx, vy, vz;
        loadFour(in + k, vx, vy, vz);
        __m256d ax = vx, ay = vy, az = vz;
        if (!moved) {  // the operations of Mat3 * Vec3 in their order
            ax = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m[0], vx), _mm256_mul_pd(m[1], vy)), _mm256_mul_pd(m[2], vz));
            ay = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m[3], vx), _mm256_mul_pd(m[4], vy)), _mm256_mul_pd(m[5], vz));
            az = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m[6], vx), _mm256_mul_pd(m[7], vy)), _mm256_mul_pd(m[8], vz));
        }
        ax = _mm256_add_pd(ax, tx);
        ay = _mm256_add_pd(ay, ty);
        az = _mm256_add_pd(az, tz);
        const __m256d sx = _mm256_mul_pd(ax, psx), sy = _mm256_mul_pd(ay, psy), sz = _mm256_mul_pd(az, psz);
        const __m256d x = _mm256_add_pd(sx, pox), y = _mm256_add_pd(sy, poy);
        const __m128i truncX = _mm256_cvttpd_epi32(x), truncY = _mm256_cvttpd_epi32(y);
        const __m128i roundX = _mm256_cvttpd_epi32(_mm256_add_pd(sx, prx));
        const __m128i roundY = _mm256_cvttpd_epi32(_mm256_add_pd(sy, pry));
        const __m128i faceZ = _mm256_cvttpd_epi32(_mm256_add_pd(sz, half));
        const __m128i lineZ = _mm256_cvttpd_epi32(_mm256_sub_pd(sz, bias));
        // As withinPixelLimit: moved up by the limit, no value has its sign bit set.
        const __m128i limits = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_add_epi32(truncX, up), _mm_add_epi32(truncY, up)),
                         _mm_or_si128(_mm_add_epi32(roundX, up), _mm_add_epi32(roundY, up))),
            _mm_or_si128(_mm_add_epi32(faceZ, up), _mm_add_epi32(lineZ, up)));
        if (_mm_movemask_ps(_mm_castsi128_ps(limits)) != 0) {
            for (size_t j = k; j < k + 4; ++j) single(j);
            continue;
        }
        any = true;
        loX = _mm256_min_pd(loX, sx);
        hiX = _mm256_max_pd(hiX, sx);
        loY = _mm256_min_pd(loY, sy);
        hiY = _mm256_max_pd(hiY, sy);
        loZ = _mm256_min_pd(loZ, sz);
        ProjectedPoint* o = out + k;
        const __m256d xy02 = _mm256_unpacklo_pd(x, y), xy13 = _mm256_unpackhi_pd(x, y);
        _mm_storeu_pd(&o[0].x, _mm256_castpd256_pd128(xy02));
        _mm_storeu_pd(&o[1].x, _mm256_castpd256_pd128(xy13));
        _mm_storeu_pd(&o[2].x, _mm256_extractf128_pd(xy02, 1));
        _mm_storeu_pd(&o[3].x, _mm256_extractf128_pd(xy13, 1));
        const __m128i t01 = _mm_unpacklo_epi32(truncX, truncY), t23 = _mm_unpackhi_epi32(truncX, truncY);
        const __m128i r01 = _mm_unpacklo_epi32(roundX, roundY), r23 = _mm_unpackhi_epi32(roundX, roundY);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&o[0].truncX), _mm_unpacklo_epi64(t01, r01));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&o[1].truncX), _mm_unpackhi_epi64(t01, r01));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&o[2].truncX), _mm_unpacklo_epi64(t23, r23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&o[3].truncX), _mm_unpackhi_epi64(t23, r23));
        const __m128i d01 = _mm_unpacklo_epi32(faceZ, lineZ), d23 = _mm_unpackhi_epi32(faceZ, lineZ);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&o[0].faceZ), d01);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&o[1].faceZ), _mm_unpackhi_epi64(d01, d01));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&o[2].faceZ), d23);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&o[3].faceZ), _mm_unpackhi_epi64(d23, d23));
    }
    bounds = {loX, hiX, loY, hiY, loZ};
    return k;
}

// The pair bounds grown by the four-lane ones.
[[gnu::target("avx2")]] inline __m128d halvesMin(__m256d v) {
    return _mm_min_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
}
[[gnu::target("avx2")]] inline __m128d halvesMax(__m256d v) {
    return _mm_max_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
}
[[gnu::target("avx2")]] inline void addWide(PairBounds& into, const WideBounds& b) {
    into.loX = _mm_min_pd(into.loX, halvesMin(b.loX));
    into.hiX = _mm_max_pd(into.hiX, halvesMax(b.hiX));
    into.loY = _mm_min_pd(into.loY, halvesMin(b.loY));
    into.hiY = _mm_max_pd(into.hiY, halvesMax(b.hiY));
    into.loZ = _mm_min_pd(into.loZ, halvesMin(b.loZ));
}

bool wideProjection() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#endif

// Grows bounds by others; bounds that are not valid take the others as they are.
void unite(ScreenBounds& into, const ScreenBounds& other) {
    if (!other.valid) return;
    if (!into.valid) {
        into = other;
        return;
    }
    into.x0 = std::min(into.x0, other.x0);
    into.x1 = std::max(into.x1, other.x1);
    into.y0 = std::min(into.y0, other.y0);
    into.y1 = std::max(into.y1, other.y1);
    into.faceZ = std::min(into.faceZ, other.faceZ);
    into.lineZ = std::min(into.lineZ, other.lineZ);
}

// What one point spans, from its values as they were worked out.
ScreenBounds boundsOf(const ProjectedPoint& q) {
    return {std::min(q.truncX, q.roundX), std::max(q.truncX, q.roundX), std::min(q.truncY, q.roundY),
            std::max(q.truncY, q.roundY), q.faceZ, q.lineZ, true};
}

}  // namespace

bool wideLanesSupported() {
#if defined(TALVO_WIDE_PROJECTION)
    static const bool supported = wideProjection();
    return supported;
#else
    return false;
#endif
}

void projectPoints(const Projection& p, const Mat3& matrix, const Vec3& translation, bool moved, const Vec3* in,
                   size_t count, ProjectedPoint* out, ScreenBounds* bounds, [[maybe_unused]] bool wide) {
    size_t k = 0;
    // Points the pair path leaves to projectPoint are bounded by their values one by one.
    ScreenBounds single;
    auto projectSingle = [&](size_t i) {
        out[i] = projectPoint(p, placed(matrix, translation, moved, in[i]));
        if (bounds) unite(single, boundsOf(out[i]));
    };
#if defined(__SSE2__)
    const PairPlacement placement(matrix, translation);
    const PairProjection projection(p);
    PairBounds paired;
    bool anyPaired = false;
#if defined(TALVO_WIDE_PROJECTION)
    if (wide && count >= 4 && wideLanesSupported()) {
        WideBounds four;
        k = projectFours(p, matrix, translation, moved, in, count, out, four, anyPaired, projectSingle);
        if (anyPaired) addWide(paired, four);
    }
#endif
    for (; k + 1 < count; k += 2) {
        const PointPair v = loadPair(in + k);
        const PointPair at = moved ? PointPair{_mm_add_pd(v.x, placement.t[0]), _mm_add_pd(v.y, placement.t[1]),
                                               _mm_add_pd(v.z, placement.t[2])}
                                   : PointPair{placement.row(0, v), placement.row(1, v), placement.row(2, v)};
        if (projectPair(projection, at, out + k, paired)) {
            anyPaired = true;
            continue;
        }
        projectSingle(k);
        projectSingle(k + 1);
    }
#endif
    for (; k < count; ++k) projectSingle(k);
    if (!bounds) return;
    *bounds = single;
#if defined(__SSE2__)
    if (!anyPaired) return;
    // The least and greatest values, offset and truncated as each point's are; the rounding
    // offset is the larger, so the least column is a truncated one, the greatest a rounded one.
    const double loX = lowerLane(paired.loX), hiX = upperLane(paired.hiX);
    const double loY = lowerLane(paired.loY), hiY = upperLane(paired.hiY), sz = lowerLane(paired.loZ);
    unite(*bounds, {static_cast<int>(loX + p.ox), static_cast<int>(hiX + p.rx), static_cast<int>(loY + p.oy),
                    static_cast<int>(hiY + p.ry), static_cast<int>(sz + 0.5), static_cast<int>(sz - 2.5), true});
#endif
}

}  // namespace talvo
