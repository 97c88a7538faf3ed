// The help pages: the table that turns a request into a page, and the pages of the help
// folder, whose every file, anchor, link and picture a request or a click can reach must exist.
#include "app/help_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "edit/command_table.h"
#include "test_support.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

const fs::path kHelp = TALVO_HELP_DIR;

// The anchors of a page: its name="..." and id="..." attributes.
std::set<std::string> anchorsOf(const std::string& html) {
    static const std::regex anchor(R"re((?:name|id)\s*=\s*"([^"]+)")re", std::regex::icase);
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), anchor); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1]);
    return out;
}

// Where a page points: the values of its href="..." and src="..." attributes.
std::vector<std::string> referencesOf(const std::string& html) {
    static const std::regex ref(R"re((?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), ref); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// Whether a page of the folder with that anchor (none: the page alone) exists.
::testing::AssertionResult pageExists(const HelpTarget& target) {
    const fs::path file = kHelp / target.file;
    if (!fs::is_regular_file(file)) return ::testing::AssertionFailure() << target.file << " is missing";
    if (target.anchor.empty() || anchorsOf(test::readFile(file)).count(target.anchor)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << target.file << " has no anchor " << target.anchor;
}

TEST(HelpPages, TheTableGivesEachNumberOnePageAndNamesTheNumbersItLacks) {
    std::set<uint32_t> seen;
    for (const HelpPageRow& row : helpPageTable()) EXPECT_TRUE(seen.insert(row.context).second) << std::hex << row.context;
    EXPECT_EQ(helpPageFor(commandContext(1070)), "Menus.htm#ColorBar");
    EXPECT_EQ(helpPageFor(dialogContext(111)), "Menus.htm#SetGfx");
    EXPECT_EQ(helpPageFor(dialogContext(dlg::MainWindow)), "Menus.htm");
    EXPECT_EQ(helpPageFor(commandContext(32800)), std::nullopt);
    EXPECT_EQ(missingHelpEntryText(commandContext(32800)), "Entry 00018020 not found!");
    EXPECT_EQ(helpPageFor(dialogContext(dlg::HelpWindow)), std::nullopt);
    const HelpTarget split = splitHelpPage("Menus.htm#SetGen");
    EXPECT_EQ(split.file, "Menus.htm");
    EXPECT_EQ(split.anchor, "SetGen");
    EXPECT_EQ(splitHelpPage("Talvo.htm").anchor, "");
}

TEST(HelpPages, EveryCommandAndEveryRowHasAPageWithItsAnchor) {
    for (const CommandInfo& c : commandTable())
        EXPECT_TRUE(helpPageFor(commandContext(c.id))) << "command " << c.id << " " << c.text;
    for (int slot = 1064; slot <= 1079; ++slot) EXPECT_TRUE(helpPageFor(commandContext(slot)));
    for (const HelpPageRow& row : helpPageTable()) EXPECT_TRUE(pageExists(splitHelpPage(row.page))) << row.page;
    EXPECT_TRUE(pageExists({kHelpMainPage, ""}));
    EXPECT_TRUE(pageExists({kHelpIndexPage, ""}));
}

TEST(HelpPages, EveryLinkAndPictureOfThePagesIsThere) {
    size_t pages = 0;
    for (const auto& entry : fs::directory_iterator(kHelp)) {
        if (entry.path().extension() != ".htm") continue;
        ++pages;
        const std::string html = test::readFile(entry.path());
        const std::string name = entry.path().filename().string();
        for (const std::string& ref : referencesOf(html)) {
            if (ref.rfind("http://", 0) == 0 || ref.rfind("https://", 0) == 0 || ref.rfind("mailto:", 0) == 0) continue;
            HelpTarget target = splitHelpPage(ref);
            if (target.file.empty()) target.file = name;  // "#Anchor" on the page itself
            EXPECT_EQ(target.file.find('/'), std::string::npos) << name << ": " << ref << " leaves the folder";
            EXPECT_TRUE(pageExists(target)) << name << ": " << ref;
        }
    }
    EXPECT_GE(pages, 8u);
}

}  // namespace
}  // namespace talvo
