/*
 * Follows the meta lines of a model through reading, description, editing and writing: comments,
 * STEP, CLEAR, backgrounds and groups. A line is parsed into a list of its own, the element is
 * taken out, and its written form is compared with the expected text. Dialogs are answered by a
 * scripted interface placed in a scoped context, so edits run without a window. Groups differ from
 * the rest, as they tie other elements together and leave no line in the output. The last tests
 * look at whole lists, for saving and for the model's description.
 */
#include <gtest/gtest.h>

#include "common/context.h"
#include "common/error.h"
#include "geometry/element_list.h"
#include "geometry/meta_elements.h"
#include "geometry/primitive_elements.h"
#include "ldraw/reader.h"
#include "ldraw/writer.h"

namespace talvo {
namespace {

ElementPtr readOne(const std::string& line, int ghost = 0) {
    ElementList list;
    // Null stands for a refused line as well as for one that did not make exactly one element, so
    // callers assert the pointer before they use it.
    if (parseLine(list, line, ghost) != 1 || list.count() != 1) return nullptr;
    // Taking the element out passes its ownership to the caller; left in the list it would be
    // destroyed on return.
    return list.take(0);
}

std::string written(const ModelElement& e) {
    std::string out;
    EXPECT_TRUE(e.write(out));
    return out;
}

TEST(MetaElementsTest, CommentTexts) {
    struct Case {
        const char* line;
        int isWrite;
        const char* text;
        const char* out;
    };
    // One separator after WRITE is dropped and the rest is text, so a second blank survives, and a
    // tab is written back as a blank. A plain comment loses all its leading blanks.
    const Case cases[] = {
        {"0 WRITE  two blanks", 1, " two blanks", "0 WRITE  two blanks\n"},
        {"0 WRITE\tx", 1, "x", "0 WRITE x\n"},
        {"0   three blanks", 0, "three blanks", "0 three blanks\n"},
        {"0 WRITE", 0, "WRITE", "0 WRITE\n"},  // the keyword alone is a plain comment
        {"0 step", 0, "step", "0 step\n"},     // keywords are case-sensitive
        {"0 Name: house.dat", 0, "Name: house.dat", "0 Name: house.dat\n"},
        {"0 STEPS ahead", 0, "STEPS ahead", "0 STEPS ahead\n"},
    };
    for (const Case& c : cases) {
        ElementPtr e = readOne(c.line);
        ASSERT_TRUE(e) << c.line;
        ASSERT_EQ(e->type, TYPE_COMMENT) << c.line;
        // This cast is unchecked and relies on the type assertion above it.
        auto& comment = static_cast<CommentElement&>(*e);
        EXPECT_EQ(comment.isWrite, c.isWrite) << c.line;
        EXPECT_EQ(comment.getText(), c.text) << c.line;
        EXPECT_EQ(written(comment), c.out) << c.line;
        ElementPtr copy = comment.clone();
        EXPECT_EQ(written(*copy), c.out) << c.line;
    }
}

TEST(MetaElementsTest, CommentDescribeEditAndCollect) {
    CommentElement plain;
    plain.setText("old style");
    CommentElement write("new style");
    ElementDescription d;
    ASSERT_TRUE(write.describe(d));
    EXPECT_EQ(d.colorName, "--");
    // A comment has no colour, place or matrix, so those columns are filled with dashes.
    EXPECT_EQ(d.position, "------");
    EXPECT_EQ(d.matrix, "------");
    EXPECT_EQ(d.status, "new style");
    EXPECT_EQ(d.type, TYPE_COMMENT);

    std::vector<std::string> list;
    plain.collectComments(list, 0);
    write.collectComments(list, 0);
    EXPECT_EQ(list, std::vector<std::string>{"new style"});
    // Old-style comments, those without WRITE, are collected only with this flag. The call adds to
    // the list and does not clear it first.
    plain.collectComments(list, COMMENTS_OLD_STYLE);
    EXPECT_EQ(list, (std::vector<std::string>{"new style", "old style"}));

    ScriptedUi ui;
    ScopedContext ctx({&ui});
    EXPECT_TRUE(plain.isEditable());
    // No answer is set yet, so edit reports no change, although the dialog was shown with the old
    // text.
    EXPECT_EQ(plain.edit(), 0);
    EXPECT_EQ(ui.lastCaption, "Change comment");
    EXPECT_EQ(ui.lastShownText, "old style");
    ui.textAnswer = "edited";
    EXPECT_EQ(plain.edit(), 1);
    EXPECT_EQ(plain.getText(), "edited");
}

TEST(MetaElementsTest, StepAndClear) {
    const char* const steps[] = {"0 STEP", "0 STEP and more words", "0\tSTEP"};
    for (const char* line : steps) {
        ElementPtr e = readOne(line);
        ASSERT_TRUE(e) << line;
        EXPECT_EQ(e->type, TYPE_STEP);
        EXPECT_EQ(e->stepBreak, 1);
        EXPECT_EQ(e->content, 0);
        // Words after the keyword are not kept, and a tab separates as well as a blank.
        EXPECT_EQ(written(*e), "0 STEP\n");
    }
    // A ghost STEP keeps the flag in memory, shows it, and is written without the prefix.
    ElementPtr ghost = readOne("0 GHOST 0 STEP");
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->ghost, 1);
    EXPECT_EQ(written(*ghost), "0 STEP\n");
    ElementDescription d;
    ASSERT_TRUE(ghost->describe(d));
    EXPECT_EQ(d.status, "Ghost");
    // The ghost mark is a bit added to the type, so code that wants the bare type has to mask it
    // out.
    EXPECT_EQ(d.type, TYPE_STEP | DESCRIBE_GHOST);

    ElementPtr clear = readOne("0 CLEAR whatever");
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->type, TYPE_CLEAR);
    // Unlike STEP, CLEAR is content, although it draws nothing itself.
    EXPECT_EQ(clear->content, 1);
    EXPECT_EQ(written(*clear), "0 CLEAR\n");
    // The description is reused and still says "Ghost", so describe has to overwrite the status
    // even when there is nothing to report.
    clear->describe(d);
    EXPECT_EQ(d.status, "");
    clear->hidden = 1;
    clear->describe(d);
    EXPECT_EQ(d.status, "Hidden");
    EXPECT_EQ(clear->clone()->type, TYPE_CLEAR);
}

TEST(MetaElementsTest, BackgroundNames) {
    struct Case {
        const char* line;
        const char* name;
    };
    const Case cases[] = {
        {"0 BACKGROUND \"my pic.bmp\"", "my pic.bmp"},
        {"0 BACKGROUND \"unclosed name", "unclosed name"},
        {"0 BACKGROUND \"pic.bmp\" trailing", "pic.bmp"},
        {"0 BACKGROUND first second", "first"},
        {"0 BACKGROUND", ""},
        {"0 BACKGROUND \"\"", ""},
        // No file name holds a quote; one ends an unquoted name so the quoted form reads back.
        {"0 BACKGROUND a\"b", "a"},
    };
    for (const Case& c : cases) {
        ElementPtr e = readOne(c.line);
        ASSERT_TRUE(e) << c.line;
        ASSERT_EQ(e->type, TYPE_BACKGROUND) << c.line;
        const auto& bg = static_cast<const BackgroundElement&>(*e);
        EXPECT_EQ(bg.name(), c.name) << c.line;
        const std::string out = written(bg);
        // Names are written in quotes however they were read, which is what lets a name with
        // blanks survive.
        EXPECT_EQ(out, std::string("0 BACKGROUND \"") + c.name + "\"\n");
        // The line break is cut off because the parser is given single lines without one.
        ElementPtr again = readOne(out.substr(0, out.size() - 1));
        ASSERT_TRUE(again);
        EXPECT_EQ(written(*again), out) << c.line;
    }
    BackgroundElement bg("pic.bmp");
    ElementDescription d;
    bg.describe(d);
    EXPECT_EQ(d.status, "pic.bmp");
    ScriptedUi ui;
    ScopedContext ctx({&ui});
    ui.textAnswer = "other.bmp";
    EXPECT_EQ(bg.edit(), 1);
    // The clone is a temporary that lives until the end of this statement, long enough for the
    // comparison.
    EXPECT_EQ(static_cast<const BackgroundElement&>(*bg.clone()).name(), "other.bmp");
}

TEST(MetaElementsTest, GroupMembersAndLifetime) {
    auto a = std::make_unique<LineElement>();
    auto b = std::make_unique<LineElement>();
    {
        // The number is how many members are still to come, and the blanks before the name are
        // dropped. Each added member lowers it, so two additions bring it to 0.
        GroupElement g("2  my group");
        EXPECT_EQ(g.pendingCount, 2);
        EXPECT_EQ(g.text, "my group");
        // The group points to itself as its own group.
        EXPECT_EQ(g.group, &g);
        g.addMember(a.get());
        g.addMember(b.get());
        EXPECT_EQ(g.pendingCount, 0);
        EXPECT_EQ(a->group, &g);
        EXPECT_EQ(g.firstMember(), a.get());
        EXPECT_EQ(g.nextMember(a.get()), b.get());
        EXPECT_EQ(g.nextMember(b.get()), nullptr);

        // A member that is deleted leaves the group.
        b.reset();
        EXPECT_EQ(g.members().size(), 1u);

        ElementDescription d;
        g.describe(d);
        EXPECT_EQ(d.colorName, "---");
        EXPECT_EQ(d.handle, 0xFFFFFFFFu);
        EXPECT_EQ(d.status, "my group");
        // A group is not copied, so code that clones elements has to expect null here.
        EXPECT_EQ(g.clone(), nullptr);
        std::string out;
        // Writing succeeds but adds no text, since the members stand in the list and are written
        // there.
        EXPECT_TRUE(g.write(out));
        EXPECT_EQ(out, "");
    }
    // Destroying the group releases its members; they stay.
    EXPECT_EQ(a->group, nullptr);

    // The text must begin with a count above 0; an empty text, a 0 and a missing number are all
    // refused.
    EXPECT_THROW(GroupElement(""), CVCError);
    EXPECT_THROW(GroupElement("0 none"), CVCError);
    EXPECT_THROW(GroupElement("name only"), CVCError);

    ScriptedUi ui;
    ScopedContext ctx({&ui});
    GroupElement g;
    // With true the missing name is accepted without a question. With false the user is asked, and
    // having no answer makes the call fail.
    EXPECT_TRUE(g.parseName(true));
    EXPECT_EQ(ui.dialogs, 0);
    EXPECT_FALSE(g.parseName(false));
    ui.textAnswer = "wheels";
    EXPECT_TRUE(g.parseName(false));
    EXPECT_EQ(g.text, "wheels");
}

TEST(MetaElementsTest, SavingAGroupWritesEachMemberOnceWhereItStands) {
    ElementList list;
    auto group = std::make_unique<GroupElement>("2 g");
    // The plain pointer is fetched first because the list takes over ownership two lines below.
    GroupElement* g = group.get();
    list.append(std::make_unique<StepElement>());
    list.append(std::move(group));
    ASSERT_EQ(parseLine(list, "2 1 0 0 0 1 0 0", 0), 1);
    ASSERT_EQ(parseLine(list, "2 2 0 0 0 1 0 0", 0), 1);
    // The group stands at 1, so the two lines just read are at 2 and 3.
    g->addMember(list.at(2));
    g->addMember(list.at(3));
    std::string out;
    ASSERT_TRUE(writeModel(list, out));
    // Each line appears once and in list order; the group adds nothing, and the closing "0" comes
    // from the model writer.
    EXPECT_EQ(out, "0 STEP\n2 1 0 0 0 1 0 0\n2 2 0 0 0 1 0 0\n0\n");
}

TEST(MetaElementsTest, ModelDescriptionIsTheLeadingPlainComment) {
    ElementList list;
    list.setNameRaw("house.ldr");
    // Without a leading plain comment the name takes the place of the description.
    EXPECT_EQ(list.description(), "house.ldr");
    list.setDescription("A small house");  // inserted at the head of an empty model
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list.description(), "A small house");
    list.setDescription("A bigger house");  // replaces the text
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list.description(), "A bigger house");

    ElementList w;
    w.setNameRaw("w.ldr");
    w.append(std::make_unique<CommentElement>("a WRITE comment"));
    EXPECT_EQ(w.description(), "w.ldr");  // WRITE comments do not describe the model
    w.setDescription("described");
    // The WRITE comment is not overwritten: a new plain comment goes in ahead of it, so the count
    // rises to 2.
    ASSERT_EQ(w.count(), 2u);
    EXPECT_EQ(w.at(0)->type, TYPE_COMMENT);
    EXPECT_EQ(w.description(), "described");
}

}  // namespace
}  // namespace talvo
