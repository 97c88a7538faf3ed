/*
 * Checks the starter library by using it as the program would: its folder is validated, its index
 * loaded, some parts measured and a bundled model read, with no question put to the user on the
 * way.
 */
#include <gtest/gtest.h>

#include "geometry/element_list.h"
#include "ldraw/reader.h"
#include "library/base_path.h"
#include "library_fixture.h"
#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

// The path comes from a macro, so it is fixed when the test is compiled.
const fs::path kStarter = TALVO_STARTER_LIBRARY;

TEST(StarterLibraryTest, IsAValidLibraryWithAnIndex) {
    EXPECT_EQ(validateBasePath(kStarter.string()).status, 0);
    PartIndex index;
    ASSERT_TRUE(index.loadFrom(kStarter));
    for (const char* n : {"3001.dat", "3003.dat", "3004.dat", "3005.dat", "3010.dat", "3020.dat", "3022.dat",
                          "3023.dat", "3024.dat", "3034.dat", "3811.dat"})
        EXPECT_NE(index.find(n), 0u) << n;
}

TEST(StarterLibraryTest, PartsHaveTheirRealSizes) {
    test::LibraryContext ctx(kStarter);
    struct Case {
        const char* name;
        Vec3 size;
    };
    // The sizes are in LDraw units and include the studs: a stud takes 20 by 20 and rises 4. For
    // 3001.dat that is 4 x 20 = 80, 24 + 4 = 28 and 2 x 20 = 40.
    for (const Case& c : {Case{"3001.dat", {80, 28, 40}}, Case{"3024.dat", {20, 12, 20}}, Case{"3811.dat", {640, 8, 640}}}) {
        ElementList* def = ctx.cache.acquire(c.name);
        ASSERT_NE(def, nullptr) << c.name;
        EXPECT_NEAR(def->size().x, c.size.x, 1e-6) << c.name;
        EXPECT_NEAR(def->size().y, c.size.y, 1e-6) << c.name;
        EXPECT_NEAR(def->size().z, c.size.z, 1e-6) << c.name;
    }
    ElementList* stud = ctx.cache.acquire("stud.dat");
    ASSERT_NE(stud, nullptr);
    EXPECT_NE(stud->studLine, nullptr);
    EXPECT_NE(stud->studSimple, nullptr);
    // A question here would mean that a file was not found while the parts were loaded.
    EXPECT_EQ(ctx.ui.questions, 0);
}

TEST(StarterLibraryTest, BundledSampleReadsWithNothingMissing) {
    test::LibraryContext ctx(kStarter);
    ElementList model;
    ReadReport report;
    std::string error;
    ASSERT_TRUE(readModelFile(model, test::bundledSample(), "gatehouse.ldr",
                              &report, &error))
        << error;
    EXPECT_TRUE(report.unreadableLines.empty());
    EXPECT_EQ(ctx.ui.questions, 0);
    EXPECT_EQ(model.stepCount(), 7);
}

}  // namespace
}  // namespace talvo
