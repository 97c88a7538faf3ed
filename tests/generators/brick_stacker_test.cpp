/*
 * Stacks bricks and plates on grids of stud columns and checks which pieces come out, where, in
 * what colour and in how many steps, and how failures are reported. Small height tables are turned
 * into columns and stacked into a model, whose part bodies are then compared with a list in
 * placing order. Stacking uses the columns up, so each run needs fresh ones.
 */
#include <gtest/gtest.h>

#include "common/progress.h"
#include "generated_model.h"
#include "generators/brick_stacker.h"
#include "library_fixture.h"

namespace talvo {
namespace {

const std::filesystem::path kStarter = TALVO_STARTER_LIBRARY;

class BrickStackerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ctx.index.loadFrom(kStarter)); }

    // Columns from rows of heights (row z, column x).
    static StudColumns columns(const std::vector<std::vector<int>>& rows) {
        // The first row sets the width, so no later row may be shorter: the loop would read past
        // its end.
        StudColumns c(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
        for (int z = 0; z < c.depth; ++z)
            for (int x = 0; x < c.width; ++x) c.height(x, z) = static_cast<uint8_t>(rows[z][x]);
        return c;
    }

    StackResult stack(StudColumns& c, const StackOptions& o) { return stackColumns(c, o, ctx.index, model, progress); }

    test::LibraryContext ctx{kStarter};
    // Shared by all stackings of one test. expectParts compares the whole model, so tests that
    // look at the parts of a second run empty it first.
    ElementList model;
    Progress progress;
};

struct Placed {
    const char* file;
    double x, y, z;
};

// Order counts: body i has to match entry i. A failed size check ends this helper, not the calling
// test, and keeps the loop from reading past the shorter list.
void expectParts(const ElementList& model, const std::vector<Placed>& expected) {
    const test::GeneratedParts g = test::generatedParts(model);
    ASSERT_EQ(g.bodies.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.bodies[i].file, expected[i].file);
        EXPECT_EQ(g.bodies[i].position, Vec3(expected[i].x, expected[i].y, expected[i].z));
    }
    EXPECT_EQ(g.unlinked, 0);
}

TEST_F(BrickStackerTest, LaysCoursesAndSubLayers) {
    // Heights count plates when the first option is true and bricks when it is false.
    struct Case {
        const char* what;
        std::vector<std::vector<int>> heights;
        StackOptions options;
        std::vector<Placed> parts;
        int steps;
    };
    // Y points down and a part's position is its top, with the ground at 24. A brick is 24 high
    // and a plate 8, so 4 plates become a brick at 0 and a plate at -8, while 2 plates sit at 16
    // and 8. A stud is 20 wide: the piece over columns 0 to 3 of both rows is centred at x 40, z
    // 20, and the column left over at x 90, z 10.
    const Case cases[] = {
        {"4 plates: a brick in the first course, a plate at the bottom of the second",
         {{4}}, {true, 0, 12}, {{"3005.dat", 10, 0, 10}, {"3024.dat", 10, -8, 10}}, 2},
        {"2 plates: two plate sub-layers", {{2}}, {true, 0, 3}, {{"3024.dat", 10, 16, 10}, {"3024.dat", 10, 8, 10}}, 2},
        {"bricks: one a course", {{2}}, {false, 0, 2}, {{"3005.dat", 10, 0, 10}, {"3005.dat", 10, -24, 10}}, 2},
        {"a covered neighbour: the next smaller size on the same sub-layer",
         {{1, 1, 1}}, {false, 1, 1}, {{"3004.dat", 20, 0, 10}, {"3005.dat", 50, 0, 10}}, 1},
        {"the largest piece first, rows along X",
         {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 0}}, {false, 3, 1},
         {{"3001.dat", 40, 0, 20}, {"3005.dat", 90, 0, 10}}, 1},
        {"columns of 0 get nothing", {{0, 3, 0}}, {true, 0, 3}, {{"3005.dat", 30, 0, 10}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StudColumns cols = columns(c.heights);
        const StackResult r = stack(cols, c.options);
        ASSERT_TRUE(r.ok()) << stackFailureMessage(r);
        expectParts(model, c.parts);
        EXPECT_EQ(r.parts, c.parts.size());
        EXPECT_EQ(r.steps, c.steps);
        EXPECT_EQ(test::generatedParts(model).steps, c.steps);
        // A finished stacking has counted every column down to 0.
        EXPECT_EQ(cols.totalHeight(), 0u);
        model.removeAll();
    }
}

TEST_F(BrickStackerTest, ColoursByHeightByColumnOrNone) {
    // Both columns get a brick in the first course, then the first column alone gets two more,
    // hence four colours.
    StudColumns cols = columns({{3, 1}});
    ASSERT_TRUE(stack(cols, {false, 0, 3, PieceColoring::Height}).ok());
    std::vector<int32_t> colours;
    for (const auto& b : test::generatedParts(model).bodies) colours.push_back(b.colour);
    // Tops at 1, 1, 2 and 3 of 3 bricks: ramp entries 3, 3, 5 and 6.
    EXPECT_EQ(colours, (std::vector<int32_t>{2, 2, 7, 15}));

    model.removeAll();
    cols = columns({{1, 1}});
    ASSERT_TRUE(stack(cols, {false, 0, 1, PieceColoring::None}).ok());
    for (const auto& b : test::generatedParts(model).bodies) EXPECT_EQ(b.colour, 16);

    EXPECT_EQ(heightColor(0, 30), 6);
    EXPECT_EQ(heightColor(30, 30), 15);
}

TEST_F(BrickStackerTest, PiecesOfColumnColoursCoverOneColourOnly) {
    // A 2 x 2 piece would fit by height, but the 14 in the corner rules it out: row 0 takes one
    // piece of two studs and row 1 two single bricks.
    StudColumns cols = columns({{1, 1}, {1, 1}});
    cols.colors = {4, 4, 4, 14};  // row 0: 4 4, row 1: 4 14
    ASSERT_TRUE(stack(cols, {false, 2, 1, PieceColoring::Columns}).ok());
    expectParts(model, {{"3004.dat", 20, 0, 10}, {"3005.dat", 10, 0, 30}, {"3005.dat", 30, 0, 30}});
    const auto bodies = test::generatedParts(model).bodies;
    EXPECT_EQ(bodies[0].colour, 4);
    EXPECT_EQ(bodies[2].colour, 14);

    model.removeAll();
    cols = columns({{1, 1}, {1, 1}});
    cols.colors = {4, 4, 4, 4};
    ASSERT_TRUE(stack(cols, {false, 2, 1, PieceColoring::Columns}).ok());
    expectParts(model, {{"3003.dat", 20, 0, 20}});
}

TEST_F(BrickStackerTest, FailuresSayWhy) {
    PartIndex without;
    test::indexWith(without, {"3005.dat", "3003.dat"});
    StudColumns cols = columns({{1, 1}});
    // Size option 1 goes up to 3004.dat, which this index lacks.
    StackResult r = stackColumns(cols, {false, 1, 1}, without, model, progress);
    EXPECT_EQ(r.failure, StackFailure::MissingPiece);
    EXPECT_EQ(r.missingPiece, "3004.dat");
    EXPECT_NE(stackFailureMessage(r).find("3004.dat"), std::string::npos);

    cols = columns({{3}});
    // The column is three bricks high against a top of one.
    EXPECT_EQ(stack(cols, {false, 0, 1}).failure, StackFailure::PastTop);

    cols = columns({{1, 1, 1}});
    StackOptions few{false, 0, 1};
    // Three single bricks are needed, so the third goes over the limit and two are counted.
    few.maxParts = 2;
    r = stack(cols, few);
    EXPECT_EQ(r.failure, StackFailure::TooManyParts);
    EXPECT_EQ(r.parts, 2u);
    EXPECT_NE(stackFailureMessage(r).find("2 million"), std::string::npos);
}

TEST_F(BrickStackerTest, StopsWhenCancelled) {
    struct CancelAtOnce : Progress {
        bool cancelled() override { return true; }
    } cancel;
    StudColumns cols = columns({{3}});
    EXPECT_EQ(stackColumns(cols, {false, 0, 3}, ctx.index, model, cancel).failure, StackFailure::Cancelled);
}

}  // namespace
}  // namespace talvo
