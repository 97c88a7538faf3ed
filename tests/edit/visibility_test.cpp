/*
 * Hides, ghosts, groups and inserts statements through the edit commands, then checks the
 * elements, the selection, the last view hint and the modified flag. Each test loads a small model
 * from text, selects elements by index and runs commands on that selection. Whether a command is
 * enabled depends on the selection and on the state left by earlier steps, so the order of the
 * checks matters. Dialogs are answered by the fixture's scripted interface, whose answer has to be
 * set before the command runs.
 */
#include <gtest/gtest.h>

#include "edit/edit_messages.h"
#include "edit_fixture.h"
#include "geometry/meta_elements.h"
#include "geometry/state_statements.h"

namespace talvo::test {
namespace {

using Visibility = EditTest;

TEST_F(Visibility, ShowAllBringsBackGeometryOnlyAndNothingIsModified) {
    load("0 STEP\n" + brick(0, 0, 0) + brick(10, 0, 0));
    EXPECT_FALSE(enabled(cmd::ShowAll));
    select({0, 1});
    run(cmd::Hide);
    EXPECT_TRUE(at(0).hidden && at(1).hidden);
    EXPECT_FALSE(enabled(cmd::Hide));  // as many hidden as there are content elements
    EXPECT_EQ(view.hints.back(), static_cast<ViewHintSet>(HintAll));
    run(cmd::ShowAll);
    EXPECT_FALSE(at(1).hidden);
    // ShowAll leaves the STEP at index 0 hidden; it takes Show with the STEP selected to bring it
    // back.
    EXPECT_TRUE(at(0).hidden);
    select({0});
    EXPECT_FALSE(enabled(cmd::Hide));  // a STEP has no content
    run(cmd::Show);
    EXPECT_FALSE(at(0).hidden);
    EXPECT_FALSE(enabled(cmd::Show));
    EXPECT_FALSE(doc.isModified());
}

TEST_F(Visibility, GhostsAreSavedAndGroupsAreNot) {
    load(brick(0, 0, 0) + brick(10, 0, 0));
    EXPECT_FALSE(enabled(cmd::Ghost));
    select({0, 1});
    EXPECT_FALSE(enabled(cmd::GhostOff));
    run(cmd::Ghost);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(view.hints.back(), HintRows | HintIncremental);
    EXPECT_FALSE(enabled(cmd::Ghost));
    lib.ui.textAnswer = "Pair";
    run(cmd::GroupCreate);
    EXPECT_EQ(model().count(), 3u);

    const std::string text = written();
    // Each ghost gets its own prefix, while the group adds nothing to the text. Loading the text
    // again gives two elements, so neither the group nor the closing 0 line comes back as one.
    EXPECT_EQ(text, "0 GHOST " + brick(0, 0, 0) + "0 GHOST " + brick(10, 0, 0) + "0\n");
    load(text);
    EXPECT_EQ(types(), (std::vector<int>{TYPE_PART, TYPE_PART}));
    EXPECT_TRUE(part(0).ghost);
    select({0});
    run(cmd::GhostOff);
    EXPECT_FALSE(part(0).ghost);

    // Part 1 is still a ghost, as GhostOff ran on part 0 alone, so it is the view mode that has to
    // disable GhostOff here.
    doc.setViewMode();
    select({1});
    EXPECT_FALSE(enabled(cmd::Ghost));
    EXPECT_FALSE(enabled(cmd::GhostOff));
}

TEST_F(Visibility, CreatingAGroupDissolvesTheGroupsInTheSelection) {
    load(brick(0, 0, 0) + brick(10, 0, 0) + brick(20, 0, 0) + brick(30, 0, 0));
    lib.ui.textAnswer = "Old";
    select({2, 3});
    run(cmd::GroupCreate);
    ASSERT_EQ(at(4).type, TYPE_GROUP);
    EXPECT_FALSE(enabled(cmd::GroupCreate));  // one group alone
    EXPECT_TRUE(enabled(cmd::Ungroup));
    EXPECT_FALSE(doc.isModified());

    lib.ui.textAnswer = "Wing";
    select({3, 0});  // a member brings its whole group
    // Part 3 brings part 2 and the old group at index 4; with part 0 that makes four.
    ASSERT_EQ(model().selection.size(), 4u);
    run(cmd::GroupCreate);
    EXPECT_EQ(lib.ui.lastShownText, kNewGroupName);
    ASSERT_EQ(types(), (std::vector<int>{TYPE_PART, TYPE_PART, TYPE_PART, TYPE_PART, TYPE_GROUP}));
    auto& group = static_cast<GroupElement&>(at(4));
    EXPECT_EQ(group.text, "Wing");
    // Members come in model order, although part 3 was selected before part 0.
    EXPECT_EQ(group.members(), (std::vector<ModelElement*>{&at(0), &at(2), &at(3)}));
    EXPECT_EQ(part(1).group, nullptr);
    EXPECT_EQ(model().selection.back(), &group);
    EXPECT_EQ(view.hints.back(), static_cast<ViewHintSet>(HintIncremental));

    run(cmd::Ungroup);
    EXPECT_EQ(model().count(), 4u);
    EXPECT_EQ(model().selection.size(), 3u);  // the former members stay selected
    EXPECT_EQ(part(0).group, nullptr);
    EXPECT_FALSE(enabled(cmd::Ungroup));
    EXPECT_FALSE(doc.isModified());
}

TEST_F(Visibility, CancelInTheNameDialogKeepsOnlyTheDissolvingAndTheSorting) {
    load(brick(0, 0, 0) + brick(10, 0, 0) + brick(20, 0, 0));
    lib.ui.textAnswer = "Old";
    select({0, 1});
    run(cmd::GroupCreate);
    lib.ui.textAnswer.reset();
    // Index 3 is the group made above, so the selection covers all three parts. Cancel does not
    // bring that group back.
    select({3, 2});
    run(cmd::GroupCreate);
    EXPECT_EQ(types(), (std::vector<int>{TYPE_PART, TYPE_PART, TYPE_PART}));
    EXPECT_EQ(model().selection, (std::vector<ModelElement*>{&at(0), &at(1), &at(2)}));
    EXPECT_EQ(part(0).group, nullptr);
}

TEST_F(Visibility, BufferExchangeInsertsAStatementAtTheInsertionPoint) {
    load(brick(0, 0, 0) + brick(10, 0, 0));
    run(cmd::BufferExchange);  // Cancel
    EXPECT_EQ(model().count(), 2u);
    lib.ui.bufferAnswer = ScriptedUi::BufferAnswer{1, true};
    select({0});
    run(cmd::BufferExchange);
    // The statement goes in right after the selected part 0, which moves the second brick to index
    // 2.
    ASSERT_EQ(at(1).type, TYPE_BUFEXCHG);
    std::string line;
    at(1).write(line);
    EXPECT_EQ(line, "0 BUFEXCHG B RETRIEVE\n");
    EXPECT_EQ(at(1).content, 1);
    EXPECT_EQ(model().selection, std::vector<ModelElement*>{&at(1)});
    EXPECT_EQ(view.hints.back(), static_cast<ViewHintSet>(HintNames));
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(model().stepCount(), 1);
}

}  // namespace
}  // namespace talvo::test
