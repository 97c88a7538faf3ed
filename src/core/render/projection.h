// View directions and the mapping of view-space points to integer pixels and depths.
#pragma once

#include <cmath>
#include <cstddef>

#include "common/math.h"

namespace talvo {

// The direction a pane looks from; the values are the view codes of commands and settings.
enum ViewType : int {
    VIEW_TOP = 0,
    VIEW_BELOW = 1,
    VIEW_LEFT = 2,
    VIEW_RIGHT = 3,
    VIEW_FRONT = 4,
    VIEW_BACK = 5,
    VIEW_3D = 6,
};
constexpr int kViewTypeCount = 7;

// Rotation angles of the 3D view in degrees (about X, then Y, then Z).
struct ViewAngles {
    double x = 23, y = 45, z = 0;
};

// The matrix of a view type; the 3D view is Rx(x)·Ry(y)·Rz(z) of the angles. Codes outside
// the table give the identity.
Mat3 viewTypeMatrix(int type, const ViewAngles& angles = {});

// One matrix per view type, the 3D one rebuilt whenever its angles change.
class ViewMatrices {
public:
    explicit ViewMatrices(const ViewAngles& angles = {}) { rebuild(angles); }
    void rebuild(const ViewAngles& angles);
    const Mat3& operator[](int type) const;

private:
    Mat3 m_[kViewTypeCount];
    Mat3 identity_;
};

// Scale and offsets from view space to pixels: x·sx + ox, y·sy + oy, z·sz.
struct Projection {
    double sx = 1, sy = 1, sz = 4;
    double ox = 0, oy = 0;
    double rx = 0.5, ry = 0.5;  // ox + 0.5 and oy + 0.5: rounding to the nearest pixel

    void setOffsets(double x, double y) {
        ox = x;
        oy = y;
        rx = x + 0.5;
        ry = y + 0.5;
    }
};

// A projected vertex: pixel column, pixel row, depth.
struct PixelPoint {
    int x = 0, y = 0, z = 0;
};

// Pixel coordinates and depths are kept within this bound, so that the rasterizer's fixed-point
// arithmetic never overflows; points farther out are pulled in (not a number becomes 0).
constexpr int kPixelLimit = 1 << 30;
inline int truncToPixel(double v) {
    if (v > -static_cast<double>(kPixelLimit) && v < static_cast<double>(kPixelLimit)) return static_cast<int>(v);
    if (v >= static_cast<double>(kPixelLimit)) return kPixelLimit;
    return v <= -static_cast<double>(kPixelLimit) ? -kPixelLimit : 0;  // not a number: 0
}

// A view-space point as every kind of primitive projects it, worked out once for all the
// primitives that share it. Triangles and lines round x and y to the nearest pixel,
// quadrilaterals and optional lines truncate; lines are biased 2.5 depth units towards the
// viewer.
struct ProjectedPoint {
    double x = 0, y = 0;           // x·sx + ox, y·sy + oy: the pixel position before truncation
    int truncX = 0, truncY = 0;    // quadrilaterals and optional lines
    int roundX = 0, roundY = 0;    // triangles and lines
    int faceZ = 0, lineZ = 0;
};
inline ProjectedPoint projectPoint(const Projection& p, const Vec3& v) {
    const double sx = v.x * p.sx, sy = v.y * p.sy, sz = v.z * p.sz;
    const double roundX = sx + p.rx, roundY = sy + p.ry, faceZ = sz + 0.5, lineZ = sz - 2.5;
    ProjectedPoint q;
    q.x = sx + p.ox;
    q.y = sy + p.oy;
    // Points are nearly always far within the limit: one test for all six values (a sum of
    // magnitudes is never below the largest of them; not a number fails it).
    const double magnitude = std::fabs(q.x) + std::fabs(q.y) + std::fabs(roundX) + std::fabs(roundY) +
                             std::fabs(faceZ) + std::fabs(lineZ);
    if (magnitude < static_cast<double>(kPixelLimit)) {
        q.truncX = static_cast<int>(q.x);
        q.truncY = static_cast<int>(q.y);
        q.roundX = static_cast<int>(roundX);
        q.roundY = static_cast<int>(roundY);
        q.faceZ = static_cast<int>(faceZ);
        q.lineZ = static_cast<int>(lineZ);
        return q;
    }
    q.truncX = truncToPixel(q.x);
    q.truncY = truncToPixel(q.y);
    q.roundX = truncToPixel(roundX);
    q.roundY = truncToPixel(roundY);
    q.faceZ = truncToPixel(faceZ);
    q.lineZ = truncToPixel(lineZ);
    return q;
}
// The pixels and depths a set of projected points spans: every column and row any of them
// truncates or rounds to lies in [x0, x1] x [y0, y1], every faceZ is at least faceZ and every
// lineZ at least lineZ. Without `valid` (no points, or one pulled in to the pixel limit or not
// a number) nothing is known.
struct ScreenBounds {
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    int faceZ = 0, lineZ = 0;
    bool valid = false;
    bool operator==(const ScreenBounds&) const = default;
};

// projectPoint of many points at once: each placed at matrix·p + translation, or with
// `moved` only moved by the translation. The same values to the last bit, two points at a
// time where the processor has the registers for it. With `bounds`, what they span as well.
// With `wide`, four points at a time where the processor can (the same values either way).
void projectPoints(const Projection& p, const Mat3& matrix, const Vec3& translation, bool moved, const Vec3* in,
                   size_t count, ProjectedPoint* out, ScreenBounds* bounds = nullptr, bool wide = true);
// Whether the processor has the wider lanes (AVX2) that project points four at a time and
// fill a renderer's rows eight pixels at a time.
bool wideLanesSupported();

inline PixelPoint triangleVertex(const ProjectedPoint& q) { return {q.roundX, q.roundY, q.faceZ}; }
inline PixelPoint quadVertex(const ProjectedPoint& q) { return {q.truncX, q.truncY, q.faceZ}; }
inline PixelPoint lineVertex(const ProjectedPoint& q) { return {q.roundX, q.roundY, q.lineZ}; }
inline PixelPoint optionalLineVertex(const ProjectedPoint& q) { return {q.truncX, q.truncY, q.lineZ}; }

inline PixelPoint projectTriangleVertex(const Projection& p, const Vec3& v) { return triangleVertex(projectPoint(p, v)); }
inline PixelPoint projectQuadVertex(const Projection& p, const Vec3& v) { return quadVertex(projectPoint(p, v)); }
inline PixelPoint projectLineVertex(const Projection& p, const Vec3& v) { return lineVertex(projectPoint(p, v)); }
inline PixelPoint projectOptionalLineVertex(const Projection& p, const Vec3& v) {
    return optionalLineVertex(projectPoint(p, v));
}

// The projection of a pane in edit mode: the camera's zoom and pan on a canvas of
// width x height pixels.
Projection editModeProjection(double zoom, int panX, int panY, int width, int height);

// The projection that centres the view-space box [lo, hi] on the canvas and fills 95 % of it
// along its tighter dimension, its depth spanning 8000 units. An axis without extent does not
// limit the scale; a box without any extent is treated as one unit wide and high.
Projection viewModeProjection(const Vec3& lo, const Vec3& hi, int width, int height);

}  // namespace talvo
