// How elements draw: exact face colours, transparency, lines over faces, colours 16 and 24
// through nested parts, back-face culling down the element tree, stud modes, part boxes in
// outline mode, selected optional lines, skipping parts off screen, and models that refer to
// themselves.
#include <gtest/gtest.h>

#include <string>

#include "drawing_scene.h"
#include "geometry/element_list.h"
#include "multipart_models.h"
#include "render/element_drawing.h"
#include "render/view_camera.h"

namespace talvo {
namespace {

using test::backQuad;
using test::DrawingScene;
using test::frontQuad;
using test::partLine;

TEST(ElementDrawing, FaceSeenSquareOnHasTheShadingOfAFaceParallelToTheScreen) {
    DrawingScene s;
    ElementList& m = s.model(frontQuad(4, 8, 8, 40, 40));
    s.begin(true);
    s.draw(m);
    EXPECT_EQ(s.at(20, 20), (DibImage::Bgr{0, 0, 182}));  // 204 x 0.894...
    s.begin(false);
    s.draw(m);
    EXPECT_EQ(s.at(20, 20), (DibImage::Bgr{0, 0, 204}));
    EXPECT_EQ(s.at(50, 50), DrawingScene::white());
}

TEST(ElementDrawing, TransparentColourLeavesACheckerboardWithTheBackgroundAtTheOrigin) {
    DrawingScene s;
    ElementList& m = s.model(frontQuad(36, 0, 0, 63, 63));  // Trans-Red
    s.begin();
    s.draw(m);
    EXPECT_EQ(s.at(0, 0), DrawingScene::white());
    EXPECT_EQ(s.at(1, 0), DrawingScene::colour(4));
    EXPECT_EQ(s.at(0, 1), DrawingScene::colour(4));
    EXPECT_EQ(s.at(1, 1), DrawingScene::white());
}

TEST(ElementDrawing, LineLyingOnAFaceShowsOverIt) {
    DrawingScene s;
    // The line first, then the face at the same depth: the line still shows.
    ElementList& m = s.model("2 0 4 20 0 60 20 0\n" + frontQuad(2, 0, 0, 63, 63));
    s.begin();
    s.draw(m);
    EXPECT_EQ(s.at(30, 20), DrawingScene::colour(0));
    EXPECT_EQ(s.at(30, 30), DrawingScene::colour(2));
}

// inner.dat: a face of colour 16 on the left, one of colour 24 on the right.
const std::map<std::string, std::string> kNestedColours = {
    {"parts/inner.dat", frontQuad(16, 4, 4, 28, 60) + frontQuad(24, 36, 4, 60, 60)},
    {"parts/outer16.dat", partLine(16, "inner.dat")},
    {"parts/outer2.dat", partLine(2, "inner.dat")},
    {"parts/outer24.dat", partLine(24, "inner.dat")},
};

struct InheritanceCase {
    long colour;  // of the top-level reference
    const char* file;
    int32_t preview;
    int32_t face16, face24;  // expected colours of the two faces
};

class ColourInheritance : public ::testing::TestWithParam<InheritanceCase> {};

TEST_P(ColourInheritance, SixteenTakesTheParentColourAndTwentyFourItsEdge) {
    const InheritanceCase& c = GetParam();
    DrawingScene s(kNestedColours);
    ElementList& m = s.model(partLine(c.colour, c.file));
    s.begin();
    s.draw(m, {}, c.preview);
    EXPECT_EQ(s.at(16, 30), DrawingScene::colour(c.face16));
    EXPECT_EQ(s.at(48, 30), DrawingScene::colour(c.face24));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourInheritance,
    ::testing::Values(InheritanceCase{4, "outer16.dat", 0, 4, 12},     // red, its edge light red
                      InheritanceCase{4, "outer2.dat", 0, 2, 10},      // the middle level's own colour wins
                      InheritanceCase{16, "outer16.dat", 1, 1, 9},     // the top's 16 is the preview colour
                      InheritanceCase{4, "outer24.dat", 0, 12, 4},     // 24 in the middle: the edge of red
                      InheritanceCase{0x2FF8000, "outer16.dat", 0, 0x2FF8000, 0x2000000}));  // direct colour

// Three regions side by side; the part files put faces into them.
constexpr int kRegionX[3] = {8, 28, 48};
bool regionDrawn(const DrawingScene& s, int region) { return !(s.at(kRegionX[region], 30) == DrawingScene::white()); }
std::string region(int k, bool front) {
    const int x0 = kRegionX[k] - 6, x1 = kRegionX[k] + 6;
    return front ? frontQuad(16, x0, 20, x1, 40) : backQuad(16, x0, 20, x1, 40);
}

const std::map<std::string, std::string> kCullingFiles = {
    // A front face in region 0, a back face in region 1.
    {"parts/ccw.dat", "0 BFC CERTIFY CCW\n" + region(0, true) + region(1, false)},
    {"parts/cw.dat", "0 BFC CERTIFY CW\n" + region(0, true) + region(1, false)},
    {"parts/plain.dat", region(0, true) + region(1, false)},
    {"parts/nocert.dat", "0 BFC NOCERTIFY\n" + region(0, true) + region(1, false)},
    // Back faces before and after a NOCLIP.
    {"parts/noclip.dat", "0 BFC CERTIFY CCW\n" + region(1, false) + "0 BFC NOCLIP\n" + region(2, false)},
    {"parts/nowind.dat", "0 BFC CERTIFY CCW\n0 BFC NOWIND\n" + region(1, false)},
    {"parts/wrap.dat", partLine(16, "ccw.dat")},
    {"parts/cwrap.dat", "0 BFC CERTIFY CCW\n" + partLine(16, "ccw.dat")},
    // INVERTNEXT flips the first reference only.
    {"parts/invert.dat", "0 BFC CERTIFY CCW\n0 BFC INVERTNEXT\n" + partLine(16, "ccw.dat") +
                             "1 16 40 0 0 1 0 0 0 1 0 0 0 1 ccw.dat\n"},
    // Any element but a BFC statement ends it, a comment too.
    {"parts/invertcomment.dat", "0 BFC CERTIFY CCW\n0 BFC INVERTNEXT\n0 nothing\n" + partLine(16, "ccw.dat")},
};

struct CullingCase {
    const char* name;
    std::string model;
    bool enableBfc;
    const char* drawn;  // one letter per region: x drawn, . empty
};

class BackFaceCulling : public ::testing::TestWithParam<CullingCase> {};

TEST_P(BackFaceCulling, FollowsTheStateDownTheTree) {
    const CullingCase& c = GetParam();
    DrawingScene s(kCullingFiles);
    ElementList& m = s.model(c.model);
    s.begin();
    ModelDrawOptions o;
    o.enableBfc = c.enableBfc;
    s.draw(m, o);
    std::string drawn;
    for (int k = 0; k < 3; ++k) drawn += regionDrawn(s, k) ? 'x' : '.';
    EXPECT_EQ(drawn, c.drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackFaceCulling,
    ::testing::Values(
        CullingCase{"off", partLine(4, "ccw.dat"), false, "xx."},
        CullingCase{"certified", partLine(4, "ccw.dat"), true, "x.."},
        CullingCase{"clockwise_file", partLine(4, "cw.dat"), true, ".x."},
        CullingCase{"uncertified", partLine(4, "plain.dat"), true, "xx."},
        CullingCase{"nocertify", partLine(4, "nocert.dat"), true, "xx."},
        CullingCase{"top_invertnext", "0 BFC INVERTNEXT\n" + partLine(4, "ccw.dat"), true, ".x."},
        // The pending INVERTNEXT is cleared by any other element.
        CullingCase{"invertnext_used_up", "0 BFC INVERTNEXT\n0 comment\n" + partLine(4, "ccw.dat"), true, "x.."},
        CullingCase{"top_noclip", "0 BFC NOCLIP\n" + partLine(4, "ccw.dat"), true, "xx."},
        // A mirror placement (x -> 56 - x) moves region 0 to region 2 and turns its face
        // clockwise on the screen: it is still the front.
        CullingCase{"mirrored", "1 4 56 0 0 -1 0 0 0 1 0 0 0 1 ccw.dat\n", true, "..x"},
        CullingCase{"mirrored_and_inverted", "0 BFC INVERTNEXT\n1 4 56 0 0 -1 0 0 0 1 0 0 0 1 ccw.dat\n", true,
                    ".x."},
        CullingCase{"noclip_inside", partLine(4, "noclip.dat"), true, "..x"},
        CullingCase{"nowind", partLine(4, "nowind.dat"), true, ".x."},
        CullingCase{"uncertified_wrapper", partLine(4, "wrap.dat"), true, "xx."},
        CullingCase{"certified_wrapper", partLine(4, "cwrap.dat"), true, "x.."},
        // invert.dat: the inverted copy shows its back face (region 1), the second copy (moved
        // 40 to the right) its front face in region 2.
        CullingCase{"invertnext_inside", partLine(4, "invert.dat"), true, ".xx"},
        CullingCase{"invertnext_used_up_inside", partLine(4, "invertcomment.dat"), true, "x.."},
        // A face of the top level itself is never culled.
        CullingCase{"top_level_face", region(1, false), true, ".x."}),
    [](const auto& p) { return std::string(p.param.name); });

// Stud files give way to their replacements in edit drawing; the view mode draws the stud.
const std::map<std::string, std::string> kStuds = {
    {"p/stud.dat", region(0, true)},
    {"p/stu2.dat", region(1, true)},
    {"p/studline.dat", region(2, true)},
    {"p/stud4.dat", region(0, true)},  // its coarse replacement stu24.dat does not exist
    {"parts/brick.dat", partLine(16, "stud.dat")},
};

struct StudCase {
    const char* model;
    bool edit;
    int studMode;
    const char* drawn;
};

class StudModes : public ::testing::TestWithParam<StudCase> {};

TEST_P(StudModes, DrawTheReplacementOfTheMode) {
    const StudCase& c = GetParam();
    DrawingScene s(kStuds);
    ElementList& m = s.model(c.model);
    s.begin();
    ModelDrawOptions o;
    o.editDrawing = c.edit;
    o.studMode = c.studMode;
    s.draw(m, o);
    std::string drawn;
    for (int k = 0; k < 3; ++k) drawn += regionDrawn(s, k) ? 'x' : '.';
    EXPECT_EQ(drawn, c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, StudModes,
                         ::testing::Values(StudCase{"1 4 0 0 0 1 0 0 0 1 0 0 0 1 stud.dat", true, 0, "..."},
                                           StudCase{"1 4 0 0 0 1 0 0 0 1 0 0 0 1 stud.dat", true, 1, "..x"},
                                           StudCase{"1 4 0 0 0 1 0 0 0 1 0 0 0 1 stud.dat", true, 2, ".x."},
                                           StudCase{"1 4 0 0 0 1 0 0 0 1 0 0 0 1 stud.dat", true, 3, "x.."},
                                           StudCase{"1 4 0 0 0 1 0 0 0 1 0 0 0 1 stud.dat", false, 0, "x.."},
                                           StudCase{"1 4 0 0 0 1 0 0 0 1 0 0 0 1 brick.dat", true, 0, "..."},
                                           StudCase{"1 4 0 0 0 1 0 0 0 1 0 0 0 1 brick.dat", true, 2, ".x."},
                                           StudCase{"1 4 0 0 0 1 0 0 0 1 0 0 0 1 stud4.dat", true, 2, "..."},
                                           StudCase{"1 4 0 0 0 1 0 0 0 1 0 0 0 1 stud4.dat", true, 3, "x.."}));

TEST(ElementDrawing, OutlineModeDrawsAPartAsItsBoxInThePartsColour) {
    DrawingScene s(test::SceneFiles{{"parts/box.dat", frontQuad(16, 10, 10, 50, 40) + "2 24 10 10 0 50 40 0\n"}});
    ElementList& m = s.model(partLine(1, "box.dat") + frontQuad(2, 56, 0, 63, 63));
    s.r.setOutline(true);
    s.begin();
    s.draw(m);
    EXPECT_EQ(s.at(30, 10), DrawingScene::colour(1));  // top edge of the box
    EXPECT_EQ(s.at(10, 25), DrawingScene::colour(1));  // left edge
    EXPECT_EQ(s.at(30, 25), DrawingScene::white());   // neither the face nor the diagonal line
    EXPECT_EQ(s.at(60, 30), DrawingScene::white());   // no faces at the top level either
}

TEST(ElementDrawing, OutlineOfAPartWithoutGeometryDrawsNothing) {
    DrawingScene s(test::SceneFiles{{"parts/empty.dat", "0 nothing here\n"}});
    ElementList& m = s.model(partLine(1, "empty.dat"));
    s.r.setOutline(true);
    s.begin();
    s.draw(m);
    for (int y = 0; y < 64; y += 3)
        for (int x = 0; x < 64; x += 3) ASSERT_EQ(s.at(x, y), DrawingScene::white()) << x << ", " << y;
}

TEST(ElementDrawing, SelectedOptionalLineIsAlwaysDrawnWithItsControlPointsJoined) {
    DrawingScene s;
    // Control points on opposite sides of the horizontal line: hidden while not selected.
    ElementList& m = s.model("5 0 4 20 0 60 20 0 32 10 0 32 50 0\n");
    s.begin();
    s.draw(m);
    EXPECT_EQ(s.at(20, 20), DrawingScene::white());
    m.at(0)->selected = 1;
    s.begin();
    s.draw(m);
    EXPECT_EQ(s.at(20, 20), DrawingScene::colour(0));
    EXPECT_EQ(s.at(32, 30), DrawingScene::colour(5));  // the control line, in magenta
}

TEST(ElementDrawing, HiddenElementsDrawNothingAndGhostsOnlyInTheirOwnModel) {
    DrawingScene s(test::SceneFiles{{"parts/ghosted.dat", "0 GHOST " + region(0, true) + region(1, true)}});
    ElementList& m = s.model(partLine(4, "ghosted.dat") + "0 GHOST " + region(2, true));
    s.begin();
    s.draw(m);
    EXPECT_EQ(std::string() + (regionDrawn(s, 0) ? 'x' : '.') + (regionDrawn(s, 1) ? 'x' : '.') +
                  (regionDrawn(s, 2) ? 'x' : '.'),
              ".xx");
    m.at(1)->hidden = 1;
    s.begin();
    s.draw(m);
    EXPECT_FALSE(regionDrawn(s, 2));
}

TEST(ElementDrawing, PrivateColourTableOfADefinitionIsInEffectForItsElements) {
    DrawingScene s(test::SceneFiles{{"parts/own.dat", "0 COLOR 100 Mine 0 10 200 30 255 10 200 30 255\n" + region(0, true) +
                                          frontQuad(100, 22, 20, 34, 40)}});
    ElementList& m = s.model("0 COLOR 100 Other 0 200 10 30 255 200 10 30 255\n" + partLine(100, "own.dat") +
                             frontQuad(100, 42, 20, 54, 40));
    s.begin();
    s.draw(m);
    EXPECT_EQ(s.at(kRegionX[0], 30), (DibImage::Bgr{30, 200, 10}));  // 16: the reference's 100, in own.dat's table
    EXPECT_EQ(s.at(kRegionX[1], 30), (DibImage::Bgr{30, 200, 10}));
    // The model's own table is back for the elements after the reference.
    EXPECT_EQ(s.at(kRegionX[2], 30), (DibImage::Bgr{30, 10, 200}));
}

TEST(ElementDrawing, SkippingPartsOffScreenChangesNoPixel) {
    DrawingScene s(test::SceneFiles{{"parts/b.dat", frontQuad(16, -6, -6, 6, 6) + "2 24 -6 -6 0 6 6 0\n" + "3 16 -8 8 0 8 8 0 0 14 0\n"}});
    std::string text;
    int colour = 1;
    for (int y = -12; y <= 76; y += 7)
        for (int x = -12; x <= 76; x += 7) text += partLine(colour++ % 15, "b.dat", x, y);
    ElementList& m = s.model(text);
    DibImage pictures[2];
    for (int skip = 0; skip < 2; ++skip) {
        s.begin(true);
        DrawContext top = topContext(m, Mat3(), 0);
        top.skipOffscreenParts = skip != 0;
        drawModel(s.r, m, top, {});
        pictures[skip] = s.r.image();
    }
    EXPECT_EQ(pictures[0].block(), pictures[1].block());
}

// Parts after a face covering the frame at depth 0: lines at the face's depth and a little
// behind it still show (a line is drawn 2.5 units nearer), farther ones do not; faces show only
// in front of it. Skipping what is found wholly behind, a part with much to draw by its box and
// a small one by its projected points, must change no pixel at any of these depths.
TEST(ElementDrawing, SkippingPartsBehindWhatIsDrawnChangesNoPixel) {
    std::string lines;
    for (int k = 0; k < 120; ++k) lines += "2 4 " + std::to_string(4 + k % 50) + " 10 0 " + std::to_string(4 + k % 50) + " 50 0\n";
    const std::string few = "2 4 4 10 0 30 10 0\n2 4 30 10 0 30 40 0\n5 4 4 10 0 30 40 0 4 40 0 30 10 0\n" +
                            frontQuad(16, 8, 12, 26, 20) + "3 16 8 24 0 26 24 0 17 38 0\n";
    DrawingScene s(test::SceneFiles{{"parts/lines.dat", lines}, {"parts/few.dat", few}});
    for (const char* part : {"lines.dat", "few.dat"})
        for (const char* z : {"-1", "-0.4", "-0.3", "-0.125", "0", "0.1", "0.125", "0.2", "0.3", "0.5", "0.75", "1", "2"}) {
            ElementList& m = s.model(frontQuad(1, -5, -5, 70, 70) + "1 16 0 0 " + z + " 1 0 0 0 1 0 0 0 1 " + part + "\n");
            DibImage pictures[2];
            for (int skip = 0; skip < 2; ++skip) {
                s.begin();
                DrawContext top = topContext(m, Mat3(), 0);
                top.skipHiddenParts = skip != 0;
                drawModel(s.r, m, top, {});
                pictures[skip] = s.r.image();
            }
            EXPECT_EQ(pictures[0].block(), pictures[1].block()) << part << " at depth " << z;
        }
}

TEST(ElementDrawing, SkippingPartsOffScreenChangesNoPixelOfARealModel) {
    TALVO_REQUIRE_SHARED();
    test::LibraryContext lib(test::sharedLibrary());
    test::MultipartModels models =
        test::readMultipartFile(test::sharedModels() / "7140-1-X-wingFighter.mpd", lib.index, lib.cache);
    ElementList& m = *models.main();
    ViewCamera camera(VIEW_3D);
    camera.fitModel(m, 320, 240);
    camera.zoom *= 3;  // most parts lie outside
    camera.panFromCentre();
    DibImage pictures[2];
    for (int skip = 0; skip < 2; ++skip) {
        Renderer r;
        ASSERT_TRUE(r.beginFrame(320, 240, true));
        r.setProjection(camera.projection(320, 240));
        DrawContext top = topContext(m, camera.matrix, 7);
        top.skipOffscreenParts = skip != 0;
        drawModel(r, m, top, {});
        pictures[skip] = r.image();
    }
    EXPECT_EQ(pictures[0].block(), pictures[1].block());
}

// A library definition is drawn from its prepared form, a document's sub-model element by
// element: the same text must give the same picture either way.
TEST(ElementDrawing, LibraryDefinitionDrawsLikeTheSameDocumentModel) {
    const std::string definition =
        "0 BFC CERTIFY CCW\n" + frontQuad(16, 2, 2, 20, 20) + "3 24 2 2 0 20 20 0 30 6 4\n" +
        "2 24 2 2 0 20 20 0\n5 24 2 2 0 20 2 0 2 20 0 20 20 0\n5 24 20 20 0 20 2 0 2 2 0 30 30 0\n" +
        "0 BFC INVERTNEXT\n0 a comment ends the inversion\n1 16 24 0 2 0 0 1 0 1 0 -1 0 0 ccw.dat\n" +
        "0 BFC INVERTNEXT\n1 2 0 30 0 1 0 0 0 -1 0 0 0 1 ccw.dat\n" + "0 BFC NOCLIP\n" +
        backQuad(24, 30, 30, 50, 50, 3) + "0 GHOST " + frontQuad(1, 0, 0, 60, 60, -9);
    DrawingScene s({{"parts/ccw.dat", kCullingFiles.at("parts/ccw.dat")}, {"parts/def.dat", definition}});
    test::writeFile(s.dir() / "doc.mpd", "0 FILE main.ldr\n" + partLine(4, "def.ldr", 3, 1) +
                                             "0 FILE def.ldr\n" + definition);
    test::MultipartModels doc = test::readMultipartFile(s.dir() / "doc.mpd", s.library().index, s.library().cache);
    ElementList& library = s.model(partLine(4, "def.dat", 3, 1));
    ASSERT_TRUE(library.at(0)->definition);
    ModelDrawOptions o;
    o.enableBfc = true;
    for (const Mat3& view : {Mat3(), viewTypeMatrix(VIEW_3D)}) {
        DibImage pictures[2];
        for (int k = 0; k < 2; ++k) {
            s.begin(true);
            s.r.setProjection(viewModeProjection(Vec3(-40, -40, -40), Vec3(70, 70, 70), 64, 64));
            s.draw(k == 0 ? library : *doc.main(), o, 0, view);
            pictures[k] = s.r.image();
        }
        EXPECT_EQ(pictures[0].block(), pictures[1].block());
        int drawn = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) drawn += s.at(x, y) != DrawingScene::white();
        EXPECT_GT(drawn, 200);
    }
}

TEST(ElementDrawing, ModelsThatReferToThemselvesAreDrawnOnce) {
    test::TempDir dir;
    test::writeFile(dir / "loop.mpd", "0 FILE a.ldr\n" + partLine(4, "b.ldr", 30) + region(0, true) +
                                          "0 FILE b.ldr\n" + partLine(16, "a.ldr") + region(0, true));
    test::LibraryContext lib(dir.path());
    test::MultipartModels models = test::readMultipartFile(dir / "loop.mpd", lib.index, lib.cache);
    ASSERT_EQ(models.models.size(), 2u);
    Renderer r;
    ASSERT_TRUE(r.beginFrame(64, 64, false));
    r.setProjection(Projection{});
    drawModel(r, *models.main(), topContext(*models.main(), Mat3(), 0), {});
    // a.ldr's face, and b.ldr's face moved by 30; b.ldr's reference back to a.ldr stops.
    EXPECT_EQ(r.image().pixel(kRegionX[0], 30), DrawingScene::colour(0));
    EXPECT_EQ(r.image().pixel(kRegionX[0] + 30, 30), DrawingScene::colour(4));
}

}  // namespace
}  // namespace talvo
