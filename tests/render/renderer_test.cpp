#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "color/color_table.h"
#include "common/context.h"
#include "render/draw_context.h"
#include "render/renderer.h"

namespace talvo {
namespace {

using Bgr = DibImage::Bgr;

constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kRed{0, 0, 204};  // colour 4
constexpr Bgr kBlack{34, 34, 34};  // colour 0

// A renderer on its own default colour table; a 16 x 16 frame on a white background with
// view space mapped 1:1 onto pixels (the projection's initial values).
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(r.beginFrame(16, 16, false)); }

    Bgr at(int x, int y) const { return r.image().pixel(x, y); }

    // An axis-aligned square face from (x0, y0) to (x1, y1) at depth z.
    void square(int32_t colour, double x0, double y0, double x1, double y1, double z, int32_t id = 1) {
        r.drawQuad(colour, {x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, id, false, false);
    }

    ColorTable defaults;
    ScopedContext scope{Context{nullptr, nullptr, &defaults, nullptr, nullptr}};
    Renderer r;
};

// Threads chosen by the work: a picture that fills little is drawn on one, one that fills much
// is split; the picture is the same either way. Threads asked for are taken as they are.
TEST_F(RendererTest, ThreadsChosenByWorkFollowWhatTheDrawingFills) {
    struct Case {
        int size;
        int most;
        int bands;  // the bands the drawing is split into
    };
    // A face fills half the work of its rectangle: 2048 x 2048 is the work of two bands.
    for (const Case c : {Case{64, 8, 1}, Case{1024, 8, 1}, Case{2048, 8, 2}, Case{2048, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.size) + " on at most " + std::to_string(c.most));
        Renderer one, byWork;
        byWork.setThreadsByWork(c.most);
        const double n = c.size;
        for (Renderer* pane : {&one, &byWork}) {
            ASSERT_TRUE(pane->beginFrame(c.size, c.size, false));
            pane->drawSplit([n](Renderer& band) {
                band.drawQuad(4, {0, 0, 1}, {n, 0, 1}, {n, n, 1}, {0, n, 1}, 1, false, false);
            });
        }
        EXPECT_EQ(byWork.lastBands(), c.bands);
        EXPECT_EQ(one.image().block(), byWork.image().block());
    }
    Renderer asked;
    asked.setThreads(4);
    ASSERT_TRUE(asked.beginFrame(64, 64, false));
    asked.drawSplit([](Renderer& band) { band.drawLine(0, {0, 0, 0}, {10, 10, 0}, 1); });
    EXPECT_EQ(asked.lastBands(), 4) << "threads asked for are not second-guessed";
}

TEST_F(RendererTest, FaceSquareOnIsShadedByTheLightFromOneOneOne) {
    const double f = 0.75 + 0.25 / std::sqrt(3.0);
    EXPECT_DOUBLE_EQ(Renderer::shadingFactor({0, 0, 40}, {8, 0, 40}, {0, 8, 40}), f);
    // Normal (Nx / 4, Ny / 4, Nz) along (1, 1, 1): full brightness (the rounding above 1 is cut).
    EXPECT_DOUBLE_EQ(Renderer::shadingFactor({0, 0, 0}, {4, 0, -16}, {0, 4, -16}), 1.0);
    EXPECT_EQ(Renderer::shadingFactor({0, 0, 0}, {4, 4, 7}, {8, 8, 9}), 0.0);  // edge-on

    square(4, 0, 0, 8, 8, 10);
    EXPECT_EQ(at(4, 4), kRed);
    ASSERT_TRUE(r.beginFrame(16, 16, true));
    square(4, 0, 0, 8, 8, 10);
    EXPECT_EQ(at(4, 4), (Bgr{0, 0, 182}));  // trunc(204 x 0.894...)
    EXPECT_EQ(at(12, 12), kWhite);
}

TEST_F(RendererTest, SeeThroughAndDitheredColoursFollowThePixelParity) {
    r.enableIds(true);
    square(36, -1, -1, 17, 17, 10, 7);  // Trans-Red: the secondary channel is see-through
    EXPECT_EQ(at(0, 0), kWhite);
    EXPECT_EQ(r.depthAt(0, 0), Renderer::kEmptyDepth);
    EXPECT_EQ(r.idAt(0, 0), -1);
    EXPECT_EQ(at(1, 0), kRed);
    EXPECT_EQ(r.idAt(1, 0), 7);
    EXPECT_EQ(at(0, 1), kRed);
    EXPECT_EQ(at(1, 1), kWhite);
    EXPECT_EQ(at(5, 8), kRed);

    ASSERT_TRUE(r.beginFrame(16, 16, false));
    square(256 + 4 * 16 + 1, -1, -1, 17, 17, 10);  // red mixed with blue: blue on even x + y
    EXPECT_EQ(at(0, 0), (Bgr{178, 51, 0}));
    EXPECT_EQ(at(1, 0), kRed);
    EXPECT_EQ(at(3, 5), (Bgr{178, 51, 0}));
}

TEST_F(RendererTest, LineShowsOverTheFaceItLiesOn) {
    // Faces are at depth trunc(4z + 0.5), lines at trunc(4z - 2.5); a line pixel needs 2 units.
    struct Case {
        double lineZ;
        bool shows;
    };
    const Case cases[] = {{10, true}, {10.25, true}, {10.5, false}, {12, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(r.beginFrame(16, 16, false));
        square(4, 0, 0, 12, 12, 10);
        r.drawLine(0, {0, 0, c.lineZ}, {12, 0, c.lineZ}, 2);  // along the top edge
        EXPECT_EQ(at(6, 0), c.shows ? kBlack : kRed) << c.lineZ;
    }
    // Of two coinciding lines the first stays.
    r.drawLine(4, {0, 5, 0}, {15, 5, 0}, 2);
    r.drawLine(0, {0, 5, 0}, {15, 5, 0}, 2);
    EXPECT_EQ(at(3, 5), kRed);
}

// Many colour numbers drawn from two tables in turn, faces and lines mixed, within one frame
// and again after both tables changed in place between frames: every primitive shows the
// channels of its own number in the table it was drawn with.
TEST_F(RendererTest, ColoursComeFromTheTableInUseForEachPrimitive) {
    ColorTable one, two;
    auto recolour = [](ColorTable& t, uint8_t base, uint8_t blue) {
        for (int n = 0; n < 81; ++n) {
            const Rgba c{static_cast<uint8_t>(base + n), static_cast<uint8_t>(2 * n), blue, 255};
            t[n].primary = t[n].secondary = c;
        }
    };
    auto expected = [](const ColorTable& t, int n) {
        const Rgba c = t[n].primary;
        return Bgr{c.b, c.g, c.r};
    };
    for (uint8_t base : {0, 100}) {
        recolour(one, base, 10);
        recolour(two, static_cast<uint8_t>(base + 50), 20);
        ASSERT_TRUE(r.beginFrame(48, 16, false));
        for (int n = 0; n < 80; ++n) {
            r.setColourTable(n % 2 ? one : two);
            const double x = n % 16 * 3, y = n / 16 * 3;
            if (n % 3) r.drawLine(n, {x, y, 0}, {x + 1, y + 1, 0}, 1);
            else square(n, x, y, x + 1, y + 1, 0);
            r.setColourTable(n % 2 ? two : one);
            r.drawLine(n + 1, {x, y + 2, 0}, {x, y + 2, 0}, 1);
        }
        for (int n = 0; n < 80; ++n) {
            const int x = n % 16 * 3, y = n / 16 * 3;
            EXPECT_EQ(at(x + 1, y + 1), expected(n % 2 ? one : two, n)) << n;
            EXPECT_EQ(at(x, y + 2), expected(n % 2 ? two : one, n + 1)) << n;
        }
    }
}

TEST_F(RendererTest, CullingByScreenOrientation) {
    // (0,0) (12,0) (0,12) runs clockwise on the screen; reversed it runs counter-clockwise.
    struct Case {
        bool clockwise, cull, expectedCw, drawn;
    };
    const Case cases[] = {
        {true, false, false, true},  {false, false, true, true},  {true, true, true, true},
        {false, true, true, false},  {true, true, false, false},  {false, true, false, true},
    };
    for (const Case& c : cases) {
        for (bool quad : {false, true}) {
            ASSERT_TRUE(r.beginFrame(16, 16, false));
            const Vec3 a{0, 0, 1}, b{12, 0, 1}, d{0, 12, 1};
            if (quad) {
                const Vec3 m{6, 6, 1};  // a convex quad (a, b, m, d) in the same orientation
                if (c.clockwise) r.drawQuad(4, a, b, m, d, 1, c.cull, c.expectedCw);
                else r.drawQuad(4, a, d, m, b, 1, c.cull, c.expectedCw);
            } else {
                if (c.clockwise) r.drawTriangle(4, a, b, d, 1, c.cull, c.expectedCw);
                else r.drawTriangle(4, a, d, b, 1, c.cull, c.expectedCw);
            }
            EXPECT_EQ(at(2, 2), c.drawn ? kRed : kWhite)
                << "quad " << quad << " cw " << c.clockwise << " cull " << c.cull << " expectedCw " << c.expectedCw;
        }
    }
}

TEST_F(RendererTest, DegenerateFaces) {
    // A triangle in a line draws nothing, culled or not.
    r.drawTriangle(4, {0, 0, 1}, {5, 5, 1}, {10, 10, 1}, 1, false, false);
    EXPECT_EQ(at(5, 5), kWhite);
    // A quadrilateral whose first three points are in a line still draws its second half
    // unless it is culled.
    const Vec3 a{0, 0, 1}, b{4, 0, 1}, c{8, 0, 1}, d{4, 8, 1};
    r.drawQuad(4, a, b, c, d, 1, true, false);
    EXPECT_EQ(at(4, 3), kWhite);
    r.drawQuad(4, a, b, c, d, 1, false, false);
    EXPECT_EQ(at(4, 3), kRed);
}

// With shading, a face whose normal has no z is seen edge-on and left out. Its z is worked out
// in doubles: for this sliver through (8, 8) (twice its area is 1) the far corners' products
// cancel to 0, so it is edge-on with shading and drawn without.
TEST_F(RendererTest, EdgeOnAsTheShadingNormalHasIt) {
    auto point = [](int x, int y) {
        ProjectedPoint q;
        q.x = x;
        q.y = y;
        q.roundX = q.truncX = x;
        q.roundY = q.truncY = y;
        q.faceZ = 40;
        return q;
    };
    const ProjectedPoint a = point(8, 8), b = point(247339517, 84297181), c = point(-118004292, -40217703);
    for (const bool shading : {true, false}) {
        ASSERT_TRUE(r.beginFrame(16, 16, shading));
        r.drawProjectedTriangle(4, a, b, c, 1, false, false);
        EXPECT_EQ(r.depthAt(8, 8) == Renderer::kEmptyDepth, shading) << "shading " << shading;
    }
}

TEST_F(RendererTest, FaceCullingFromTheDrawContext) {
    struct Case {
        bool cull;
        int winding, det;
        FaceCulling expected;
    };
    const Case cases[] = {
        {true, WINDING_CCW, 1, {true, false}},  {true, WINDING_CW, 1, {true, true}},
        {true, WINDING_CCW, -1, {true, true}},  {true, WINDING_CW, -1, {true, false}},
        {true, WINDING_NONE, 1, {false, false}}, {true, WINDING_CCW, 0, {false, false}},
        {false, WINDING_CW, 1, {false, true}},
    };
    for (const Case& c : cases) {
        DrawContext ctx;
        ctx.cull = c.cull;
        ctx.winding = c.winding;
        ctx.det = c.det;
        const FaceCulling f = faceCulling(ctx);
        EXPECT_EQ(f.cull, c.expected.cull) << c.winding << " " << c.det;
        EXPECT_EQ(f.expectedCw, c.expected.expectedCw) << c.winding << " " << c.det;
    }
    const DrawContext top = DrawContext::top(Mat3(-1, 0, 0, 0, 1, 0, 0, 0, 1), 7, nullptr);
    EXPECT_EQ(top.det, -1);
    EXPECT_EQ(top.place({1, 2, 3}), Vec3(-1, 2, 3));
}

TEST_F(RendererTest, DepthTestKeepsTheNearestAndTheFirstOfEqualDepth) {
    for (bool nearFirst : {true, false}) {
        ASSERT_TRUE(r.beginFrame(16, 16, false));
        if (nearFirst) square(4, 0, 0, 10, 10, 5);
        square(0, 4, 4, 14, 14, 6);
        if (!nearFirst) square(4, 0, 0, 10, 10, 5);
        EXPECT_EQ(at(7, 7), kRed);
        EXPECT_EQ(at(12, 12), kBlack);
        EXPECT_EQ(r.depthAt(7, 7), 20);
    }
    ASSERT_TRUE(r.beginFrame(16, 16, false));
    r.drawTriangle(4, {0, 0, 5}, {12, 0, 5}, {0, 12, 5}, 1, false, false);
    r.drawTriangle(0, {0, 0, 5}, {12, 0, 5}, {12, 12, 5}, 1, false, false);
    EXPECT_EQ(at(6, 2), kRed);
    EXPECT_EQ(at(11, 9), kBlack);
}

// Whether the depths of a box lie no farther than a limit, against every depth read one by one:
// boxes narrow and wide, reaching out of the frame on every side and lying wholly outside.
TEST_F(RendererTest, DepthsWithinABoxAgreeWithEveryDepth) {
    ASSERT_TRUE(r.beginFrame(37, 21, false));
    for (int k = 0; k < 40; ++k) {
        const double x = (k * 7) % 37 - 3, y = (k * 5) % 21 - 2, size = 2 + k % 9;
        square(1 + k % 14, x, y, x + size, y + size * 0.7, (k * 13) % 40 - 20.0);
    }
    int boxes = 0, within = 0;
    for (int x0 = -3; x0 < 40; x0 += 2)
        for (int width : {0, 1, 3, 7, 8, 12, 15, 16, 30})
            for (int y0 : {-2, 0, 5, 17})
                for (int height : {0, 2, 6})
                    for (int32_t limit : {-90, -10, 0, 33, 70, Renderer::kEmptyDepth}) {
                        const int x1 = x0 + width, y1 = y0 + height;
                        bool want = true;
                        for (int y = std::max(y0, 0); y <= std::min(y1, 20); ++y)
                            for (int x = std::max(x0, 0); x <= std::min(x1, 36); ++x)
                                want = want && r.depthAt(x, y) <= limit;
                        ASSERT_EQ(r.depthsWithin(x0, y0, x1, y1, limit), want)
                            << x0 << "," << y0 << " to " << x1 << "," << y1 << " limit " << limit;
                        ++boxes;
                        within += want;
                    }
    EXPECT_GT(within, boxes / 10);
    EXPECT_LT(within, boxes - boxes / 10);
}

// Small quadrilaterals after a wall, flat, tilted and concave, behind, at and in front of it: a
// pixel shows exactly where the same quadrilateral drawn alone lies in front of the wall.
TEST_F(RendererTest, QuadrilateralBehindAWallShowsWhereItLiesInFront) {
    struct Case {
        Vec3 a, b, c, d;
        double wallLeft, wallZ;          // the wall covers the columns from wallLeft
        double wallRight = 17, wallBottom = 17;  // to wallRight, and the rows to wallBottom
    };
    const Case cases[] = {
        {{2, 2, 1}, {12, 2, 1}, {12, 12, 1}, {2, 12, 1}, -1, 0},  // behind
        {{2, 2, 0}, {12, 2, 0}, {12, 12, 0}, {2, 12, 0}, -1, 0},  // at the wall: the wall stays
        {{2, 2, -0.25}, {12, 2, -0.25}, {12, 12, -0.25}, {2, 12, -0.25}, -1, 0},
        {{2, 2, -0.5}, {12, 2, -0.5}, {12, 12, -0.5}, {2, 12, -0.5}, -1, 0},
        {{1, 1, 1}, {14, 1, 1}, {14, 14, -1}, {1, 14, 1}, -1, 0},  // one corner in front
        {{1, 1, 1}, {14, 1, 1}, {14, 14, 1}, {1, 14, -1}, -1, 0},  // the last corner in front
        {{3, 1, 2}, {9, 7, -0.6}, {3, 14, 2}, {6, 7, 2}, -1, 0},   // concave, its tip in front
        {{0, 3, 3}, {15, 0, 2}, {10, 15, -0.3}, {4, 9, 0.5}, -1, 0},
        {{7, 1, 1}, {14, 1, 1}, {14, 14, 1}, {1, 8, 1}, 6, -10},  // behind the wall, beside it not
        {{1, 1, 1}, {8, 1, 1}, {8, 14, 1}, {14, 8, 1}, -1, -10, 9},
        {{1, 1, 1}, {14, 1, 1}, {14, 8, 1}, {8, 14, 1}, -1, -10, 17, 9},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(r.beginFrame(16, 16, false));
        square(0, c.wallLeft, -1, c.wallRight, c.wallBottom, c.wallZ);
        int32_t wall[16][16];
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) wall[y][x] = r.depthAt(x, y);
        ASSERT_TRUE(r.beginFrame(16, 16, false));
        r.drawQuad(4, c.a, c.b, c.c, c.d, 1, false, false);
        bool inFront[16][16] = {};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) inFront[y][x] = r.depthAt(x, y) < wall[y][x];
        ASSERT_TRUE(r.beginFrame(16, 16, false));
        square(0, c.wallLeft, -1, c.wallRight, c.wallBottom, c.wallZ);
        r.drawQuad(4, c.a, c.b, c.c, c.d, 1, false, false);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const Bgr behind = wall[y][x] == Renderer::kEmptyDepth ? kWhite : kBlack;
                ASSERT_EQ(at(x, y), inFront[y][x] ? kRed : behind) << x << "," << y << " of the case at " << c.a.z;
            }
    }
}

TEST_F(RendererTest, SliverOfEqualDepthsLeavesItsZeroWidthRowsEmpty) {
    // Rows 0 to 7 have both edges at x = 2.
    r.drawTriangle(4, {2, 0, 3}, {2, 8, 3}, {3, 8, 3}, 1, false, false);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(at(2, y), kWhite) << y;
    EXPECT_EQ(at(2, 8), kRed);
    EXPECT_EQ(at(3, 8), kRed);
    // With a slope in depth such a row gets its one pixel.
    r.drawTriangle(4, {6, 0, 3}, {6, 8, 3}, {7, 8, 5}, 1, false, false);
    for (int y = 0; y <= 8; ++y) EXPECT_EQ(at(6, y), kRed) << y;
}

TEST_F(RendererTest, BowTieQuadrilateralFillsItsThirdTriangle) {
    // Points 1 and 3 lie on the same side of the diagonal 0-2; (2, 7) lies only in (1, 2, 3).
    r.drawQuad(4, {0, 0, 1}, {8, 8, 1}, {8, 0, 1}, {0, 8, 1}, 1, false, false);
    EXPECT_EQ(at(2, 7), kRed);
    EXPECT_EQ(at(1, 3), kRed);
    EXPECT_EQ(at(10, 3), kWhite);
}

TEST_F(RendererTest, PrimitivesAreClippedToTheFrame) {
    // A triangle far larger than the frame fills all of it.
    r.drawTriangle(4, {-1e6, -1e6, 1}, {3e6, -1e6, 1}, {-1e6, 3e6, 1}, 1, false, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(at(x, y), kRed) << x << "," << y;

    ASSERT_TRUE(r.beginFrame(16, 16, false));
    r.drawLine(0, {-1000, -1000, 0}, {1000, 1000, 0}, 1);  // the diagonal through the frame
    r.drawLine(0, {-50, 3, 0}, {50, 3, 0}, 1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(at(i, i), kBlack) << i;
        EXPECT_EQ(at(i, 3), kBlack) << i;
    }
    EXPECT_EQ(at(1, 0), kWhite);

    // Nothing outside the frame, however far, degenerate or not a number, touches it.
    ASSERT_TRUE(r.beginFrame(16, 16, false));
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const Vec3 far[] = {{1e300, 0, 0}, {-1e300, 5, 0}, {inf, -inf, 0}, {nan, nan, nan}, {20, 20, 0}, {-3e9, 3e9, 1e12}};
    for (const Vec3& a : far)
        for (const Vec3& b : far) {
            r.drawLine(0, a, b, 1);
            r.drawTriangle(0, a, b, {1e9, 17, 0}, 1, false, false);
            r.drawQuad(0, a, b, {17, 1e9, 0}, {-1e9, 20, 0}, 1, false, false);
            r.drawOptionalLine(0, a, b, a, a, 1);
        }
    SUCCEED();
}

TEST_F(RendererTest, LinesInEveryDirection) {
    struct Case {
        Vec3 a, b;
        std::vector<std::pair<int, int>> pixels;
    };
    const Case cases[] = {
        {{3, 1, 0}, {3, 4, 0}, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},         // vertical
        {{5, 2, 0}, {2, 2, 0}, {{2, 2}, {3, 2}, {4, 2}, {5, 2}}},         // horizontal, reversed
        {{0, 0, 0}, {4, 2, 0}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}}, // shallow
        {{2, 4, 0}, {0, 0, 0}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}}, // steep, reversed
        {{7, 7, 0}, {7, 7, 0}, {{7, 7}}},                                  // a point
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(r.beginFrame(16, 16, false));
        r.drawLine(0, c.a, c.b, 1);
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) drawn += at(x, y) == kBlack;
        EXPECT_EQ(drawn, static_cast<int>(c.pixels.size()));
        for (auto [x, y] : c.pixels) EXPECT_EQ(at(x, y), kBlack) << x << "," << y;
    }
}

TEST_F(RendererTest, OptionalLineNeedsItsControlPointsOnOneSide) {
    struct Case {
        const char* what;
        Vec3 p0, p1, c0, c1;
        bool drawn;
    };
    const Case cases[] = {
        {"slanted, same side", {0, 0, 0}, {10, 5, 0}, {2, 8, 0}, {9, 9, 0}, true},
        {"slanted, opposite sides", {0, 0, 0}, {10, 5, 0}, {2, 8, 0}, {9, 0, 0}, false},
        {"horizontal, controls on it", {1, 4, 0}, {10, 4, 0}, {3, 4, 0}, {8, 4, 0}, true},
        {"horizontal, opposite", {1, 4, 0}, {10, 4, 0}, {3, 2, 0}, {8, 6, 0}, false},
        {"horizontal, within half a pixel", {1, 4, 0}, {10, 4, 0}, {3, 3.6, 0}, {8, 4.4, 0}, true},
        {"vertical, opposite", {4, 1, 0}, {4, 10, 0}, {2, 3, 0}, {6, 3, 0}, false},
        {"vertical, same side", {4, 1, 0}, {4, 10, 0}, {2, 3, 0}, {1, 9, 0}, true},
        {"zero length", {4, 4, 0}, {4, 4, 0}, {2, 3, 0}, {1, 9, 0}, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(r.beginFrame(16, 16, false));
        r.drawOptionalLine(0, c.p0, c.p1, c.c0, c.c1, 1);
        // Optional lines truncate: the first end point lands on its pixel.
        EXPECT_EQ(at(static_cast<int>(c.p0.x), static_cast<int>(c.p0.y)), c.drawn ? kBlack : kWhite) << c.what;
    }
}

TEST_F(RendererTest, WireframeAndOutlineLeaveOutFaces) {
    r.setWireframe(true);
    square(4, 0, 0, 8, 8, 1);
    r.drawTriangle(4, {0, 0, 1}, {8, 0, 1}, {0, 8, 1}, 1, false, false);
    r.drawOptionalLine(0, {0, 10, 0}, {8, 10, 0}, {0, 12, 0}, {8, 12, 0}, 1);
    EXPECT_EQ(at(2, 2), kWhite);
    EXPECT_EQ(at(4, 10), kBlack);
    r.setWireframe(false);
    r.setOutline(true);
    square(4, 0, 0, 8, 8, 1);
    r.drawOptionalLine(4, {0, 10, -5}, {8, 10, -5}, {0, 12, 0}, {8, 12, 0}, 1);
    r.drawLine(4, {0, 13, 0}, {8, 13, 0}, 1);
    EXPECT_EQ(at(2, 2), kWhite);
    EXPECT_EQ(at(4, 10), kBlack);
    EXPECT_EQ(at(4, 13), kRed);
}

TEST_F(RendererTest, ClearWritesTheBackgroundChannelsToAlternatePixels) {
    r.setBackgroundColour(256 + 4 * 16 + 1);  // primary red, secondary blue
    r.clearFrame();
    EXPECT_EQ(at(0, 0), kRed);
    EXPECT_EQ(at(1, 0), (Bgr{178, 51, 0}));
    EXPECT_EQ(at(0, 1), kRed);  // 16 pixels a row: memory order keeps the columns
    EXPECT_EQ(at(15, 15), (Bgr{178, 51, 0}));
    // With an odd width the rows alternate (and the rows have padding).
    ASSERT_TRUE(r.beginFrame(5, 3, false));
    EXPECT_EQ(at(4, 0), kRed);
    EXPECT_EQ(at(0, 1), (Bgr{178, 51, 0}));
    EXPECT_EQ(at(1, 1), kRed);
    EXPECT_EQ(at(0, 2), kRed);
    EXPECT_EQ(at(3, 2), (Bgr{178, 51, 0}));

    r.setBackgroundColour(32);  // Trans-Black: two different greys
    r.clearFrame();
    EXPECT_EQ(at(0, 0), kBlack);
    EXPECT_EQ(at(1, 0), (Bgr{127, 127, 127}));

    r.setBackgroundColour(7);
    square(4, 0, 0, 8, 8, 1);
    ASSERT_TRUE(r.beginFrame(16, 16, false));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(at(x, y), (Bgr{170, 170, 170}));
    EXPECT_EQ(r.depthAt(3, 3), Renderer::kEmptyDepth);
}

TEST_F(RendererTest, BackupRestoresTheFrameAsSaved) {
    r.enableIds(true);
    square(4, 0, 0, 8, 8, 1, 11);
    ASSERT_TRUE(r.saveBackup());
    r.markPresented();
    square(0, 4, 4, 12, 12, 0, 12);
    ASSERT_TRUE(r.restoreBackup());
    EXPECT_TRUE(r.presentationStale());
    EXPECT_EQ(at(6, 6), kRed);
    EXPECT_EQ(r.idAt(6, 6), 11);
    EXPECT_EQ(at(10, 10), kWhite);
    EXPECT_EQ(r.idAt(10, 10), -1);
    EXPECT_EQ(r.depthAt(10, 10), Renderer::kEmptyDepth);
    EXPECT_TRUE(r.hasBackup());
    ASSERT_TRUE(r.beginFrame(16, 16, false));
    EXPECT_FALSE(r.hasBackup());
    EXPECT_FALSE(r.restoreBackup());
}

TEST_F(RendererTest, ExchangeSlots) {
    square(4, 0, 0, 8, 8, 1);
    ASSERT_TRUE(r.storeSlot(3));
    EXPECT_TRUE(r.slotFilled(3));
    square(0, 0, 0, 16, 16, 0);

    // A slot survives a new frame of the same size; its retrieve empties it.
    ASSERT_TRUE(r.beginFrame(16, 16, false));
    EXPECT_TRUE(r.retrieveSlot(3));
    EXPECT_EQ(at(4, 4), kRed);
    EXPECT_EQ(at(12, 12), kWhite);
    EXPECT_EQ(r.depthAt(4, 4), 4);
    EXPECT_FALSE(r.slotFilled(3));
    square(0, 10, 10, 16, 16, 0);
    EXPECT_FALSE(r.retrieveSlot(3));  // the second retrieve changes nothing
    EXPECT_EQ(at(12, 12), kBlack);

    // A slot from a frame of another size is only emptied.
    ASSERT_TRUE(r.storeSlot(0));
    ASSERT_TRUE(r.beginFrame(8, 12, false));
    EXPECT_FALSE(r.retrieveSlot(0));
    EXPECT_FALSE(r.slotFilled(0));
    EXPECT_EQ(at(4, 4), kWhite);

    EXPECT_FALSE(r.storeSlot(8));
    EXPECT_FALSE(r.storeSlot(-1));
    EXPECT_FALSE(r.retrieveSlot(8));
    Renderer fresh;
    EXPECT_FALSE(fresh.storeSlot(1));  // no frame yet
}

TEST_F(RendererTest, DimmingKinds) {
    const int32_t colour = 0x2000000 | 200 << 16 | 100 << 8 | 50;
    struct Case {
        int kind;
        Bgr even, odd;
    };
    const Case cases[] = {
        {1, {25, 50, 100}, {25, 50, 100}},
        {2, {111, 111, 111}, {111, 111, 111}},
        {3, {25, 50, 100}, {50, 100, 200}},
        {4, {173, 193, 233}, {173, 193, 233}},  // three fifths of the way to white
        {5, {50, 100, 200}, {50, 100, 200}},    // no such kind: nothing changes
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(r.beginFrame(16, 16, false));
        r.enableIds(true);
        square(colour, 0, 0, 8, 8, 1, 5);
        r.dim(c.kind);
        EXPECT_EQ(at(2, 3), c.even) << c.kind;
        EXPECT_EQ(at(3, 3), c.odd) << c.kind;
        EXPECT_EQ(at(12, 12), kWhite) << c.kind;
        EXPECT_EQ(r.idAt(2, 3), c.kind == 5 ? 5 : -1) << c.kind;
    }
    // Without identifiers nothing is dimmed.
    r.enableIds(false);
    ASSERT_TRUE(r.beginFrame(16, 16, false));
    square(colour, 0, 0, 8, 8, 1, 5);
    r.dim(1);
    EXPECT_EQ(at(2, 3), (Bgr{50, 100, 200}));
}

TEST_F(RendererTest, BackgroundPictureTilesTheEmptyPixels) {
    DibImage pic;
    ASSERT_TRUE(pic.create(3, 2, 24));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = pic.row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 9;
        }
    square(4, 0, 0, 4, 4, 1);
    r.drawBackgroundImage(pic);
    EXPECT_EQ(at(2, 2), kRed);
    EXPECT_EQ(at(5, 3), (Bgr{2, 1, 9}));
    EXPECT_EQ(at(15, 15), (Bgr{0, 1, 9}));
    DibImage grey;
    ASSERT_TRUE(grey.create(2, 2, 8));
    r.drawBackgroundImage(grey);  // 8-bit pictures are not tiled
    EXPECT_EQ(at(15, 15), (Bgr{0, 1, 9}));
}

TEST_F(RendererTest, IdentifiersAndFrameSizes) {
    Renderer fresh;
    EXPECT_EQ(fresh.idAt(0, 0), -1);
    r.enableIds(true);
    square(4, 0, 0, 8, 8, 1, 42);
    EXPECT_EQ(r.idAt(3, 3), 42);
    EXPECT_EQ(r.idAt(12, 3), -1);
    EXPECT_EQ(r.idAt(-1, 3), -1);
    EXPECT_EQ(r.idAt(16, 3), -1);
    r.enableIds(false);
    EXPECT_EQ(r.idAt(3, 3), -1);

    // A new size reallocates; an impossible one leaves no frame.
    ASSERT_TRUE(r.beginFrame(20, 8, false));
    EXPECT_EQ(r.image().width(), 20);
    EXPECT_EQ(r.image().height(), 8);
    EXPECT_FALSE(r.beginFrame(-4, 8));
    EXPECT_FALSE(r.frameValid());
    EXPECT_FALSE(r.beginFrame(1 << 20, 1 << 20));
    EXPECT_FALSE(r.frameValid());
    // An empty frame is valid and draws nothing.
    ASSERT_TRUE(r.beginFrame(0, 8));
    square(4, 0, 0, 8, 8, 1);
    r.drawLine(4, {0, 0, 0}, {5, 5, 0}, 1);
    EXPECT_FALSE(r.writeBmp("/nonexistent/x.bmp"));
}

}  // namespace
}  // namespace talvo
