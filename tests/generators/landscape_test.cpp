/*
 * Computes random landscapes from a seed and checks the height grid, the triangle surface drawn
 * from it and the model of bricks, plates and base plates built on it. Heights are counted in
 * plates, three to a brick, while the landscape's own height is given in bricks. The grid keeps
 * one size for all levels, and a coarser landscape uses just the points that lie a spacing apart.
 * The model tests read the part bodies back to check overlaps, bounds and counts, and take their
 * pieces from the starter library, a scanned folder or an index of bare names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/progress.h"
#include "generated_model.h"
#include "generators/landscape.h"
#include "library/scan.h"
#include "library_fixture.h"
#include "test_support.h"

namespace talvo {
namespace {

const std::filesystem::path kStarter = TALVO_STARTER_LIBRARY;

// The lowest and highest used height of a landscape.
std::pair<int, int> usedRange(const Landscape& l) {
    // Only points at multiples of the spacing are read, since the ones between them are not part
    // of a coarser landscape. The start values lie far outside any height, so the first point
    // replaces both.
    int lo = 1 << 30, hi = -(1 << 30);
    for (int r = 0; r <= kLandscapeGrid; r += l.spacing())
        for (int c = 0; c <= kLandscapeGrid; c += l.spacing()) {
            lo = std::min(lo, l.grid.at(r, c));
            hi = std::max(hi, l.grid.at(r, c));
        }
    return {lo, hi};
}

TEST(LandscapeTest, HeightsRunFromZeroToThreeTimesTheHeight) {
    for (int levels = kMinLandscapeLevels; levels <= kMaxLandscapeLevels; ++levels)
        for (int height : {3, 10, 30})
            for (uint32_t seed : {1u, 77u, 1700000000u}) {
                SCOPED_TRACE(testing::Message() << "levels " << levels << " height " << height << " seed " << seed);
                const Landscape l = computeLandscape(levels, height, seed);
                // Levels 3 gives a spacing of 16 and levels 7 a spacing of 1, which uses every
                // point of the grid.
                EXPECT_EQ(l.spacing(), 128 >> levels);
                // The range has to be met exactly, not just kept: with height 10 the lowest point
                // is 0 and the highest 30 plates.
                EXPECT_EQ(usedRange(l), std::make_pair(0, 3 * height));
                for (int r : {0, 128})
                    for (int c : {0, 128}) EXPECT_EQ(l.grid.at(r, c), 0);
            }
}

TEST(LandscapeTest, ASeedGivesOneLandscape) {
    EXPECT_EQ(computeLandscape(5, 12, 4242).grid, computeLandscape(5, 12, 4242).grid);
    // A neighbouring seed, or another level with the same seed, has to give a different grid.
    EXPECT_FALSE(computeLandscape(5, 12, 4242).grid == computeLandscape(5, 12, 4243).grid);
    EXPECT_FALSE(computeLandscape(5, 12, 4242).grid == computeLandscape(6, 12, 4242).grid);
    // Out of range values are brought into range.
    const Landscape l = computeLandscape(9, 99, 1);
    EXPECT_EQ(l.levels, 7);
    EXPECT_EQ(l.height, 30);
}

TEST(LandscapeTest, SurfaceHasTwoTrianglesACell) {
    for (int levels = kMinLandscapeLevels; levels <= kMaxLandscapeLevels; ++levels) {
        const Landscape l = computeLandscape(levels, 10, 5);
        ElementList surface;
        buildLandscapeSurface(l, surface);
        const size_t studs = static_cast<size_t>(l.studs());
        EXPECT_EQ(surface.count(), 2 * studs * studs) << levels;  // levels 3: 9 x 9 points, 128 triangles
        EXPECT_DOUBLE_EQ(surface.size().x, 20.0 * l.studs());
        EXPECT_DOUBLE_EQ(surface.size().z, 20.0 * l.studs());
        // Height 10 is 30 plates of 8 units each, so 240.
        EXPECT_DOUBLE_EQ(surface.size().y, 8.0 * 30);
        for (const ElementPtr& e : surface.elements()) {
            ASSERT_EQ(e->type, TYPE_TRIANGLE);
            // A triangle with all three corners at 0 is water.
            if (e->points[0].y == 0 && e->points[1].y == 0 && e->points[2].y == 0) {
                EXPECT_EQ(e->colour, 1);
            }
        }
    }
    struct Case {
        int mean, height;
        int32_t colour;
    };
    // The mean is in plates and the height in bricks, so for height 10 the scale ends at 30. The
    // pair 24 and 25 pins down where colour 7 gives way to 15.
    for (const Case& c : {Case{0, 10, 1}, Case{1, 10, 6}, Case{15, 10, 8}, Case{24, 10, 7}, Case{25, 10, 15}, Case{30, 10, 15}})
        EXPECT_EQ(surfaceColor(c.mean, c.height), c.colour) << c.mean;
}

class LandscapeModelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ctx.index.loadFrom(kStarter)); }

    // Tests call this repeatedly without emptying the model and still compare the whole model with
    // one build's counts, so they rely on each build replacing what the model held before.
    LandscapeBuild build(const Landscape& l, const LandscapeOptions& o) {
        return buildLandscapeModel(l, o, ctx.index, model, progress);
    }

    test::LibraryContext ctx{kStarter};
    ElementList model;
    Progress progress;
};

// Every part stands on its own stud columns, nothing shares space, and the bricks stay within
// the landscape's square, from every option.
TEST_F(LandscapeModelTest, PartsStandOnTheirOwnColumns) {
    for (int levels : {3, 5})
        for (bool plates : {false, true})
            for (int maxSize : {0, 3}) {
                SCOPED_TRACE(testing::Message() << "levels " << levels << " plates " << plates << " size " << maxSize);
                const Landscape l = computeLandscape(levels, 6, 99);
                // The options are, in order: base plates, colouring, plates besides bricks, and
                // the largest piece size.
                const LandscapeBuild b = build(l, {true, true, plates, maxSize});
                ASSERT_TRUE(b.result.ok()) << stackFailureMessage(b.result);
                const test::GeneratedParts g = test::generatedParts(model);
                EXPECT_EQ(g.unlinked, 0);
                EXPECT_EQ(g.bodies.size(), b.result.parts);
                EXPECT_EQ(g.steps, b.result.steps);
                EXPECT_EQ(test::firstOverlap(g.bodies), "");
                // The base plate is left out because it may reach past the landscape: at levels 3
                // the square is 160 units wide, but a base plate covers 640.
                const auto [lo, hi] = test::bodyBounds(g.bodies, kBasePlateFile);
                EXPECT_GE(lo.x, 0);
                EXPECT_GE(lo.z, 0);
                EXPECT_LE(hi.x, 20.0 * l.studs());
                EXPECT_LE(hi.z, 20.0 * l.studs());
                EXPECT_DOUBLE_EQ(hi.y, 24);           // every column starts on the base plate
                EXPECT_DOUBLE_EQ(lo.y, 24 - 8.0 * 18);  // the highest point is 6 bricks
            }
}

// The real library's bricks and plates have their footprints along the axes the piece table
// says: nothing overlaps there either.
TEST(LandscapeSharedLibraryTest, RealPartsStandOnTheirOwnColumns) {
    TALVO_REQUIRE_SHARED();
    test::LibraryContext ctx(test::sharedLibrary());
    // The index is filled by scanning the folder here, whereas the fixture loads one.
    scanFolder(ctx.index, test::sharedLibrary(), kCategoryParts);
    ElementList model;
    Progress quiet;
    const LandscapeBuild b = buildLandscapeModel(computeLandscape(4, 8, 21), {true, true, true, 3}, ctx.index, model, quiet);
    ASSERT_TRUE(b.result.ok()) << stackFailureMessage(b.result);
    const test::GeneratedParts g = test::generatedParts(model);
    EXPECT_EQ(g.unlinked, 0);
    EXPECT_EQ(test::firstOverlap(g.bodies), "");
    std::set<std::string> files;
    for (const auto& body : g.bodies) files.insert(body.file);
    // Asks for a good mix of pieces, so that the overlap check above covers footprints of several
    // shapes.
    EXPECT_GE(files.size(), 5u);
}

TEST_F(LandscapeModelTest, AModelIsTheLandscapesSizeInStuds) {
    Landscape l;
    l.levels = 3;
    l.height = 3;
    // Fills the 8 x 8 points that carry columns, leaving out the last row and column at 128. No
    // height is 0, so the bricks reach all four edges, and the highest is 9 plates: at r + c = 80
    // the remainder is 8, plus 1.
    for (int r = 0; r < 128; r += l.spacing())
        for (int c = 0; c < 128; c += l.spacing()) l.grid.at(r, c) = 1 + (r + c) % 9;
    ASSERT_TRUE(build(l, {false, false, true, 3}).result.ok());
    const auto [lo, hi] = test::bodyBounds(test::generatedParts(model).bodies);
    // Nine plates are 72 units, measured up from the ground at 24. Without base plates the bounds
    // are those of the landscape itself, 8 studs or 160 units a side.
    EXPECT_EQ(lo, Vec3(0, 24 - 72, 0));
    EXPECT_EQ(hi, Vec3(160, 24, 160));
    // With colouring off, every part gets colour 16.
    for (const auto& b : test::generatedParts(model).bodies) EXPECT_EQ(b.colour, 16);
}

TEST_F(LandscapeModelTest, BasePlatesTileASquareCentredUnderTheLandscape) {
    struct Case {
        int levels;
        size_t plates;
        Vec3 first;
    };
    // One base plate covers 32 studs. Levels 3 has 8 studs, so its single plate is centred at 80
    // and overhangs; levels 5 fits exactly with its centre at 320; levels 6 needs 2 x 2 plates and
    // levels 7 needs 4 x 4.
    for (const Case& c : {Case{3, 1, {80, 24, 80}}, Case{5, 1, {320, 24, 320}}, Case{6, 4, {320, 24, 320}},
                          Case{7, 16, {320, 24, 320}}}) {
        SCOPED_TRACE(c.levels);
        Landscape flat;  // all 0: the base plates alone
        flat.levels = c.levels;
        const LandscapeBuild b = build(flat, {});
        ASSERT_TRUE(b.result.ok());
        EXPECT_EQ(b.result.parts, c.plates);
        // All base plates share one step, even when there are 16 of them.
        EXPECT_EQ(b.result.steps, 1);
        const test::GeneratedParts g = test::generatedParts(model);
        ASSERT_EQ(g.bodies.size(), c.plates);
        EXPECT_EQ(g.bodies[0].position, c.first);
        EXPECT_EQ(g.bodies[0].colour, 1);
        const auto [lo, hi] = test::bodyBounds(g.bodies);
        // Half of 20 units a stud: the tiles' middle has to be the landscape's middle, whether
        // they overhang or not.
        EXPECT_DOUBLE_EQ((lo.x + hi.x) / 2, 10.0 * flat.studs());
        EXPECT_DOUBLE_EQ((lo.z + hi.z) / 2, 10.0 * flat.studs());
    }
}

TEST_F(LandscapeModelTest, MissingPiecesSkipTheBasePlateOrStopTheBuild) {
    const Landscape l = computeLandscape(3, 3, 8);
    PartIndex noBase;
    std::vector<std::string> names = test::allPieces();
    // Drops 3811.dat, the base plate, which has to stay the last name in allPieces for this to
    // work.
    names.pop_back();
    test::indexWith(noBase, names);
    LandscapeBuild b = buildLandscapeModel(l, {}, noBase, model, progress);
    EXPECT_TRUE(b.result.ok());
    EXPECT_TRUE(b.basePlateSkipped);
    // A skipped base plate is not counted as a part, and its absence does not make the build fail.
    EXPECT_EQ(test::generatedParts(model).bodies.size(), b.result.parts);

    PartIndex noBricks;
    test::indexWith(noBricks, {"3811.dat", "3024.dat"});
    b = buildLandscapeModel(l, {}, noBricks, model, progress);
    EXPECT_EQ(b.result.failure, StackFailure::MissingPiece);
    EXPECT_EQ(b.result.missingPiece, "3005.dat");
    // The model still held the parts of the build before, so a failed build has to leave it empty,
    // not unchanged.
    EXPECT_EQ(model.count(), 0u);
}

TEST_F(LandscapeModelTest, ProgressAdvancesOnceACourse) {
    // Keeps what the build reports, so that the range, the text and the number of steps can be
    // checked afterwards.
    struct Recorder : Progress {
        void setRange(int lo, int hi) override { range = {lo, hi}; }
        void setText(const std::string& t) override { text = t; }
        void stepOnce() override { ++steps; }
        std::pair<int, int> range;
        std::string text;
        int steps = 0;
    } recorder;
    const Landscape l = computeLandscape(4, 7, 3);
    ASSERT_TRUE(buildLandscapeModel(l, {}, ctx.index, model, recorder).result.ok());
    // From 1 to 10 there are nine steps for a height of 7: one for each course and two more.
    EXPECT_EQ(recorder.range, std::make_pair(1, 10));
    EXPECT_EQ(recorder.text, "Computing image & model ...");
    EXPECT_EQ(recorder.steps, 7);  // seven courses of 1 x 1 bricks; the dialog adds the last two
}

}  // namespace
}  // namespace talvo
