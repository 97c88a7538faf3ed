// Vectors, 3x3 matrices, the angle conversions users type, near-zero clean-up and grid snapping.
#pragma once

#include <optional>

namespace talvo {

constexpr double GRID_EPSILON = 0.00001;
constexpr double PI = 3.141592653589793;

struct Vec3 {
    double x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

// Row-order 3x3 matrix acting on column vectors; m[0..8] are the a..i of an LDraw placement.
struct Mat3 {
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    constexpr Mat3() = default;
    constexpr Mat3(double a, double b, double c, double d, double e, double f, double g, double h, double i)
        : m{a, b, c, d, e, f, g, h, i} {}
    constexpr double operator[](int i) const { return m[i]; }
    constexpr double& operator[](int i) { return m[i]; }
    constexpr Vec3 operator*(const Vec3& v) const {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z};
    }
    constexpr Mat3 operator*(const Mat3& b) const {
        Mat3 r;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                r.m[row * 3 + col] = m[row * 3] * b.m[col] + m[row * 3 + 1] * b.m[3 + col] + m[row * 3 + 2] * b.m[6 + col];
        return r;
    }
    constexpr bool operator==(const Mat3& o) const {
        for (int i = 0; i < 9; ++i)
            if (m[i] != o.m[i]) return false;
        return true;
    }
    // Exact test, no tolerance.
    constexpr bool isIdentity() const {
        return m[0] == 1.0 && m[4] == 1.0 && m[8] == 1.0 && m[1] == 0 && m[2] == 0 && m[3] == 0 && m[5] == 0 &&
               m[6] == 0 && m[7] == 0;
    }
    static constexpr Mat3 identity() { return Mat3(); }
};

// The dot and cross products, the length and the direction of length 1 (the zero vector for one
// without length).
constexpr double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(const Vec3& v);
Vec3 normalized(const Vec3& v);
// The inverse matrix; the identity for a matrix without one (determinant 0).
Mat3 inverse(const Mat3& M);

// The placement of a point: M·p + t.
constexpr Vec3 affine(const Mat3& M, const Vec3& p, const Vec3& t) { return M * p + t; }

double determinant(const Mat3& M);
int orientationSign(const Mat3& M);

Mat3 fromAxisAngle(const Vec3& axis, double degrees);

struct AxisAngle {
    Vec3 axis;
    double angle = 0;
};
AxisAngle toAxisAngle(const Mat3& M);

// Rx(a)·Ry(b)·Rz(c), angles in degrees.
Mat3 fromAngles(double a, double b, double c);
// The angles (a, b, c) in degrees, each in -180..180 and b in -90..90, that fromAngles turns
// into M (c is 0 where a and c turn about the same axis, b = ±90); none when M is no rotation
// (it mirrors, scales or shears beyond `tolerance` in any entry of M·Mᵀ - I).
std::optional<Vec3> toAngles(const Mat3& M, double tolerance = 1e-3);

void cleanNearZero(Mat3& M);
void cleanNearZero(Vec3& v);
double cleanNearZero(double v);

// Every component to the nearest multiple of its step, halves away from zero.
void snapToGrid(Vec3& v, const Vec3& step);
double snapToGrid(double w, double step);

// Three-decimal rounding with halves away from zero, as shown in the angle fields.
double roundTo3(double v);

}  // namespace talvo
