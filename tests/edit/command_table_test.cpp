/*
 * Compares the command table with literal numbers, texts and keys, then checks that menus,
 * toolbars and the context menu refer only to numbers the table knows. The last part covers the
 * chain that offers a command to several targets in turn, using targets with fixed answers. The
 * table tests only read, so they can run in any order.
 */
#include "edit/command_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace talvo {
namespace {

TEST(CommandTable, NumbersAreUnique) {
    std::set<int> seen;
    // insert() reports false in second when the number is already in the set, so the message names
    // the repeated one.
    for (const auto& c : commandTable()) EXPECT_TRUE(seen.insert(c.id).second) << "duplicate command " << c.id;
}

TEST(CommandTable, KnownCommandsCarryTheirTextsKeysAndPrompts) {
    struct Case {
        int id;
        const char* text;
        std::vector<std::string> keys;
    };
    // Keys are compared as a list, so their order counts: Undo must give Ctrl+Z before
    // Alt+Backspace. Key names differ from the menu wording in places, such as PgUp for Page Up.
    const Case cases[] = {
        {32792, "X ->", {"Right"}},
        {32793, "<- X", {"Left"}},
        {32819, "Y ->", {"Ctrl+Right", "A"}},
        {57600, "&New\tCtrl+N", {"Ctrl+N"}},
        {57643, "&Undo\tCtrl+Z", {"Ctrl+Z", "Alt+Backspace"}},
        {57644, "&Redo\tCtrl+Y", {"Ctrl+Y", "Ctrl+Shift+Z"}},
        {57635, "Cu&t\tCtrl+X", {"Ctrl+X", "Shift+Del"}},
        {32878, "Modif&y...\tCtrl+M", {"Ctrl+M", "P"}},
        {32962, "&Snap to grid\tCtrl+Shift+G", {"Ctrl+Shift+G"}},
        {32856, "&First\tCtrl+Page Up", {"Ctrl+PgUp"}},
        {32888, "10&0%", {}},
        {32919, "Export", {}},
        {32914, "&Colorbar", {}},
        {59393, "&Statusbar", {}},
        {57664, "&About Talvo...", {}},
        {32864, "Save Pi&cture(s)...", {}},
    };
    for (const auto& c : cases) {
        const CommandInfo* info = findCommand(c.id);
        // A missing command has to end the test here, because the next lines read through the
        // pointer.
        ASSERT_NE(info, nullptr) << c.id;
        EXPECT_EQ(info->text, c.text) << c.id;
        EXPECT_EQ(info->keys, c.keys) << c.id;
    }
    // A prompt holds two texts split by a line break: the first is the status text, the second the
    // tool tip.
    EXPECT_EQ(findCommand(32879)->prompt, "Change the part color\nPart Color...");
    EXPECT_EQ(findCommand(32773)->prompt, "View model from top\nTop");
    EXPECT_EQ(findCommand(12345), nullptr);
}

TEST(CommandTable, NoTwoCommandsShareAKey) {
    std::map<std::string, int> owner;
    for (const auto& c : commandTable())
        for (const auto& k : c.keys) {
            // emplace() keeps the first owner when the key is taken, so the message can name both
            // commands.
            auto [it, fresh] = owner.emplace(k, c.id);
            EXPECT_TRUE(fresh) << k << " used by " << it->second << " and " << c.id;
        }
}

TEST(CommandTable, EveryMenuEntryAndButtonIsACommand) {
    for (int id : mainMenuCommands()) EXPECT_NE(findCommand(id), nullptr) << id;
    for (const auto& bar : toolbars()) {
        EXPECT_NE(findCommand(bar.toggle), nullptr) << bar.title;
        // A 0 in a button list is no command number and has no entry in the table.
        for (int id : bar.buttons)
            if (id != 0) {
                EXPECT_NE(findCommand(id), nullptr) << bar.title << " " << id;
            }
    }
    // Only "&Enter..." sits in two menus (Move and Rotate).
    std::map<int, int> count;
    for (int id : mainMenuCommands()) ++count[id];
    for (auto [id, n] : count) EXPECT_EQ(n, id == cmd::EnterPosRot ? 2 : 1) << id;
}

TEST(CommandTable, ToolbarsAndContextMenuInTheirOrder) {
    std::vector<std::string> titles;
    for (const auto& bar : toolbars()) titles.push_back(bar.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Toolbar", "Elementbar", "Editbar", "Movementbar", "Viewbar",
                                                "Expertbar", "Zoombar", "Modificationbar"}));
    EXPECT_EQ(toolbars()[0].toggle, 59392);
    // The zeros are part of the expected list, so moving one fails the test as well.
    EXPECT_EQ(toolbars()[0].buttons,
              (std::vector<int>{57600, 57601, 57603, 32864, 0, 57635, 57634, 57637, 0, 57643, 57644, 0, 57607, 0, 57664, 57669}));
    EXPECT_EQ(toolbars()[7].buttons,
              (std::vector<int>{32955, 32956, 0, 32946, 32947, 0, 32866, 32867, 32868, 0, 32962}));

    std::vector<int> context;
    for (const auto& item : frameContextMenu()) context.push_back(item.command);
    EXPECT_EQ(context, (std::vector<int>{32914, 32804, 32805, 32941, 32966, 32806, 59393, 59392, 32884, 32940}));
    for (int id : context) EXPECT_TRUE(findCommand(id)->checkable) << id;
}

TEST(CommandTable, ToolTipAndStatusTextComeFromThePromptOrTheMenuText) {
    EXPECT_EQ(plainMenuText("&Open...\tCtrl+O"), "Open...");
    // A doubled ampersand stands for one real one, while a single ampersand only marks the access
    // key and is dropped. The tab and the shortcut behind it go too.
    EXPECT_EQ(plainMenuText("Fish && &Chips"), "Fish & Chips");
    const CommandInfo* color = findCommand(cmd::PartColor);
    EXPECT_EQ(commandStatusText(*color), "Change the part color");
    EXPECT_EQ(commandToolTip(*color), "Part Color...");
    CommandInfo bare{1, "S&can Parts", {}, "", false};
    EXPECT_EQ(commandStatusText(bare), "Scan Parts");
    EXPECT_EQ(commandToolTip(bare), "Scan Parts");
}

// Claims a fixed set of commands with a fixed state and counts what it runs.
class FixedTarget : public CommandTarget {
public:
    FixedTarget(std::set<int> ids, CommandState s) : ids_(std::move(ids)), state_(s) {}
    std::optional<CommandState> state(int id) override {
        // No value means "not mine" and lets the chain ask the next target; a disabled state is an
        // answer and ends the search.
        if (!ids_.count(id)) return std::nullopt;
        return state_;
    }
    bool execute(int id) override {
        // The state is not looked at here, so an empty list proves that the chain itself held a
        // disabled command back.
        ran.push_back(id);
        return true;
    }
    std::vector<int> ran;

private:
    std::set<int> ids_;
    CommandState state_;
};

TEST(CommandChain, FirstTargetThatHandlesACommandDecides) {
    FixedTarget view({cmd::ZoomIn}, {false, false});
    FixedTarget doc({cmd::ZoomIn, cmd::Copy}, {true, true});
    CommandChain chain;
    chain.append(&doc);
    // Although added last, the view is asked first. The chain works on the objects passed in, so
    // both targets are declared before it and outlive it.
    chain.prepend(&view);

    EXPECT_FALSE(chain.shownState(cmd::ZoomIn).enabled);  // the view handles it and says disabled
    EXPECT_FALSE(chain.execute(cmd::ZoomIn));
    EXPECT_TRUE(doc.ran.empty());

    // The view does not claim Copy, so the question passes on to the document.
    EXPECT_TRUE(chain.shownState(cmd::Copy).enabled);
    EXPECT_TRUE(chain.shownState(cmd::Copy).checked);
    EXPECT_TRUE(chain.execute(cmd::Copy));
    EXPECT_EQ(doc.ran, std::vector<int>{cmd::Copy});

    EXPECT_FALSE(chain.state(cmd::Paste).has_value());  // nobody: shown disabled, never run
    EXPECT_FALSE(chain.shownState(cmd::Paste).enabled);
    EXPECT_FALSE(chain.execute(cmd::Paste));

    // With the view gone, ZoomIn reaches the document, which has it enabled.
    chain.remove(&view);
    EXPECT_TRUE(chain.execute(cmd::ZoomIn));
}

}  // namespace
}  // namespace talvo
