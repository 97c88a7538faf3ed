// talvo-cli's man page (help --man) against its --help: the same commands, and for each the
// same arguments, so the two cannot drift apart.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_helpers.h"

namespace talvo::test {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An entry line of a help listing: two blanks, then the entry.
bool isEntry(const std::string& line) { return line.size() > 2 && line.rfind("  ", 0) == 0 && line[2] != ' '; }

// The commands --help lists: the first word of each entry after "Commands:".
std::vector<std::string> commandNames(const std::string& help) {
    std::vector<std::string> names;
    bool inCommands = false;
    for (const std::string& line : linesOf(help)) {
        if (line == "Commands:") inCommands = true;
        else if (inCommands && isEntry(line)) names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return names;
}

// The left column of each argument of COMMAND --help ("FILE", "--library DIR", "-h, --help").
std::vector<std::string> argumentNames(const std::string& help) {
    std::vector<std::string> names;
    for (const std::string& line : linesOf(help))
        if (isEntry(line)) names.push_back(line.substr(2, line.find("  ", 2) - 2));
    return names;
}

std::string roffDashes(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// The part of the page from ".SS name" to the next section or sub-section.
std::string section(const std::string& page, const std::string& name) {
    const size_t start = page.find("\n.SS " + name + "\n");
    if (start == std::string::npos) return {};
    const size_t next = page.find("\n.S", start + 1);
    return page.substr(start, next == std::string::npos ? std::string::npos : next - start);
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(CliManPage, HoldsEveryCommandWithEveryArgumentOfItsHelp) {
    TempDir dir;
    const CliResult man = runCli(dir, "help --man");
    ASSERT_EQ(man.status, 0) << man.err;
    EXPECT_EQ(man.out.rfind(std::string(".TH TALVO\\-CLI 1 \"\" \"talvo\\-cli ") + TALVO_VERSION + "\"", 0), 0u);
    for (const char* heading : {".SH NAME\n", ".SH SYNOPSIS\n", ".SH COMMANDS\n", ".SH ENVIRONMENT\n", ".SH EXIT STATUS\n"})
        EXPECT_NE(man.out.find(heading), std::string::npos) << heading;

    const std::vector<std::string> commands = commandNames(runCli(dir, "--help").out);
    ASSERT_GE(commands.size(), 10u);
    EXPECT_EQ(count(man.out, "\n.SS "), commands.size());
    for (const std::string& command : commands) {
        const std::string part = section(man.out, command);
        ASSERT_FALSE(part.empty()) << command;
        const std::vector<std::string> arguments = argumentNames(runCli(dir, shellQuote(command) + " --help").out);
        EXPECT_EQ(count(part, "\n.TP\n"), arguments.size()) << command;
        for (const std::string& argument : arguments)
            EXPECT_NE(part.find("\n.TP\n.B " + roffDashes(argument) + "\n"), std::string::npos) << command << ": " << argument;
    }
}

}  // namespace
}  // namespace talvo::test
