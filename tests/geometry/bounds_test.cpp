// Model boxes found from the boxes the definitions keep, against the plain walk down to every
// point, and the counts of primitives.
#include "geometry/bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drawing_scene.h"
#include "geometry/element_list.h"
#include "ldraw/part_cache.h"
#include "multipart_models.h"
#include "render/view_camera.h"
#include "test_support.h"

namespace talvo {
namespace {

using test::DrawingScene;
using test::partLine;

void expectSameBox(const Box& got, const Box& expected) {
    EXPECT_EQ(got.lo, expected.lo);
    EXPECT_EQ(got.hi, expected.hi);
}

// A type 1 line with a matrix, all numbers as written.
std::string placed(const std::string& where, const std::string& matrix, const std::string& file) {
    return "1 16 " + where + " " + matrix + " " + file + "\n";
}

// Numbers that do not add up exactly in binary (0.1, 1.3, a 45 degree turn), placements that
// scale, mirror, swap and turn the axes, nested three deep.
const test::SceneFiles kNested = {
    {"p/ring.dat", "2 24 0.3827 0 0.9239 0.7071 0 0.7071\n3 16 0.1 0 0 1.3 0.1 -0.7 0 1 0.3\n"},
    {"p/knob.dat", placed("0.1 -4 0", "6 0 0 0 1 0 0 0 6", "ring.dat") +
                       placed("0 0 0.3", "0.7071068 0 0.7071068 0 1 0 -0.7071068 0 0.7071068", "ring.dat") +
                       "4 16 -6 0 -6 6 0 -6 6 -4 6 -6 -4 6\n"},
    {"parts/brick.dat", placed("-10.1 0 0", "1 0 0 0 1 0 0 0 1", "knob.dat") +
                            placed("10.1 -0.3 1.3", "-1 0 0 0 1 0 0 0 1", "knob.dat") +
                            placed("0 0 0", "0 0 -2.5 0 1 0 1 0 0", "knob.dat") +
                            placed("33.3 0 -20", "0.8660254 0.5 0 -0.5 0.8660254 0 0 0 1", "knob.dat")},
};

TEST(ModelBox, IsTheWalkedBoxToTheLastBitUnderAnyMatrix) {
    DrawingScene s(kNested);
    ElementList& m = s.model(placed("7 -8.2 0.1", "1 0 0 0 1 0 0 0 1", "brick.dat") +
                             placed("0.1 0.1 0.1", "0 1 0 -1 0 0 0 0 1", "brick.dat") +
                             placed("-40 0 3.7", "0.9 0.1 0 -0.1 0.9 0 0 0 1.2", "knob.dat") +
                             "2 4 -60.7 2 0 -61 1 1\n");
    ElementList* brick = m.at(0)->definition;
    ASSERT_NE(brick, nullptr);
    for (const ElementList* list : {&m, brick, brick->at(0)->definition, brick->at(0)->definition->at(0)->definition}) {
        expectSameBox(list->bounds().box, walkedBox(*list, Mat3()));
        for (const Mat3& M : {viewTypeMatrix(VIEW_TOP), viewTypeMatrix(VIEW_LEFT), fromAngles(23, 45, 0),
                              Mat3(3, 0, 0, 0, -0.5, 0, 0, 0, 1.1)})
            expectSameBox(modelBox(*list, M), walkedBox(*list, M));
    }
}

// Every definition the shared models read keeps the box the walk finds.
TEST(ModelBox, SharedLibraryDefinitionsKeepTheWalkedBox) {
    TALVO_REQUIRE_SHARED();
    test::LibraryContext lib(test::sharedLibrary());
    for (const char* file : {"7140-1-X-wingFighter.mpd", "6965-1-TIEInterceptor-packed.mpd", "tnl.mpd"}) {
        test::MultipartModels models = test::readMultipartFile(test::sharedModels() / file, lib.index, lib.cache);
        for (const auto& m : models.models) {
            SCOPED_TRACE(m->name());
            expectSameBox(m->bounds().box, walkedBox(*m, Mat3()));
        }
    }
    // With an empty part index every library file is entered as another file, from position 1.
    size_t checked = 0;
    for (uint32_t position = 1; const ElementList* def = lib.cache.find(makePartHandle(kCategoryOther, position));
         ++position, ++checked) {
        SCOPED_TRACE(def->name());
        expectSameBox(def->bounds().box, walkedBox(*def, Mat3()));
    }
    EXPECT_GT(checked, 400u);
}

TEST(ModelBox, FanningOutModelsAreMeasuredOncePerDefinitionAndPlacement) {
    DrawingScene s(test::SceneFiles{{"parts/brick.dat", "4 16 -40 0 -20 40 0 -20 40 24 20 -40 24 20\n"}});
    test::TempDir dir;
    test::writeFile(dir / "fan.mpd", test::fanOutFile(40, "brick.dat"));
    test::MultipartModels models = test::readMultipartFile(dir / "fan.mpd", s.library().index, s.library().cache);
    ASSERT_EQ(models.models.size(), 40u);
    // 2^40 bricks in 41 places.
    EXPECT_EQ(models.main()->size(), Vec3(80 + 400, 24, 40));
    EXPECT_EQ(models.main()->centre(), Vec3(200, 12, 0));
    EXPECT_TRUE(models.main()->bounds().exact);
    EXPECT_EQ(primitiveCount(*models.main()), int64_t{1} << 40);
    // Twenty more levels count more primitives than there are; the count stays at its limit.
    test::writeFile(dir / "wide.mpd", test::fanOutFile(70, "brick.dat"));
    test::MultipartModels wide = test::readMultipartFile(dir / "wide.mpd", s.library().index, s.library().cache);
    EXPECT_EQ(primitiveCount(*wide.main()), kManyPrimitives);
}

TEST(ModelBox, FilesTooLargeToWalkGetTheComposedBox) {
    DrawingScene s(test::SceneFiles{{"parts/tri.dat", "3 16 0 0 0 1 0 0 0 1 0.5\n"}});
    test::TempDir dir;
    // Offsets 2^i: no two of the 2^30 copies share a place, so none is walked only once.
    test::writeFile(dir / "fan.mpd",
                    test::fanOutFile(30, "tri.dat", [](int i) { return std::to_string(1 << (29 - i)); }));
    test::MultipartModels models = test::readMultipartFile(dir / "fan.mpd", s.library().index, s.library().cache);
    const ListBox& box = models.main()->bounds();
    EXPECT_FALSE(box.exact);
    EXPECT_EQ(box.box.lo, Vec3(0, 0, 0));
    EXPECT_EQ(box.box.hi, Vec3((1 << 30) - 1 + 1, 1, 0.5));
    EXPECT_TRUE(models.models.back()->bounds().exact);
}

TEST(ModelBox, LoopsOfReferencesEnd) {
    // Two lists referring to each other, as a file read without the loop check would be.
    DrawingScene s;
    ElementList& a = s.model("2 4 0 0 0 1 1 1\n");
    ElementList& b = s.model("2 4 5 5 5 6 6 6\n");
    auto refer = [](ElementList& from, ElementList& to, double x) {
        auto e = std::make_unique<ModelElement>(TYPE_PART);
        e->definition = &to;
        e->position = Vec3(x, 0, 0);
        from.append(std::move(e));
    };
    refer(a, b, 100);
    refer(b, a, 100);
    EXPECT_EQ(a.bounds().box.hi, Vec3(106, 6, 6));
    EXPECT_EQ(primitiveCount(a), 2);
}

TEST(PrimitiveCount, CountsWhatTheDrawingWalksThrough) {
    DrawingScene s(test::SceneFiles{{"parts/brick.dat", "0 comment\n2 24 0 0 0 1 1 1\n3 16 0 0 0 1 0 0 0 1 0\n0 GHOST 2 24 0 0 0 1 1 1\n"
                                        "0 STEP\n4 16 0 0 0 1 0 0 1 1 0 0 1 0\n5 24 0 0 0 1 0 0 0 1 0 1 1 0\n"}});
    ElementList& m = s.model(partLine(4, "brick.dat") + partLine(4, "brick.dat", 50) + partLine(4, "brick.dat", 90) +
                             partLine(4, "missing.dat") + "3 16 0 0 0 1 0 0 0 1 0\n");
    m.at(2)->hidden = 1;
    m.dropCaches();
    EXPECT_EQ(primitiveCount(*m.at(0)->definition), 4);
    EXPECT_EQ(primitiveCount(m), 2 * 4 + 1);
}

}  // namespace
}  // namespace talvo
