/*
 * Converts rotation matrices to and from axis with angle and three-angle form, inverts and
 * measures matrices, and rounds or snaps values. No state is kept between calls. Rounding and
 * snapping both go through truncInt32, so huge values saturate, and near-zero tests share
 * GRID_EPSILON. toAxisAngle rounds its result to three decimals, so feeding it back to
 * fromAxisAngle gives the matrix only approximately, while toAngles keeps full precision apart
 * from clearing near-zero angles.
 */
#include "common/math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace talvo {

namespace {

// Truncation toward zero through a 32-bit integer, saturating instead of overflowing.
double truncInt32(double v) {
    // std::clamp lets NaN through, and converting NaN to an integer is undefined behaviour.
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<double>(static_cast<int32_t>(std::clamp(v, lo, hi)));
}

bool nearZero(double v) { return v > -GRID_EPSILON && v < GRID_EPSILON; }

}  // namespace

double determinant(const Mat3& M) {
    const double* m = M.m;
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

int orientationSign(const Mat3& M) {
    const double d = determinant(M);
    if (d < 0) return -1;
    if (d > 0) return 1;
    return 0;
}

double length(const Vec3& v) { return std::sqrt(dot(v, v)); }

Vec3 normalized(const Vec3& v) {
    const double n = length(v);
    return n > 0 ? v * (1.0 / n) : Vec3();
}

Mat3 inverse(const Mat3& M) {
    const double d = determinant(M);
    // Only an exact 0 or a non-finite determinant falls back to the identity; a tiny one is still
    // divided by.
    if (d == 0 || !std::isfinite(d)) return Mat3();
    const double* m = M.m;
    const double k = 1.0 / d;
    // The transposed cofactors over the determinant.
    return Mat3((m[4] * m[8] - m[5] * m[7]) * k, (m[2] * m[7] - m[1] * m[8]) * k, (m[1] * m[5] - m[2] * m[4]) * k,
                (m[5] * m[6] - m[3] * m[8]) * k, (m[0] * m[8] - m[2] * m[6]) * k, (m[2] * m[3] - m[0] * m[5]) * k,
                (m[3] * m[7] - m[4] * m[6]) * k, (m[1] * m[6] - m[0] * m[7]) * k, (m[0] * m[4] - m[1] * m[3]) * k);
}

Mat3 fromAxisAngle(const Vec3& axis, double degrees) {
    // A near-zero axis has to leave here, since its length is divided by below.
    if (nearZero(degrees) || (nearZero(axis.x) && nearZero(axis.y) && nearZero(axis.z))) return Mat3();
    // Half the angle in radians, as the quaternion (qx, qy, qz, qw) needs; n scales the axis to
    // length 1, so callers may pass one of other length.
    const double h = degrees * PI / 360.0;
    const double s = std::sin(h);
    const double n = 1.0 / std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    const double qx = axis.x * s * n, qy = axis.y * s * n, qz = axis.z * s * n, qw = std::cos(h);
    Mat3 r;
    r.m[0] = 1 - 2 * qy * qy - 2 * qz * qz;
    r.m[1] = 2 * qx * qy - 2 * qz * qw;
    r.m[2] = 2 * (qx * qz + qy * qw);
    r.m[3] = 2 * (qx * qy + qz * qw);
    r.m[4] = 1 - 2 * qx * qx - 2 * qz * qz;
    r.m[5] = 2 * qy * qz - 2 * qx * qw;
    r.m[6] = 2 * qx * qz - 2 * qy * qw;
    r.m[7] = 2 * (qy * qz + qx * qw);
    r.m[8] = 1 - 2 * qx * qx - 2 * qy * qy;
    return r;
}

double roundTo3(double v) {
    // 0.0625 becomes 62.5 + 0.5 = 63, so 0.063; results stop at about ±2147483.647.
    if (v >= 0) return truncInt32(v * 1000 + 0.5) * 0.001;
    return truncInt32(v * 1000 - 0.5) * 0.001;
}

namespace {

// Axis of a half-turn: M = 2·u·uᵀ − I, so the column of the largest diagonal entry of
// (M + I) / 2 is a well-conditioned multiple of u.
Vec3 halfTurnAxis(const Mat3& M) {
    const double* m = M.m;
    const double xx = (m[0] + 1) * 0.5, yy = (m[4] + 1) * 0.5, zz = (m[8] + 1) * 0.5;
    const double xy = (m[1] + m[3]) * 0.25, xz = (m[2] + m[6]) * 0.25, yz = (m[5] + m[7]) * 0.25;
    // For a half-turn the three diagonal terms add up to 1, so the largest is at least a third and
    // dividing by its root is stable.
    if (xx >= yy && xx >= zz) {
        const double x = std::sqrt(std::max(xx, 0.0));
        return x > 0 ? Vec3(x, xy / x, xz / x) : Vec3(1, 0, 0);
    }
    if (yy >= zz) {
        const double y = std::sqrt(std::max(yy, 0.0));
        return y > 0 ? Vec3(xy / y, y, yz / y) : Vec3(0, 1, 0);
    }
    const double z = std::sqrt(std::max(zz, 0.0));
    return z > 0 ? Vec3(xz / z, yz / z, z) : Vec3(0, 0, 1);
}

}  // namespace

AxisAngle toAxisAngle(const Mat3& M) {
    const double* m = M.m;
    // Rounding errors can push the cosine slightly past ±1, where acos would give NaN.
    const double c = std::clamp((m[0] + m[4] + m[8] - 1) * 0.5, -1.0, 1.0);
    const double thetaR = std::acos(c);
    Vec3 axis;
    if (thetaR != 0) {
        const double s = std::sin(thetaR);
        // The sine also vanishes for angles near 0, but those round to 0 degrees below, so the
        // axis found for them does not matter.
        if (std::fabs(s) < 1e-6) {
            axis = halfTurnAxis(M);
        } else {
            const double k = -thetaR / (2 * s);
            axis = Vec3(k * (m[5] - m[7]), k * (m[6] - m[2]), k * (m[1] - m[3]));
        }
        // The largest component becomes ±1, not the length: a diagonal axis reads (1, 1, 0) rather
        // than (0.707, 0.707, 0).
        const double big = std::max({std::fabs(axis.x), std::fabs(axis.y), std::fabs(axis.z)});
        if (big > 0) axis = axis * (1.0 / big);
    }
    AxisAngle r;
    r.angle = roundTo3(thetaR * 180 * 0.3183098861837907);
    r.axis = Vec3(roundTo3(axis.x), roundTo3(axis.y), roundTo3(axis.z));
    if (r.axis.x == 0 && r.axis.y == 0 && r.axis.z == 0) r.angle = 0;
    return r;
}

Mat3 fromAngles(double a, double b, double c) {
    const double ca = std::cos(a * PI / 180), sa = std::sin(a * PI / 180);
    const double cb = std::cos(b * PI / 180), sb = std::sin(b * PI / 180);
    const double cc = std::cos(c * PI / 180), sc = std::sin(c * PI / 180);
    return Mat3(cc * cb, -sc * cb, sb,                                //
                sc * ca + sa * sb * cc, ca * cc - sa * sb * sc, -sa * cb,  //
                sa * sc - sb * ca * cc, sb * sc * ca + sa * cc, cb * ca);
}

namespace {

// Tests that the rows are of unit length and perpendicular; the positive determinant then rules
// out mirroring.
bool isRotation(const Mat3& M, double tolerance) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double dot = 0;
            for (int k = 0; k < 3; ++k) dot += M.m[r * 3 + k] * M.m[c * 3 + k];
            if (std::fabs(dot - (r == c ? 1.0 : 0.0)) > tolerance) return false;
        }
    return determinant(M) > 0;
}

double degrees(double radians) { return cleanNearZero(radians * 180 / PI); }

}  // namespace

std::optional<Vec3> toAngles(const Mat3& M, double tolerance) {
    if (!isRotation(M, tolerance)) return std::nullopt;
    const double* m = M.m;
    // The tolerance admits entries slightly beyond ±1, which asin cannot take.
    const double sb = std::clamp(m[2], -1.0, 1.0);
    const double b = std::asin(sb);
    // At b = ±90 only a + c (or a - c for -90) can be recovered, and a takes it all: angles (30,
    // 90, 20) come back as (50, 90, 0).
    if (std::fabs(sb) > 1 - 1e-9) return Vec3(degrees(std::atan2(m[3] * sb, m[4])), degrees(b), 0.0);
    return Vec3(degrees(std::atan2(-m[5], m[8])), degrees(b), degrees(std::atan2(-m[1], m[0])));
}

double cleanNearZero(double v) { return nearZero(v) ? 0.0 : v; }

void cleanNearZero(Mat3& M) {
    for (double& v : M.m) v = cleanNearZero(v);
}

void cleanNearZero(Vec3& v) {
    v.x = cleanNearZero(v.x);
    v.y = cleanNearZero(v.y);
    v.z = cleanNearZero(v.z);
}

// A step of 0 (or less) means "no grid" on that axis: the component stays as it is.
double snapToGrid(double w, double step) {
    // Written as a negation so that a NaN step also leaves the value alone.
    if (!(step > 0) || !std::isfinite(w)) return w;
    const bool negative = w < 0;
    // Works on the magnitude so halves go away from zero: -25 with step 10 gives (5 + 25) / 10 =
    // 3, hence -30.
    const double snapped = step * truncInt32((step * 0.5 + std::fabs(w)) / step);
    return negative && snapped != 0 ? -snapped : snapped;  // never -0
}

void snapToGrid(Vec3& v, const Vec3& step) {
    v.x = snapToGrid(v.x, step.x);
    v.y = snapToGrid(v.y, step.y);
    v.z = snapToGrid(v.z, step.z);
}

}  // namespace talvo
