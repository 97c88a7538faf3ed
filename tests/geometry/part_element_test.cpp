/*
 * Checks part references from the text line to the placed element and back to text. Most tests
 * write one type 1 line, read it through the real reader and a temporary library, and then move,
 * turn, copy or describe the element. The expected numbers follow from the box of one small
 * definition and the grid of 10, 8 and 10 units. The context's prepared answer decides what
 * happens when a file is missing, so it must be set before the read or assignment it is meant for.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/element_list.h"
#include "geometry/part_element.h"
#include "ldraw/reader.h"
#include "library_fixture.h"
#include "test_support.h"

namespace talvo {
namespace {

// A 2 x 4 brick shaped like the real one: box from (-40, -4, -20) to (40, 24, 20).
class PartElementTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the library context starts on an empty folder;
    // brick.dat only has to be there before a test first reads a line that names it.
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "parts");
        std::filesystem::create_directories(dir.path() / "p");
        // A single line from corner to corner is enough to give the whole box. Its top at -4 and
        // bottom at 24 put the centre at y 10, which the placement tests count on.
        test::writeFile(dir / "parts/brick.dat", "0 Brick\n2 24 -40 -4 -20 40 24 20\n");
        options.rotateViaOrigin = false;
    }
    // Clears the model first, so a reference from an earlier call is dead after the next one. The
    // cast is unchecked: the line has to be a type 1 line.
    PartElement& read(const std::string& line) {
        model.removeAll();
        EXPECT_TRUE(readModel(model, line + "\n", "m.ldr"));
        return static_cast<PartElement&>(*model.at(0));
    }
    // The order of these members matters: ctx needs the folder's path, and the model, declared
    // after ctx, is destroyed before it, so its parts go while the cache still exists.
    test::TempDir dir;
    test::LibraryContext ctx{dir.path()};
    ElementList model;
    PlacementOptions options;  // coarse grid 10, 8, 10
};

TEST_F(PartElementTest, ReadsMatrixFlagsAndWritesBack) {
    PartElement& p = read("1 16 0 0 0 1 0 0 0 1 0 0 0 1 brick.dat");
    EXPECT_EQ(p.identityMatrix, 1);
    EXPECT_EQ(p.orientationSign, 1);
    std::string out;
    p.write(out);
    EXPECT_EQ(out, "1 16 0 0 0 1 0 0 0 1 0 0 0 1 brick.dat\n");
    // The sign is that of the determinant: mirroring x gives -1, while the quarter turn below
    // keeps 1 although it is not the identity.
    EXPECT_EQ(read("1 16 0 0 0 -1 0 0 0 1 0 0 0 1 brick.dat").orientationSign, -1);
    PartElement& turned = read("1 16 0 0 0 0 0 1 0 1 0 -1 0 0 brick.dat");
    EXPECT_EQ(turned.orientationSign, 1);
    EXPECT_EQ(turned.identityMatrix, 0);
    PartElement& hex = read("1 0x2FF0000 1.5 0 0 1 0 0 0 1 0 0 0 1 brick.dat");
    EXPECT_EQ(hex.colour, 0x2FF0000);
    out.clear();
    hex.ghost = 1;
    hex.write(out);
    // The colour was read as hexadecimal and is written in decimal: 0x2FF0000 is 50266112.
    EXPECT_EQ(out, "0 GHOST 1 50266112 1.5 0 0 1 0 0 0 1 0 0 0 1 brick.dat\n");
}

TEST_F(PartElementTest, MovesRoundToWholeUnits) {
    struct Case {
        double start, delta, want;
    };
    // Halves round away from zero: 10.5 becomes 11, 9.5 becomes 10 and -10.5 becomes -11, while
    // 10.4 falls back to 10.
    for (const Case& c : {Case{10, 0.4, 10}, Case{10, 0.5, 11}, Case{10, -0.5, 10}, Case{-10, -0.5, -11}}) {
        PartElement& p = read("1 16 0 0 0 1 0 0 0 1 0 0 0 1 brick.dat");
        p.position.x = c.start;
        p.move({c.delta, 0, 0}, 1, options);
        EXPECT_EQ(p.position.x, c.want) << c.start << " + " << c.delta;
    }
}

TEST_F(PartElementTest, GridMoveFollowsThePartsOwnAxes) {
    // Turned 90 degrees about Y: its own x axis points along the model's -z.
    PartElement& p = read("1 16 0 0 0 0 0 1 0 1 0 -1 0 0 brick.dat");
    // One step along x is 10 units, and the first column of the matrix, (0, 0, -1), turns it into
    // (0, 0, -10).
    p.move({1, 0, 0}, 0, options);
    EXPECT_EQ(p.position, Vec3(0, 0, -10));
}

TEST_F(PartElementTest, RotationKeepsTheBoxCentre) {
    PartElement& p = read("1 16 0 0 0 1 0 0 0 1 0 0 0 1 brick.dat");
    // The centre in the model is the definition's centre put through the matrix and then shifted.
    // Comparing it before and after the turn shows that the position was adjusted to hold it
    // still.
    const Vec3 before = p.matrix * model.at(0)->definition->centre() + p.position;
    p.rotate(fromAxisAngle({0, 1, 0}, 90), 0, options);
    const Vec3 after = p.matrix * p.definition->centre() + p.position;
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_NEAR(after.z, before.z, 1e-9);
    EXPECT_EQ(p.position.x, std::round(p.position.x));
    EXPECT_EQ(p.matrix, Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0));  // near-zero entries cleaned

    // With this option and 0 as the second argument the part turns about its own origin, so its
    // position stays exactly as it was.
    options.rotateViaOrigin = true;
    p.position = Vec3(30, 0, 0);
    p.rotate(fromAxisAngle({0, 1, 0}, 90), 0, options);
    EXPECT_EQ(p.position, Vec3(30, 0, 0));
    p.rotate(fromAxisAngle({0, 1, 0}, 90), 1, options);  // about the model's origin
    // A quarter turn about Y takes (30, 0, 0) to (0, 0, -30).
    EXPECT_NEAR(p.position.z, -30, 1e-9);
}

TEST_F(PartElementTest, MissingFileKeepsPlaceAndDescribesItself) {
    PartElement& p = read("1 4 5 6 7 1 0 0 0 1 0 0 0 1 unknown part.dat");
    EXPECT_NE(p.definition, nullptr);  // answered Yes: an empty definition
    ctx.ui.setAnswer(false);
    PartElement& q = read("1 4 5 6 7 1 0 0 0 1 0 0 0 1 other.dat");
    EXPECT_EQ(q.definition, nullptr);
    // Without a definition there is no box to work from, and both calls leave the part where it
    // is.
    q.move({1, 0, 0}, 0, options);
    q.rotate(fromAxisAngle({0, 1, 0}, 90), 0, options);
    EXPECT_EQ(q.position, Vec3(5, 6, 7));
    ElementDescription d;
    ASSERT_TRUE(q.describe(d));
    EXPECT_EQ(d.status, "FILE NOT FOUND!");
    EXPECT_EQ(d.type, TYPE_PART | DESCRIBE_NOT_FOUND);
    EXPECT_EQ(d.colorName, "Red");
    EXPECT_EQ(d.position, "5,6,7");
    EXPECT_EQ(d.matrix, "1.000,0.000,0.000 0.000,1.000,0.000 0.000,0.000,1.000");
    std::string out;
    q.write(out);
    // The line is written back unchanged, so saving a model does not lose parts whose files were
    // not found.
    EXPECT_EQ(out, "1 4 5 6 7 1 0 0 0 1 0 0 0 1 other.dat\n");
}

TEST_F(PartElementTest, AssignFilePlacesCentredOrByBoxMinimum) {
    PartElement p;
    ASSERT_TRUE(p.assignFile("brick.dat", {0, 0, 0}, true, options));
    // The box centre (0, 10, 0) lands on the point: -10 snaps to -8 on the 8-unit grid.
    EXPECT_EQ(p.position, Vec3(0, -8, 0));
    EXPECT_EQ(p.colour, 0);
    // With false the minimum corner of the box lands on the point: 100 + 40, 0 + 4 and 0 + 20. The
    // result is not snapped, as 4 is no multiple of 8.
    ASSERT_TRUE(p.assignFile("brick.dat", {100, 0, 0}, false, options));
    EXPECT_EQ(p.position, Vec3(140, 4, 20));
    ctx.ui.setAnswer(false);
    // A failed assignment still sets the name and the position; with no box to centre, 13 simply
    // snaps to 10.
    EXPECT_FALSE(p.assignFile("nowhere.dat", {13, 0, 0}, true, options));
    EXPECT_EQ(p.position, Vec3(10, 0, 0));  // the point itself, snapped
    EXPECT_EQ(p.text, "nowhere.dat");
}

TEST_F(PartElementTest, CloneSharesTheDefinitionAndCounts) {
    PartElement& p = read("1 2 10 0 0 0 0 1 0 1 0 -1 0 0 brick.dat");
    const int before = ctx.cache.count(p.definition->handle);
    {
        std::unique_ptr<ModelElement> c = p.clone();
        EXPECT_EQ(c->definition, p.definition);
        EXPECT_EQ(c->matrix, p.matrix);
        EXPECT_EQ(c->colour, 2);
        EXPECT_EQ(ctx.cache.count(p.definition->handle), before + 1);
    }
    EXPECT_EQ(ctx.cache.count(p.definition->handle), before);
}

TEST_F(PartElementTest, BlockTransformPlacesPartsAndPrimitives) {
    // Blocks nest from the inside out: x 1 is first scaled to 2 and then moved by 10, giving 12,
    // and the line's end at 0 gives 10.
    ASSERT_TRUE(readModel(model,
                          "0 TRANSLATE 10 0 0\n0 SCALE 2\n1 16 1 0 0 1 0 0 0 1 0 0 0 1 brick.dat\n"
                          "2 24 1 0 0 0 0 0\n0 SCALE END\n0 TRANSLATE END\n"
                          "0 ROTATE 90 0 1 0\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 brick.dat\n0 ROTATE END\n0 ROTATE END\n",
                          "m.ldr"));
    // The lines that open and close blocks leave no elements behind: two bricks, one line and the
    // unmatched END remain.
    ASSERT_EQ(model.count(), 4u);
    EXPECT_EQ(model.at(0)->position, Vec3(12, 0, 0));
    EXPECT_EQ(model.at(0)->matrix, Mat3(2, 0, 0, 0, 2, 0, 0, 0, 2));
    EXPECT_EQ(model.at(1)->points[0], Vec3(12, 0, 0));
    EXPECT_EQ(model.at(1)->points[1], Vec3(10, 0, 0));
    EXPECT_EQ(model.at(2)->identityMatrix, 0);
    // Entry 2 is the last of the first row, the sine of the angle, so it is compared with a
    // tolerance.
    EXPECT_NEAR(model.at(2)->matrix[2], 1, 1e-12);
    EXPECT_EQ(model.at(3)->type, TYPE_ROTSTEP_END);  // the second END closes no block
}

}  // namespace
}  // namespace talvo
