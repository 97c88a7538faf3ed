/*
 * Checks the vector and matrix helpers: turns built from an axis or from three angles, their way
 * back, inverses, grid snapping and the cleaning of small values. Results that pass through
 * trigonometry are compared within a tolerance, while cut-offs and identities are compared
 * exactly. Where several axes or angles describe the same turn, the tests rebuild the matrix or
 * ignore the sign instead of expecting one particular answer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/math.h"

namespace talvo {
namespace {

// The nine entries run row by row. A failing entry does not stop the loop, so all wrong entries
// are reported with their index.
void expectMatNear(const Mat3& a, const Mat3& b, double tol = 1e-12) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], b[i], tol) << "entry " << i;
}

TEST(MathTest, FromAxisAngleQuarterTurnAboutY) {
    // The columns show where the axes go: x to (0, 0, -1) and z to (1, 0, 0).
    expectMatNear(fromAxisAngle({0, 1, 0}, 90), Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0));
    // The length of the axis must not matter, and the tolerance of 0 demands the very same matrix.
    expectMatNear(fromAxisAngle({0, 2, 0}, 90), fromAxisAngle({0, 1, 0}, 90), 0);
}

TEST(MathTest, InverseUndoesTurnsMirrorsAndScalesAndASingularMatrixGivesTheIdentity) {
    for (const Mat3& m : {Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0), Mat3(1, 0, 0, 0, -1, 0, 0, 0, 1), Mat3(40, 0, 0, 0, 24, 0, 0, 0, 20),
                          fromAngles(23, 45, 10)}) {
        // Both products are tested, so the inverse has to work from either side.
        expectMatNear(inverse(m) * m, Mat3());
        expectMatNear(m * inverse(m), Mat3());
    }
    // The second row is twice the first, so the determinant is 0 and no inverse exists.
    EXPECT_TRUE(inverse(Mat3(1, 2, 3, 2, 4, 6, 0, 0, 1)).isIdentity());
    // The length is 5, which gives -3/5 and 4/5.
    const Vec3 n = normalized(Vec3(0, -3, 4));
    EXPECT_DOUBLE_EQ(n.y, -0.6);
    EXPECT_DOUBLE_EQ(n.z, 0.8);
    EXPECT_EQ(normalized(Vec3()), Vec3()) << "no direction for the zero vector";
    EXPECT_EQ(cross(Vec3(1, 0, 0), Vec3(0, 1, 0)), Vec3(0, 0, 1));
}

TEST(MathTest, FromAxisAngleNearZeroGivesExactIdentity) {
    EXPECT_TRUE(fromAxisAngle({0, 1, 0}, 0.000005).isIdentity());
    EXPECT_TRUE(fromAxisAngle({0.000001, 0, 0}, 90).isIdentity());
}

TEST(MathTest, ToAxisAngleRoundTrips) {
    struct Case {
        Vec3 axis;
        double angle;
        Vec3 wantAxis;
        double wantAngle;
    };
    // The returned axis is scaled so that its largest component has size 1, not to unit length:
    // (1, 2, 0) comes back as (0.5, 1, 0).
    const Case cases[] = {
        {{0, 0, 1}, 45, {0, 0, 1}, 45},
        {{1, 2, 0}, 30, {0.5, 1, 0}, 30},
        {{0, -1, 0}, 120, {0, -1, 0}, 120},
        // Half-turns: the antisymmetric part vanishes, the axis comes from the diagonal.
        {{0, 1, 0}, 180, {0, 1, 0}, 180},
        {{1, 0, 0}, 180, {1, 0, 0}, 180},
        {{1, 1, 0}, 180, {1, 1, 0}, 180},
        {{0, 0, 1}, 180, {0, 0, 1}, 180},
    };
    for (const Case& c : cases) {
        const AxisAngle r = toAxisAngle(fromAxisAngle(c.axis, c.angle));
        EXPECT_NEAR(r.angle, c.wantAngle, 1e-9) << c.axis.x << "," << c.axis.y << "," << c.axis.z;
        // A half-turn axis has no sign of its own; compare up to sign.
        const double sign = (c.wantAngle == 180 && (r.axis.x * c.wantAxis.x + r.axis.y * c.wantAxis.y +
                                                    r.axis.z * c.wantAxis.z) < 0)
                                ? -1
                                : 1;
        EXPECT_NEAR(r.axis.x * sign, c.wantAxis.x, 1e-9);
        EXPECT_NEAR(r.axis.y * sign, c.wantAxis.y, 1e-9);
        EXPECT_NEAR(r.axis.z * sign, c.wantAxis.z, 1e-9);
    }
    // Without a turn there is no axis, so both angle and axis are zero.
    const AxisAngle id = toAxisAngle(Mat3());
    EXPECT_EQ(id.angle, 0);
    EXPECT_EQ(id.axis, Vec3());
}

// For this axis the diagonal is -1, 0, 0, which fits (0, 1, 1) and (0, 1, -1) alike; only the
// entry linking y and z, 1 or -1, tells them apart. Comparing matrices avoids the question of the
// axis's overall sign.
TEST(MathTest, HalfTurnAxisRebuildsTheMatrix) {
    const Mat3 m = fromAxisAngle({0, 1, 1}, 180);
    const AxisAngle r = toAxisAngle(m);
    expectMatNear(fromAxisAngle(r.axis, r.angle), m, 1e-9);
}

TEST(MathTest, ToAnglesGivesBackTheRotationAndRefusesOtherMatrices) {
    // At y = 90 or -90 the x and z turns act about the same line, so different angles give one
    // matrix. The test therefore compares the rebuilt matrices, not the angles.
    const Vec3 turns[] = {{0, 0, 0},   {90, 0, 0},    {0, 90, 0},   {0, 0, -90}, {30, 45, 60},
                          {-170, 20, 5}, {10, 90, 0},  {0, -90, 0}, {180, 0, 0}, {45, 89.9, -30}};
    for (const Vec3& t : turns) {
        const Mat3 M = fromAngles(t.x, t.y, t.z);
        const std::optional<Vec3> a = toAngles(M);
        ASSERT_TRUE(a.has_value()) << t.x << " " << t.y << " " << t.z;
        expectMatNear(fromAngles(a->x, a->y, a->z), M, 1e-9);
        EXPECT_GE(a->y, -90);
        EXPECT_LE(a->y, 90);
    }
    EXPECT_EQ(toAngles(Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0)), Vec3(0, 90, 0));
    // A mirror, a scale, a shear and the zero matrix. The mirror has perpendicular columns of unit
    // length, so only its orientation gives it away.
    const Mat3 notRotations[] = {Mat3(-1, 0, 0, 0, 1, 0, 0, 0, 1), Mat3(2, 0, 0, 0, 2, 0, 0, 0, 2),
                                 Mat3(1, 0.5, 0, 0, 1, 0, 0, 0, 1), Mat3(0, 0, 0, 0, 0, 0, 0, 0, 0)};
    for (const Mat3& M : notRotations) EXPECT_FALSE(toAngles(M).has_value()) << M[0] << " " << M[1];
}

TEST(MathTest, FromAnglesTurnsAboutZFirst) {
    const Vec3 p = fromAngles(0, 0, 90) * Vec3(1, 0, 0);
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    EXPECT_NEAR(p.z, 0, 1e-12);
    // With column vectors the rightmost factor acts first, so z comes before y and y before x.
    expectMatNear(fromAngles(30, 0, 0) * fromAngles(0, 40, 0) * fromAngles(0, 0, 50), fromAngles(30, 40, 50));
}

TEST(MathTest, SnapToGridHalvesAwayFromZero) {
    // 14.9 / 10 rounds to 1 and 15 / 10 = 1.5 to 2; -15 goes to -20, not up to -10.
    const double cases[][2] = {{14.9, 10}, {15, 20}, {-15, -20}, {-14.9, -10}, {3, 0}, {-3, 0}, {5, 10}};
    for (const auto& c : cases) EXPECT_EQ(snapToGrid(c[0], 10), c[1]) << c[0];
    // A comparison with 0 accepts -0 too, so the sign bit is checked separately.
    EXPECT_FALSE(std::signbit(snapToGrid(-3, 10)));
    // A step of 0 switches snapping off on that axis.
    EXPECT_EQ(snapToGrid(3.7, 0), 3.7);
    Vec3 v(3, -5, 7);
    // Each axis has its own step: 3 / 10 rounds to 0, -5 / 8 = -0.625 rounds to -1 and so to -8,
    // and 7 stays.
    snapToGrid(v, {10, 8, 0});
    EXPECT_EQ(v, Vec3(0, -8, 7));
}

TEST(MathTest, CleanNearZero) {
    // The bound itself is kept: only values smaller than 0.00001 in size become 0.
    Vec3 v(0.0000099, -0.0000099, 0.00001);
    cleanNearZero(v);
    EXPECT_EQ(v, Vec3(0, 0, 0.00001));
}

// The sign follows the determinant: 1 for a turn, -1 for a mirror, and 0 for a matrix that
// flattens space.
TEST(MathTest, OrientationSign) {
    EXPECT_EQ(orientationSign(fromAxisAngle({0, 0, 1}, 90)), 1);
    EXPECT_EQ(orientationSign(Mat3(-1, 0, 0, 0, 1, 0, 0, 0, 1)), -1);
    EXPECT_EQ(orientationSign(Mat3(1, 0, 0, 0, 0, 0, 0, 0, 1)), 0);
}

TEST(MathTest, IdentityTestHasNoTolerance) {
    EXPECT_TRUE(Mat3().isIdentity());
    EXPECT_FALSE(Mat3(1, 1e-300, 0, 0, 1, 0, 0, 0, 1).isIdentity());
    EXPECT_TRUE(Mat3(1, -0.0, 0, 0, 1, 0, 0, 0, 1).isIdentity());
}

}  // namespace
}  // namespace talvo
