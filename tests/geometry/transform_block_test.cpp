#include <gtest/gtest.h>

#include "geometry/transform_block.h"

namespace talvo {
namespace {

TEST(TransformBlockTest, TranslateThenScaleLeavesEarlierTranslationUnscaled) {
    TransformBlockStack b;
    ASSERT_TRUE(blockTranslate(b, "10 0 0"));
    ASSERT_TRUE(blockScale(b, "2"));
    EXPECT_EQ(b.currentMatrix(), Mat3(2, 0, 0, 0, 2, 0, 0, 0, 2));
    EXPECT_EQ(b.currentMatrix() * Vec3(1, 0, 0) + b.currentTranslation(), Vec3(12, 0, 0));
    ASSERT_TRUE(blockScale(b, "end"));
    ASSERT_TRUE(blockTranslate(b, "BLEND"));  // END inside another word also closes
    EXPECT_FALSE(b.active());
    EXPECT_FALSE(blockTranslate(b, "END"));
    EXPECT_FALSE(blockScale(b, "END"));
    EXPECT_FALSE(blockRotate(b, "END"));
}

TEST(TransformBlockTest, RotateWithZeroAngleStillOpensABlock) {
    TransformBlockStack b;
    ASSERT_TRUE(blockRotate(b, "0 0 1 0"));
    EXPECT_TRUE(b.active());
    EXPECT_TRUE(b.currentMatrix().isIdentity());
    EXPECT_FALSE(blockRotate(b, "90 0 1"));  // too few numbers: the reader falls back to ROTSTEP
}

TEST(TransformBlockTest, TransformTurnsItsOwnTranslation) {
    TransformBlockStack b;
    // x y z, then a..i: a quarter turn about Y and a shift along x.
    ASSERT_TRUE(blockTransform(b, "10 0 0 0 0 1 0 1 0 -1 0 0"));
    const Mat3 P(0, 0, 1, 0, 1, 0, -1, 0, 0);
    EXPECT_EQ(b.currentMatrix(), P);
    EXPECT_EQ(b.currentTranslation(), P * Vec3(10, 0, 0));
    EXPECT_FALSE(blockTransform(b, "1 2 3"));
    ASSERT_TRUE(blockTransform(b, "END"));
    EXPECT_FALSE(b.active());
    EXPECT_FALSE(blockTransform(b, "END"));
}

TEST(TransformBlockTest, NestedBlocksMultiplyFromTheOutsideIn) {
    TransformBlockStack b;
    ASSERT_TRUE(blockRotate(b, "90 0 1 0"));
    ASSERT_TRUE(blockTranslate(b, "10 0 0"));  // turned by the rotation in force
    const Vec3 t = b.currentTranslation();
    EXPECT_NEAR(t.x, 0, 1e-9);
    EXPECT_NEAR(t.z, -10, 1e-9);
}

TEST(TransformBlockTest, NamedPointsAndMatrices) {
    TransformBlockStack b;
    ASSERT_TRUE(blockPoint(b, "corner 1 2 3"));
    ASSERT_TRUE(blockPoint(b, "CORNER 4 5 6"));
    EXPECT_EQ(b.points.size(), 1u);
    EXPECT_EQ(b.points["CORNER"], Vec3(4, 5, 6));
    ASSERT_TRUE(blockMatrix(b, "m 1 0 0 0 1 0 0 0 1"));
    EXPECT_FALSE(blockMatrix(b, "m 1 0 0"));
    EXPECT_FALSE(blockPoint(b, ""));
    EXPECT_FALSE(blockPoint(b, "p nan 0 0"));
    EXPECT_FALSE(b.active());
}

}  // namespace
}  // namespace talvo
