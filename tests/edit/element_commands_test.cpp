/*
 * Drives the document's element commands (adding, modifying, colouring, copying, grouping and
 * moving) from the enabled state of a command to the rows it leaves behind. A typical test loads
 * model text, scripts the dialog answers, selects rows by position and runs a command, then checks
 * rows, selection, modified flag and view hints. Positions are counted from 0 and shift with each
 * insertion or removal, so the order of steps within a test matters. Scripted answers and library
 * settings outlast load(), which only replaces the document and clears the recorded hints. A
 * failed ASSERT inside load() or run() ends just that helper, not the test.
 */
#include <gtest/gtest.h>

#include "app/settings.h"
#include "edit/edit_messages.h"
#include "edit_fixture.h"
#include "geometry/meta_elements.h"
#include "geometry/state_statements.h"
#include "library/part_index.h"

namespace talvo::test {
namespace {

using ElementCommands = EditTest;

// The main model uses the wing, which holds a brick.
const std::string kTwoModels = "0 FILE main.ldr\n0 Main\n" + partLine("wing.dat", 0, 0, 0) +
                               "0 FILE wing.dat\n0 Wing\n" + brick(0, 0, 0);

// The trailing STEP shows that the previous part is searched for past other elements: the new
// plate lands in row 2 and takes its values from row 0.
TEST_F(ElementCommands, AddedPartsTakeThePreviousPartsPlaceColourAndOrientation) {
    load(brick(30, -24, 10, 4, kTurnedY) + "0 STEP\n");
    ASSERT_TRUE(doc.addPartByName("3024.dat"));
    ASSERT_EQ(model().count(), 3u);
    EXPECT_EQ(part(2).text, "3024.dat");
    EXPECT_EQ(part(2).colour, 4);
    EXPECT_EQ(part(2).matrix, part(0).matrix);
    EXPECT_EQ(positionOf(2), Vec3(30, -24, 10));
    EXPECT_EQ(model().selection, std::vector<ModelElement*>{&at(2)});
    EXPECT_TRUE(doc.isModified());
    // saw() compares whole hint sets, so one update must have carried HintSnapshot and nothing
    // else. The next check requires the incremental update to come last.
    EXPECT_TRUE(view.saw(HintSnapshot));
    EXPECT_EQ(view.hints.back(), static_cast<ViewHintSet>(HintIncremental));

    // The part before the next one is the plate in row 2, with colour 4 and a quarter turn. Both
    // would be inherited again without these settings, so 14 and the identity can only come from
    // the defaults.
    lib.settings.usePrevColor = 0;
    lib.settings.defaultColor = 14;
    lib.settings.useDefMatrix = 1;
    ASSERT_TRUE(doc.addPartByName("3001.dat"));
    EXPECT_EQ(part(3).colour, 14);
    EXPECT_TRUE(part(3).identityMatrix);
}

TEST_F(ElementCommands, AddedPartInAnEmptyModelLandsAtTheOriginOrCentred) {
    load("");
    ASSERT_TRUE(doc.addPartByName("3001.dat"));
    EXPECT_EQ(positionOf(0), Vec3(0, 0, 0));
    EXPECT_EQ(part(0).colour, 0);  // no previous part: DefaultColor

    // Centred: the box centre (0, 12, 0) goes to the origin, snapped to the grid.
    lib.settings.usePrevPos = 1;
    load("");
    ASSERT_TRUE(doc.addPartByName("3001.dat"));
    // Centring alone would need y = 0 - 12 = -12; the grid then takes it to -16.
    EXPECT_EQ(positionOf(0), Vec3(0, -16, 0));

    // A file that is not found is still added.
    ASSERT_TRUE(doc.addPartByName("nosuchpart.dat"));
    EXPECT_EQ(part(1).text, "nosuchpart.dat");
    // The recorded miss proves that the file was looked up and not found, while the row keeps its
    // name.
    EXPECT_TRUE(lib.cache.wasMissing("nosuchpart.dat"));
}

TEST_F(ElementCommands, DroppedPartsAreCentredOnThePointWithoutThePreviousPosition) {
    lib.index.append(kCategoryParts, {{"3001.dat", "Brick 2 x 4"}});
    // Rows in a handle count from 1: this is the first and only entry appended above, and row 7
    // further down does not exist.
    const PartHandle h = makePartHandle(kCategoryParts, 1);
    load(brick(40, 0, 0, 4, kTurnedY) + "0 STEP\n");
    // Before the first row: nothing precedes it, so default colour and identity; the point is
    // the origin because no part is selected, and the box centre (0, 12, 0) lands on it.
    ASSERT_TRUE(doc.addPartByHandle(h, 0, Vec3(100, 0, 0), false));
    EXPECT_EQ(positionOf(0), Vec3(0, -16, 0));
    EXPECT_EQ(part(0).colour, 0);
    EXPECT_TRUE(part(0).identityMatrix);
    // With a part selected the drop point counts.
    select({1});
    // Position -1 means after the selection: the new part becomes row 2, between the turned brick
    // and the STEP. The quarter turn is about the vertical axis, so the box centre stays at (0,
    // 12, 0) and only x follows the drop point.
    ASSERT_TRUE(doc.addPartByHandle(h, -1, Vec3(100, 0, 0), false));
    EXPECT_EQ(positionOf(2), Vec3(100, -16, 0));
    EXPECT_EQ(part(2).matrix, part(1).matrix);
    EXPECT_FALSE(doc.addPartByHandle(0, -1, Vec3(), false));
    EXPECT_FALSE(doc.addPartByHandle(makePartHandle(kCategoryParts, 7), -1, Vec3(), false));
}

TEST_F(ElementCommands, AddPartGoesThroughThePartDialog) {
    lib.index.append(kCategoryParts, {{"3024.dat", "Plate 1 x 1"}});
    load(brick(0, 0, 0));
    // A choice names its part either by handle, as here, or by file name with the flag set and a
    // handle of 0, as in the next one.
    lib.ui.partAnswer = PartChoice{makePartHandle(kCategoryParts, 1), false, ""};
    run(cmd::AddPart);
    EXPECT_EQ(part(1).text, "3024.dat");
    lib.ui.partAnswer = PartChoice{0, true, "3001.dat"};
    run(cmd::AddPart);
    EXPECT_EQ(part(2).text, "3001.dat");
    lib.ui.partAnswer = PartChoice{};  // OK without a row: nothing is added
    // The two parts added above already marked the document, so the flag is cleared to show that
    // an empty choice leaves it alone.
    doc.markModified(false);
    run(cmd::AddPart);
    EXPECT_EQ(model().count(), 3u);
    EXPECT_FALSE(doc.isModified());

    doc.setEditMode(kMoveMode);
    EXPECT_FALSE(enabled(cmd::AddPart));
    doc.setViewMode();
    // These calls bypass the enabled state that run() checks, so the functions have to refuse by
    // themselves.
    EXPECT_FALSE(doc.addPartByName("3001.dat")) << "only in an edit mode";
    EXPECT_FALSE(doc.addPartByHandle(makePartHandle(kCategoryParts, 1), -1, Vec3(), true));
}

TEST_F(ElementCommands, StatementCommandsInsertAfterTheSelectionAndSelectTheNewElement) {
    lib.ui.textAnswer = "hello";
    lib.ui.rotationAnswer = ScriptedUi::RotationAnswer{{0, 90, 0}, 0};
    lib.ui.bfcAnswer = BfcChoice{2, 0, 1, false};
    lib.ui.pointsAnswer = std::array<Vec3, 4>{Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(7, 8, 9), Vec3(10, 11, 12)};
    // The four scripted points serve all the drawing commands: a line uses the first two, a
    // triangle three, a quad and an optional line all four. Rotation mode 0 is written as REL, and
    // a third BFC field of 1 as CCW.
    const struct {
        int command;
        const char* line;
    } cases[] = {
        {cmd::AddStep, "0 STEP"},
        {cmd::AddComment, "0 WRITE hello"},
        {cmd::AddRotationStep, "0 ROTSTEP 0 90 0 REL"},
        {cmd::AddRotationEnd, "0 ROTSTEP END"},
        {cmd::AddBackground, "0 BACKGROUND \"hello\""},
        {cmd::AddClear, "0 CLEAR"},
        {cmd::AddBfc, "0 BFC CERTIFY CCW"},
        {cmd::AddLine, "2 4 1 2 3 4 5 6"},
        {cmd::AddTriangle, "3 4 1 2 3 4 5 6 7 8 9"},
        {cmd::AddQuad, "4 4 1 2 3 4 5 6 7 8 9 10 11 12"},
        {cmd::AddOptionalLine, "5 4 1 2 3 4 5 6 7 8 9 10 11 12"},
    };
    for (const auto& c : cases) {
        // A fresh model for each case keeps the rows fixed: brick in 0, new element in 1, old STEP
        // in 2. An element added at the end instead would show up in row 2.
        load(brick(0, 0, 0) + "0 STEP\n");
        select({0});
        run(c.command);
        ASSERT_EQ(model().count(), 3u) << c.line;
        std::string line;
        at(1).write(line);
        EXPECT_EQ(line, std::string(c.line) + "\n");
        // In the AddStep case rows 1 and 2 read the same, so only this pointer comparison tells
        // the new STEP from the old one.
        EXPECT_EQ(model().selection, std::vector<ModelElement*>{&at(1)}) << c.line;
        EXPECT_TRUE(doc.isModified());
    }
    EXPECT_EQ(lib.ui.lastCaption, "Add optional line");
    EXPECT_EQ(lib.ui.lastPointCount, 4);

    // Only a model's first certifying statement says CERTIFY.
    load("0 BFC CERTIFY CCW\n" + brick(0, 0, 0));
    select({1});
    // The first field is 2, as in the table above where it produced CERTIFY. Row 0 already
    // certifies this model, so only the last field leaves a trace in the text.
    lib.ui.bfcAnswer = BfcChoice{2, 0, 0, true};
    run(cmd::AddBfc);
    std::string line;
    at(2).write(line);
    EXPECT_EQ(line, "0 BFC INVERTNEXT\n");
}

TEST_F(ElementCommands, StatementDialogsStartWithTheirPresetsAndCancelAddsNothing) {
    load(brick(0, 0, 0));
    // No answers are scripted yet, so every one of these dialogs ends as cancelled.
    for (int id : {cmd::AddComment, cmd::AddRotationStep, cmd::AddBackground, cmd::AddBfc, cmd::AddLine})
        run(id);
    EXPECT_EQ(model().count(), 1u);
    EXPECT_FALSE(doc.isModified());
    lib.ui.textAnswer.reset();
    run(cmd::AddComment);
    EXPECT_EQ(lib.ui.lastCaption, "New comment");
    EXPECT_EQ(lib.ui.lastShownText, kNewCommentText);
    run(cmd::AddRotationStep);
    EXPECT_EQ(lib.ui.lastShownAngles, Vec3());
    EXPECT_EQ(lib.ui.lastShownMode, ROT_ABS);
    EXPECT_EQ(lib.ui.lastPreviewModel, &model());

    doc.setEditMode(kSizeMode);
    for (int id : {cmd::AddStep, cmd::AddClear, cmd::AddLine, cmd::BufferExchange}) EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(ElementCommands, ModifyRunsTheFirstSelectedElementsDialog) {
    load("0 STEP\n" + brick(0, 0, 0) + "0 WRITE old\n0 BUFEXCHG A STORE\n0 ROTSTEP 0 0 0 ABS\n0 BFC CERTIFY\n");
    select({0, 1});  // the STEP first: enabled by the brick, but the STEP only beeps
    run(cmd::Modify);
    EXPECT_EQ(lib.ui.beeps, 1);
    EXPECT_FALSE(doc.isModified());

    lib.ui.textAnswer = "new";
    select({2});
    run(cmd::Modify);
    EXPECT_EQ(at(2).text, "new");
    EXPECT_EQ(view.hints.back(), static_cast<ViewHintSet>(HintRows));

    // Buffer letters count from 0, so 3 turns A into D; the flag ends up as 1 in content.
    lib.ui.bufferAnswer = ScriptedUi::BufferAnswer{3, true};
    select({3});
    run(cmd::Modify);
    EXPECT_EQ(static_cast<BufExchgElement&>(at(3)).letterChar(), 'D');
    EXPECT_EQ(at(3).content, 1);

    // Mode 2 is ROT_ADD. A turn of 90 degrees about x has cosine 0 and sine 1, which gives the
    // rows (1 0 0), (0 0 -1), (0 1 0) expected below.
    lib.ui.rotationAnswer = ScriptedUi::RotationAnswer{{90, 0, 0}, 2};
    select({4});
    run(cmd::Modify);
    EXPECT_EQ(static_cast<RotStepElement&>(at(4)).rotMode, ROT_ADD);
    EXPECT_EQ(at(4).matrix, Mat3(1, 0, 0, 0, 0, -1, 0, 1, 0));
    EXPECT_EQ(lib.ui.lastPreviewModel, &model());

    lib.ui.bfcAnswer = BfcChoice{2, 2, 2, true};
    select({5});
    run(cmd::Modify);
    EXPECT_EQ(static_cast<BfcElement&>(at(5)).statusText(), "CERTIFIED CLIP CW INVERTNEXT");
    // A changed comment only needed its row redrawn; a BFC change also asks for the incremental
    // update.
    EXPECT_EQ(view.hints.back(), HintRows | HintIncremental);

    // What counts is the number of modifiable elements, not of selected ones: rows 0 and 1 were
    // accepted because the STEP does not count.
    select({2, 3});  // two modifiable elements: no
    EXPECT_FALSE(enabled(cmd::Modify));
}

TEST_F(ElementCommands, PartColorStartsWithTheSingleContentColour) {
    load(brick(0, 0, 0, 4) + brick(0, 0, 0, 1) + "0 STEP\n");
    // The STEP has no say in the preset, so the dialog opens with the brick's colour 1. Further
    // down, two bricks of colours 4 and 14 have none in common and it opens with 0.
    select({1, 2});
    lib.ui.colorAnswer = 14;
    run(cmd::PartColor);
    EXPECT_EQ(lib.ui.lastShownColour, 1);
    EXPECT_EQ(part(1).colour, 14);
    EXPECT_EQ(view.hints.back(), HintRows | HintIncremental);
    select({0, 1});
    lib.ui.colorAnswer.reset();
    // With the preview on, colours may already have been shown before the cancel, so the views
    // need a full update although the parts end up unchanged.
    lib.ui.colorPreview = true;
    run(cmd::PartColor);
    EXPECT_EQ(lib.ui.lastShownColour, 0);
    EXPECT_EQ(view.hints.back(), static_cast<ViewHintSet>(HintAll));  // the old colours come back
    EXPECT_EQ(part(0).colour, 4);
    select({2});
    EXPECT_FALSE(enabled(cmd::PartColor));
}

// Cancel drops the colour choice but not the definitions: entry 64 stays in the model's table
// while the brick keeps colour 4.
TEST_F(ElementCommands, ColoursDefinedInThePartColorDialogAreTheModelsAndMarkItModified) {
    load(brick(0, 0, 0, 4));
    select({0});
    struct Refreshes : HintRecorder {
        void onColorBarRefresh() override { ++count; }
        int count = 0;
    } bar;
    // The document belongs to the fixture and outlives this local view, so the view has to be
    // removed before the test returns.
    doc.addView(&bar);
    lib.ui.colorEdits = [](ColorChoice& c) {
        c.colors->defineCustom(64, {0, 0, 255, 255}, {0, 0, 255, 255}, "MyBlue");
        c.colorsChanged = true;
    };
    run(cmd::PartColor);  // and Cancel
    doc.removeView(&bar);
    EXPECT_STREQ(doc.activeModel().colors.table()[64].name, "MyBlue");
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(bar.count, 1);
    EXPECT_EQ(view.hints.back(), static_cast<ViewHintSet>(HintAll));
    EXPECT_EQ(part(0).colour, 4);
}

TEST_F(ElementCommands, CopyPasteDuplicateEraseAndCut) {
    load(brick(0, 0, 0, 1) + brick(10, 0, 0, 2) + brick(20, 0, 0, 3));
    EXPECT_FALSE(enabled(cmd::Copy));
    EXPECT_FALSE(enabled(cmd::Paste));
    // Selected in reverse on purpose: the buffer must follow the order of the model, not that of
    // the selection.
    select({2, 0});
    run(cmd::Copy);
    EXPECT_FALSE(doc.isModified());
    ASSERT_EQ(model().copyBuffer.size(), 2u);
    EXPECT_EQ(model().copyBuffer[0]->colour, 1);  // in model order

    // With the last element selected the copies go to the end and become the selection.
    select({2});
    run(cmd::Paste);
    ASSERT_EQ(model().count(), 5u);
    EXPECT_EQ(part(3).colour, 1);
    EXPECT_EQ(part(4).colour, 3);
    EXPECT_EQ(model().selection, (std::vector<ModelElement*>{&at(3), &at(4)}));
    // A copy shares the resolved definition of its original.
    EXPECT_EQ(part(3).definition, part(0).definition);

    select({1});
    run(cmd::Duplicate);
    EXPECT_EQ(model().count(), 6u);
    EXPECT_EQ(part(2).colour, 2);
    // Duplicate goes through the copy buffer as well: its one brick has replaced the two copied
    // earlier.
    EXPECT_EQ(model().copyBuffer.size(), 1u);

    select({0, 1});
    run(cmd::Cut);
    EXPECT_EQ(model().count(), 4u);
    EXPECT_TRUE(model().selection.empty());
    EXPECT_EQ(model().copyBuffer.size(), 2u);
    select({0});
    run(cmd::Erase);
    EXPECT_EQ(model().count(), 3u);
    EXPECT_EQ(view.hints.back(), static_cast<ViewHintSet>(HintAll));
    doc.setViewMode();
    EXPECT_FALSE(enabled(cmd::Paste));
}

TEST_F(ElementCommands, EachModelHasItsOwnCopyBuffer) {
    load(kTwoModels);
    // selectModel() counts from 1, so this is the wing. Its row 0 is the title line and row 1 the
    // brick.
    ASSERT_TRUE(doc.selectModel(2));
    select({1});
    run(cmd::Copy);
    ASSERT_TRUE(doc.selectModel(1));
    EXPECT_FALSE(enabled(cmd::Paste));
    ASSERT_TRUE(doc.selectModel(2));
    run(cmd::Paste);
    EXPECT_EQ(model().count(), 3u);
}

TEST_F(ElementCommands, AGroupIsCopiedAsItsMembersAndErasedWithThem) {
    load(brick(0, 0, 0, 1) + brick(10, 0, 0, 2) + brick(20, 0, 0, 3));
    lib.ui.textAnswer = "Wing";
    select({0, 1});
    run(cmd::GroupCreate);
    ASSERT_EQ(types(), (std::vector<int>{TYPE_PART, TYPE_PART, TYPE_GROUP, TYPE_PART}));
    // The selection of 3 is made of both members and the group element, but the buffer takes only
    // the 2 members, so pasted copies belong to no group.
    select({0});  // selects the whole group
    EXPECT_EQ(model().selection.size(), 3u);
    run(cmd::Copy);
    EXPECT_EQ(model().copyBuffer.size(), 2u);
    select({3});
    run(cmd::Paste);
    ASSERT_EQ(types(), (std::vector<int>{TYPE_PART, TYPE_PART, TYPE_GROUP, TYPE_PART, TYPE_PART, TYPE_PART}));
    EXPECT_EQ(part(4).colour, 1);
    EXPECT_EQ(part(4).group, nullptr);
    EXPECT_EQ(part(5).group, nullptr);

    // One member is enough to cut rows 0 to 2, group element included, which leaves the loose
    // brick and its two pasted copies.
    select({1});
    run(cmd::Cut);
    EXPECT_EQ(types(), (std::vector<int>{TYPE_PART, TYPE_PART, TYPE_PART}));
    EXPECT_EQ(model().copyBuffer.size(), 2u);
}

TEST_F(ElementCommands, AddingPastingAndModifyingKeepAMultiPartFileFreeOfRecursion) {
    load(kTwoModels);
    ASSERT_TRUE(doc.selectModel(2));  // the wing
    const std::string before = written();

    // The main model already uses the wing, so the wing must not use the main model. The refused
    // part is taken out again, which leaves the text as it was but the buffer filled and the
    // document marked modified.
    EXPECT_FALSE(doc.addPartByName("main.ldr"));
    EXPECT_EQ(lib.ui.lastMessage, kIncludeRecursionMessage);
    EXPECT_EQ(written(), before);
    ASSERT_EQ(model().copyBuffer.size(), 1u);  // it was cut
    EXPECT_TRUE(doc.isModified());

    lib.ui.messages = 0;
    run(cmd::Paste);
    EXPECT_EQ(lib.ui.lastMessage, kPasteRecursionMessage);
    EXPECT_EQ(written(), before);
    EXPECT_TRUE(model().selection.empty());

    // Renaming the brick to the main model would close the same loop. This is the second message
    // after the reset, and the brick gets its old name and definition back.
    lib.ui.textAnswer = "main.ldr";
    select({1});
    run(cmd::Modify);
    EXPECT_EQ(lib.ui.messages, 2);
    EXPECT_EQ(part(1).text, "3001.dat");
    EXPECT_NE(part(1).definition, nullptr);

    // From here on nothing is recursive: the wing may hold two bricks and the main model may use
    // the wing twice, so the message count has to stay at 2.
    run(cmd::Duplicate);
    ASSERT_TRUE(doc.selectModel(1));
    select({1});
    run(cmd::Cut);
    run(cmd::Paste);
    run(cmd::Duplicate);
    EXPECT_EQ(lib.ui.messages, 2);
    EXPECT_FALSE(doc.models().hasRecursion());
    // modelAt() counts from 0, unlike selectModel(), so index 1 is the wing.
    EXPECT_EQ(part(2).definition, doc.models().modelAt(1));

    // The wing's buffer still holds the main model's copy; closing the file must not reach it
    // after the main model went.
    doc.markModified(false);
    ASSERT_TRUE(doc.newDocument());
}

TEST_F(ElementCommands, ABufferedCopyOfARemovedModelPastesUnresolved) {
    load(kTwoModels);
    select({1});
    run(cmd::Cut);
    {
        // The block ends the edit before Paste runs. As the removed model still exists, a stale
        // link to it would go unnoticed in use; the null definition checked below is what proves
        // that the name was looked up again.
        DocumentEdit edit(doc, "Remove Model");  // the model stays with the step for undo
        ASSERT_TRUE(doc.models().removeModel(2, &edit));
    }
    ASSERT_FALSE(doc.models().isMultiPart());
    run(cmd::Paste);
    EXPECT_EQ(part(1).text, "wing.dat");
    EXPECT_EQ(part(1).definition, nullptr);
}

// Rows dropped in the element list: the selection, in its order, goes before the target; to the
// end for none or a selected target; a group stays right after its members.
TEST_F(ElementCommands, DroppedRowsMoveTheSelectionBeforeTheTarget) {
    load(brick(0, 0, 0, 1) + brick(0, 0, 0, 2) + brick(0, 0, 0, 3) + brick(0, 0, 0, 4) + brick(0, 0, 0, 5));
    // Lists the rows by colour, with 0 for a group, a value that none of the bricks has.
    const auto colours = [&] {
        std::vector<int> c;
        for (const ElementPtr& e : model().elements()) c.push_back(e->type == TYPE_GROUP ? 0 : e->colour);
        return c;
    };
    select({4, 1});
    ASSERT_TRUE(doc.moveSelectionBefore(0));
    EXPECT_EQ(colours(), (std::vector<int>{5, 2, 1, 3, 4}));
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(view.hints.back(), static_cast<ViewHintSet>(HintAll)) << "the panes draw the new order";
    // Rows 0 and 2 now hold colours 5 and 1; they leave 2 3 4 behind and follow it in that order.
    // Repeating the move with -1 succeeds although the order stays the same.
    select({0, 2});
    ASSERT_TRUE(doc.moveSelectionBefore(2));  // a selected target: to the end
    EXPECT_EQ(colours(), (std::vector<int>{2, 3, 4, 5, 1}));
    ASSERT_TRUE(doc.moveSelectionBefore(-1));
    EXPECT_EQ(colours(), (std::vector<int>{2, 3, 4, 5, 1}));

    lib.ui.textAnswer = "pair";
    select({1, 3});
    ASSERT_TRUE(doc.createGroup());  // 2 3 [4] 5 G(3,5) 1: the group after its last member
    ASSERT_TRUE(doc.moveSelectionBefore(0));
    EXPECT_EQ(colours(), (std::vector<int>{3, 5, 0, 2, 4, 1}));

    select({});
    EXPECT_FALSE(doc.moveSelectionBefore(0));
    // Six rows are the five bricks and the group, so no unselected row is left to move them past.
    for (int p = 0; p < 6; ++p) doc.addToSelection(p);
    EXPECT_FALSE(doc.moveSelectionBefore(0)) << "everything selected";
}

}  // namespace
}  // namespace talvo::test
