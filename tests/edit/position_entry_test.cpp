/*
 * Exercises the numbers a user types to move and turn parts, first on bare PositionEntry objects
 * and then through the document's command. An entry starts from one part or from none, its boxes
 * and fields are changed, and accept() checks them and settles the matrix. In the command tests
 * the positionAnswer callback plays the user: it edits the entry it is given and returns true for
 * OK. Selection and callback therefore have to be set before run(), after which positions,
 * matrices and the modified flag are checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/settings.h"
#include "edit/position_entry.h"
#include "edit_fixture.h"

namespace talvo::test {
namespace {

using PositionCommand = EditTest;

TEST(PositionEntry, StartsFromTheSinglePartOrFromTheOrigin) {
    PartElement p;
    p.position = Vec3(10, -8, 30);
    p.matrix = Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0);
    const PositionEntry one = PositionEntry::start(&p);
    EXPECT_EQ(one.position, Vec3(10, -8, 30));
    EXPECT_TRUE(one.absolute && one.absoluteEnabled && one.usePosition);
    EXPECT_FALSE(one.useVector || one.useMatrix);
    EXPECT_EQ(one.matrixText, "0 0 1 0 1 0 -1 0 0");
    EXPECT_EQ(one.savedMatrixText, one.matrixText);
    // The axis and angle come from the matrix. Its diagonal sums to 1, so the cosine is (1 - 1) /
    // 2 = 0 and the angle 90 degrees; the only unequal mirrored pair, 1 and -1, points to the y
    // axis.
    EXPECT_EQ(one.vector, Vec3(0, 1, 0));
    EXPECT_EQ(one.angle, 90);

    // Null stands for no single part: the values are offsets then, and Absolute can't be switched
    // on. An identity has no axis, hence the zero vector with angle 0.
    const PositionEntry none = PositionEntry::start(nullptr);
    EXPECT_FALSE(none.absolute || none.absoluteEnabled);
    EXPECT_EQ(none.matrixText, "1 0 0 0 1 0 0 0 1");
    EXPECT_EQ(none.vector, Vec3(0, 0, 0));  // the identity
    EXPECT_EQ(none.angle, 0);
}

TEST(PositionEntry, ConversionsBetweenVectorAndMatrix) {
    PositionEntry e = PositionEntry::start(nullptr);
    // The two boxes exclude each other, and the one checked last wins.
    e.setUseVector(true);
    e.setUseMatrix(true);
    EXPECT_FALSE(e.useVector);

    e.vector = Vec3(0, 0, 1);
    e.angle = 45;
    e.vectorToMatrix();
    EXPECT_EQ(e.matrixText, "0.707107 -0.707107 0 0.707107 0.707107 0 0 0 1");
    // The matrix holds the rounded number of the text, not the full cosine 0.70710678..., so what
    // is shown and what is applied agree.
    EXPECT_EQ(e.matrix[0], 0.707107);  // six decimals

    // Eight numbers do not make a matrix: the saved copy comes back.
    e.matrixText = "1 0 0 0 1 0 0 0";
    // start() had saved the identity, so getting the 45 degree text back shows that
    // vectorToMatrix() saved its own result too.
    e.matrixToVector();
    EXPECT_EQ(e.matrixText, "0.707107 -0.707107 0 0.707107 0.707107 0 0 0 1");
    EXPECT_EQ(e.vector, Vec3(0, 0, 1));
    EXPECT_EQ(e.angle, 45);

    // Extra blanks and words after the ninth number are accepted, and a text that could be read
    // becomes the new saved copy.
    e.matrixText = " 0 -1 0  1 0 0  0 0 1 and more";
    e.matrixToVector();
    EXPECT_EQ(e.angle, 90);
    EXPECT_EQ(e.savedMatrixText, e.matrixText);
}

TEST(PositionEntry, OkChecksTheAngleAndReadsTheCheckedRotation) {
    PositionEntry e = PositionEntry::start(nullptr);
    e.setUseVector(true);
    e.vector = Vec3(0, 1, 0);
    e.angle = 181;
    // accept() returns the message to show, or an empty string when all is well. 181 lies just
    // outside the limit, and after a refusal the same entry can be corrected and accepted again.
    EXPECT_EQ(e.accept(), "Please enter a number between -180 and 180.");
    e.angle = 90;
    e.absolute = true;  // not enabled: ignored
    EXPECT_EQ(e.accept(), "");
    EXPECT_FALSE(e.absolute);
    // vectorToMatrix() was not called, so accept() itself has turned the vector and angle into the
    // matrix.
    EXPECT_EQ(e.matrix, Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0));

    double v = 0;
    EXPECT_TRUE(readNumberField(" -8.5 ", v));
    EXPECT_EQ(v, -8.5);
    // The whole field has to be one finite number. Reading only as far as possible would take
    // "1,5" as 1, and "1e999" is beyond the range of a double.
    for (const char* bad : {"", "1,5", "abc", "1e999", "nan"}) EXPECT_FALSE(readNumberField(bad, v)) << bad;
}

// Typed angles are taken from -360 to 360; a turn dragged in the preview wraps into that range.
TEST(PositionEntry, RotationAnglesAndTheirPreview) {
    // Both limits belong to the range. The refused vectors have their bad value in x, y and z in
    // turn, so each axis has to be checked.
    for (const Vec3& taken : {Vec3(360, -360, 0), Vec3(45.5, -0.5, 359.99)}) EXPECT_EQ(checkRotationAngles(taken), "");
    for (const Vec3& refused : {Vec3(370, 0, 0), Vec3(0, -360.5, 0), Vec3(0, 0, 1000)})
        EXPECT_EQ(checkRotationAngles(refused), "Please enter a number between -360 and 360.") << refused.x;
    // Every ordered comparison with NaN is false, so a test for too small or too large would let
    // it through; it gets a message of its own.
    EXPECT_EQ(checkRotationAngles(Vec3(0, std::nan(""), 0)), kEnterNumber);
    struct Case {
        double in, out;
    };
    // Wrapping keeps the sign, so -370 becomes -10 and not 350, and full turns become 0.
    for (const Case c : {Case{370, 10}, Case{-370, -10}, Case{720, 0}, Case{360, 0}, Case{-360, 0}, Case{45.5, 45.5}})
        EXPECT_EQ(wrapRotationAngles(Vec3(c.in, 0, 0)).x, c.out) << c.in;
    // A remainder of -720 can come out as -0.0, which equals 0 in a comparison; only the sign bit
    // tells them apart.
    EXPECT_FALSE(std::signbit(wrapRotationAngles(Vec3(-720, 0, 0)).x));
    AppSettings s;
    s.devRotX = 0;
    s.devRotY = 90;
    s.devRotZ = 0;
    // With 1 the angles stand alone, with 0 the rotation from the settings is multiplied on the
    // left, and with 2 there is no matrix. The factors can't be swapped, as turns about different
    // axes don't commute.
    EXPECT_EQ(rotationPreviewMatrix({90, 0, 0}, 1, s), fromAngles(90, 0, 0));
    EXPECT_EQ(rotationPreviewMatrix({90, 0, 0}, 0, s), fromAngles(0, 90, 0) * fromAngles(90, 0, 0));
    EXPECT_FALSE(rotationPreviewMatrix({90, 0, 0}, 2, s).has_value());
}

// Unchecking Absolute shows the origin and the identity, so that what is typed is an offset (the
// part's values are not added to it once more); checking it again shows the part's own values.
TEST(PositionEntry, AbsoluteOffShowsTheOriginAndOnlyChangedValuesApply) {
    PartElement p;
    p.position = Vec3(10, -8, 30);
    p.matrix = Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0);
    PositionEntry e = PositionEntry::start(&p);
    EXPECT_FALSE(e.changesPosition());
    e.setAbsolute(false);
    EXPECT_FALSE(e.absolute);
    EXPECT_EQ(e.position, Vec3(0, 0, 0));
    EXPECT_EQ(e.matrixText, "1 0 0 0 1 0 0 0 1");
    EXPECT_EQ(e.angle, 0);
    EXPECT_FALSE(e.changesPosition()) << "an offset of nothing";
    e.setUseMatrix(true);
    EXPECT_EQ(e.accept(), "");
    EXPECT_FALSE(e.changesRotation()) << "a turn by the identity";
    // The part's own values come back although zeros were shown in between, so the entry has to
    // keep them apart from the editable fields.
    e.setAbsolute(true);
    EXPECT_EQ(e.position, Vec3(10, -8, 30));
    EXPECT_EQ(e.matrixText, "0 0 1 0 1 0 -1 0 0");
    // Changes are judged with a tolerance: 1e-10 away from 10 is the same position, 1 away is a
    // move.
    e.position.x = 10.0000000001;  // what the field gives back of the part's own value
    EXPECT_FALSE(e.changesPosition());
    e.position.x = 11;
    EXPECT_TRUE(e.changesPosition());

    PositionEntry none = PositionEntry::start(nullptr);
    none.setAbsolute(true);
    EXPECT_FALSE(none.absolute) << "nothing to be absolute about";
}

// A matrix typed by hand that mirrors or scales gives a vector and an angle, never NaN, and is
// said to be no rotation.
// OK takes a matrix that mirrors or scales, and refuses one that flattens the part into nothing
// or makes it enormous.
TEST(PositionEntry, OkRefusesAMatrixThatCannotPlaceAPart) {
    struct Case {
        const char* text;
        const char* problem;  // the start of the message, "" when accepted
    };
    // The matrix of fives has no zero entry, yet its equal rows give a determinant of 0, so
    // looking for zeros would not find it.
    for (const Case c : {Case{"-1 0 0 0 1 0 0 0 1", ""}, Case{"2 0 0 0 2 0 0 0 2", ""}, Case{"1e6 0 0 0 1 0 0 0 1", ""},
                         Case{"0 0 0 0 0 0 0 0 0", "This matrix flattens the part"},
                         Case{"5 5 5 5 5 5 5 5 5", "This matrix flattens the part"},
                         Case{"1e30 0 0 0 1e30 0 0 0 1e30", "This matrix makes the part more than a million"}}) {
        PositionEntry e = PositionEntry::start(nullptr);
        e.setUseMatrix(true);
        e.matrixText = c.text;
        EXPECT_EQ(e.accept().substr(0, std::string(c.problem).size()), c.problem) << c.text;
    }
}

TEST(PositionEntry, AMatrixThatIsNoRotationIsSaidSo) {
    PositionEntry e = PositionEntry::start(nullptr);
    struct Case {
        const char* text;
        bool rotation;
    };
    // The usual formula, cosine = (diagonal sum - 1) / 2, fails here: twice the identity gives
    // 2.5, which has no arc cosine, and the mirror is symmetric, so its axis would be 0 / 0. The
    // true rotation comes last, on the same entry, so the flag must also return to true.
    for (const Case c : {Case{"-1 0 0 0 1 0 0 0 1", false}, Case{"5 5 5 5 5 5 5 5 5", false}, Case{"2 0 0 0 2 0 0 0 2", false},
                         Case{"0 -1 0 1 0 0 0 0 1", true}}) {
        e.matrixText = c.text;
        e.matrixToVector();
        EXPECT_EQ(e.matrixIsRotation, c.rotation) << c.text;
        EXPECT_TRUE(std::isfinite(e.angle)) << c.text;
        for (int a = 0; a < 3; ++a) EXPECT_TRUE(std::isfinite(e.vector[a])) << c.text;
    }
}

TEST_F(PositionCommand, OkWithNothingChangedChangesNothing) {
    load(brick(10, -8, 30, 4, kTurnedY) + brick(40, 0, 0));
    // Clears the flag so that the checks below speak of the command alone.
    doc.markModified(false);
    select({0});
    lib.ui.positionAnswer = [](PositionEntry& e) {
        e.setUseMatrix(true);  // the matrix as the dialog showed it, read back from its text
        return e.accept().empty();
    };
    run(cmd::EnterPosRot);
    EXPECT_FALSE(doc.isModified());
    // A command without effect must not leave an undo step either.
    EXPECT_FALSE(doc.state(cmd::Undo)->enabled);
    select({0, 1});
    lib.ui.positionAnswer = [](PositionEntry&) { return true; };  // the origin as the offset
    run(cmd::EnterPosRot);
    EXPECT_FALSE(doc.isModified());
}

TEST_F(PositionCommand, AbsolutePositionsOfASinglePartAreWholeUnits) {
    load(brick(0, 0, 0) + brick(20, 0, 0));
    select({0});
    lib.ui.positionAnswer = [](PositionEntry& e) {
        EXPECT_TRUE(e.absolute);
        // 10.4 is rounded to 10 after the callback has returned, so the entry itself may hold
        // fractions.
        e.position = Vec3(10.4, 0, 0);
        return true;
    };
    run(cmd::EnterPosRot);
    EXPECT_EQ(positionOf(0), Vec3(10, 0, 0));
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(view.hints.back(), HintRows | HintIncremental);
}

TEST_F(PositionCommand, SeveralPartsGetTheOffsetAndTurnTogether) {
    load(brick(0, 0, 0) + brick(20, 0, 0) + brick(40, 0, 0));
    select({0, 1, 2});
    lib.ui.positionAnswer = [](PositionEntry& e) {
        EXPECT_FALSE(e.absoluteEnabled);
        // With several parts selected this is added to each position, so the third goes from (40,
        // 0, 0) to (40, -8, 0).
        e.position = Vec3(0, -8, 0);
        return true;
    };
    run(cmd::EnterPosRot);
    EXPECT_EQ(positionOf(2), Vec3(40, -8, 0));

    // The vector box without "Vec.->Mat.": OK builds the matrix itself.
    lib.ui.positionAnswer = [](PositionEntry& e) {
        e.usePosition = false;
        e.setUseVector(true);
        e.vector = Vec3(0, 1, 0);
        e.angle = 90;
        return true;
    };
    run(cmd::EnterPosRot);
    // The quarter turn maps (x, y, z) to (z, y, -x), so (40, -8, 0) becomes (0, -8, -40).
    EXPECT_EQ(positionOf(2), Vec3(0, -8, -40));  // about the model origin
    EXPECT_EQ(part(0).matrix, Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0));
}

TEST_F(PositionCommand, AbsoluteRotationReplacesTheMatrixAndNothingCheckedChangesNothing) {
    load(brick(30, 0, 0, 4, kTurnedY));
    select({0});
    lib.ui.positionAnswer = [](PositionEntry& e) {
        e.usePosition = false;
        e.setUseMatrix(true);
        e.matrixText = "1 0 0 0 1 0 0 0 1";
        return true;
    };
    run(cmd::EnterPosRot);
    // Multiplying by the typed identity would have left the old turn in place. Unlike the turn of
    // several parts above, replacing the matrix leaves the position alone.
    EXPECT_TRUE(part(0).identityMatrix);
    EXPECT_EQ(positionOf(0), Vec3(30, 0, 0));

    doc.markModified(false);
    lib.ui.positionAnswer = [](PositionEntry& e) {
        e.usePosition = false;
        return true;
    };
    run(cmd::EnterPosRot);
    EXPECT_FALSE(doc.isModified());
    lib.ui.positionAnswer = [](PositionEntry& e) {
        e.setUseVector(true);
        // The callback returns true as for OK, but the refused angle stops the command with a
        // message before the document is touched.
        e.angle = -200;
        return true;
    };
    run(cmd::EnterPosRot);
    EXPECT_EQ(lib.ui.lastMessage, "Please enter a number between -180 and 180.");
    EXPECT_FALSE(doc.isModified());
}

}  // namespace
}  // namespace talvo::test
