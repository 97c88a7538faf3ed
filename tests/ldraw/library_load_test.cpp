/*
 * Walks the parts folder of the shared library, acquires each regular file by its bare name
 * through one cache and gathers the failures, so that a single run tells how many parts are bad
 * instead of stopping at the first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/element_list.h"
#include "library_fixture.h"
#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

// Every part of the shared library loads with its sub-files, without a question and with a
// finite bounding box.
TEST(LibraryLoadTest, EveryPartLoads) {
    TALVO_REQUIRE_SHARED();
    test::LibraryContext ctx(test::sharedLibrary());
    std::vector<std::string> bad;
    size_t parts = 0;
    for (const auto& entry : fs::directory_iterator(test::sharedLibrary() / "parts")) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        ++parts;
        ElementList* def = ctx.cache.acquire(name);
        if (!def) {
            bad.push_back(name + ": not loaded");
            continue;
        }
        const Vec3 s = def->size();
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z) || s.x < 0 || s.y < 0 || s.z < 0)
            bad.push_back(name + ": no finite box");
    }
    // Keeps a nearly empty folder from passing.
    EXPECT_GT(parts, 3000u);
    EXPECT_EQ(ctx.ui.questions, 0) << ctx.ui.lastQuestion;
    // front() is evaluated only when the check fails, so an empty list is never asked for its
    // first name.
    EXPECT_TRUE(ctx.cache.missingNames().empty()) << ctx.cache.missingNames().front();
    EXPECT_TRUE(bad.empty()) << bad.size() << " bad, first: " << bad.front();
}

}  // namespace
}  // namespace talvo
