// Drawing a model: building steps with the added-parts view types, CLEAR and BUFEXCHG inside
// steps, ROTSTEP views, the selection drawn on the saved rest in edit mode, drawing up to the
// selection, background pictures, the fitted view and models with nothing to draw.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drawing_scene.h"
#include "render/dib_image.h"
#include "render/view_camera.h"

namespace talvo {
namespace {

using test::backQuad;
using test::DrawingScene;
using test::frontQuad;
using test::partLine;

// Four regions side by side, faces of colours 4, 2, 1 and 14.
constexpr int kRegionX[4] = {8, 24, 40, 56};
constexpr int32_t kRegionColour[4] = {4, 2, 1, 14};
std::string face(int k, int z = 0) { return frontQuad(kRegionColour[k], kRegionX[k] - 5, 20, kRegionX[k] + 5, 40, z); }

// The pixel a view-space point lands on.
struct Pixel {
    int x, y;
};
Pixel pixelOf(const Renderer& r, double x, double y) {
    const Projection& p = r.projection();
    return {static_cast<int>(std::trunc(x * p.sx + p.ox)), static_cast<int>(std::trunc(y * p.sy + p.oy))};
}
DibImage::Bgr regionPixel(const Renderer& r, int k, int dx = 0) {
    const Pixel p = pixelOf(r, kRegionX[k], 30);
    return r.image().pixel(p.x + dx, p.y);
}
// One letter per region: x drawn, . background.
std::string drawnRegions(const Renderer& r, int regions = 4) {
    std::string s;
    for (int k = 0; k < regions; ++k) s += regionPixel(r, k) == DrawingScene::white() ? '.' : 'x';
    return s;
}

DibImage::Bgr halved(DibImage::Bgr c) { return {static_cast<uint8_t>(c.b >> 1), static_cast<uint8_t>(c.g >> 1), static_cast<uint8_t>(c.r >> 1)}; }

DrawSettings plainSettings(int apvt = 0) {
    DrawSettings s;
    s.apvt = apvt;
    s.shading = false;
    return s;
}

// View mode of a 64 x 64 pane in the front view.
struct ViewPane {
    Renderer r;
    PaneDrawState state;
    bool draw(ElementList& m, int step, const DrawSettings& s, bool full = true) {
        const int count = m.stepCount() + (s.apvt ? 1 : 0);
        return drawActiveModel(r, state, ActiveModelView{&m, false, step, count}, PaneView{64, 64, Mat3(), 1, 0, 0},
                               full, s);
    }
};

// ---- steps ---------------------------------------------------------------------------------

const std::string kThreeSteps = "0 STEP\n0 STEP\n" + face(0) + "0 STEP\n" + face(1) + "0 STEP\n" + face(2);

struct RangeCase {
    int first, last;
    const char* drawn;
};

class StepRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(StepRanges, DrawTheElementsAfterTheBoundariesThatCount) {
    DrawingScene s;
    ElementList& m = s.model(kThreeSteps);
    ModelDrawOptions o;
    o.firstStep = GetParam().first;
    o.lastStep = GetParam().last;
    s.begin();
    s.draw(m, o);
    EXPECT_EQ(drawnRegions(s.r, 3), GetParam().drawn);
}

// Leading STEP statements do not count: step 1 is the first face.
INSTANTIATE_TEST_SUITE_P(Cases, StepRanges,
                         ::testing::Values(RangeCase{1, 1, "x.."}, RangeCase{1, 2, "xx."}, RangeCase{2, 2, ".x."},
                                           RangeCase{2, 3, ".xx"}, RangeCase{3, -1, "..x"}, RangeCase{1, -1, "xxx"},
                                           RangeCase{4, -1, "..."}));

struct DimCase {
    int apvt;
    DibImage::Bgr earlier;  // the step 1 face at step 2, on a pixel of even index
    DibImage::Bgr odd;      // its neighbour of odd index
};

class AddedPartsView : public ::testing::TestWithParam<DimCase> {};

TEST_P(AddedPartsView, EarlierStepsAreDimmedByTheKind) {
    DrawingScene s;
    ElementList& m = s.model(kThreeSteps);
    ViewPane pane;
    pane.r.enableIds(GetParam().apvt != 0);
    pane.draw(m, 2, plainSettings(GetParam().apvt));
    Pixel p = pixelOf(pane.r, kRegionX[0], 30);
    const int dx = (p.y * 64 + p.x) % 2;  // to the pixel of even index
    EXPECT_EQ(regionPixel(pane.r, 0, dx), GetParam().earlier);
    EXPECT_EQ(regionPixel(pane.r, 0, dx + 1), GetParam().odd);
    EXPECT_EQ(regionPixel(pane.r, 1), DrawingScene::colour(2));
    EXPECT_EQ(regionPixel(pane.r, 2), DrawingScene::white());
}

const DibImage::Bgr kRed = DrawingScene::colour(4);
const DibImage::Bgr kGrey111{111, 111, 111};
INSTANTIATE_TEST_SUITE_P(Kinds, AddedPartsView,
                         ::testing::Values(DimCase{0, kRed, kRed}, DimCase{1, halved(kRed), halved(kRed)},
                                           DimCase{2, kGrey111, kGrey111}, DimCase{3, halved(kRed), kRed}));

TEST(ModelDrawing, SteppingForwardAddsToTheFrameAsAFullRedrawDraws) {
    for (int apvt : {0, 1, 3}) {
        SCOPED_TRACE(apvt);
        DrawingScene s;
        ElementList& m = s.model(kThreeSteps + "0 STEP\n" + face(3));
        ViewPane stepping, fresh;
        stepping.r.enableIds(apvt != 0);
        fresh.r.enableIds(apvt != 0);
        EXPECT_TRUE(stepping.draw(m, 1, plainSettings(apvt)));
        EXPECT_FALSE(stepping.draw(m, 2, plainSettings(apvt), false));
        EXPECT_FALSE(stepping.draw(m, 3, plainSettings(apvt), false));
        fresh.draw(m, 3, plainSettings(apvt));
        EXPECT_EQ(stepping.r.image().block(), fresh.r.image().block());
        // Going back cannot be added to the frame: it is drawn in full.
        EXPECT_TRUE(stepping.draw(m, 2, plainSettings(apvt), false));
        fresh.draw(m, 2, plainSettings(apvt));
        EXPECT_EQ(stepping.r.image().block(), fresh.r.image().block());
    }
}

TEST(ModelDrawing, ExtraFinalStepShowsTheWholeModelDimmed) {
    DrawingScene s;
    ElementList& m = s.model(kThreeSteps);
    ViewPane pane;
    pane.r.enableIds(true);
    EXPECT_TRUE(pane.draw(m, 3, plainSettings(1)));
    EXPECT_TRUE(pane.draw(m, 4, plainSettings(1), false));  // the extra step is always drawn in full
    for (int k = 0; k < 3; ++k) EXPECT_EQ(regionPixel(pane.r, k), halved(DrawingScene::colour(kRegionColour[k]))) << k;
}

TEST(ModelDrawing, ClearInsideAStepRemovesWhatCameBefore) {
    DrawingScene s;
    ElementList& m = s.model(face(0) + "0 STEP\n0 CLEAR\n" + face(1) + "0 STEP\n" + face(2));
    ViewPane plain, dimmed;
    plain.draw(m, 3, plainSettings(0));
    EXPECT_EQ(drawnRegions(plain.r, 3), ".xx");
    dimmed.r.enableIds(true);
    dimmed.draw(m, 3, plainSettings(1));
    EXPECT_EQ(regionPixel(dimmed.r, 0), DrawingScene::white());
    EXPECT_EQ(regionPixel(dimmed.r, 1), halved(DrawingScene::colour(2)));  // step 2, after the CLEAR
    EXPECT_EQ(regionPixel(dimmed.r, 2), DrawingScene::colour(1));
    // Edit drawing ignores CLEAR; a hidden CLEAR clears nothing.
    s.begin();
    ModelDrawOptions edit;
    edit.editDrawing = true;
    s.draw(m, edit);
    EXPECT_EQ(drawnRegions(s.r, 3), "xxx");
    m.at(2)->hidden = 1;
    plain.draw(m, 3, plainSettings(0));
    EXPECT_EQ(drawnRegions(plain.r, 3), "xxx");
}

TEST(ModelDrawing, BufferExchangeStoresAndRetrievesThePicture) {
    DrawingScene s;
    ElementList& m =
        s.model(face(0) + "0 BUFEXCHG A STORE\n0 STEP\n" + face(1) + "0 STEP\n0 BUFEXCHG A RETRIEVE\n" + face(2));
    ViewPane pane;
    pane.draw(m, 2, plainSettings());
    EXPECT_EQ(drawnRegions(pane.r, 3), "xx.");
    pane.draw(m, 3, plainSettings());
    EXPECT_EQ(drawnRegions(pane.r, 3), "x.x");
    s.begin();
    ModelDrawOptions edit;
    edit.editDrawing = true;
    s.draw(m, edit);
    EXPECT_EQ(drawnRegions(s.r, 3), "xxx");
}

TEST(ModelDrawing, CullingStateSetBeforeTheDrawnStepsStillHolds) {
    DrawingScene s(test::SceneFiles{{"parts/back.dat", "0 BFC CERTIFY CCW\n" + backQuad(16, 3, 20, 13, 40)}});
    ElementList& m = s.model("0 BFC NOCLIP\n" + face(0) + "0 STEP\n" + partLine(4, "back.dat", 16));
    ModelDrawOptions o;
    o.enableBfc = true;
    o.firstStep = o.lastStep = 2;
    s.begin();
    s.draw(m, o);
    EXPECT_EQ(drawnRegions(s.r, 2), ".x");  // not culled: NOCLIP is in force for step 2
}

TEST(ModelDrawing, RotationStepsTurnTheViewAndForceAFullRedraw) {
    // Only part references count as step content for the view of a step.
    DrawingScene s(test::SceneFiles{{"parts/q.dat", frontQuad(16, -5, 20, 5, 40)}});
    auto part = [](int k) { return partLine(kRegionColour[k], "q.dat", kRegionX[k]); };
    ElementList& m =
        s.model(part(0) + "0 ROTSTEP 0 90 0 ABS\n" + part(1) + "0 STEP\n" + part(2) + "0 ROTSTEP END\n" + part(3));
    ViewPane pane;
    EXPECT_TRUE(pane.draw(m, 1, plainSettings()));
    EXPECT_EQ(viewMatrixAtStep(m, Mat3(), 1), fromAngles(0, 90, 0));
    EXPECT_FALSE(pane.draw(m, 2, plainSettings(), false));  // the rotation stays in force
    EXPECT_TRUE(pane.draw(m, 3, plainSettings(), false));   // END: back to the pane's own view
    EXPECT_EQ(viewMatrixAtStep(m, Mat3(), 3), Mat3());
    EXPECT_FALSE(pane.draw(m, 4, plainSettings(), false));
}

TEST(ModelDrawing, ViewModeFitsTheModelCentredInNinetyFivePercent) {
    DrawingScene s;
    ElementList& m = s.model(frontQuad(4, 0, 0, 100, 50));
    Renderer r;
    PaneDrawState state;
    drawActiveModel(r, state, ActiveModelView{&m, false, 1, 1}, PaneView{200, 202, Mat3(), 1, 0, 0}, true,
                    plainSettings());
    ASSERT_EQ(r.height(), 200);  // the canvas is a multiple of 4
    int left = 200, right = -1, top = 200, bottom = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (!(r.image().pixel(x, y) == DrawingScene::white())) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_NEAR(right - left, 190, 1);  // 95 % of the width, which is the tighter dimension
    EXPECT_NEAR(bottom - top, 95, 1);
    EXPECT_NEAR(left + right, 199, 2);
    EXPECT_NEAR(top + bottom, 199, 2);
}

TEST(ModelDrawing, FastViewBoxIsTheBoxOfTheWholeWalk) {
    DrawingScene s(test::SceneFiles{{"parts/big.dat", frontQuad(16, -40, -40, 40, 40, 5) + "2 24 -40 -40 -30 40 40 30\n"},
                                    {"parts/small.dat", "3 16 -3 -3 0 3 -3 1 0 3 -1\n" + partLine(16, "big.dat", 0, 0, 0)}});
    // The small parts lie inside the box found before them and are skipped; the last one is not.
    ElementList& m = s.model(partLine(4, "big.dat") + partLine(2, "small.dat", 5, 5, 5) + "2 0 1 1 1 2 2 2\n" +
                             "1 1 90 -7 3 0.5 0 0.8 0 1 0 -0.8 0 0.5 small.dat\n" + frontQuad(3, 0, 0, 200, 10));
    m.at(4)->hidden = 1;  // the widest element does not count
    for (const Mat3& view : {Mat3(), viewTypeMatrix(VIEW_TOP), fromAngles(23, 45, 0), fromAngles(-70, 12, 190)}) {
        const ViewBox fast = modelViewBox(m, view), full = viewSpaceBox(m, view);
        EXPECT_EQ(fast.lo, full.lo);
        EXPECT_EQ(fast.hi, full.hi);
    }
}

// A redraw of the same view is fitted to the box found for the last one, until the model's
// kept forms are dropped (as the document drops them when the model changes) or the view turns.
TEST(ModelDrawing, RedrawsFitTheModelAsItIsNow) {
    DrawingScene s;
    ElementList& m = s.model(face(0) + frontQuad(2, -300, 0, 300, 10) + face(3));
    ViewPane pane;
    pane.draw(m, 1, plainSettings());
    const Projection wide = pane.r.projection();
    pane.draw(m, 1, plainSettings());
    EXPECT_EQ(pane.r.projection().sx, wide.sx);
    m.at(1)->hidden = 1;
    m.dropCaches();
    pane.draw(m, 1, plainSettings());
    ViewPane fresh;
    fresh.draw(m, 1, plainSettings());
    EXPECT_NE(pane.r.projection().sx, wide.sx);
    EXPECT_EQ(pane.r.image().block(), fresh.r.image().block());
    EXPECT_EQ(drawnRegions(pane.r), "x..x");
}

// More primitives in the steps drawn than the budget: the parts are drawn as boxes, as the
// outline mode draws them, and the pane is told how many there were; the renderer's own outline
// setting stays as it was.
TEST(ModelDrawing, MorePrimitivesThanTheBudgetAreDrawnAsBoxes) {
    DrawingScene s(test::SceneFiles{{"parts/two.dat", face(0) + face(1)}});
    ElementList& m = s.model(partLine(16, "two.dat") + "0 STEP\n" + face(2) + face(3));
    DrawSettings budget = plainSettings();
    budget.primitiveBudget = 3;
    ViewPane pane, outlined;
    pane.draw(m, 1, budget);
    EXPECT_FALSE(pane.state.asBoxes);
    EXPECT_EQ(pane.state.primitives, 2);
    EXPECT_EQ(drawnRegions(pane.r), "xx..");
    EXPECT_EQ(boxesMessage(pane.state, budget), "");

    pane.draw(m, 2, budget);
    EXPECT_TRUE(pane.state.asBoxes);
    EXPECT_EQ(pane.state.primitives, 4);
    EXPECT_FALSE(pane.r.outline());
    EXPECT_EQ(boxesMessage(pane.state, budget), "Parts drawn as boxes: 4 primitives are more than the budget of 3");
    outlined.r.setOutline(true);
    outlined.draw(m, 2, plainSettings());
    EXPECT_FALSE(outlined.state.asBoxes);
    EXPECT_EQ(pane.r.image().block(), outlined.r.image().block()) << "drawn as the outline mode draws";
    EXPECT_EQ(drawnRegions(pane.r), "....");
}

TEST(ModelDrawing, ModelWithNothingToDrawFillsThePaneWithTheBackground) {
    DrawingScene s;
    ElementList& m = s.model("0 just a comment\n0 STEP\n");
    for (const auto& [colour, expected] :
         {std::pair{1, DrawingScene::colour(1)}, std::pair{40, DrawingScene::white()}}) {
        Renderer r;
        PaneDrawState state;
        DrawSettings settings = plainSettings();
        settings.backgroundColour = colour;
        drawActiveModel(r, state, ActiveModelView{&m, false, 1, 1}, PaneView{30, 30, Mat3(), 1, 0, 0}, true, settings);
        EXPECT_EQ(r.width(), 28);
        EXPECT_EQ(r.image().pixel(0, 0), expected);
        EXPECT_EQ(r.image().pixel(27, 27), expected);
    }
}

TEST(ModelDrawing, SplitOverThreadsTheFramesAreTheSame) {
    // Clear, buffers and dimming between the primitives; faces cut by the bands of rows.
    DrawingScene s(test::SceneFiles{{"parts/tall.dat", "3 16 -20 -30 0 25 60 3 -15 55 9\n2 24 -20 -30 0 25 60 3\n"
                                                       "5 24 -20 -30 0 25 60 3 30 0 0 30 10 0\n"}});
    ElementList& m = s.model(face(0) + partLine(4, "tall.dat", 30, 20) + "0 BUFEXCHG B STORE\n0 STEP\n" + face(1) +
                             partLine(36, "tall.dat", 20, 10) + "0 STEP\n0 BUFEXCHG B RETRIEVE\n0 CLEAR\n" +
                             face(2) + "1 2 40 20 0 0 1 0 1 0 0 0 0 1 tall.dat\n0 STEP\n" + face(3));
    for (int apvt : {0, 3}) {
        for (int step = 1; step <= 4; ++step) {
            SCOPED_TRACE(std::to_string(apvt) + " at step " + std::to_string(step));
            ViewPane one, split;
            one.r.enableIds(true);
            split.r.enableIds(true);
            split.r.setThreads(3);
            one.draw(m, step, plainSettings(apvt));
            split.draw(m, step, plainSettings(apvt));
            EXPECT_EQ(one.r.image().block(), split.r.image().block());
        }
        // Stepping forward: the slot stored at step 1 is retrieved two redraws later.
        ViewPane one, split;
        one.r.enableIds(true);
        split.r.enableIds(true);
        split.r.setThreads(4);
        for (int step = 1; step <= 4; ++step) {
            one.draw(m, step, plainSettings(apvt), step == 1);
            split.draw(m, step, plainSettings(apvt), step == 1);
            EXPECT_EQ(one.r.image().block(), split.r.image().block()) << apvt << " stepping to " << step;
            for (int slot = 0; slot < Renderer::kSlotCount; ++slot)
                EXPECT_EQ(one.r.slotFilled(slot), split.r.slotFilled(slot)) << slot;
        }
    }
}

TEST(ModelDrawing, SplitRetrieveOfAPictureStoredWithoutIdentifiers) {
    DrawingScene s;
    ElementList& m =
        s.model(face(0) + "0 BUFEXCHG C STORE\n0 STEP\n" + face(1) + "0 STEP\n0 BUFEXCHG C RETRIEVE\n" + face(2) +
                "0 BUFEXCHG C STORE\n");
    ViewPane one, split;
    split.r.setThreads(3);
    for (ViewPane* pane : {&one, &split}) {
        pane->draw(m, 1, plainSettings());  // stored while the frame has no identifiers
        pane->r.enableIds(true);
        pane->draw(m, 3, plainSettings(), false);
    }
    EXPECT_EQ(drawnRegions(split.r, 3), "x.x");
    EXPECT_EQ(one.r.image().block(), split.r.image().block());
    EXPECT_TRUE(split.r.slotFilled(2));  // stored again after the retrieve
}

// ---- edit mode -----------------------------------------------------------------------------

ModelDrawOptions editWithSelection(bool toSelection = false) {
    ModelDrawOptions o;
    o.editDrawing = true;
    o.withSelection = true;
    o.drawToSelection = toSelection;
    return o;
}

void select(ElementList& m, int position) {
    m.at(position)->selected = 1;
    m.selection.push_back(m.at(position));
}

class EditDrawing : public ::testing::TestWithParam<int> {};  // the number of threads

TEST_P(EditDrawing, SelectionIsDrawnOnTheSavedRestAndMovesWithoutAFullRedraw) {
    DrawingScene s;
    s.r.setThreads(GetParam());
    ElementList& m = s.model(face(0) + face(1) + face(2));
    select(m, 1);
    s.begin();
    s.draw(m, editWithSelection());
    EXPECT_EQ(drawnRegions(s.r), "xxx.");
    ASSERT_TRUE(s.r.hasBackup());
    // The selected face moves to region 3; only the selection is drawn again, on the backup.
    for (Vec3& p : m.at(1)->points) p.x += kRegionX[3] - kRegionX[1];
    s.draw(m, editWithSelection());
    EXPECT_EQ(drawnRegions(s.r), "x.xx");
    const DibImage moved = s.r.image();
    s.begin();
    s.draw(m, editWithSelection());
    EXPECT_EQ(moved.block(), s.r.image().block());
}

TEST_P(EditDrawing, SelectionIsDrawnInSelectionOrder) {
    DrawingScene s;
    s.r.setThreads(GetParam());
    // Two faces at the same depth over one another: of equal depths the first drawn stays.
    ElementList& m = s.model(frontQuad(4, 10, 10, 50, 50) + frontQuad(2, 20, 20, 60, 60));
    select(m, 1);
    select(m, 0);
    s.begin();
    s.draw(m, editWithSelection());
    EXPECT_EQ(s.at(30, 30), DrawingScene::colour(2));
    ModelDrawOptions plain;
    plain.editDrawing = true;
    s.begin();
    s.draw(m, plain);  // without the selection flag: in file order
    EXPECT_EQ(s.at(30, 30), DrawingScene::colour(4));
}

TEST_P(EditDrawing, DrawToSelectionEndsTheWalkAtTheFirstSelectedElement) {
    DrawingScene s;
    s.r.setThreads(GetParam());
    ElementList& m = s.model(face(0) + face(1) + face(2) + face(3));
    select(m, 1);
    s.begin();
    s.draw(m, editWithSelection(true));
    EXPECT_EQ(drawnRegions(s.r), "xx..");
    select(m, 3);  // selected elements after the end of the walk are drawn too
    s.begin();
    s.draw(m, editWithSelection(true));
    EXPECT_EQ(drawnRegions(s.r), "xx.x");
}

INSTANTIATE_TEST_SUITE_P(Threads, EditDrawing, ::testing::Values(1, 3));

TEST(ModelDrawing, HiddenElementsAreNotDrawnEvenWhenSelected) {
    DrawingScene s;
    ElementList& m = s.model(face(0) + face(1) + face(2));
    m.at(0)->hidden = 1;
    m.at(2)->hidden = 1;
    select(m, 2);
    s.begin();
    s.draw(m, editWithSelection());
    EXPECT_EQ(drawnRegions(s.r, 3), ".x.");
}

// ---- background pictures --------------------------------------------------------------------

// A 2 x 1 picture: blue-green-red (10, 20, 30) then (40, 50, 60).
void writeTile(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    DibImage tile;
    ASSERT_TRUE(tile.create(2, 1, 24));
    const uint8_t px[6] = {10, 20, 30, 40, 50, 60};
    std::copy(px, px + 6, tile.row(0));
    ASSERT_TRUE(tile.writeBmp(path));
}

TEST(ModelDrawing, BackgroundPictureIsFoundWithoutRegardToCaseAndTiledBehindTheModel) {
    DrawingScene s;
    writeTile(s.base() / "BITMAP" / "Tile.Bmp");
    writeTile(s.dir() / "elsewhere" / "Pic.bmp");
    const std::string absolute = (s.dir() / "ELSEWHERE" / "pic.BMP").string();
    for (const std::string& name : {std::string("sub\\TILE.bmp"), std::string("tile.bmp"), absolute}) {
        SCOPED_TRACE(name);
        ElementList& m = s.model("0 BACKGROUND \"" + name + "\"\n" + face(1));
        ViewPane pane;
        pane.draw(m, 1, plainSettings());
        EXPECT_EQ(pane.r.image().pixel(0, 0), (DibImage::Bgr{10, 20, 30}));
        EXPECT_EQ(pane.r.image().pixel(1, 5), (DibImage::Bgr{40, 50, 60}));
        EXPECT_EQ(regionPixel(pane.r, 1), DrawingScene::colour(2));
        // Edit drawing shows no background picture.
        s.begin();
        ModelDrawOptions edit;
        edit.editDrawing = true;
        s.draw(m, edit);
        EXPECT_EQ(s.at(0, 0), DrawingScene::white());
    }
}

TEST(ModelDrawing, BackgroundPictureIsKeptWithTheModelByItsBareName) {
    DrawingScene s;
    writeTile(s.base() / "Bitmap" / "tile.bmp");
    ElementList& m = s.model("0 BACKGROUND tile.bmp\n" + face(1));
    ViewPane pane;
    pane.draw(m, 1, plainSettings());
    EXPECT_EQ(m.backgroundName, "tile.bmp");
    const DibImage* loaded = m.backgroundPicture.get();
    std::filesystem::remove(s.base() / "Bitmap" / "tile.bmp");
    pane.draw(m, 1, plainSettings());
    EXPECT_EQ(m.backgroundPicture.get(), loaded);
    EXPECT_EQ(pane.r.image().pixel(0, 0), (DibImage::Bgr{10, 20, 30}));
}

TEST(ModelDrawing, MissingOrUnreadableBackgroundPictureDrawsNothing) {
    DrawingScene s;
    test::writeFile(s.base() / "Bitmap" / "text.bmp", "not a picture");
    for (const char* name : {"nothere.bmp", "text.bmp", ""}) {
        SCOPED_TRACE(name);
        ElementList& m = s.model("0 BACKGROUND \"" + std::string(name) + "\"\n" + face(1));
        ViewPane pane;
        pane.draw(m, 1, plainSettings());
        EXPECT_EQ(pane.r.image().pixel(0, 0), DrawingScene::white());
        EXPECT_EQ(m.backgroundPicture, nullptr);
    }
}

TEST(ModelDrawing, EdgesOfBlackPartsShowWhenAsked) {
    // A square of colour 16 with an edge of colour 24 across it, in front of it.
    DrawingScene s(test::SceneFiles{{"parts/square.dat", "4 16 -10 -10 0 10 -10 0 10 10 0 -10 10 0\n"
                                                         "2 24 -10 0 -1 10 0 -1\n"}});
    struct Case {
        int32_t colour;
        bool visible;
        DibImage::Bgr edge;
    };
    const Case cases[] = {
        {0, false, DrawingScene::colour(8)},
        {0, true, DibImage::Bgr{171, 178, 178}},  // Dark-Gray halfway to white
        {4, true, DrawingScene::colour(12)},       // red keeps its edge colour
    };
    for (const Case& c : cases) {
        ElementList& m = s.model(partLine(c.colour, "square.dat", 32, 32));
        DrawSettings settings = plainSettings();
        settings.visibleEdges = c.visible;
        ViewPane pane;
        pane.draw(m, 1, settings);
        const Pixel at = pixelOf(pane.r, 32, 32);
        EXPECT_EQ(pane.r.image().pixel(at.x, at.y), c.edge) << c.colour << " " << c.visible;
        EXPECT_EQ(pane.r.image().pixel(at.x, at.y - 4), DrawingScene::colour(c.colour)) << c.colour;
    }
}

}  // namespace
}  // namespace talvo
