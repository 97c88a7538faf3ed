// Thumbnails and the rotatable preview's picture and turn.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing_scene.h"
#include "ldraw/part_cache.h"
#include "render/model_preview.h"

namespace talvo {
namespace {

using test::DrawingScene;

TEST(PreviewDragAngles, FollowTheDragAcrossTheClient) {
    struct Case {
        int x0, y0, x, y;
        bool aboutZ;
        Vec3 expected;
    };
    const Case cases[] = {
        {50, 0, 50, 100, false, {180, 0, 0}},    // top edge to bottom edge: half a turn about x
        {100, 50, 0, 50, false, {0, 90, 0}},     // right to left over the whole width of 200
        {100, 50, 0, 50, true, {0, 0, 90}},      // the same with SHIFT: about z
        {10, 60, 60, 10, false, {-90, -45, 0}},  // up and right
        {3, 4, 3, 4, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 a = previewDragAngles(c.x0, c.y0, c.x, c.y, 200, 100, c.aboutZ);
        EXPECT_EQ(a, c.expected) << c.x0 << "," << c.y0 << " -> " << c.x << "," << c.y;
    }
    EXPECT_EQ(previewDragAngles(0, 0, 10, 10, 0, 0, false), Vec3());
}

TEST(PreviewDragAngles, HalfATurnAboutXFlipsYAndZ) {
    const Mat3 m = turnedMatrix({180, 0, 0}, Mat3());
    const Vec3 p = m * Vec3(1, 2, 3);
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, -2, 1e-12);
    EXPECT_NEAR(p.z, -3, 1e-12);
    // The turn applies after the matrix at the press.
    const Mat3 start = fromAngles(0, 90, 0);
    EXPECT_EQ(turnedMatrix({10, 20, 0}, start), fromAngles(10, 20, 0) * start);
}

// A part of one square face in colour 16 and a model placing it twice, side by side.
DrawingScene squareScene() {
    return DrawingScene({{"parts/square.dat", "0 Square\n" + test::frontQuad(16, -10, -10, 10, 10)}});
}

TEST(Thumbnail, FitsThePartInTheCellInThePreviewColour) {
    DrawingScene scene = squareScene();
    ElementList* part = partCache().acquire("square.dat");
    ASSERT_NE(part, nullptr);
    PreviewLook look;
    look.colour = 4;
    look.shading = false;
    ASSERT_TRUE(drawThumbnail(scene.r, *part, Mat3(), 48, look));
    EXPECT_EQ(scene.r.width(), 48);
    EXPECT_EQ(scene.r.height(), 48);
    EXPECT_EQ(scene.at(24, 24), DrawingScene::colour(4));
    // 95 % of the cell: a pixel of margin on each side, and no identifiers.
    EXPECT_EQ(scene.at(2, 24), DrawingScene::colour(4));
    EXPECT_EQ(scene.at(0, 0), DrawingScene::white());
    EXPECT_FALSE(scene.r.idsEnabled());
}

TEST(Thumbnail, BackgroundAndCullingComeFromTheLook) {
    // The face is wound as a back face of a certified part: culled only with culling on.
    DrawingScene scene({{"parts/back.dat", "0 Back\n0 BFC CERTIFY CCW\n" + test::backQuad(16, -10, -10, 10, 10)}});
    ElementList* part = partCache().acquire("back.dat");
    ASSERT_NE(part, nullptr);
    PreviewLook look;
    look.background = 1;
    look.shading = false;
    look.colour = 4;
    ASSERT_TRUE(drawThumbnail(scene.r, *part, Mat3(), 48, look));
    EXPECT_EQ(scene.at(24, 24), DrawingScene::colour(4));
    look.enableBfc = true;
    ASSERT_TRUE(drawThumbnail(scene.r, *part, Mat3(), 48, look));
    EXPECT_EQ(scene.at(24, 24), DrawingScene::colour(1));
}

TEST(RotatablePicture, AFastDrawingShowsPartsAsBoxesWithinTheFitOfItsStart) {
    DrawingScene scene = squareScene();
    ElementList& model = scene.model(test::partLine(4, "square.dat", -20) + test::partLine(4, "square.dat", 20));
    const ViewBox box = modelViewBox(model, Mat3());
    PreviewLook look;
    look.shading = false;
    ASSERT_TRUE(drawFittedModel(scene.r, model, Mat3(), box, 64, 32, look));
    // Two squares 40 units apart over 60 units of model: the middle column stays empty.
    EXPECT_EQ(scene.at(16, 16), DrawingScene::colour(4));
    EXPECT_EQ(scene.at(32, 16), DrawingScene::white());
    scene.r.setOutline(true);
    ASSERT_TRUE(drawFittedModel(scene.r, model, Mat3(), box, 64, 32, look));
    EXPECT_EQ(scene.at(16, 16), DrawingScene::white());  // inside the box outline
    // More primitives than the budget: boxes as well, the renderer's own setting kept.
    scene.r.setOutline(false);
    look.primitiveBudget = 1;
    ASSERT_TRUE(drawFittedModel(scene.r, model, Mat3(), box, 64, 32, look));
    EXPECT_EQ(scene.at(16, 16), DrawingScene::white());
    EXPECT_FALSE(scene.r.outline());
}

}  // namespace
}  // namespace talvo
