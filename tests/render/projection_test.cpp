/*
 * Fixes the arithmetic between model space and pixels in both directions. Forwards, a view matrix
 * turns a point, a Projection scales and shifts it, and the vertex functions cut it to whole
 * pixels, one at a time or in batches that must agree exactly. Backwards, screenToModel and
 * screenDeltaToModel turn mouse positions and movements into model coordinates for the
 * axis-aligned views. ViewCamera keeps zoom, centre and pan consistent, and its projection()
 * starts the forward path. Expected numbers are mostly exact, because a changed rounding rule
 * moves edges by a pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/element_list.h"
#include "render/projection.h"
#include "render/view_camera.h"

namespace talvo {
namespace {

// A zero extent or a NaN in the box would otherwise spread through the divisions into the scale
// and the offsets.
void expectFinite(const Projection& p) {
    for (double v : {p.sx, p.sy, p.sz, p.ox, p.oy, p.rx, p.ry}) EXPECT_TRUE(std::isfinite(v)) << v;
}

TEST(ProjectionTest, ViewMatrices) {
    const Vec3 p{1, 2, 3};
    struct Case {
        int type;
        Vec3 seen;
    };
    // Each expected value is the point (1, 2, 3) as the view sees it: x to the right, y down the
    // screen, z as depth. From the top, model z = 3 becomes screen y = -3 and model y becomes the
    // depth. The types 7 and -1 are not views and leave the point as it is.
    const Case cases[] = {
        {VIEW_TOP, {1, -3, 2}},  {VIEW_BELOW, {1, 3, -2}}, {VIEW_LEFT, {-3, 2, 1}}, {VIEW_RIGHT, {3, 2, -1}},
        {VIEW_FRONT, {1, 2, 3}}, {VIEW_BACK, {-1, 2, -3}}, {7, {1, 2, 3}},          {-1, {1, 2, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(viewTypeMatrix(c.type) * p, c.seen) << c.type;
    EXPECT_EQ(viewTypeMatrix(VIEW_3D), fromAngles(23, 45, 0));
    const ViewAngles turned{10, 20, 30};
    ViewMatrices m;
    // The angles passed here affect the 3D entry alone; the left view keeps its fixed matrix.
    m.rebuild(turned);
    EXPECT_EQ(m[VIEW_3D], fromAngles(10, 20, 30));
    EXPECT_EQ(m[VIEW_LEFT], viewTypeMatrix(VIEW_LEFT));
    // An index outside the table yields the identity instead of reading past its end.
    EXPECT_TRUE(m[12].isIdentity());
}

TEST(ProjectionTest, VertexRoundingPerPrimitive) {
    Projection p;
    p.sx = 2;
    p.sy = 1;
    p.sz = 4;
    p.setOffsets(10, 20);
    struct Case {
        Vec3 v;
        PixelPoint triangle, quad, line, optional;
    };
    // Triangles and lines add half a pixel to x and y before truncating, quads and optional lines
    // do not: 12.6 gives 13 for the first two and 12 for the others. The depths fit a half added
    // to z for faces and a further 3 taken off for both kinds of line: z = -4 gives -3.5, cut to
    // -3, and -6.5, cut to -6.
    const Case cases[] = {
        // x 2 x 1.3 + 10 = 12.6, y 0.4 + 20, z 4 x 1.1 = 4.4
        {{1.3, 0.4, 1.1}, {13, 20, 4}, {12, 20, 4}, {13, 20, 1}, {12, 20, 1}},
        // x -0.4, y -0.9, z 0.4: everything truncates towards zero
        {{-5.2, -20.9, 0.1}, {0, 0, 0}, {0, 0, 0}, {0, 0, -2}, {0, 0, -2}},
        // x -1.4, y -1.6, z -4: with the half added -0.9 and -1.1, so not the nearest pixel
        {{-5.7, -21.6, -1}, {0, -1, -3}, {-1, -1, -3}, {0, -1, -6}, {-1, -1, -6}},
    };
    auto same = [](const PixelPoint& a, const PixelPoint& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    for (const Case& c : cases) {
        EXPECT_TRUE(same(projectTriangleVertex(p, c.v), c.triangle)) << c.v.x;
        EXPECT_TRUE(same(projectQuadVertex(p, c.v), c.quad)) << c.v.x;
        EXPECT_TRUE(same(projectLineVertex(p, c.v), c.line)) << c.v.x;
        EXPECT_TRUE(same(projectOptionalLineVertex(p, c.v), c.optional)) << c.v.x;
    }
    // Converting a NaN or an out-of-range double to int is undefined in C++, so truncToPixel has
    // to settle these values before the cast.
    EXPECT_EQ(truncToPixel(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(truncToPixel(1e300), kPixelLimit);
    EXPECT_EQ(truncToPixel(-std::numeric_limits<double>::infinity()), -kPixelLimit);
}

// Many points at once give every value of projecting them one by one: placed and moved, odd
// counts, points beyond the pixel limit or not numbers next to ordinary ones, two at a time and
// four at a time (where the processor can). The bounds they report are exactly those of the
// values.
TEST(ProjectionTest, ProjectingManyPointsAtOnceMatchesOneByOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Vec3> unusual = {{1.25, -3.5, 7}, {-0.49, 0.5, -2.5}, {123.456, 78.9, -1000.1},
                                       {3e9, 1, 1},     {-5, 6, 7},         {nan, 0, 0},
                                       {0.1, 0.2, 0.3}, {-1e12, -1e12, 5}, {2.5, 2.5, 2.5}};
    const std::vector<Vec3> ordinary = {{-7.5, 3.25, 1},  {40.1, -0.5, -9}, {0.49, 12, 3.3}, {-0.51, -40, 2},
                                        {19.9, 19.9, -30}, {3, 2, 1},       {-60, 7, 0.01}};
    // Moved by t with the projection's initial values, the first point lies half a pixel below
    // -kPixelLimit (pulled in to it, as the pair path truncates it), the third at kPixelLimit,
    // the seventh a pixel and a half below -kPixelLimit.
    const std::vector<Vec3> atTheLimit = {{-1073741835.0, 0, 0},    {1, 2, 3}, {1073741813.5, 0, 0},
                                          {4, 5, 6},                {0, 0, -268435459.0625}, {7, 8, 9},
                                          {-1073741836.0, 0, 0},    {1, 1, 1}};
    Projection scaled = editModeProjection(1.7, 13, -21, 640, 480);
    scaled.sz = 4.25;
    // The second factor mirrors y, so the placed points pass through a matrix that is more than a
    // rotation.
    const Mat3 m = fromAngles(23, 45, 10) * Mat3(1, 0, 0, 0, -1, 0, 0, 0, 1);
    const Vec3 t(10.5, -20.25, 3);
    struct Case {
        const std::vector<Vec3>& points;
        Projection p;
    };
    // false stands for two points at a time and is tested on all processors; true is added where
    // four at a time can run.
    std::vector<bool> widths{false};
    if (wideLanesSupported()) widths.push_back(true);
    // The counts reach the leftovers of both widths: 5 points are one group of four and a single
    // one, and the full ordinary list of 7 leaves three. A count of 0 must touch no point at all.
    for (const Case& c : {Case{unusual, scaled}, Case{ordinary, scaled}, Case{atTheLimit, Projection{}}})
        for (bool moved : {false, true})
            for (bool wide : widths)
                for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{4}, size_t{5}, c.points.size()}) {
                    SCOPED_TRACE(std::to_string(count) + (wide ? " points, four at a time" : " points"));
                    std::vector<ProjectedPoint> out(count + 1);
                    out[count].faceZ = 12345;  // nothing is written past the points
                    ScreenBounds bounds;
                    projectPoints(c.p, m, t, moved, c.points.data(), count, out.data(), &bounds, wide);
                    // The minima start at INT_MAX and the maxima at INT_MIN, so the first point
                    // replaces them all. For the two depths just the minimum is kept.
                    ScreenBounds wantBounds{INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX, count > 0};
                    for (size_t k = 0; k < count; ++k) {
                        SCOPED_TRACE("point " + std::to_string(k) + (moved ? " moved" : " placed"));
                        // With moved set the matrix is left out and t alone is added, which is the
                        // shortcut projectPoints has to match.
                        const ProjectedPoint want = projectPoint(c.p, moved ? c.points[k] + t : m * c.points[k] + t);
                        const ProjectedPoint& got = out[k];
                        // NaN is unequal even to itself, so two NaNs are accepted explicitly. The
                        // integer fields need no such test, as truncation turns NaN into 0.
                        EXPECT_TRUE((std::isnan(want.x) && std::isnan(got.x)) || want.x == got.x);
                        EXPECT_TRUE((std::isnan(want.y) && std::isnan(got.y)) || want.y == got.y);
                        EXPECT_EQ(got.truncX, want.truncX);
                        EXPECT_EQ(got.truncY, want.truncY);
                        EXPECT_EQ(got.roundX, want.roundX);
                        EXPECT_EQ(got.roundY, want.roundY);
                        EXPECT_EQ(got.faceZ, want.faceZ);
                        EXPECT_EQ(got.lineZ, want.lineZ);
                        // Both the truncated and the rounded column count, since primitives use
                        // one or the other: x = 12.6 spans 12 to 13.
                        wantBounds.x0 = std::min({wantBounds.x0, want.truncX, want.roundX});
                        wantBounds.x1 = std::max({wantBounds.x1, want.truncX, want.roundX});
                        wantBounds.y0 = std::min({wantBounds.y0, want.truncY, want.roundY});
                        wantBounds.y1 = std::max({wantBounds.y1, want.truncY, want.roundY});
                        wantBounds.faceZ = std::min(wantBounds.faceZ, want.faceZ);
                        wantBounds.lineZ = std::min(wantBounds.lineZ, want.lineZ);
                    }
                    EXPECT_EQ(out[count].faceZ, 12345);
                    // What the points span is exactly what their values span.
                    EXPECT_EQ(bounds.valid, wantBounds.valid);
                    // Without points just the valid flag is compared; the other bounds are left
                    // open.
                    if (count > 0) {
                        EXPECT_TRUE(bounds == wantBounds) << "bounds of " << count << " points";
                    }
                }
}

TEST(ProjectionTest, EditMode) {
    struct Case {
        double zoom, sz;
    };
    // The depth scale is 4 from zoom 1 upwards and shrinks with the zoom below that: 0.5 gives 2.
    for (const Case& c : {Case{2, 4}, Case{1, 4}, Case{0.5, 2}}) {
        const Projection p = editModeProjection(c.zoom, -30, 7, 200, 102);
        EXPECT_EQ(p.sx, c.zoom);
        EXPECT_EQ(p.sy, c.zoom);
        EXPECT_EQ(p.sz, c.sz) << c.zoom;
        // The offset is half the canvas plus the pan: 100 - 30 = 70 and 51 + 7 = 58. rx and ry are
        // the same with the rounding half already added.
        EXPECT_EQ(p.ox, 70);
        EXPECT_EQ(p.oy, 58);
        EXPECT_EQ(p.rx, 70.5);
        EXPECT_EQ(p.ry, 58.5);
    }
}

TEST(ProjectionTest, ViewModeCentresTheBoxAndFills95Percent) {
    const Projection p = viewModeProjection({0, 0, 0}, {100, 50, 10}, 200, 100);
    EXPECT_DOUBLE_EQ(p.sx, 1.9);
    EXPECT_DOUBLE_EQ(p.sy, 1.9);
    EXPECT_DOUBLE_EQ(p.ox, 5);    // (200 - 190) / 2
    EXPECT_DOUBLE_EQ(p.oy, 2.5);  // (100 - 95) / 2
    EXPECT_DOUBLE_EQ(p.sz, 800);  // 10 units of depth span 8000
    const Projection q = viewModeProjection({-10, 20, 0}, {10, 30, 5}, 100, 100);
    // 95 / 20 = 4.75 across against 95 / 10 = 9.5 down; the smaller scale fits both ways.
    EXPECT_DOUBLE_EQ(q.sx, 4.75);  // the width is the tighter limit
    EXPECT_DOUBLE_EQ(q.ox, 2.5 + 47.5);
    // The drawn height 10 x 4.75 = 47.5 counts as 47 whole pixels when it is centred. The 95 is
    // the box's top edge, 20 x 4.75, moved back to zero.
    EXPECT_DOUBLE_EQ(q.oy, (100 - 47) * 0.5 - 95);
}

TEST(ProjectionTest, ViewModeWithoutExtentStaysFinite) {
    // A vertical line seen from the front fits by its height alone.
    const Projection line = viewModeProjection({5, 0, 0}, {5, 100, 0}, 200, 100);
    // The width of 0 sets no limit, so the scale is 95 / 100 from the height.
    EXPECT_DOUBLE_EQ(line.sx, 0.95);
    EXPECT_DOUBLE_EQ(line.ox, 100 - 5 * 0.95);
    expectFinite(line);
    // A single point: centred at scale 0.95 x the smaller side.
    const Projection point = viewModeProjection({3, 4, 5}, {3, 4, 5}, 200, 100);
    // With no extent at all the box counts as one unit wide, high and deep: 0.95 x 100 = 95, and a
    // depth scale of 8000 / 1.
    EXPECT_DOUBLE_EQ(point.sx, 95);
    EXPECT_DOUBLE_EQ(point.sz, 8000);
    EXPECT_DOUBLE_EQ(3 * point.sx + point.ox, 100);
    EXPECT_DOUBLE_EQ(4 * point.sy + point.oy, 50);
    // Nothing visible (the box of an empty model) and boxes that are not numbers.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The low corner lies above the high one here, so the extents are negative and huge.
    expectFinite(viewModeProjection({1e200, 1e200, 1e200}, {-1e200, -1e200, -1e200}, 200, 100));
    expectFinite(viewModeProjection({nan, 0, nan}, {nan, 1, 2}, 200, 100));
    expectFinite(viewModeProjection({0, 0, 0}, {1, 1, 1}, 0, 0));
}

TEST(ViewCameraTest, ZoomStepsAndClamps) {
    ViewCamera cam(VIEW_FRONT);
    cam.centreX = 10;
    cam.centreY = -7;
    cam.zoom = 800;
    // A full step would pass the upper limit, so the zoom stops at 1000. The pan is then -centre x
    // zoom, which keeps the centre in the middle of the pane: -10 x 1000 and 7 x 1000.
    cam.zoomIn();
    EXPECT_EQ(cam.zoom, 1000);
    EXPECT_EQ(cam.panX, -10000);
    EXPECT_EQ(cam.panY, 7000);
    cam.zoom = 0.0012;
    cam.zoomOut();
    EXPECT_EQ(cam.zoom, 0.001);
    cam.zoom = 2;
    cam.zoomIn();
    EXPECT_EQ(cam.zoom, 3);
    EXPECT_EQ(cam.panX, -30);
    // NaN fails every ordering comparison, so it needs a defined result; here it is the lower
    // limit.
    EXPECT_EQ(clampZoom(std::numeric_limits<double>::quiet_NaN()), kZoomMin);
    EXPECT_EQ(clampZoom(std::numeric_limits<double>::infinity()), kZoomMax);

    // The dialog value is taken unclamped; the percentages leave a pane that shows them alone.
    EXPECT_TRUE(isAcceptedZoomEntry(0.0001));
    // The dialog accepts less than kZoomMin, down to 0.0001, which is why setZoom(0.0005) below is
    // kept as given.
    EXPECT_FALSE(isAcceptedZoomEntry(0.00009));
    EXPECT_FALSE(isAcceptedZoomEntry(1000.5));
    cam.setZoom(0.0005);
    EXPECT_EQ(cam.zoom, 0.0005);
    cam.zoom = 1.009;
    // 1.009 is 100.9 %, which counts as 100 when cut to a whole number, so the call returns false
    // and the zoom keeps its fraction.
    EXPECT_FALSE(cam.zoomToPercent(100));
    EXPECT_EQ(cam.zoom, 1.009);
    EXPECT_TRUE(cam.zoomToPercent(50));
    EXPECT_EQ(cam.zoom, 0.5);
    EXPECT_EQ(cam.panX, -5);
    EXPECT_EQ(cam.panY, 3);  // trunc(3.5)
}

TEST(ViewCameraTest, Fit) {
    ViewCamera cam(VIEW_FRONT);
    struct Case {
        ViewBox box;
        double zoom;
        int centreX, centreY, panX, panY;
    };
    // The canvas sides are first cut to multiples of four. The first box gives 0.95 x 300 / 100 =
    // 2.85, and its pan is -50 x 2.85 = -142.5, truncated to -142. In the second the width
    // decides: 0.95 x 400 / 200 = 1.9, and -5 x 1.9 = -9.5 becomes -9.
    const Case cases[] = {
        // 402 x 301 canvas: 400 x 300; a vertical line fits by its height alone
        {{{0, 0, 0}, {0, 100, 0}}, 2.85, 0, 50, 0, -142},
        {{{-50, 0, 0}, {150, 10, 0}}, 1.9, 50, 5, -95, -9},  // width limits
        {{{0, 0, 0}, {100, 200, 0}}, 1.425, 50, 100, -71, -142},
        {{{3, 4, 0}, {3, 4, 9}}, 1000, 3, 4, -3000, -4000},  // no extent: the clamp at 1000
        {{{0, 0, 0}, {1e9, 1e9, 0}}, 0.001, 500000000, 500000000, -500000, -500000},
    };
    for (const Case& c : cases) {
        cam.fit(true, c.box, 402, 301);
        EXPECT_DOUBLE_EQ(cam.zoom, c.zoom) << c.box.hi.x;
        EXPECT_EQ(cam.centreX, c.centreX) << c.box.hi.x;
        EXPECT_EQ(cam.centreY, c.centreY) << c.box.hi.x;
        EXPECT_EQ(cam.panX, c.panX) << c.box.hi.x;
        EXPECT_EQ(cam.panY, c.panY) << c.box.hi.x;
    }
    // With false the box is ignored and the camera goes back to zoom 1 at the origin.
    cam.fit(false, cases[1].box, 402, 301);
    EXPECT_EQ(cam.zoom, 1);
    // The OR of the four integers is 0 just when each of them is 0.
    EXPECT_EQ(cam.centreX | cam.centreY | cam.panX | cam.panY, 0);
}

TEST(ViewCameraTest, FitModelUsesThePaneMatrixAndSkipsHiddenElements) {
    ElementList model;
    ViewCamera cam(VIEW_TOP);
    cam.zoom = 3;
    cam.fitModel(model, 400, 300);
    // An empty model resets the earlier zoom of 3 instead of keeping it.
    EXPECT_EQ(cam.zoom, 1);  // nothing drawable

    auto line = std::make_unique<ModelElement>(TYPE_LINE);
    line->points[0] = {0, 0, 0};
    line->points[1] = {0, 0, 100};  // along z: from the top it runs up the screen
    model.append(std::move(line));
    auto hidden = std::make_unique<ModelElement>(TYPE_LINE);
    hidden->points[1] = {1000, 0, 0};
    hidden->hidden = 1;
    model.append(std::move(hidden));
    cam.fitModel(model, 400, 300);
    // From the top the line covers y from -100 to 0, so 0.95 x 300 / 100 = 2.85 with the centre at
    // -50. Had the hidden line counted, its 1000 units would have forced the zoom down to 0.38.
    EXPECT_DOUBLE_EQ(cam.zoom, 2.85);
    EXPECT_EQ(cam.centreX, 0);
    EXPECT_EQ(cam.centreY, -50);
    EXPECT_TRUE(hasDrawableElement(model));
}

TEST(ViewCameraTest, ScreenToModel) {
    const Projection p = editModeProjection(2, 0, 0, 200, 100);  // origin at pixel (100, 50)
    struct Case {
        ViewType type;
        int x, y;
        Vec3 expected;
    };
    // The distance from the origin is divided by the zoom and then moved one unit away from zero,
    // with zero itself going to -1. Pixel (120, 30) gives 20 / 2 = 10, so 11, and -20 / 2 = -10,
    // so -11; pixel 101 gives 0.5, so 1.5. The view then decides which axes receive the two
    // values, and the depth axis stays 0. The 3D view has no such pair of axes and yields the zero
    // vector.
    const Case cases[] = {
        {VIEW_FRONT, 100, 50, {-1, -1, 0}},  // the origin itself maps to -1, not 0
        {VIEW_TOP, 120, 30, {11, 0, 11}},    // right of and above the origin: +x, +z
        {VIEW_BELOW, 120, 30, {11, 0, -11}},
        {VIEW_LEFT, 120, 30, {0, -11, -11}},
        {VIEW_RIGHT, 120, 30, {0, -11, 11}},
        {VIEW_FRONT, 101, 49, {1.5, -1.5, 0}},
        {VIEW_BACK, 120, 30, {-11, -11, 0}},
        {VIEW_3D, 120, 30, {0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(screenToModel(c.type, p, c.x, c.y), c.expected) << c.type;
    Projection flat;
    // A scale of 0 must not be divided by; the coordinate is treated as 0 and so becomes -1.
    flat.sx = 0;
    EXPECT_EQ(screenToModel(VIEW_FRONT, flat, 5, 0), Vec3(-1, -1, 0));

    // Movements are just assigned to axes and signs: no scale and no extra unit. From the top, 3
    // down the screen is -3 along z.
    EXPECT_EQ(screenDeltaToModel(VIEW_TOP, 2, 3), Vec3(2, 0, -3));
    EXPECT_EQ(screenDeltaToModel(VIEW_BELOW, 2, 3), Vec3(2, 0, 3));
    EXPECT_EQ(screenDeltaToModel(VIEW_LEFT, 2, 3), Vec3(0, 3, -2));
    EXPECT_EQ(screenDeltaToModel(VIEW_RIGHT, 2, 3), Vec3(0, 3, 2));
    EXPECT_EQ(screenDeltaToModel(VIEW_FRONT, 2, 3), Vec3(2, 3, 0));
    EXPECT_EQ(screenDeltaToModel(VIEW_BACK, 2, 3), Vec3(-2, 3, 0));
    EXPECT_EQ(screenDeltaToModel(VIEW_3D, 2, 3), Vec3());
}

TEST(ViewCameraTest, ModelToScreenAndBack) {
    // A point placed by a drop lands back on the pixel it was dropped on.
    const Projection p = editModeProjection(1.5, -12, 40, 300, 200);
    for (ViewType t : {VIEW_TOP, VIEW_BELOW, VIEW_LEFT, VIEW_RIGHT, VIEW_FRONT, VIEW_BACK}) {
        // The origin of this projection is at pixel (138, 140), so the last pair tests a point
        // right beside it.
        for (auto [x, y] : {std::pair{10, 15}, std::pair{250, 190}, std::pair{139, 140}}) {
            const Vec3 m = screenToModel(t, p, x, y);
            const PixelPoint back = projectQuadVertex(p, viewTypeMatrix(t) * m);
            // The extra unit of screenToModel is 1.5 pixels at this zoom, and truncation adds to
            // it: x = 10 gives -85.33, then -86.33, which projects to 8.5 and is cut to 8, two
            // pixels off.
            EXPECT_NEAR(back.x, x, 2) << t;
            EXPECT_NEAR(back.y, y, 2) << t;
            EXPECT_EQ((viewTypeMatrix(t) * m).z, 0) << t;
        }
    }
}

TEST(ViewCameraTest, TypeChoiceResetsTheMatrix) {
    ViewCamera cam(VIEW_3D, ViewAngles{23, 45, 0});
    cam.matrix = fromAngles(80, 10, 0) * cam.matrix;  // after a rotation drag
    // Choosing the type already shown still rebuilds the matrix, which is how a rotation drag is
    // undone.
    cam.chooseType(VIEW_3D, ViewAngles{23, 45, 0});
    EXPECT_EQ(cam.matrix, fromAngles(23, 45, 0));
    // The angles play no part for a fixed view, so empty ones do.
    cam.chooseType(VIEW_LEFT, {});
    EXPECT_EQ(cam.type, VIEW_LEFT);
    EXPECT_EQ(cam.matrix, viewTypeMatrix(VIEW_LEFT));
    const Projection p = cam.projection(100, 60);
    EXPECT_EQ(p.ox, 50);
    EXPECT_EQ(p.oy, 30);
}

TEST(ViewCameraTest, InnerMouseArea) {
    // The margins are half of what the inner size leaves: (100 - 96) / 2 = 2 and (50 - 48) / 2 =
    // 1. The last pixel inside is left + width - 1 = 97, so clamping 98 or 100 gives 97.
    const InnerArea a = innerMouseArea(100, 50);
    EXPECT_EQ(a.width, 96);
    EXPECT_EQ(a.height, 48);
    EXPECT_EQ(a.left, 2);
    EXPECT_EQ(a.top, 1);
    struct Case {
        int x, y, cx, cy;
    };
    for (const Case& c : {Case{0, 0, 2, 1}, Case{100, 50, 97, 48}, Case{40, 20, 40, 20}, Case{98, 49, 97, 48}}) {
        int x = c.x, y = c.y;
        a.clamp(x, y);
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
    }
    // Without an area there is no pixel to clamp to, and both coordinates become 0.
    const InnerArea none = innerMouseArea(0, -5);
    int x = 7, y = 7;
    none.clamp(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(canvasSize(403), 400);
    EXPECT_EQ(canvasSize(-3), 0);
}

}  // namespace
}  // namespace talvo
