/*
 * Loads short model texts, selects elements by position, runs move, turn, snap and drag operations
 * and checks the resulting coordinates and matrices. An operation acts on the current selection,
 * so each select call has to come before the command it is meant for. How far something moves
 * depends on the grid settings and on whether one or several elements are selected. Settings
 * changed within a test stay in force across a later load, which is why some tests set them back
 * before the next case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/settings.h"
#include "edit_fixture.h"
#include "geometry/primitive_elements.h"

namespace talvo::test {
namespace {

using GridMoves = EditTest;

TEST_F(GridMoves, ASingleBrickStepsAlongItsOwnAxesByTheGrid) {
    struct Case {
        int command;
        Vec3 straight;  // an unturned brick
        Vec3 turned;    // a brick turned a quarter about Y: its X axis is the model's -Z
    } cases[] = {
        {cmd::MoveXRight, {10, 0, 0}, {0, 0, -10}},  {cmd::MoveXLeft, {-10, 0, 0}, {0, 0, 10}},
        {cmd::MoveYRight, {0, -8, 0}, {0, -8, 0}},  {cmd::MoveYLeft, {0, 8, 0}, {0, 8, 0}},
        {cmd::MoveZRight, {0, 0, 10}, {10, 0, 0}},   {cmd::MoveZLeft, {0, 0, -10}, {-10, 0, 0}},
    };
    for (const Case& c : cases) {
        // Both bricks start at the origin, so the final position is the step itself. They are
        // selected one after the other because a joint selection would move by one unit in model
        // axes instead.
        load(brick(0, 0, 0) + brick(0, 0, 0, 4, kTurnedY));
        select({0});
        run(c.command);
        select({1});
        run(c.command);
        EXPECT_EQ(positionOf(0), c.straight) << c.command;
        EXPECT_EQ(positionOf(1), c.turned) << c.command;
        EXPECT_TRUE(doc.isModified());
        EXPECT_EQ(view.hints.back(), HintRows | HintIncremental);
    }
}

TEST_F(GridMoves, SeveralElementsMoveByOneUnitInModelAxesOnEveryGrid) {
    for (int grid : {0, 1, 2}) {
        lib.settings.gridType = grid;
        // The second brick is turned, yet it goes from X 40 to 41 like its neighbour: with two
        // elements selected a brick's own axes no longer count.
        load(brick(0, 0, 0) + brick(40, 0, 0, 4, kTurnedY));
        select({0, 1});
        run(cmd::MoveXRight);
        run(cmd::MoveYRight);
        EXPECT_EQ(positionOf(0), Vec3(1, -1, 0)) << grid;
        EXPECT_EQ(positionOf(1), Vec3(41, -1, 0)) << grid;
    }
}

TEST_F(GridMoves, SeveralBricksTurnAboutTheModelOrigin) {
    load(brick(40, 0, 0) + brick(0, 0, 20));
    select({0, 1});
    run(cmd::RotateYRight);
    // A quarter turn about Y maps (x, y, z) to (z, y, -x), so X 40 becomes Z -40 and Z 20 becomes
    // X 20.
    EXPECT_EQ(positionOf(0), Vec3(0, 0, -40));
    EXPECT_EQ(positionOf(1), Vec3(20, 0, 0));
    EXPECT_EQ(part(0).matrix, Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0));
    // The flag has to follow the matrix once a turn has changed it.
    EXPECT_FALSE(part(0).identityMatrix);
}

TEST_F(GridMoves, ASingleBrickTurnsAboutItsCentreOrItsOrigin) {
    // The brick's box centre is (0, 12, 0) in its own frame.
    lib.settings.rotateViaOrigin = false;
    load(brick(10, 0, 0));
    select({0});
    run(cmd::RotateXLeft);
    // The centre lies at (10, 12, 0) in the model and must stay there. The turn takes the offset
    // (0, 12, 0) to (0, 0, 12), so the origin becomes (10, 12, 0) - (0, 0, 12).
    EXPECT_EQ(positionOf(0), Vec3(10, 12, -12));
    const Vec3 centre = part(0).matrix * Vec3(0, 12, 0) + positionOf(0);
    EXPECT_EQ(centre, Vec3(10, 12, 0));

    // Turning back four times by the fine angle of 15 degrees keeps whole units.
    lib.settings.gridType = 2;
    for (int i = 0; i < 4; ++i) run(cmd::RotateXRight);
    // After 60 of the 90 degrees back, the exact Y would be 12 - 12 * cos 30, about 1.61, so whole
    // numbers here show that the position is rounded.
    for (int a = 0; a < 3; ++a) EXPECT_EQ(positionOf(0)[a], std::round(positionOf(0)[a]));

    lib.settings.rotateViaOrigin = true;
    // Back to the grid with quarter turns. About its origin the brick changes only its matrix, not
    // its position.
    lib.settings.gridType = 0;
    load(brick(10, 0, 0));
    select({0});
    run(cmd::RotateZRight);
    EXPECT_EQ(positionOf(0), Vec3(10, 0, 0));
    EXPECT_EQ(part(0).matrix, Mat3(0, -1, 0, 1, 0, 0, 0, 0, 1));
}

TEST_F(GridMoves, PrimitivesMoveInModelCoordinates) {
    load("2 24 0 0 0 10 0 0\n" + brick(0, 0, 0, 4, kTurnedY));
    select({0});
    run(cmd::MoveXRight);
    EXPECT_EQ(at(0).points[0], Vec3(10, 0, 0));
    EXPECT_EQ(at(0).points[1], Vec3(20, 0, 0));
    // Together with the brick the line moves by the vector, then snaps to the grid.
    select({0, 1});
    run(cmd::MoveXRight);
    // The shared vector is one unit: X 10 becomes 11 and snaps back to 10, while the brick keeps
    // its unsnapped 1.
    EXPECT_EQ(at(0).points[0], Vec3(10, 0, 0));
    EXPECT_EQ(positionOf(1), Vec3(1, 0, 0));
}

TEST_F(GridMoves, MoveNeedsContentInAnEditModeAndAClearAloneChangesNothing) {
    load(brick(0, 0, 0) + "0 CLEAR\n0 STEP\n");
    EXPECT_FALSE(enabled(cmd::MoveXRight));  // nothing selected
    select({2});
    EXPECT_FALSE(enabled(cmd::RotateYRight));  // a STEP has no content
    // The CLEAR can be selected but has no coordinates, so both commands must leave the document
    // unmodified.
    select({1});
    run(cmd::MoveXRight);
    run(cmd::RotateYRight);
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(positionOf(0), Vec3());
    doc.setViewMode();
    select({0});
    EXPECT_FALSE(enabled(cmd::MoveXRight));
    EXPECT_FALSE(enabled(cmd::EnterPosRot));
}

// Coordinates go to the nearest multiple of the step, halves away from zero: -15 / 10 = -1.5 gives
// -20. In the turned case (4, 4, 0), X uses step 8 and 4 / 8 = 0.5 gives 8, while Y uses step 10
// and 0.4 gives 0.
TEST_F(GridMoves, SnapToGridUsesTheGridTurnedIntoThePart) {
    struct Case {
        Vec3 from;
        const char* matrix;
        Vec3 to;
    } cases[] = {
        {{3, 0, 0}, "1 0 0 0 1 0 0 0 1", {0, 0, 0}},
        {{5, 0, 0}, "1 0 0 0 1 0 0 0 1", {10, 0, 0}},
        {{-5, 4, -15}, "1 0 0 0 1 0 0 0 1", {-10, 8, -20}},
        // Turned a quarter about Z the steps of X (10) and Y (8) change places.
        {{3, 5, 0}, "0 -1 0 1 0 0 0 0 1", {0, 10, 0}},
        {{4, 4, 0}, "0 -1 0 1 0 0 0 0 1", {8, 0, 0}},
    };
    for (const Case& c : cases) {
        load(brick(c.from.x, c.from.y, c.from.z, 4, c.matrix));
        EXPECT_FALSE(enabled(cmd::SnapToGrid));
        select({0});
        run(cmd::SnapToGrid);
        EXPECT_EQ(positionOf(0), c.to) << c.from.x << "," << c.from.y;
        EXPECT_TRUE(doc.isModified());
    }
    load("2 24 0 0 0 10 0 0\n");
    select({0});
    EXPECT_FALSE(enabled(cmd::SnapToGrid));  // primitives are not snapped
}

TEST_F(GridMoves, AGridStepOfZeroLeavesThatCoordinateAlone) {
    lib.settings.defStep = Vec3(10, 0, 10);
    load(brick(7, 3, 3));
    select({0});
    run(cmd::SnapToGrid);
    EXPECT_EQ(positionOf(0), Vec3(10, 3, 0));
    run(cmd::MoveYRight);  // a step of 0 moves nothing along that axis
    EXPECT_EQ(positionOf(0), Vec3(10, 3, 0));
}

TEST_F(GridMoves, GridLevelsAndRotateViaOrigin) {
    load(brick(0, 0, 0));
    EXPECT_TRUE(checked(cmd::GridCoarse));
    run(cmd::GridFine);
    EXPECT_EQ(lib.settings.gridType, 2);
    EXPECT_TRUE(checked(cmd::GridFine));
    EXPECT_FALSE(checked(cmd::GridCoarse));
    // The grid level is a setting, not model content, so no view is told to redraw and the
    // document stays unmodified.
    EXPECT_TRUE(view.hints.empty());
    EXPECT_FALSE(doc.isModified());

    EXPECT_TRUE(checked(cmd::RotateViaOrigin));
    run(cmd::RotateViaOrigin);
    EXPECT_FALSE(lib.settings.rotateViaOrigin);
    EXPECT_FALSE(checked(cmd::RotateViaOrigin));

    doc.setViewMode();
    EXPECT_FALSE(enabled(cmd::GridMedium));
}

TEST_F(GridMoves, DraggingMovesCopiesAndReshapes) {
    load(brick(0, 0, 0) + "3 1 0 0 0 10 0 0 0 0 10\n");
    select({0});
    doc.dragMoveSelection(Vec3(20, 0, -10));
    EXPECT_EQ(positionOf(0), Vec3(20, 0, -10));
    EXPECT_TRUE(doc.isModified());

    doc.dragCopySelection(Vec3(0, -24, 0));
    ASSERT_EQ(model().count(), 3u);
    EXPECT_EQ(positionOf(0), Vec3(20, 0, -10));  // the original stays
    EXPECT_EQ(positionOf(1), Vec3(20, -24, -10));
    // The copy goes in right after its original and takes over the selection, which shifts the
    // triangle from position 1 to 2.
    EXPECT_EQ(model().selection, std::vector<ModelElement*>{&at(1)});
    EXPECT_TRUE(view.saw(HintSnapshot));

    // Vertex k of the single selected primitive moves by grid steps.
    select({2});
    // The vector counts grid steps, not units: 1 along X adds 10, so the vertex goes from 10 to
    // 20.
    doc.dragVertex(1, Vec3(1, 0, 0));
    EXPECT_EQ(at(2).points[1], Vec3(20, 0, 0));
    EXPECT_EQ(at(2).points[0], Vec3(0, 0, 0));
    doc.dragVertex(4, Vec3(1, 0, 0));
    doc.dragVertex(3, Vec3(1, 0, 0));  // a triangle holds three points
    EXPECT_EQ(at(2).points[3], Vec3(0, 0, 0));
    // With two elements selected there is no single primitive to reshape, so the drag is ignored.
    select({0, 2});
    doc.dragVertex(0, Vec3(1, 0, 0));
    EXPECT_EQ(at(2).points[0], Vec3(0, 0, 0));
}

TEST_F(GridMoves, DraggingWithNothingSelectedDoesNothing) {
    load(brick(0, 0, 0));
    select({0});
    // Fills the clipboard first, so that a drag copy with an empty selection would be caught if it
    // inserted the brick copied earlier.
    run(cmd::Copy);
    doc.clearSelection();
    doc.dragCopySelection(Vec3(10, 0, 0));
    doc.dragMoveSelection(Vec3(10, 0, 0));
    EXPECT_EQ(model().count(), 1u);
    EXPECT_FALSE(doc.isModified());
}

}  // namespace
}  // namespace talvo::test
