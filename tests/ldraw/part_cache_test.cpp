/*
 * Runs the part cache on a small library in a temporary folder, and once on the shared one. A name
 * reaches the cache through acquire or through a part reference read by readModel, and comes back
 * as one shared definition with a use count. The tests follow odd spellings, missing files,
 * references that loop or nest too deeply, document models and moved parts. ctx.ui answers the
 * questions and counts them, which shows when the cache had to ask.
 */
#include <gtest/gtest.h>

#include "geometry/element_list.h"
#include "geometry/part_element.h"
#include "ldraw/reader.h"
#include "library_fixture.h"
#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

// A small library with the folder names in mixed case, as users' copies have them.
class PartCacheTest : public ::testing::Test {
protected:
    // ctx already exists, built on the empty folder, when these files are written; a test may add
    // more with put() before it acquires them.
    void SetUp() override {
        fs::create_directories(dir.path() / "P");
        fs::create_directories(dir.path() / "parts" / "S");
        fs::create_directories(dir.path() / "bfc" / "Parts");
        put("P/stud.dat", "0 Stud\n4 16 -6 0 -6 6 0 -6 6 -4 6 -6 -4 6\n");
        put("P/stu2.dat", "0 Stud simple\n2 24 -6 0 0 6 0 0\n");
        put("P/studline.dat", "0 Stud line\n2 24 -6 0 0 6 0 0\n");
        // The title comment is element 0 of the brick, so the sub-file sits at 1 and the studs at
        // 2 and 3.
        put("parts/3001.dat",
            "0 Brick 2 x 4\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 S\\3001s01.dat\n"
            "1 16 10 0 10 1 0 0 0 1 0 0 0 1 stud.dat\n1 16 -10 0 10 1 0 0 0 1 0 0 0 1 STUD.DAT\n");
        put("parts/S/3001s01.dat", "0 sub\n4 16 -40 0 -20 40 0 -20 40 24 20 -40 24 20\n");
        put("parts/both.dat", "0 plain version\n");
        put("bfc/Parts/both.dat", "0 certified version\n");
        put("parts/self.dat", "0 self\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 self.dat\n2 24 0 0 0 1 1 1\n");
        put("parts/ping.dat", "0 ping\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 pong.dat\n");
        put("parts/pong.dat", "0 pong\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 ping.dat\n");
        // Two moves in a row, worded in differing case, end at new.dat; cyc1 and cyc2 point at
        // each other and have no end.
        put("parts/old1.dat", "0 ~Moved to old2\n");
        put("parts/old2.dat", "0 ~moved TO new\n");
        put("parts/new.dat", "0 New part\n2 24 0 0 0 10 0 0\n");
        put("parts/cyc1.dat", "0 ~Moved to cyc2\n");
        put("parts/cyc2.dat", "0 ~Moved to cyc1\n");
    }
    void put(const std::string& rel, const std::string& text) { test::writeFile(dir / rel, text); }
    ElementList* acquire(const std::string& name) { return ctx.cache.acquire(name); }

    // Declared before ctx, which is built from its path and destroyed before the folder object is.
    test::TempDir dir;
    test::LibraryContext ctx{dir.path()};
};

TEST_F(PartCacheTest, NamesDifferingInCaseShareOneDefinition) {
    ElementList* a = acquire("3001.dat");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(acquire("3001.DAT"), a);
    EXPECT_EQ(ctx.cache.count(a->handle), 2);
    // One release more than there were acquires: the count stops at 0 rather than going negative.
    ctx.cache.release(a->handle);
    ctx.cache.release(a->handle);
    ctx.cache.release(a->handle);
    EXPECT_EQ(ctx.cache.count(a->handle), 0);
    EXPECT_EQ(ctx.cache.find(a->handle), a);  // stays cached at 0
}

TEST_F(PartCacheTest, SubFileWithBackslashAndStudsLoadOnce) {
    ElementList* brick = acquire("3001.dat");
    ASSERT_NE(brick, nullptr);
    ASSERT_EQ(brick->countWhere(COUNT_PARTS), 3);
    EXPECT_NE(brick->at(1)->definition, nullptr);
    ElementList* stud = brick->at(2)->definition;
    ASSERT_NE(stud, nullptr);
    EXPECT_EQ(brick->at(3)->definition, stud);
    EXPECT_TRUE(stud->isStud);
    // The brick names neither of these files; loading a stud brings them in.
    ASSERT_NE(stud->studLine, nullptr);
    ASSERT_NE(stud->studSimple, nullptr);
    EXPECT_EQ(stud->studSimple->name(), "stu2.dat");
    // 3001, its sub-part, the stud and its two replacements.
    EXPECT_EQ(ctx.cache.size(), 5u);
    EXPECT_EQ(ctx.ui.questions, 0);
    // y runs from -4 on the studs to 24 in the sub-file, hence 28; in x and z the studs lie within
    // its 80 by 40 outline.
    EXPECT_EQ(brick->size(), Vec3(80, 28, 40));  // the studs stand 4 above the top
}

TEST_F(PartCacheTest, BfcFolderComesFirst) {
    ElementList* both = acquire("both.dat");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->description(), "certified version");
}

// A no is not remembered, so the second acquire asks again. A yes puts an empty definition in the
// cache, and the next acquire, though in another case, returns it without a question. The name is
// listed once for all three questions.
TEST_F(PartCacheTest, MissingFileAnsweredNoAsksAgainYesNever) {
    ctx.ui.setAnswer(false);
    EXPECT_EQ(acquire("nothere.dat"), nullptr);
    EXPECT_EQ(acquire("nothere.dat"), nullptr);
    EXPECT_EQ(ctx.ui.questions, 2);
    EXPECT_EQ(ctx.ui.lastQuestion, "File nothere.dat not found!\nContinue loading?");
    ctx.ui.setAnswer(true);
    ElementList* empty = acquire("nothere.dat");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count(), 0u);
    EXPECT_EQ(acquire("NOTHERE.DAT"), empty);
    EXPECT_EQ(ctx.ui.questions, 3);
    EXPECT_EQ(ctx.cache.missingNames(), std::vector<std::string>{"nothere.dat"});
}

// The reference that would close the circle is left with a null definition, so a walk through the
// loaded definitions comes to an end.
TEST_F(PartCacheTest, FilesReferringToThemselvesEndTheLoading) {
    ElementList* self = acquire("self.dat");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->at(1)->definition, nullptr);
    EXPECT_FALSE(self->hasCycle());
    ElementList* ping = acquire("ping.dat");
    ASSERT_NE(ping, nullptr);
    EXPECT_FALSE(ping->hasCycle());
}

TEST_F(PartCacheTest, DeepNestingIsCutWithoutCrashing) {
    const int levels = 3000;
    for (int i = 0; i < levels; ++i)
        put("parts/deep" + std::to_string(i) + ".dat",
            "0 level\n1 16 0 1 0 1 0 0 0 1 0 0 0 1 deep" + std::to_string(i + 1) + ".dat\n");
    put("parts/deep" + std::to_string(levels) + ".dat", "2 24 0 0 0 1 0 0\n");
    ElementList* top = acquire("deep0.dat");
    ASSERT_NE(top, nullptr);
    int depth = 0;
    // A level holds a title and a reference, so count() is 2, while the last file has one line.
    // The walk ends there or where the cut left nothing to follow.
    for (const ElementList* d = top; d && d->count() > 1; d = d->at(1)->definition) ++depth;
    EXPECT_LE(depth, PartCache::kMaxNesting);
}

// The model takes the name of a library part and is returned in its place. sub is a local and the
// cache belongs to the fixture, which outlives it, so the pointer must be dropped before the test
// returns.
TEST_F(PartCacheTest, DocumentModelsComeFirstAndAreDropped) {
    ElementList sub;
    sub.setNameRaw("3001.dat");
    ASSERT_TRUE(ctx.index.reserveDocumentModels(1));
    const PartHandle h = ctx.index.setDocumentModel(0, "3001.dat", "mine");
    ctx.cache.registerDocumentModel(h, &sub);
    EXPECT_EQ(acquire("3001.dat"), &sub);
    ctx.cache.dropDocumentModels();
    EXPECT_EQ(ctx.cache.find(h), nullptr);
    ctx.cache.clearAll();
    EXPECT_EQ(ctx.cache.size(), 0u);
}

TEST_F(PartCacheTest, PartReferencesKeepNamesWithBlanks) {
    put("parts/my ship.ldr", "2 24 0 0 0 1 0 0\n");
    ElementList model;
    ASSERT_TRUE(readModel(model, "1 16 0 0 0 1 0 0 0 1 0 0 0 1   my ship.ldr  \r\n", "t.ldr"));
    ASSERT_EQ(model.count(), 1u);
    EXPECT_EQ(model.at(0)->text, "my ship.ldr");
    EXPECT_NE(model.at(0)->definition, nullptr);
    std::string out;
    ASSERT_TRUE(model.at(0)->write(out));
    EXPECT_EQ(out, "1 16 0 0 0 1 0 0 0 1 0 0 0 1 my ship.ldr\n");
}

TEST_F(PartCacheTest, UpgradeFollowsChainsAndFailsOnCycles) {
    ElementList model;
    ASSERT_TRUE(readModel(model,
                          "1 4 0 0 0 1 0 0 0 1 0 0 0 1 old1.dat\n"
                          "1 4 0 0 0 1 0 0 0 1 0 0 0 1 cyc1.dat\n"
                          "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n",
                          "m.ldr"));
    auto& moved = static_cast<PartElement&>(*model.at(0));
    auto& cycle = static_cast<PartElement&>(*model.at(1));
    auto& plain = static_cast<PartElement&>(*model.at(2));
    // With true the result tells whether there is a move to follow; with false the upgrade is
    // carried out and the result tells whether it worked. A part that never moved therefore gives
    // false, then true.
    EXPECT_TRUE(moved.upgradeMoved(true));
    EXPECT_FALSE(plain.upgradeMoved(true));
    EXPECT_TRUE(plain.upgradeMoved(false));  // nothing to do
    EXPECT_TRUE(moved.upgradeMoved(false));
    EXPECT_EQ(moved.text, "new.dat");
    EXPECT_EQ(moved.definition->description(), "New part");
    EXPECT_FALSE(cycle.upgradeMoved(false));
}

TEST(PartCacheNames, StudNames) {
    // The names of the stud's replacements do not count as studs, nor does a name with a folder
    // before it.
    for (const char* yes : {"stud.dat", "stud2.dat", "STUD3.DAT", "stud4a.dat"}) EXPECT_TRUE(isStudName(yes)) << yes;
    for (const char* no : {"studline.dat", "stu2.dat", "stud", "s\\stud.dat"}) EXPECT_FALSE(isStudName(no)) << no;
}

TEST(PartCacheRealLibrary, BrickSizeWhateverTheSpelling) {
    TALVO_REQUIRE_SHARED();
    test::LibraryContext ctx(test::sharedLibrary());
    // Case, folder prefix and kind of slash vary; the identity matrix makes the model's box that
    // of the part.
    for (const char* name : {"3001.dat", "3001.DAT", "parts\\3001.dat", "PARTS/3001.dat"}) {
        ElementList model;
        ASSERT_TRUE(readModel(model, std::string("1 4 0 0 0 1 0 0 0 1 0 0 0 1 ") + name + "\n", "m.ldr")) << name;
        ASSERT_NE(model.at(0)->definition, nullptr) << name;
        EXPECT_NEAR(model.size().x, 80, 1e-4) << name;
        EXPECT_NEAR(model.size().y, 28, 1e-4) << name;
        EXPECT_NEAR(model.size().z, 40, 1e-4) << name;
    }
    EXPECT_EQ(ctx.ui.questions, 0);
}

}  // namespace
}  // namespace talvo
