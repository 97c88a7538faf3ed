// Small scenes compared pixel for pixel with pictures kept in tests/fixtures/render. With
// TALVO_WRITE_REFERENCE_PICTURES set, the pictures are written instead (look at them before
// committing them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "color/color_table.h"
#include "common/context.h"
#include "render/draw_context.h"
#include "render/projection.h"
#include "render/renderer.h"
#include "test_support.h"

namespace talvo {
namespace {

// A unit cube drawn as a part would be: faces wound counter-clockwise seen from outside,
// culled, edges as lines.
void drawCube(Renderer& r, const DrawContext& ctx, int32_t colour) {
    // Corners 0 to 3 lie at y = -1 and 4 to 7 straight across at y = 1, so corner i + 4 is
    // opposite corner i.
    const Vec3 c[8] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1},
                       {-1, 1, -1},  {1, 1, -1},  {1, 1, 1},  {-1, 1, 1}};
    // The order within a face sets its winding: two faces sharing an edge run along it in opposite
    // directions. Reversing one row would make that face count as a back face.
    const int faces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    // Taken from the context for each cube, so the same face table serves a mirrored placement.
    const FaceCulling f = faceCulling(ctx);
    for (const auto& q : faces)
        r.drawQuad(colour, ctx.place(c[q[0]]), ctx.place(c[q[1]]), ctx.place(c[q[2]]), ctx.place(c[q[3]]), 1, f.cull,
                   f.expectedCw);
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) r.drawLine(0, ctx.place(c[e[0]]), ctx.place(c[e[1]]), 1);
}

void facesScene(Renderer& r) {
    ASSERT_TRUE(r.beginFrame(32, 32, true));
    r.drawQuad(4, {2, 2, 10}, {20, 4, 14}, {22, 22, 6}, {3, 18, 8}, 1, false, false);
    r.drawTriangle(33, {10, 8, 2}, {30, 12, 2}, {14, 30, 2}, 2, false, false);  // Trans-Blue
    r.drawQuad(256 + 14 * 16 + 2, {18, 20, 1}, {31, 20, 1}, {31, 31, 12}, {18, 31, 12}, 3, false, false);
    r.drawLine(0, {2, 2, 10}, {20, 4, 14}, 1);
    r.drawLine(0, {20, 4, 14}, {22, 22, 6}, 1);
    // Both control points lie on the same side of the line, which is the LDraw condition for
    // drawing an optional line.
    r.drawOptionalLine(5, {1, 28, 0}, {12, 24, 0}, {2, 31, 0}, {11, 31, 0}, 4);
}

void cubeScene(Renderer& r) {
    r.setBackgroundColour(7);
    ASSERT_TRUE(r.beginFrame(48, 40, true));
    const Mat3 view = fromAngles(30, 45, 0);
    // The corners are at most 1.73 from the centre, so a box of 1.8 holds the cube at whatever
    // angle it is turned.
    r.setProjection(viewModeProjection({-1.8, -1.8, -1.8}, {1.8, 1.8, 1.8}, 48, 40));
    DrawContext ctx = DrawContext::top(view, 0, nullptr);
    ctx.cull = true;
    drawCube(r, ctx, 1);
    // A mirrored, smaller cube in front: the placement flips the winding.
    DrawContext mirrored = ctx;
    // The negative x factor mirrors the cube. The matrix already contains the view, so the
    // translation has to be turned by the view as well.
    mirrored.matrix = view * Mat3(-0.4, 0, 0, 0, 0.4, 0, 0, 0, 0.4);
    mirrored.translation = view * Vec3(0.9, 0.9, -1.2);
    // The matrix is assigned directly, so the sign of its determinant is set by hand for the
    // culling.
    mirrored.det = -1;
    drawCube(r, mirrored, 14);
}

void stepsScene(Renderer& r) {
    r.enableIds(true);
    ASSERT_TRUE(r.beginFrame(24, 24, false));
    DibImage tile;
    ASSERT_TRUE(tile.create(3, 2, 24));
    // The channel set to 220 moves on by one with each pixel and each row, so a tile placed one
    // pixel off changes the picture.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) tile.row(y)[3 * x + (x + y) % 3] = 220;
    // Step 1, dimmed as earlier steps are; then step 2 over it; then the background picture.
    r.drawTriangle(2, {-6, -4, 5}, {20, 3, 5}, {4, 30, 5}, 1, false, false);
    r.drawLine(4, {0, 23, 0}, {23, 0, 0}, 1);
    r.dim(3);
    // An LDraw direct colour: the shift binds tighter than the OR, giving 0x200FF00, pure green.
    r.drawQuad(0x2000000 | 255 << 8, {10, 10, 1}, {30, 12, 1}, {28, 28, 1}, {12, 26, 1}, 2, false, false);
    r.drawBackgroundImage(tile);
}

struct Scene {
    // The name is also the name of the .bmp file and the suffix of the test, so it has to be
    // unique and valid in both.
    const char* name;
    std::function<void(Renderer&)> draw;
};

class ReferencePictureTest : public ::testing::TestWithParam<Scene> {
protected:
    ColorTable defaults;
    // The context holds a pointer to the table, so the table is declared first and outlives the
    // scope.
    ScopedContext scope{Context{nullptr, nullptr, &defaults, nullptr, nullptr}};
};

TEST_P(ReferencePictureTest, MatchesPixelForPixel) {
    const Scene& scene = GetParam();
    Renderer r;
    scene.draw(r);
    // A fatal assertion inside a scene leaves the scene function but not this test, so the frame
    // is checked before it is used.
    ASSERT_TRUE(r.frameValid());
    const auto path = test::fixturesDir() / "render" / (std::string(scene.name) + ".bmp");
    if (std::getenv("TALVO_WRITE_REFERENCE_PICTURES")) {
        ASSERT_TRUE(r.writeBmp(path));
        // Skipping keeps a run that writes the pictures from counting as a comparison that passed.
        GTEST_SKIP() << "written " << path;
    }
    DibImage expected;
    ASSERT_TRUE(expected.readBmp(path)) << path;
    // The sizes have to agree first, as the loop reads both pictures at the same coordinates.
    ASSERT_EQ(expected.width(), r.width());
    ASSERT_EQ(expected.height(), r.height());
    // Counts all differing pixels, while the messages stop after the first five.
    int differing = 0;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (!(expected.pixel(x, y) == r.image().pixel(x, y)) && differing++ < 5)
                ADD_FAILURE() << scene.name << ": pixel (" << x << ", " << y << ") differs";
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ReferencePictureTest,
                         ::testing::Values(Scene{"faces", facesScene}, Scene{"cube", cubeScene},
                                           Scene{"steps", stepsScene}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace talvo
